// The set information of a BCV file (an SLC file given back): written by the SLC writer, read back
// into fresh tables; the release check and the count checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/file_checks.hpp"
#include "command/run_areas.hpp"
#include "equations/header_writing.hpp"
#include "headerarray/ha_4b.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "run/open_files.hpp"
#include "record_fixture.hpp"
#include "model/dxinc3.hpp"
#include "simulation/bcv_reader.hpp"
#include "simulation/coefficient_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

class BcvReader : public vz::records_test::RecordTest {
 protected:
  // The SLC file of a first pass, closed.
  void write_bcv(const std::string& name = "old.slc") {
    kvslc1::slcun = open_har(name, "new");
    mark_style(kvslc1::slcun);
    kvslc1::slcop = true;
    kvrun1::fstpas = true;
    kvwacv("all", "slc", 0, "", 0, 1, 6, false, true, 0, false, true, e);
    clnwhf(kvslc1::slcun, "keep", e);
    kvslc1::slcop = false;
  }
  // The write-style marker the run-file set-up puts on the file.
  void mark_style(std::int32_t unit) {
    vz::ftext<2> style("ha");
    vzflwt("wr", unit, style, e);
  }
  // The tables as a run starting from the files has them before reading: sizes and names unknown.
  void forget_sets() {
    for (std::int32_t s = 1; s <= numst; ++s) {
      ssz(s) = -1;
      stist(s) = -5;
      stnam(s) = "?";
      sttp(s) = "?";
      stelst(s) = "?";
    }
    for (std::int32_t k = 1; k <= numss; ++k) ssltsn(k) = ssbgsn(k) = ssios(k) = -7;
    for (std::int32_t k = 1; k <= numss + 1; ++k) ssmpst(k) = -7;
    for (std::int32_t k = 1; k <= 5; ++k) dxinc6::ssmp(k) = -7;
  }
  std::int32_t bcv = 0;
  vz::farray<std::int32_t> szub{vz::fdim(8)};
  std::int32_t neltf = -1;
  void read(std::int32_t numstf, bool echo1 = false) {
    bcv = open_har("old.slc", "old");
    kvrtb1(bcv, numstf, szub, echo1, neltf, e);
  }
};

TEST_F(BcvReader, SetTablesReadBackFromAnSlcFile) {
  ssios(2) = 3;  // an offset to carry
  write_bcv();
  forget_sets();
  bcv = open_har("old.slc", "old");
  std::int32_t numstf = 0, numssf = 0, nssmpf = 0;
  kvntb1(bcv, numst, numss, numstf, numssf, nssmpf, e);
  EXPECT_EQ(numstf, 5);
  EXPECT_EQ(numssf, 2);
  EXPECT_EQ(nssmpf, 5);
  kvrtb1(bcv, numstf, szub, true, neltf, e);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  const std::int32_t sizes[] = {3, 4, 2, 3, 2};
  const char* names[] = {"REG", "COM", "SUB", "COM3", "SEC"};
  for (std::int32_t s = 1; s <= 5; ++s) {
    EXPECT_EQ(ssz(s), sizes[s - 1]) << s;
    EXPECT_EQ(szub(s), sizes[s - 1] + 1) << s;
    EXPECT_EQ(stist(s), 0) << s;
    EXPECT_EQ(stnam(s).trimmed(), names[s - 1]) << s;
    EXPECT_EQ(sttp(s).view(), "n");
    EXPECT_EQ(stelst(s).view(), s == 5 ? "u" : "k");
  }
  EXPECT_EQ(ssltsn(1), 3);
  EXPECT_EQ(ssbgsn(2), 2);
  EXPECT_EQ(ssios(1), 0);
  EXPECT_EQ(ssios(2), 3);
  EXPECT_EQ(ssmpst(3), 6);
  const std::int64_t maps[] = {2, 3, 1, 2, 3};
  for (std::int32_t k = 1; k <= 5; ++k) EXPECT_EQ(dxinc6::ssmp(k), maps[k - 1]);
  EXPECT_EQ(dxinc6::nssmp, 5);
  EXPECT_EQ(neltf, 3 + 4 + 2 + 3);  // the sets with known elements; SEC's are not
  EXPECT_EQ(echo_now(), "on");

  // The element names.
  for (std::int32_t k = 1; k <= 12; ++k) dxinc3::stel(k) = "?";
  for (std::int32_t s = 1; s <= 5; ++s) stadd(s) = -1;
  kvrtb2(bcv, mmnst, numst, ssz, stadd, stelst, dxinc3::mmel, dxinc3::stel, false, e);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  const std::int32_t starts[] = {1, 4, 8, 10, 13};
  for (std::int32_t s = 1; s <= 5; ++s) EXPECT_EQ(stadd(s), starts[s - 1]) << s;
  EXPECT_EQ(dxinc3::stel(1).trimmed(), "aus");
  EXPECT_EQ(dxinc3::stel(7).trimmed(), "food");
  EXPECT_EQ(dxinc3::stel(12).trimmed(), "svc");
  EXPECT_EQ(echo_now(), "off");
}

