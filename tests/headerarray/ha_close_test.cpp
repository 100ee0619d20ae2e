// Closing new Header Array files with their duplicate-header check, and copying headers between
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/unit_pool.hpp"
#include "core/text_array.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

class HaClose : public vz::test::VzTest {
 public:
  vz::errmes_t e;
  vz::ftext<70> ln;
  // A pool unit holding a new Header Array file with the given headers (1 x 1 integers).
  std::int32_t new_file(const std::string& path, const std::vector<std::string>& headers) {
    std::int32_t unit = 0;
    vzuni2("new", unit, "HAFILE", e);
    open_har(unit, path);
    vzbas1_procedures::setvzishafile(unit, true, e);
    std::int32_t k = 0;
    for (const auto& h : headers) {
      ++k;
      putim(unit, h, &k, 1, 1, 1, 1, "", e);
    }
    return unit;
  }
  // A pool unit holding a file made byte by byte, with 1 x 1 integer headers of the given names
  // (two names differing only in case cannot be registered on one unit).
  std::int32_t old_file(const std::string& path, const std::vector<std::string>& headers) {
    bytes f;
    for (const auto& h : headers) {
      f.rec(bytes().text(h));
      f.rec(bytes().blanks(4).text("2I").text("FULL").text(std::string(70, ' ')).i4(2).i4(1).i4(1));
      f.rec(bytes().blanks(4).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(1).i4(7));
    }
    write_bytes(path, f.s);
    std::int32_t unit = 0;
    vzuni2("new", unit, "HAFILE", e);
    open_har(unit, path, true);
    vzbas1_procedures::setvzishafile(unit, true, e);
    return unit;
  }
  std::size_t count(const std::string& text, std::size_t from = 0) const {
    std::size_t n = 0;
    for (std::size_t at = out().find(text, from); at != std::string::npos; at = out().find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(HaClose, DuplicatesAreReportedOnceEach) {
  struct row {
    std::vector<std::string> names;
    std::vector<std::string> details;
    std::size_t blocks;
  };
  const std::vector<row> rows{
      {{"ABCD", "abcd", "AbCd"}, {"       1                  ABCD", "       2                  abcd", "       3                  AbCd"}, 1},
      {{"XX", "YY", "XX", "YY"}, {"       1                  XX", "       3                  XX", "       2                  YY", "       4                  YY"}, 2},
  };
  for (const auto& r : rows) {
    vz::state::reset_all();
    vz::throw_on_exit();
    const std::size_t before = out().size();
    std::string names;
    for (const auto& n : r.names) names += vz::ftext<40>(n).str();
    bool distinct = true;
    duphd(static_cast<std::int32_t>(r.names.size()), static_cast<std::int32_t>(r.names.size()), names.data(), 40,
          distinct, e);
    EXPECT_FALSE(distinct);
    EXPECT_EQ(std::string(e.trimmed()), "W-Duplicate headers");
    EXPECT_EQ(count("Below are details of two (or more) identical headers.", before), r.blocks);
    EXPECT_EQ(count("This Header Array file contains two or more", before), 1u);
    std::size_t at = before;
    for (const auto& d : r.details) {
      at = out().find(d, at);
      EXPECT_NE(at, std::string::npos) << d;
    }
    EXPECT_EQ(count("END OF WARNING about duplicate headers.", before), 1u);
  }
}

// Names that differ in anything but the case of letters are distinct: nothing is written and the
// message is left as it was.
TEST_F(HaClose, DistinctNamesAreNotReported) {
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) many.push_back("H" + std::to_string(1000 + i));
  const std::vector<std::vector<std::string>> rows{
      {"ONLY"}, {"A@", "a`"}, {"[X]", "{X}"}, {"AB1", "AB2", "ab3"}, {"ABCD", "ABC", "ABCDE"}, many};
  for (const auto& names_of : rows) {
    vz::state::reset_all();
    vz::throw_on_exit();
    const std::size_t before = out().size();
    std::string names;
    for (const auto& n : names_of) names += vz::ftext<40>(n).str();
    bool distinct = false;
    e = "W-Kept";
    duphd(static_cast<std::int32_t>(names_of.size()), static_cast<std::int32_t>(names_of.size()), names.data(), 40,
          distinct, e);
    EXPECT_TRUE(distinct) << names_of.front();
    EXPECT_EQ(std::string(e.trimmed()), "W-Kept");
    EXPECT_EQ(out().size(), before) << out().substr(before);
  }
  // The same many names with one more that differs from one of them only in case.
  many.push_back("h1150");
  std::string names;
  for (const auto& n : many) names += vz::ftext<40>(n).str();
  const std::size_t before = out().size();
  bool distinct = true;
  duphd(static_cast<std::int32_t>(many.size()), static_cast<std::int32_t>(many.size()), names.data(), 40, distinct, e);
  EXPECT_FALSE(distinct);
  EXPECT_EQ(count("Below are details of two (or more) identical headers.", before), 1u);
  const std::size_t first = out().find("       151                  H1150", before);
  EXPECT_NE(first, std::string::npos) << out().substr(before);
  EXPECT_NE(out().find("       301                  h1150", first), std::string::npos) << out().substr(before);
}

TEST_F(HaClose, ClosingKeepsOrDeletesTheFile) {
  const std::int32_t one = new_file("one.har", {"ONLY"});
  clnwhf(one, "keep", e);
  EXPECT_EQ(std::string(e.trimmed()), "");
  EXPECT_TRUE(std::filesystem::exists("one.har"));
  EXPECT_EQ(out().find("identical"), std::string::npos);
  const std::int32_t gone = old_file("gone.har", {"ABCD", "abcd"});
  clnwhf(gone, "DELETE", e);
  EXPECT_FALSE(std::filesystem::exists("gone.har"));
  EXPECT_EQ(out().find("identical"), std::string::npos);
  // The index keeps one entry per name whatever its case: duplicates show in files of the older
  // layout, listed record by record.
  bytes f;
  for (const char* h : {"ABCD", "abcd"}) f.rec(bytes().text(h)).rec(bytes().blanks(4).i4(1).i4(1).i4(1).i4(7));
  write_bytes("dup.har", f.s);
  std::int32_t dup = 0;
  vzuni2("new", dup, "4BFILE", e);
  vz::io::open_spec how;
  how.file = "dup.har";
  how.status = vz::io::status_t::old_file;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  ASSERT_EQ(vz::io::open(dup, how), 0);
  clnw4bh4(dup, "keep", false, e);
  EXPECT_EQ(std::string(e.trimmed()), "W-Duplicate headers");
  EXPECT_TRUE(std::filesystem::exists("dup.har"));
  EXPECT_NE(out().find("Headers above are on file"), std::string::npos);
}

TEST_F(HaClose, HeaderListsOfBothStyles) {
  const std::int32_t u = new_file("l.har", {"ABCD", "EFGH"});
  std::int32_t n = 0;
  char one[4];
  lsthd2(u, true, true, 1, "ONE", one, 4, n, e);
  EXPECT_EQ(n, 2);
  std::string names(80, '#');
  lsthd2(u, false, true, 2, "MMHEAD", names.data(), 40, n, e);
  EXPECT_EQ(names, vz::ftext<40>("ABCD").str() + vz::ftext<40>("EFGH").str());
  EXPECT_EQ(exit_code_of([&] { lsthd2(u, false, true, 2, "MMHEAD", names.data(), 4, n, e); }), 4);
  EXPECT_NE(out().find("E-Strings in HEAD() array may be too short"), std::string::npos);
}

TEST_F(HaClose, CopyingHeadersIndexesTheCopy) {
  const std::int32_t in = new_file("in.har", {"AAAA", "LAST"});
  std::vector<std::string> strs(3, "abc");
  const std::string text = "abcdefghi";
  putcv(in, "CHRS", vz::text_array(text.data(), 3, 3), 3, 1, 3, 3, "chars", e);
  const std::int32_t out_unit = new_file("out.har", {"FRST"});
  vztrhd("CHRS", in, out_unit, e);
  vztrhd("LAST", in, out_unit, e);
  EXPECT_EQ(har_files::get_headers_on_file(out_unit), (std::vector<std::string>{"FRST", "CHRS", "LAST"}));
  std::string back(9, ' ');
  getcvc(out_unit, "CHRS", vz::text_array_ref(back.data(), 3, 3), 3, 1, 3, 3, ln, e);
  EXPECT_EQ(back, text);
  EXPECT_EQ(std::string(ln.trimmed()), "chars");
  std::int32_t v = 0;
  getimc(out_unit, "LAST", &v, 1, 1, 1, 1, ln, e);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(exit_code_of([&] { vztrhd("LAST", in, out_unit, e); }), 1);
  EXPECT_NE(out().find("Header already on Outfile upon transfer"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vztrhd("NONE", in, out_unit, e); }), 1);
  EXPECT_NE(out().find("Header Not on Infile upon transfer"), std::string::npos);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
