// The header index of open files, registration of headers with their version rules, and the byte
// layout of the headers written, checked against records built field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vzbas1_variables.hpp"
#include "core/dup_headers.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_data_write.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/ha_stream.hpp"
#include "core/io_runtime.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::ha::test;
using header_index_types::header_index;
using header_info_types::header_info;

class HaIndex : public vz::test::VzTest {
 public:
  static constexpr std::int32_t u = 62;
  vz::errmes_t e;
  vz::ftext<70> ln;
  std::int32_t version_of(const std::string& header) {
    header_index* h = nullptr;
    har_files::get_header_index(u, header, h, false);
    const std::int32_t v = h->headerversion;
    header_index_types::header_index_release(h);
    return v;
  }
};

// The records of a version-1 header: name, type record of a 2-dimensional type.
bytes v1_head(const std::string& name, const std::string& type, const std::string& lname, std::int32_t d1,
              std::int32_t d2) {
  bytes f;
  f.rec(bytes().text(name));
  std::string l = lname;
  l.resize(70, ' ');
  f.rec(bytes().blanks(4).text(type).text("FULL").text(l).i4(2).i4(d1).i4(d2));
  return f;
}

TEST_F(HaIndex, LookupIgnoresCaseAndTrailingBlanksOnly) {
  open_har(u, "a.har");
  const std::vector<std::int32_t> v{1};
  putiv(u, "abcd", v.data(), 1, 1, 1, 1, "", e);
  EXPECT_TRUE(har_files::file_has_header(u, "ABCD"));
  EXPECT_TRUE(har_files::file_has_header(u, "abcd   "));
  EXPECT_FALSE(har_files::file_has_header(u, " abcd"));
  std::int64_t pos = -1;
  EXPECT_TRUE(har_files::file_has_header(u, "ABCD", std::nullopt, &pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(har_files::file_has_header(u, "NONE", std::nullopt, &pos));
  EXPECT_EQ(pos, 0);
  EXPECT_TRUE(har_files::file_has_header(u, "ABCD", "DATA"));
  EXPECT_FALSE(har_files::file_has_header(u, "ABCD", "ZZZZ"));
  close_har(u);
  EXPECT_EQ(har_files::index, nullptr);
  EXPECT_EQ(exit_code_of([&] { har_files::file_has_header(u, "ABCD"); }), 4);
  EXPECT_NE(out().find("File not in index"), std::string::npos);
}

// A version-3 header that ends before its values is a damaged file: indexing it stops as a read
// error (exit 1), not later as the program's own error when its values are asked for.
TEST_F(HaIndex, AHeaderWithoutItsValuesIsADamagedFile) {
  std::string marker = "This record only distinguishes V1 and V3 headers";
  marker.resize(70, ' ');
  bytes f;
  f.rec(bytes().text("SPRS"));
  f.rec(bytes().blanks(4).text("V4Ver4").text(marker).i4(0));
  f.rec(bytes().blanks(4).text("END "));
  write_bytes("nodata.har", f.s);
  EXPECT_EQ(exit_code_of([&] { open_har(u, "nodata.har", true); }), 1);
  EXPECT_NE(out().find("error while reading file \"nodata.har\" at header \"SPRS\""), std::string::npos) << out();
  EXPECT_NE(out().find("routine parse_header_v3"), std::string::npos) << out();
}

TEST_F(HaIndex, MadeUpNamesForLongHeaderNames) {
  open_har(u, "b.har");
  struct row {
    std::int32_t before;
    unsigned char c1, c2, c3;
  };
  for (const row r : {row{123, 128, 129, 151}, row{12345, 129, 151, 173}}) {
    har_files::ensure_har_file_index(u);
    auto* d = har_files::unit_headers(u);
    for (std::int32_t k = 0; k < r.before; ++k) {
      auto* h = new header_index();
      h->header_name = "H" + std::to_string(k);
      vz::ha::dict_set(d, h->header_name, h);
      header_index_types::header_index_release(h);
    }
    header_index* h = nullptr;
    har_files::get_header_index(u, "LONGNAME9", h, true);
    ASSERT_EQ(h->header_name.size(), 4u);
    EXPECT_EQ(h->header_name[0], 'X');
    EXPECT_EQ(static_cast<unsigned char>(h->header_name[1]), r.c1);
    EXPECT_EQ(static_cast<unsigned char>(h->header_name[2]), r.c2);
    EXPECT_EQ(static_cast<unsigned char>(h->header_name[3]), r.c3);
    header_index_types::header_index_release(h);
    EXPECT_TRUE(har_files::file_has_header(u, "longname9"));
  }
  close_har(u);
}

TEST_F(HaIndex, LongHeaderNameTravelsInItsNameSubheader) {
  const std::vector<float> v{1, 2};
  open_har(u, "c.har");
  putrv(u, "LONGHEADER", v.data(), 2, 1, 2, 1, "long", e);
  close_har(u);
  open_har(u, "c.har", true);
  EXPECT_EQ(har_files::get_headers_on_file(u), std::vector<std::string>{"LONGHEADER"});
  std::vector<float> w(2);
  getrmc(u, "LONGHEADER", w.data(), 2, 1, 0, 0, ln, e);
  EXPECT_EQ(w, v);
}

TEST_F(HaIndex, DuplicateNamesKeepTheFirstPlaceAndTheLastHeader) {
  bytes f = v1_head("ABCD", "2I", "first", 1, 1);
  f.rec(bytes().blanks(4).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(7));
  f.s += v1_head("EFGH", "2I", "", 1, 1).s;
  f.rec(bytes().blanks(4).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(8));
  f.s += v1_head("abcd", "2I", "second", 1, 1).s;
  f.rec(bytes().blanks(4).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(9));
  write_bytes("d.har", f.s);
  open_har(u, "d.har", true);
  EXPECT_EQ(har_files::get_headers_on_file(u), (std::vector<std::string>{"ABCD", "EFGH"}));
  std::int32_t x = 0;
  getimc(u, "ABCD", &x, 1, 1, 0, 0, ln, e);
  EXPECT_EQ(x, 9);
  EXPECT_EQ(std::string(ln.trimmed()), "second");
}

TEST_F(HaIndex, VersionRules) {
  struct row {
    const char* what;
    char v3char;
    std::function<void(HaIndex&)> reg;
    std::int32_t version;
  };
  static std::vector<float> r(64, 1.0f);
  static std::vector<double> d(4, 1.0);
  static std::string c(64, 'c');
  auto reg = [](HaIndex&, char type, std::vector<std::int32_t> dims, void* p) {
    create_header_methods::data_args a;
    const std::int64_t n = 64;
    if (type == 'r') a.rdat = vz::ha::hview<float>{static_cast<float*>(p), n, 1};
    if (type == 'i') a.idat = vz::ha::hview<std::int32_t>{static_cast<std::int32_t*>(p), n, 1};
    if (type == 'd') a.ddat = vz::ha::hview<double>{static_cast<double*>(p), 4, 1};
    if (type == 'c') {
      a.cdat = vz::ha::hview<char>{static_cast<char*>(p), n, 1};
      a.c_len = 1;
    }
    a.data_dim = dims;
    create_header_methods::set_header_data_obj(u, "HEAD", type, std::nullopt, a);
  };
  const std::vector<row> rows{
      {"real of 7 dimensions", 'y', [&](HaIndex& t) { reg(t, 'r', {2, 2, 2, 2, 2, 1, 1}, r.data()); }, 1},
      {"real of 8 dimensions", 'y', [&](HaIndex& t) { reg(t, 'r', {2, 2, 2, 2, 2, 1, 1, 1}, r.data()); }, 3},
      {"integer of 2 dimensions", 'y', [&](HaIndex& t) { reg(t, 'i', {4, 4}, r.data()); }, 1},
      {"integer of 3 dimensions", 'y', [&](HaIndex& t) { reg(t, 'i', {2, 2, 2}, r.data()); }, 3},
      {"characters of 1 dimension", 'y', [&](HaIndex& t) { reg(t, 'c', {4}, c.data()); }, 1},
      {"characters of 2 dimensions", 'y', [&](HaIndex& t) { reg(t, 'c', {2, 2}, c.data()); }, 3},
      {"double", 'y', [&](HaIndex& t) { reg(t, 'd', {4}, d.data()); }, 3},
      {"always", 'a', [&](HaIndex& t) { reg(t, 'r', {4}, r.data()); }, 3},
      {"long name of 80 characters", 'y', [&](HaIndex& t) {
         reg(t, 'r', {4}, r.data());
         std::string s;
         create_header_methods::set_header_lname_via_hname(u, "HEAD", std::string(80, 'L'), s);
       }, 1},
      {"symbolic name of 13 characters, always", 'a', [&](HaIndex& t) {
         vzbas1_variables::writehav3char = 'y';
         reg(t, 'r', {4}, r.data());
         vzbas1_variables::writehav3char = 'a';
         std::string s;
         create_header_methods::set_header_sname_via_hname(u, "HEAD", std::string(13, 'S'), s);
       }, 3},
      {"set name of 13 characters", 'y', [&](HaIndex& t) {
         reg(t, 'r', {4}, r.data());
         std::string s;
         const std::vector<std::int32_t> z{0};
         create_header_methods::set_header_setel_info_via_hname(u, "HEAD", {std::string(13, 'S')}, {"u"}, "", 12, z,
                                                                z, z, s);
       }, 3},
      {"fixed element name of 13 characters", 'y', [&](HaIndex& t) {
         reg(t, 'r', {4}, r.data());
         std::string s;
         const std::vector<std::int32_t> one{1};
         create_header_methods::set_header_setel_info_via_hname(u, "HEAD", {"REG"}, {"e"}, std::string(13, 'E'), 13,
                                                                one, one, one, s);
       }, 1},
  };
  for (const auto& row : rows) {
    vzbas1_variables::writehav3char = row.v3char;
    open_har(u, "v.har");
    row.reg(*this);
    EXPECT_EQ(version_of("HEAD"), row.version) << row.what;
    close_har(u);
  }
  vzbas1_variables::writehav3char = 'y';
}

TEST_F(HaIndex, NumberedSubheadersAndRegisteringTwice) {
  open_har(u, "n.har");
  std::vector<float> r(4, 1.0f);
  create_header_methods::data_args a;
  a.rdat = vz::ha::hview<float>{r.data(), 4, 1};
  a.data_dim = std::vector<std::int32_t>{4};
  create_header_methods::set_header_data_obj(u, "HEAD", 'r', std::nullopt, a);
  std::string s1;
  std::string s2;
  create_header_methods::set_header_lname_via_hname(u, "HEAD", "long", s1);
  create_header_methods::set_header_sname_via_hname(u, "HEAD", "sym", s2);
  EXPECT_EQ(s1, "0001");
  EXPECT_EQ(s2, "0002");
  EXPECT_EQ(exit_code_of([&] { create_header_methods::set_header_data_obj(u, "head", 'r', std::nullopt, a); }), 4);
  EXPECT_NE(out().find("DATA already present at Header \"head\""), std::string::npos);
}

TEST_F(HaIndex, DimensionCheckOfAnAttachedArray) {
  struct row {
    std::vector<std::int32_t> file, mem;
    bool ok;
  };
  const std::vector<row> rows{{{3, 4}, {3, 1, 4}, true}, {{5, 1, 7}, {5, 7}, true}, {{1}, {1, 1}, true},
                              {{3, 4}, {4, 3}, false}, {{12}, {3, 4}, false}, {{5, 7}, {7, 5}, false}};
  for (const auto& r : rows) {
    header_info* h = nullptr;
    header_info_types::header_info_init(h);
    header_info_types::set_header_info(h, "r", "DATA", std::nullopt, &r.file);
    std::vector<float> v(64);
    create_header_methods::data_args a;
    a.rdat = vz::ha::hview<float>{v.data(), 64, 1};
    a.data_dim = r.mem;
    const int code = r.ok ? 0 : exit_code_of([&] { header_info_types::set_header_data(h, false, a); });
    if (r.ok) header_info_types::set_header_data(h, false, a);
    EXPECT_EQ(code, r.ok ? 0 : 1);
    header_info_types::header_info_release(h);
  }
  EXPECT_NE(out().find("   Dimensions on file       : 5 x 7"), std::string::npos);
  EXPECT_NE(out().find("   Dimensions of coefficient: 7 x 5"), std::string::npos);
}

TEST_F(HaIndex, SparseStorageAboveTheShareOfZeros) {
  struct row {
    int zeros;
    bool writesparse;
    bool sparse;
  };
  for (const row r : {row{4, true, false}, row{5, true, true}, row{5, false, false}}) {
    vzbas1_variables::writesparseha = r.writesparse;
    std::vector<float> v(10, 1.0f);
    for (int k = 0; k < r.zeros; ++k) v[static_cast<std::size_t>(k)] = 0.0f;
    header_info* h = nullptr;
    header_info_types::header_info_init(h);
    create_header_methods::data_args a;
    a.rdat = vz::ha::hview<float>{v.data(), 10, 1};
    a.data_dim = std::vector<std::int32_t>{10};
    header_info_types::set_header_data(h, true, a);
    EXPECT_EQ(h->issparse, r.sparse) << r.zeros;
    header_info_types::header_info_release(h);
  }
}

TEST_F(HaIndex, BytesOfVersionOneHeaders) {
  // An empty 2R matrix: name, type record, one data record of payload 32 with no values.
  open_har(u, "e.har");
  float dummy = 0;
  putrs(u, "EMPT", &dummy, 1, 5, 1, 1, 0, 5, "", e);
  close_har(u);
  bytes want = v1_head("EMPT", "2R", "", 0, 5);
  want.rec(bytes().blanks(4).i4(1).i4(0).i4(5).i4(1).i4(0).i4(1).i4(5));
  EXPECT_EQ(file_bytes("e.har"), want.s);

  // 2500 strings of 12 characters: 2499 in the first record, 1 in the second.
  std::string strs(2500 * 12, 'z');
  open_har(u, "f.har");
  putcv(u, "STRS", vz::text_array(strs.data(), 12, 2500), 2500, 1, 2500, 12, "", e);
  close_har(u);
  const std::string f = file_bytes("f.har");
  const std::size_t d1 = 12 + 100;
  EXPECT_EQ(vz::ha::get_le<std::int32_t>(reinterpret_cast<const unsigned char*>(f.data() + d1)), 30004);
  EXPECT_EQ(vz::ha::get_le<std::int32_t>(reinterpret_cast<const unsigned char*>(f.data() + d1 + 8)), 2);
  const std::size_t d2 = d1 + 30004 + 8;
  EXPECT_EQ(vz::ha::get_le<std::int32_t>(reinterpret_cast<const unsigned char*>(f.data() + d2)), 28);
  EXPECT_EQ(f.size(), d2 + 28 + 8);

  // 100 x 50 reals: columns 1..39, then 40..50.
  std::vector<float> m(5000, 2.0f);
  open_har(u, "g.har");
  putrm(u, "MATR", m.data(), 100, 50, 100, 50, "", e);
  close_har(u);
  const std::string g = file_bytes("g.har");
  auto i4 = [&](std::size_t at) { return vz::ha::get_le<std::int32_t>(reinterpret_cast<const unsigned char*>(g.data() + at)); };
  const std::size_t r1 = 12 + 100;
  EXPECT_EQ(i4(r1), 32 + 4 * 3900);
  EXPECT_EQ(i4(r1 + 8), 2);
  EXPECT_EQ(i4(r1 + 28), 1);
  EXPECT_EQ(i4(r1 + 32), 39);
  const std::size_t r2 = r1 + 8 + 32 + 4 * 3900;
  EXPECT_EQ(i4(r2), 32 + 4 * 1100);
  EXPECT_EQ(i4(r2 + 28), 40);
  EXPECT_EQ(i4(r2 + 32), 50);
}

TEST_F(HaIndex, SetInformationWithSharedListsRoundTrips) {
  // A coefficient over (REG k, COM k, REG k) with a fixed element: RE with nunique 2.
  open_har(u, "s.har");
  std::vector<float> v(2 * 3 * 2, 1.5f);
  indexing_types::indexer* ix = whole({2, 3, 2});
  create_header_methods::data_args a;
  a.rdat = vz::ha::hview<float>{v.data(), 12, 1};
  a.index = ix;
  create_header_methods::set_header_data_obj(u, "COEF", 'r', std::nullopt, a);
  std::string sub;
  create_header_methods::set_header_sname_via_hname(u, "COEF", "VAL", sub);
  create_header_methods::add_header_friend(u, "COEF", "DATA", sub);
  const std::string els = "usa         eu          food        mfg         svc         ";
  const std::vector<std::int32_t> addr{1, 3, 1};
  const std::vector<std::int32_t> dims{2, 3, 2};
  const std::vector<std::int32_t> nums{0, 0, 0};
  create_header_methods::set_header_setel_info_via_hname(u, "COEF", {"REG", "COM", "REG"}, {"k", "k", "k"}, els, 12,
                                                         addr, dims, nums, sub);
  create_header_methods::add_header_friend(u, "COEF", "DATA", sub);
  har_data_write::write_header_to_file(u, "COEF");
  indexing_types::indexer_release(ix);
  close_har(u);
  const std::string f = file_bytes("s.har");
  // The set/element record follows the name record (12) and the RE type record (120).
  const auto* p = reinterpret_cast<const unsigned char*>(f.data() + 12 + 120);
  EXPECT_EQ(vz::ha::get_le<std::int32_t>(p), 36 + 17 * 3);
  EXPECT_EQ(vz::ha::get_le<std::int32_t>(p + 8), 2);  // nunique
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 4 + 32 + 36), 3), "kkk");
  open_har(u, "s.har", true);
  std::vector<float> w(12, 0.0f);
  vz::ftext<70> l;
  create_header_methods::data_args b;
  b.rdat = vz::ha::hview<float>{w.data(), 12, 1};
  b.data_dim = std::vector<std::int32_t>{2, 3, 2};
  create_header_methods::register_header_data_obj(u, "COEF", std::nullopt, b);
  read_header_methods::read_header_data(u, "COEF");
  EXPECT_EQ(w, v);
  header_info* st = nullptr;
  header_index* h = nullptr;
  har_files::get_header_index(u, "COEF", h, false);
  header_info* d = header_index_types::subheader(h, "DATA");
  std::string name;
  header_index_types::get_header_friend_by_role(h, d->friends_list, "SetElStruc", st, name);
  ASSERT_NE(st, nullptr);
  const auto pairs = header_info_types::all_strings(st);
  ASSERT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs[1], pairs[5]);  // REG's list is shared
  header_info* regs = header_index_types::subheader(h, pairs[1]);
  EXPECT_EQ(header_info_types::all_strings(regs), (std::vector<std::string>{"usa", "eu"}));
  header_info_types::header_info_release(regs);
  header_info_types::header_info_release(st);
  header_info_types::header_info_release(d);
  header_index_types::header_index_release(h);
}