// A file with no sets reads no set tables but still its subset tables and element status.
TEST_F(BcvReader, FileWithoutSets) {
  numst = 0;
  numss = 0;
  numcs = 0;
  dxinc6::nssmp = 0;
  ssmpst(1) = 1;
  write_bcv();
  ssz(1) = 99;
  vzseha("on", e);
  read(0);
  EXPECT_FALSE(vz::is_error(e));
  EXPECT_EQ(neltf, 0);
  EXPECT_EQ(ssz(1), 99);
  EXPECT_EQ(ssmpst(1), 1);
  EXPECT_EQ(echo_now(), "off");
}

// The subset tables of a file of five sets and two subsets: SUB (set 3, 2 elements) of REG (set 1,
// 3 elements) and COM3 (set 4, 3 elements) of COM (set 2, 4 elements).
struct subset_tables {
  std::int32_t small[2] = {3, 4}, big[2] = {1, 2};
  std::int32_t starts[3] = {1, 3, 6};
  std::int32_t map[5] = {2, 3, 1, 2, 3};
};

// The tables of a current file of five sets and two subsets, given the sets' sizes and the number
// of sets whose element status the file holds.
void write_tables(std::int32_t u, const std::int32_t* sizes, std::int32_t status_sets, vz::errmes_t& e,
                  bool with_status = true, const std::int32_t* bounds = nullptr, const subset_tables& sub = {}) {
  const std::int32_t six = 6;
  putim(u, "VRNO", &six, 1, 1, 1, 1, "SLC version number", e);
  putim(u, "SSZ ", sizes, 5, 1, 5, 1, "SSZ", e);
  putim(u, "SZUB", bounds != nullptr ? bounds : sizes, 5, 1, 5, 1, "SZUB", e);
  putim(u, "SIST", sizes, 5, 1, 5, 1, "SIST", e);
  const std::int32_t none[] = {0, 0, 0};
  putim(u, "SSIO", none, 2, 1, 2, 1, "SSIO", e);
  putim(u, "SSMP", sub.map, 5, 1, 5, 1, "SSMP", e);
  putim(u, "SSMS", sub.starts, 3, 1, 3, 1, "SSMS", e);
  putim(u, "SSLS", sub.small, 2, 1, 2, 1, "SSLS", e);
  putim(u, "SSBS", sub.big, 2, 1, 2, 1, "SSBS", e);
  putcv(u, "STNM", kxkvcom1::stnam, 6, 1, 5, 12, "STNM", e);
  putcv(u, "STTP", kxkvcom1::sttp, 6, 1, 5, 1, "STTP", e);
  if (with_status) putcv(u, "ELST", kxkvcom1::stelst, 6, 1, status_sets, 1, "ELST", e);
}

// The tables of a current file of the five sets (of 3, 4, 2, 3 and 2 elements) with the subset
// tables given.
void write_subsets(std::int32_t u, vz::errmes_t& e, const subset_tables& sub) {
  const std::int32_t sizes[] = {3, 4, 2, 3, 2};
  write_tables(u, sizes, 5, e, true, nullptr, sub);
}

