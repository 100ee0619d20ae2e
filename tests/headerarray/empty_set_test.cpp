// A coefficient over a set without elements (a region with no irrigated land): written in both
// settings of the header version, against bytes built field by field, read back and written
// again byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

std::string fixed(const std::string& s, std::size_t n) {
  std::string out = s.substr(0, std::min(n, s.size()));
  out.resize(n, ' ');
  return out;
}

// The records of a file, whole (with their length fields) and as payloads.
struct record {
  std::string payload;
  std::string whole;
};

std::vector<record> records_of(const std::string& f) {
  std::vector<record> out;
  std::size_t at = 0;
  while (at + 4 <= f.size()) {
    std::int32_t n = 0;
    std::memcpy(&n, f.data() + at, 4);
    if (n < 0 || at + 8 + static_cast<std::size_t>(n) > f.size()) {
      ADD_FAILURE() << "record at byte " << at << " runs past the file";
      break;
    }
    out.push_back({f.substr(at + 4, static_cast<std::size_t>(n)), f.substr(at, static_cast<std::size_t>(n) + 8)});
    at += static_cast<std::size_t>(n) + 8;
  }
  EXPECT_EQ(at, f.size());
  return out;
}

// A version-3 subheader of strings: its name, information and friends records and one full
// data record holding the strings (a set without elements: a record without strings).
std::string string_subheader(const std::string& name, const std::string& role, const std::vector<std::string>& strings,
                             std::vector<std::int32_t> dims, const std::vector<std::string>& friends = {}) {
  std::int32_t clen = 0;
  for (const auto& s : strings) clen = std::max(clen, static_cast<std::int32_t>(s.size()));
  bytes info;
  info.blanks(8).text("ctFULL").text(fixed(role, 10)).i4(static_cast<std::int32_t>(dims.size()) + 1).i4(clen);
  for (const auto d : dims) info.i4(d);
  bytes fr;
  fr.blanks(8).i4(static_cast<std::int32_t>(friends.size()));
  for (const auto& f : friends) fr.text(f);
  bytes data = v3(1, static_cast<std::int64_t>(strings.size()), 1);
  for (const auto& s : strings) data.i4(static_cast<std::int32_t>(s.size())).text(s);
  return bytes().rec(bytes().blanks(4).text(name)).rec(info).rec(fr).rec(data).s;
}

class EmptySet : public vz::test::VzTest {
 public:
  static constexpr std::int32_t u = 68;
  vz::errmes_t e;
  vz::ftext<70> ln;
  void TearDown() override {
    vzbas1_variables::writehav3char = 'y';
    VzTest::TearDown();
  }
  // Writes IRRL(REG, IRR) with REG = (north, south) and IRR empty, so no values, then a header
  // NEXT; the set information and long name as given.
  void write(const std::string& path, const tphasetandeltinfo& se, std::string_view lname) {
    open_har(u, path);
    std::vector<float> none;
    ha_arrays source;
    source.use_single = true;
    source.singlearr = none.data();
    ha_selection sel;
    sel.numdims = 2;
    sel.dimarray[1] = sel.hmtoarray[1] = 0;
    sel.dimarray[0] = sel.hmtoarray[0] = 2;
    putv3haenossnc(u, "IRRL", sel, source, false, false, true, se, lname, false, e);
    std::vector<float> next{5, 6};
    putrv(u, "NEXT", next.data(), 2, 1, 2, 1, "next", e);
    close_har(u);
  }
};

tphasetandeltinfo land_over_reg_irr() {
  tphasetandeltinfo se;
  se.coeffdimknown = true;
  se.setinfoknown = true;
  se.coeffdim = 2;
  se.csname = "LAND";
  se.setnames[0] = "REG";
  se.setnames[1] = "IRR";
  se.argstatus[0] = se.argstatus[1] = 'k';
  se.argelad[0] = 1;
  se.argelad[1] = 3;
  const std::string names = "northsouth";
  se.stel.assign(names.begin(), names.end());
  se.totalsizestel = 10;
  se.numstringsinstel = 2;
  se.lenstringsinstel = 5;
  return se;
}

// The header IRRL as version 1: type RE with the set/element record, a list of two names for
// REG, an empty list for IRR, and the three records of an empty real array.
std::string irrl_version1() {
  bytes se;
  se.blanks(4).i4(2).i4(1).i4(2).text(fixed("LAND", 12)).i4(1);
  se.text(fixed("REG", 12)).text(fixed("IRR", 12)).text("kk").i4(0).i4(0).i4(0);
  bytes reg;
  reg.blanks(4).i4(1).i4(2).i4(2).text(fixed("north", 12)).text(fixed("south", 12));
  bytes irr;
  irr.blanks(4).i4(1).i4(0).i4(0);
  bytes head;
  head.blanks(4).i4(3).i4(7).i4(2).i4(0).i4(1).i4(1).i4(1).i4(1).i4(1);
  bytes pos;
  pos.blanks(4).i4(2).i4(1).i4(2).i4(1).i4(0);
  for (int k = 0; k < 5; ++k) pos.i4(1).i4(1);
  bytes type;
  type.blanks(4).text("REFULL").text(fixed("irrigated land", 70)).i4(7).i4(2).i4(0).i4(1).i4(1).i4(1).i4(1).i4(1);
  return bytes()
      .rec(bytes().text("IRRL"))
      .rec(type)
      .rec(se)
      .rec(reg)
      .rec(irr)
      .rec(head)
      .rec(pos)
      .rec(bytes().blanks(4).i4(1))
      .s;
}