// A stream over a unit that still holds output in its buffer starts from the unit's whole size
// and reads those bytes, with the output left in the buffer to go out with what follows; what is
// written through the stream then follows it in the file.
TEST_F(HaIndex, AStreamOverAUnitCountsAndReadsTheOutputItStillHolds) {
  open_har(u, "pending.bin");
  ASSERT_EQ(vz::io::write_bytes(u, "abcdef", 6), 0);
  EXPECT_EQ(vz::ha::unit_file_size(u), 6);
  EXPECT_EQ(file_bytes("pending.bin"), "");  // nothing has gone out yet
  {
    vz::ha::seek_stream s(u);
    s.seek(2);
    char got[4] = {};
    ASSERT_EQ(s.read(got, 4), 0);
    EXPECT_EQ(std::string(got, 4), "bcde");
    EXPECT_EQ(s.remaining(), 1);
  }
  {
    ASSERT_EQ(vz::io::set_pos(u, 7), 0);
    vz::ha::io_unit_stream w(u);
    EXPECT_EQ(w.remaining(), 0);
    ASSERT_EQ(w.write("gh", 2), 0);
  }
  EXPECT_EQ(vz::ha::unit_file_size(u), 8);
  vz::io::close(u);
  EXPECT_EQ(file_bytes("pending.bin"), "abcdefgh");
}