// A file that is not the release this program writes, or whose tables disagree, is the user's;
// a caller's count that is not the file's is the program's fault.
TEST_F(BcvReader, RefusesFilesOfAnotherReleaseOrShape) {
  struct Case {
    const char* what;
    void (*make)(std::int32_t unit, vz::errmes_t& e);
    std::int32_t numstf;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"release 5", [](std::int32_t u, vz::errmes_t& e) {
         const std::int32_t five = 5;
         putim(u, "VRNO", &five, 1, 1, 1, 1, "SLC version number", e);
       }, 5, 1, "E-Not current BCV file"},
      {"no release header", [](std::int32_t, vz::errmes_t&) {}, 5, 1, "E-Not current BCV file"},
      {"other number of sets", nullptr, 4, 4, "E-NMSTF/NUMSSF problem"},
      {"status of fewer sets", [](std::int32_t u, vz::errmes_t& e) {
         const std::int32_t sizes[] = {3, 4, 2, 3, 2};
         write_tables(u, sizes, 4, e);
       }, 5, 1, "E-Incompatible BCV file"},
      {"a negative set size", [](std::int32_t u, vz::errmes_t& e) {
         const std::int32_t sizes[] = {3, 4, -2, 3, 2};
         write_tables(u, sizes, 5, e);
       }, 5, 1, "E-Incompatible BCV file"},
      {"an upper bound below a set's size", [](std::int32_t u, vz::errmes_t& e) {
         const std::int32_t sizes[] = {3, 4, 2, 3, 2};
         const std::int32_t bounds[] = {3, 4, 1, 3, 2};
         write_tables(u, sizes, 5, e, true, bounds);
       }, 5, 1, "E-Incompatible BCV file"},
      {"no status table", [](std::int32_t u, vz::errmes_t& e) {
         const std::int32_t sizes[] = {3, 4, 2, 3, 2};
         write_tables(u, sizes, 5, e, false);
       }, 5, 1, "Header \"ELST\" not found."},
      {"a subset of a set the file does not have", [](std::int32_t u, vz::errmes_t& e) {
         subset_tables sub;
         sub.big[1] = 6;
         write_subsets(u, e, sub);
       }, 5, 1, "subset 2 names a set that the file does not have."},
      {"a mapping beyond its table", [](std::int32_t u, vz::errmes_t& e) {
         subset_tables sub;
         sub.starts[1] = 4;
         write_subsets(u, e, sub);
       }, 5, 1, "the mapping of subset 2 lies outside its table."},
      {"a mapping to an element the big set does not have", [](std::int32_t u, vz::errmes_t& e) {
         subset_tables sub;
         sub.map[1] = 4;
         write_subsets(u, e, sub);
       }, 5, 1, "the mapping of subset 1 names an element that set 1 does not have."},
      {"a start out of range", [](std::int32_t u, vz::errmes_t& e) {
         subset_tables sub;
         sub.starts[2] = -2147483647 - 1;
         write_subsets(u, e, sub);
       }, 5, 1, "its subset tables hold a number out of range."},
      {"a mapping to no element", [](std::int32_t u, vz::errmes_t& e) {
         subset_tables sub;
         sub.map[4] = -2147483647 - 1;
         write_subsets(u, e, sub);
       }, 5, 1, "its subset tables hold a number out of range."},
  };
  for (const Case& c : cases) {
    if (c.make != nullptr) {
      const std::int32_t u = open_har("old.slc", "new");
      mark_style(u);
      c.make(u, e);
      clnwhf(u, "keep", e);
    } else {
      write_bcv();
    }
    EXPECT_EQ(model_stop_code([&] { read(c.numstf); }), c.code) << c.what;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.what << out();
    if (std::string(c.message) == "E-Not current BCV file") {
      EXPECT_NE(out().find(" %% This BCV file cannot be used. It must have been"), std::string::npos);
      EXPECT_NE(out().find(" Rerun this program and create new Equations/BCV files."), std::string::npos);
    }
    if (std::string(c.message) == "E-Incompatible BCV file") {
      EXPECT_NE(out().find("The BCV file 'old.slc' cannot be used:"), std::string::npos) << c.what << out();
    }
    clear_output();
  }
}

// A subset whose mapping the writing run had not yet made (its start not computed) is no damage:
// the file reads, and the subset keeps no mapping.
TEST_F(BcvReader, ASubsetWithoutAMappingYetIsRead) {
  const std::int32_t u = open_har("old.slc", "new");
  mark_style(u);
  subset_tables sub;
  sub.starts[1] = -9653;
  sub.map[2] = sub.map[3] = sub.map[4] = 0;
  write_subsets(u, e, sub);
  clnwhf(u, "keep", e);
  read(5);
  EXPECT_FALSE(vz::is_error(e)) << e.view() << out();
  EXPECT_EQ(ssmpst(2), -9653);
  EXPECT_EQ(dxinc6::ssmp(2), 3);
}

// A BCV file of the older "4b" form that carries the sets' element status but not their element
// names (no "STEL") cannot give the sets their elements: the run stops with the BCV reader's
// message, a user's error. The same file with the names (as the SLC writer makes it) reads back.
TEST_F(BcvReader, AFileWithoutTheElementNamesStops) {
  namespace mh = vz::model_headers;
  for (const bool with_names : {true, false}) {
    SCOPED_TRACE(with_names);
    const std::int32_t u = open_har("old.slc", "new");
    vz::ftext<2> style("4b");
    vzflwt("wr", u, style, e);
    const mh::record_limits lim = mh::limits(e);
    ASSERT_TRUE(mh::name_record("TEST", u, "ELST", e));
    mh::char_block(u, stelst, mmnst, 1, numst, lim, e);
    if (with_names) {
      std::int32_t nel = 0;
      for (std::int32_t s = 1; s <= numst; ++s)
        if (stelst(s) == "k") nel += ssz(s);
      putcv(u, "STEL", dxinc3::stel, dxinc3::mmel, 1, nel, 12, "STEL array", e);
    }
    clnwhf(u, "keep", e);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
    // Opened as the run opens a file of the "4b" form.
    vzuni2("new", bcv, "BCVUN", e);
    bool ok = false;
    opflpn(bcv, "old.slc", "old", "unformatted", ok, e);
    ASSERT_TRUE(ok);
    clear_output();
    if (with_names) {
      for (std::int32_t k = 1; k <= 12; ++k) dxinc3::stel(k) = "?";
      kvrtb2(bcv, mmnst, numst, ssz, stadd, stelst, dxinc3::mmel, dxinc3::stel, false, e);
      EXPECT_FALSE(vz::is_error(e)) << e.view() << out();
      EXPECT_EQ(dxinc3::stel(1).trimmed(), "aus");
      clseq(bcv, "keep", e);
      vzunit("end", bcv, e);
      continue;
    }
    EXPECT_EQ(model_stop_code([&] { kvrtb2(bcv, mmnst, numst, ssz, stadd, stelst, dxinc3::mmel, dxinc3::stel, false, e); }),
              1);
    EXPECT_NE(out().find("E-RDSTE2:Elements not on BCV file"), std::string::npos) << out();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