// The subheaders of IRRL as version 3, by name.
std::map<std::string, std::string> irrl_version3() {
  bytes data_info;
  data_info.blanks(8).text("rtFULL").text(fixed("DATA", 10)).i4(2).i4(2).i4(0);
  bytes data_friends;
  data_friends.blanks(8).i4(3).text("000100020003");
  return {
      {"HNAM", string_subheader("HNAM", "HeaderName", {"IRRL"}, {1})},
      {"DATA", bytes()
                   .rec(bytes().blanks(4).text("DATA"))
                   .rec(data_info)
                   .rec(data_friends)
                   .rec(v3(1, 0, 1))
                   .s},
      {"0001", string_subheader("0001", "LongName", {"irrigated land"}, {1})},
      {"0002", string_subheader("0002", "SymName", {"LAND"}, {1})},
      {"0003", string_subheader("0003", "SetElStruc", {"REG", "0004", "IRR", "0005"}, {2, 2})},
      {"0004", string_subheader("0004", "ElementSet", {"north", "south"}, {2})},
      {"0005", string_subheader("0005", "ElementSet", {}, {0})},
  };
}

TEST_F(EmptySet, WrittenAsOneEmptyRecordAndReadBackInBothVersions) {
  for (const char setting : {'y', 'a'}) {
    SCOPED_TRACE(std::string("setting ") + setting);
    vzbas1_variables::writehav3char = setting;
    write("irr.har", land_over_reg_irr(), "irrigated land");
    const std::string f = file_bytes("irr.har");
    std::size_t irrl_end = 0;
    if (setting == 'y') {
      const std::string want = irrl_version1();
      EXPECT_EQ(f.substr(0, want.size()), want);
      irrl_end = want.size();
    } else {
      // The subheaders stand in the order of the header's dictionary: compare them by name.
      const auto recs = records_of(f);
      ASSERT_GE(recs.size(), 2u);
      EXPECT_EQ(recs[0].whole, bytes().rec(bytes().text("IRRL")).s);
      bytes type;
      type.blanks(4).text("V4Ver4").text(fixed("This record only distinguishes V1 and V3 headers", 70)).i4(0);
      EXPECT_EQ(recs[1].whole, bytes().rec(type).s);
      irrl_end = recs[0].whole.size() + recs[1].whole.size();
      std::map<std::string, std::string> got;
      std::string current;
      for (std::size_t k = 2; k < recs.size() && current != "END "; ++k) {
        irrl_end += recs[k].whole.size();
        if (recs[k].payload.size() == 8) current = recs[k].payload.substr(4);
        if (current != "END ") got[current] += recs[k].whole;
      }
      ASSERT_EQ(current, "END ");
      EXPECT_EQ(got, irrl_version3());
    }
    // The next header follows the empty set's record.
    open_har(u, "irr.har", true);
    EXPECT_EQ(har_files::get_headers_on_file(u), (std::vector<std::string>{"IRRL", "NEXT"}));
    std::int64_t next_pos = 0;
    ASSERT_TRUE(har_files::file_has_header(u, "NEXT", std::nullopt, &next_pos));
    EXPECT_EQ(next_pos, static_cast<std::int64_t>(irrl_end) + 1);
    std::vector<float> next(2, 0.0f);
    std::int32_t nr = 0;
    std::int32_t nc = 0;
    getrvn(u, "NEXT", next.data(), 2, 1, nr, nc, ln, e);
    EXPECT_EQ(next, (std::vector<float>{5, 6}));

    // Read back: the set is there with no elements; written again, the file is the same.
    ha_arrays target;
    target.use_single = true;
    ha_selection sel;
    sel.dimarray[0] = sel.hmtoarray[0] = 2;
    sel.dimarray[1] = sel.hmtoarray[1] = 0;
    std::int32_t nd = 0;
    tphasetandeltinfo se;
    tphabasicinfo b;
    getv3hacess(u, "IRRL", sel, target, false, ln, nd, se, b, e);
    EXPECT_EQ(std::string(se.coeffplusargsasstring.trimmed()), "LAND(REG,IRR)");
    EXPECT_EQ(se.argstatus[1], 'k');
    EXPECT_EQ(se.numstringsinstel, 2);
    EXPECT_EQ(std::string(se.stel.begin(), se.stel.end()), "northsouth");
    EXPECT_EQ(b.totalarraysizei8, 0);
    close_har(u);
    write("again.har", se, ln.view());
    EXPECT_EQ(file_bytes("again.har"), f);
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