// The strings of a subheader as views are those that all_strings copies, for data held as
// strings and as characters (strings of one length laid end to end), with the vectors of one
// call reused by the next; a missing subheader has none.
TEST_F(HaIndex, StringViewsAreTheStringsOfBothKindsOfData) {
  header_info* strings = nullptr;
  header_info_types::header_info_init(strings);
  create_header_methods::set_owned_strings(strings, {"REG", "usa ", "", "food"}, {2, 2});
  ASSERT_EQ(strings->in_data.thisdata, 's');

  header_info* chars = nullptr;
  header_info_types::header_info_init(chars);
  std::string text = "usa eu  mfg ";
  create_header_methods::data_args a;
  a.cdat = vz::ha::hview<char>{text.data(), static_cast<std::int64_t>(text.size()), 1};
  a.c_len = 4;
  a.data_dim = std::vector<std::int32_t>{3};
  header_info_types::set_header_data(chars, true, a);
  ASSERT_EQ(chars->in_data.thisdata, 'c');

  struct Case {
    const char* name;
    header_info* h;
    std::vector<std::string> expect;
  } cases[] = {
      {"strings", strings, {"REG", "usa ", "", "food"}},
      {"characters", chars, {"usa ", "eu  ", "mfg "}},
      {"strings again", strings, {"REG", "usa ", "", "food"}},
      {"none", nullptr, {}},
  };
  std::vector<std::string> owned;
  std::vector<std::string_view> views;
  for (const auto& c : cases) {
    header_info_types::string_views(c.h, owned, views);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.expect) << c.name;
    EXPECT_EQ(header_info_types::all_strings(c.h), c.expect) << c.name;
  }
  header_info_types::string_views(strings, owned, views);
  ASSERT_EQ(views.size(), 4u);
  // Views of the subheader's own strings, not of copies.
  EXPECT_EQ(views[1].data(), strings->in_data.str_dat(2).view().data());
  header_info_types::header_info_release(chars);
  header_info_types::header_info_release(strings);
}

TEST_F(HaIndex, SetErrors) {
  struct row {
    const char* what;
    std::vector<std::string> sets, status;
    std::string els;
    std::vector<std::int32_t> addr, dims;
    std::string message;
  };
  const std::vector<row> rows{
      {"two lists for one set", {"REG", "REG"}, {"k", "k"}, "a   b   c   d   ", {1, 3}, {2, 2}, "Elements in set do not match"},
      {"element of an integer set", {"SEC", "SEC"}, {"u", "e"}, "a   ", {0, 1}, {2, 1}, "Can not have element of IntegerSet"},
      {"list outside the names", {"REG"}, {"k"}, "a   b   ", {2, 2}, {2}, "Bad Dim for elements"},
      {"unknown status", {"REG"}, {"x"}, "", {0}, {1}, "Unknown Argument status x"},
  };
  for (const auto& r : rows) {
    vz::state::reset_all();
    vz::throw_on_exit();
    open_har(u, "x.har");
    std::vector<float> v(4);
    create_header_methods::data_args a;
    a.rdat = vz::ha::hview<float>{v.data(), 4, 1};
    a.data_dim = std::vector<std::int32_t>{4};
    create_header_methods::set_header_data_obj(u, "HEAD", 'r', std::nullopt, a);
    std::string s;
    const std::vector<std::int32_t> nums(r.sets.size(), 1);
    EXPECT_EQ(exit_code_of([&] {
                create_header_methods::set_header_setel_info_via_hname(u, "HEAD", r.sets, r.status, r.els, 4, r.addr,
                                                                       r.dims, nums, s);
              }),
              4)
        << r.what;
    EXPECT_NE(out().find(r.message), std::string::npos) << r.what;
    close_har(u);
  }
}

TEST_F(HaIndex, ReadingAndWritingAgainGivesTheSameBytes) {
  // Headers of versions 1 and 3 written, read back into arrays and written again.
  std::vector<float> r{1, 0, 0, 0, 0, 2, 3, 4};
  std::vector<std::int32_t> i{5, 6, 7, 8};
  std::string c = "one two six ";
  auto write_all = [&](const std::string& file) {
    open_har(u, file);
    putrm(u, "REAL", r.data(), 4, 2, 4, 2, "reals", e);
    putim(u, "INTS", i.data(), 2, 2, 2, 2, "ints", e);
    putcv(u, "CHRS", vz::text_array(c.data(), 4, 3), 3, 1, 3, 4, "chars", e);
    putrv(u, "LONGNAMEHEADER", r.data(), 8, 1, 8, 1, "v3 by its name", e);
    vzbas1_variables::writehav3char = 'a';
    putrm(u, "RV3", r.data(), 2, 4, 2, 4, "always v3", e);
    vzbas1_variables::writehav3char = 'y';
    close_har(u);
  };
  write_all("one.har");
  open_har(u, "one.har", true);
  std::fill(r.begin(), r.end(), 0.0f);
  std::fill(i.begin(), i.end(), 0);
  c.assign(12, ' ');
  std::vector<float> r2(8);
  getrmc(u, "REAL", r.data(), 4, 2, 0, 0, ln, e);
  getimc(u, "INTS", i.data(), 2, 2, 0, 0, ln, e);
  std::int32_t ns = 0;
  std::int32_t cl = 0;
  getcvn(u, "CHRS", vz::text_array_ref(c.data(), 4, 3), 3, 1, ns, cl, ln, e);
  getrmc(u, "RV3", r2.data(), 2, 4, 0, 0, ln, e);
  close_har(u);
  EXPECT_EQ(r, r2);
  write_all("two.har");
  EXPECT_EQ(file_bytes("one.har"), file_bytes("two.har"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
