// The built-in table of manual sections, the reference layout and the printed references.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "manref/vzmanref.hpp"
#include "manref/vzref1.hpp"
#include "core/state.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;

std::vector<int> parse_number(const std::string& s) {
  std::vector<int> v;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, '.')) v.push_back(std::stoi(part));
  return v;
}

// Whether q may follow p in the outline: a first subsection (after zero or more empty levels)
// or p cut back to some level with that level's component raised by one.
bool follows(const std::vector<int>& p, const std::vector<int>& q) {
  if (q.size() > p.size() && std::equal(p.begin(), p.end(), q.begin())) {
    for (std::size_t k = p.size(); k + 1 < q.size(); ++k)
      if (q[k] != 0) return false;
    return q.back() == 1;
  }
  if (q.size() <= p.size() && q.size() >= 1) {
    for (std::size_t k = 0; k + 1 < q.size(); ++k)
      if (q[k] != p[k]) return false;
    return q.back() == p[q.size() - 1] + 1;
  }
  return false;
}

template <std::size_t N>
std::string entry(const std::array<char, N>& e) {
  return std::string(vz::trim_right(std::string_view(e.data(), N)));
}

class ManrefTest : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    unsetenv("VZDIR");
  }
  void load() {
    vz::errmes_t errmes;
    vzmanref::vzimanrefs(errmes);
    ASSERT_FALSE(vz::is_error(errmes));
  }
  // Writes a local manual file into the test directory and points VZDIR at it.
  void local_manual(const std::string& body) {
    write_file("vzmanual.htm", body);
    setenv("VZDIR", dir().c_str(), 1);
  }
  static std::string row_line(const std::string& id, const std::string& sec, const std::string& title) {
    std::string l = id;
    l.resize(20, ' ');
    std::string s = sec;
    s.resize(12, ' ');
    return l + s + title + "\n";
  }
};

TEST_F(ManrefTest, TableKeepsTheOutlineAndTitleRules) {
  load();
  ASSERT_EQ(vzmanref::nmanref, 1401);
  std::map<int, int> depth;
  int with_zero = 0, full_width = 0, blank_runs = 0, odd_bytes = 0;
  std::map<std::string, int> title_count;
  std::set<std::string> ids;
  std::vector<int> prev;
  for (int r = 1; r <= 1401; ++r) {
    const std::string id = entry(vzmanref::manref_id[r - 1]);
    const std::string sec = entry(vzmanref::manref_sectionno[r - 1]);
    const std::string title = entry(vzmanref::manref_text[r - 1]);
    ids.insert(id);
    ASSERT_GE(sec.size(), 1u) << r;
    ASSERT_LE(sec.size(), 9u) << r;
    ASSERT_TRUE(sec.front() >= '1' && sec.front() <= '9') << r;
    const auto num = parse_number(sec);
    ASSERT_GE(num.size(), 1u);
    ASSERT_LE(num.size(), 4u);
    ASSERT_NE(num.back(), 0) << r;
    {
      std::stringstream parts(sec);
      std::string part;
      while (std::getline(parts, part, '.')) ASSERT_EQ(part, std::to_string(std::stoi(part))) << "row " << r;
    }
    if (r == 1) {
      EXPECT_EQ(sec, "1");
    } else {
      EXPECT_TRUE(follows(prev, num)) << "row " << r << " " << sec;
    }
    prev = num;
    ++depth[static_cast<int>(num.size())];
    with_zero += std::count(num.begin(), num.end(), 0) > 0;
    ASSERT_GE(title.size(), 3u) << r;
    ASSERT_LE(title.size(), 70u) << r;
    ASSERT_NE(title.front(), ' ') << r;
    full_width += title.size() == 70;
    blank_runs += title.find("  ") != std::string::npos;
    for (unsigned char c : title) odd_bytes += (c < 32 || c > 126);
    ++title_count[title];
  }
  EXPECT_EQ(prev, std::vector<int>{85});
  EXPECT_EQ(depth[1], 85);
  EXPECT_EQ(depth[2], 412);
  EXPECT_EQ(depth[3], 837);
  EXPECT_EQ(depth[4], 67);
  EXPECT_EQ(with_zero, 38);
  EXPECT_EQ(full_width, 8);
  EXPECT_EQ(blank_runs, 20);
  EXPECT_EQ(odd_bytes, 1);
  EXPECT_EQ(ids.size(), 1401u);
  int repeated = 0, repeated_rows = 0;
  for (const auto& [t, n] : title_count)
    if (n > 1) {
      ++repeated;
      repeated_rows += n;
    }
  EXPECT_EQ(repeated, 60);
  EXPECT_EQ(repeated_rows, 132);
}

TEST_F(ManrefTest, FillWritesRowsOneToCountAndLeavesTheRestNul) {
  load();
  for (int r = 1402; r <= 2000; ++r) {
    for (char c : vzmanref::manref_id[r - 1]) ASSERT_EQ(c, '\0');
    for (char c : vzmanref::manref_sectionno[r - 1]) ASSERT_EQ(c, '\0');
    for (char c : vzmanref::manref_text[r - 1]) ASSERT_EQ(c, '\0');
  }
  EXPECT_EQ(std::string(vzmanref::manref_id[0].data(), 20), "vzd1.1              ");
  EXPECT_EQ(std::string(vzmanref::manref_id[83].data(), 20), "vzd1.2.resquinexport");
  EXPECT_EQ(entry(vzmanref::manref_text[211]).size(), 70u);
  EXPECT_EQ(entry(vzmanref::manref_text[732]), "Verbal description      (mandatory)");
  EXPECT_EQ(entry(vzmanref::manref_text[1347]), std::string("Compiler options \x96 Technical information"));
  EXPECT_EQ(entry(vzmanref::manref_text[1347]).size(), 40u);
  EXPECT_EQ(entry(vzmanref::manref_sectionno[973]), "45.0.0.1");
  EXPECT_EQ(entry(vzmanref::manref_text[486]), entry(vzmanref::manref_text[1358]));
  std::int32_t n = 0, d = 0;
  getnhelpid(n);
  gethelpdate(d);
  EXPECT_EQ(n, 1401);
  EXPECT_EQ(d, 20180927);
  // The identifier fill ignores the count it is given.
  std::array<std::array<char, 20>, 2000> a{}, b{};
  std::int32_t n1 = 1401, n2 = 2000;
  setmanref_id(vz::fview<std::array<char, 20>>(a.data(), {2000}), n1);
  setmanref_id(vz::fview<std::array<char, 20>>(b.data(), {2000}), n2);
  EXPECT_EQ(a, b);
}

struct cited_row {
  int row;
  const char* id;
  const char* sec;
  const char* title;
};

TEST_F(ManrefTest, EveryCitedIdentifierFindsItsRow) {
  const cited_row rows[] = {
      {81, "vzd1.2.8.1", "3.8.1", "Specifying a simulation via a ORVANTE command file"},
      {91, "vzd1.2.13.2", "3.12.2", "Johansen solutions"},
      {207, "vzd2.3.1", "10.1", "SET"},
      {259, "vzd2.4.2.1", "11.2.1", "Names"},
      {263, "vzd2.4.2.4", "11.2.5", "Index expressions with elements from run-time sets"},
      {307, "vzd2.4.6.9", "11.7.10", "Reading set elements from a file"},
      {310, "vzd2.4.6.10", "11.7.11", "Creating element names for set products"},
      {354, "vzd2.4.14", "11.14", "Complementarity semantics"},
      {423, "vzd2.7.2.1", "16.2.1", "Set size and set elements - fixed or determined at run time"},
      {425, "vzd2.7.4", "16.4", "Enhancements to semantics for intertemporal models"},
      {449, "vzd3.2", "20", "Command (CMF) files"},
      {463, "vzd3.2.7", "20.7", "General points about command file statements"},
      {465, "cmfparm", "20.9", "Replaceable parameters in CMF files"},
      {466, "newcmf", "20.9.1", "The newcmf= option"},
      {487, "vzd3.4.4", "22.4", "Checking set and element information when reading data"},
      {499, "vzd3.5.2.4", "23.2.3", "Order of command file statements can be important"},
      {503, "vzd3.5.2.6", "23.2.6", "List of exogenous/endogenous variables when closure is invalid"},
      {509, "vzd3.5.5.3", "24.4", "Shock components must usually be in increasing order"},
      {513, "vzd3.5.5.4b", "24.6.2", "Shock statements using component numbers and/or lists of values"},
      {531, "vzd3.6.1", "25.1", "Possible actions in DORVEX and KAVRO-generated programs"},
      {574, "vzd3.7.2.3", "26.2.3", "Extrapolation accuracy files"},
      {578, "vzd3.7.2.4", "26.2.6", "Command file statements affecting extrapolation accuracy reports"},
      {579, "vzd3.7.3", "26.3", "Splitting a simulation into several subintervals"},
      {588, "vzd3.7.5", "26.5", "Newton's method for levels models"},
      {597, "vzd3.7.6", "26.6", "Homotopy methods and levels equations"},
      {605, "vzd3.7.7.1", "26.7.1", "Saving solutions or updated data after each multi-step calculation"},
      {643, "vzd3.12.1", "30.1", "How ORVANTE programs solve linear equations"},
      {647, "vzd9.7.6", "30.1.4", "Accuracy warnings from iterative refinement"},
      {649, "vzd3.12.2", "30.2", "Gragg's method and the midpoint method"},
      {650, "vzd3.12.3", "30.3", "Reusing pivots"},
      {651, "vzd3.12.5", "30.4", "Ignoring/keeping zero coefficients"},
      {657, "vzd3.12.6.1", "30.6.1", "Warnings about equations not being satisfied very accurately"},
      {658, "vzd3.12.6.2", "30.6.2", "Warnings about variation between passes in endogenous results"},
      {682, "vzd3.13.3", "32.3", "MMNZ: Allocating memory for the LU decomposition"},
      {686, "vzd3.14", "33", "Options for DORVEX and KAVRO-generated programs"},
      {688, "vzd3.14.2", "33.2", "Options affecting extrapolation accuracy summaries and files"},
      {690, "vzd3.14.4", "33.4", "Options affecting the actions carried out"},
      {696, "vzd3.15.1", "34.1", "Simulation fails because of a singular LHS matrix"},
      {698, "vzd3.15.2", "34.2", "Structurally singular matrices"},
      {700, "vzd9.7.4", "34.3", "Reporting arithmetic errors"},
      {704, "vzd3.18", "35", "Summary of command file statements"},
      {781, "vzd4.6", "38", "Syntax of ORVANTE text data files"},
      {1039, "vzd1.5.3", "49.3", "Interactive and batch operation, stored-input and log files"},
      {1042, "vzd1.5.3.3", "49.3.3", "Terminal output and log files"},
      {1046, "vzd1.5.4", "49.4", "Other program options"},
      {1062, "vzd9.4.1.1", "50.3.4", "Other size limits"},
      {1063, "vzd9.4.1.2", "50.3.5", "Limits for DORVEX"},
      {1095, "vzd3.16.5.6", "52.5.6", "Omitting the accurate run"},
      {1237, "vzd9.5.2", "62.1.3", "New command file statements for pivot re-use"},
      {1239, "vzd9.5.4", "62.1.5", "Never modify pivots if a triangular block would become non-triangular"},
      {1245, "vzd5.5.2.1", "62.2.3.1", "Compressions if using new MA48A routine"},
      {1246, "vzd5.5.2.2", "62.2.3.2", "Reallocations if using the new MA48 routines"},
      {1287, "vzd3.5.8", "67.2", "Shock files -- fine print"},
      // Rows that show the forms of the table.
      {1, "vzd1.1", "1", "Introduction"},
      {2, "manualoutline", "1.1", "Organization of this manual"},
      {141, "vzd4.3.1", "5.0.1", "Data on Header Array files"},
      {212, "vzd2.3.1.2b", "10.1.2.2", "Converting Non-Intertemporal Sets to Intertemporal Sets and vice versa"},
      {312, "vzd2.4.7.1", "11.8.0.1", "SUBSET(BY_NUMBERS) statement (very rare)"},
      {342, "vzd5.8.1.1", "11.11.8.1", "Syntax and semantic rules"},
      {541, "vzd3.6.1.9", "25.1.10", "Writes and displays at all steps of a multi-step simulation"},
      {606, "vzd5.9.18", "26.7.1.1", "SSL and subtotals"},
      {974, "vzd8.5.0.0.1", "45.0.0.1", "Which Text Editor to Use?"},
      {1401, "docend", "85", "End of document"},
  };
  load();
  vz::errmes_t errmes;
  for (const auto& c : rows) {
    std::int32_t row = 0;
    vzmanref::vzfindmanrefid(c.id, row, errmes);
    ASSERT_EQ(row, c.row) << c.id;
    vz::ftext<12> sec;
    vz::ftext<70> title;
    bool notes = false;
    std::array<vz::ftext<80>, 10> extra;
    vzmanref::vzwhichmanref(c.id, sec, title, notes, 10, extra, errmes);
    EXPECT_EQ(sec.trimmed(), c.sec) << c.id;
    EXPECT_EQ(title.trimmed(), c.title) << c.id;
    EXPECT_TRUE(notes);  // no local copy of the manual here
  }
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(ManrefTest, UnknownOrWronglyCasedIdentifierStopsTheRun) {
  load();
  for (const char* id : {"nosuchtopic", "VZD3.15.2", "vzd3.15.2                x"}) {
    std::int32_t row = -1;
    vz::errmes_t errmes;
    clear_output();
    EXPECT_EQ(exit_code_of([&] { vzmanref::vzfindmanrefid(id, row, errmes); }), 4) << id;
    EXPECT_NE(out().find("E-ManRef identifier not found:" + std::string(id)), std::string::npos) << out();
  }
  std::int32_t row = 0;
  vz::errmes_t errmes;
  vzmanref::vzfindmanrefid("vzd3.15.2                ", row, errmes);  // trailing blanks beyond 20 match
  EXPECT_EQ(row, 698);
}

struct layout_case {
  const char* id;
  const char* sec;
  const char* title;
  bool topic;
  int maxll, m1, m2;
  const char* line1;
  const char* line2;  // nullptr: one line
};

TEST_F(ManrefTest, LayoutOfOneReference) {
  const layout_case cases[] = {
      {"vzd1.1", "1", "Introduction", true, 79, 2, 3,
       "  [See Chapter 1 of the ORVANTE Manual, \"Introduction\".][TopicID:vzd1.1]", nullptr},
      {"vzd9.4.1.1", "50.3.4", "Other size limits", true, 79, 2, 3,
       "  [See Section 50.3.4 of the ORVANTE Manual, \"Other size limits\".]", "   [TopicID:vzd9.4.1.1]"},
      {"vzd9.4.1.1", "50.3.4", "Other size limits", false, 79, 2, 3,
       "  [See Section 50.3.4 of the ORVANTE Manual, \"Other size limits\".]", nullptr},
      {"vzd3.7.5", "26.5", "Newton's method for levels models", true, 79, 2, 3,
       "  [See Section 26.5 of the ORVANTE Manual, \"Newton's method for levels",
       "   models\".][TopicID:vzd3.7.5]"},
      {"vzd3.7.7.1", "26.7.1", "Saving solutions or updated data after each multi-step calculation", true, 79, 2,
       3, "  [See Section 26.7.1 of the ORVANTE Manual, \"Saving solutions or updated data",
       "   after each multi-step calculation\".][TopicID:vzd3.7.7.1]"},
      {"vzd3.7.7.1", "26.7.1", "Saving solutions or updated data after each multi-step calculation", true, 67, 11,
       12, "           [See Section 26.7.1 of the ORVANTE Manual, \"Saving",
       "            solutions or updated data after each multi-step ...\".]"},
      {"xx", "33", "Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx", true, 79, 2, 3,
       "  [See Chapter 33 of the ORVANTE Manual,",
       "   \"Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx\".][TopicID:xx]"},
      {"xx", "33", "Averyveryveryverylongtitlewithoutanyblanksatallinsideitreally", true, 79, 2, 3,
       "  [See Chapter 33 of the ORVANTE Manual,",
       "   \"Averyveryveryverylongtitlewithoutanyblanksatallinsideitreally\".]"},
      {"xx", "33", "Averyveryveryverylongtitlewithoutanyblanksatallinsideitreally", false, 79, 2, 3,
       "  [See Chapter 33 of the ORVANTE Manual",
       "   \"Averyveryveryverylongtitlewithoutanyblanksatallinsideitreally\".]"},
      // No room at the blank: the line breaks inside a word.
      {"ab", "1.1", "A bcdefghijklmnopqrstuvwxyzbcdefghijklmnopqrstuvwxyzabcdefghijklm", true, 79, 2, 3, "  [See Section 1.1 of the ORVANTE Manual, \"A bcdefghijklmnopqrstuvwxyzbcdefghij", "   klmnopqrstuvwxyzabcdefghijklm\".][TopicID:ab]"},
  };
  for (const auto& c : cases) {
    std::array<char, 99> b1{}, b2{};
    std::int32_t l1 = 0, l2 = 0;
    bool two = true;
    vz::errmes_t errmes;
    vzmanref::vzfmtmrtts(c.id, c.sec, c.title, c.topic, c.maxll, c.m1, b1, l1, c.m2, b2, l2, two, errmes);
    EXPECT_EQ(std::string(b1.data(), l1), c.line1) << c.id;
    EXPECT_EQ(two, c.line2 != nullptr) << c.id;
    if (c.line2 != nullptr) {
      EXPECT_EQ(std::string(b2.data(), l2), c.line2) << c.id;
    } else {
      EXPECT_EQ(l2, 1);
    }
  }
}

TEST_F(ManrefTest, LayoutLineLengthLimits) {
  for (int ll : {0, 48, 79}) {
    std::array<char, 99> b1{}, b2{};
    std::int32_t l1 = 0, l2 = 0;
    bool two = false;
    vz::errmes_t errmes;
    vzmanref::vzfmtmrtts("vzd1.1", "1", "Introduction", true, ll, 2, b1, l1, 3, b2, l2, two, errmes);
    EXPECT_FALSE(vz::is_error(errmes)) << ll;
    EXPECT_LE(l1, ll == 0 ? 79 : ll);
  }
  for (int ll : {47, 80}) {
    std::array<char, 99> b1{}, b2{};
    std::int32_t l1 = 0, l2 = 0;
    bool two = false;
    vz::errmes_t errmes;
    clear_output();
    EXPECT_EQ(exit_code_of([&] {
                vzmanref::vzfmtmrtts("vzd1.1", "1", "Introduction", true, ll, 2, b1, l1, 3, b2, l2, two, errmes);
              }),
              4);
    EXPECT_NE(out().find("VZFMTMRTTS: ReqMaxLL=" + std::to_string(ll)), std::string::npos);
    EXPECT_NE(out().find("E-ReqMaxLL out of allowed range"), std::string::npos);
  }
  std::array<char, 60> small{};
  std::array<char, 99> b2{};
  std::int32_t l1 = 0, l2 = 0;
  bool two = false;
  vz::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] {
              vzmanref::vzfmtmrtts("vzd1.1", "1", "Introduction", true, 79, 2, small, l1, 3, b2, l2, two, errmes);
            }),
            4);
  EXPECT_NE(out().find("E-length of ManRefMess1/2 too small."), std::string::npos);
}

TEST_F(ManrefTest, DateText) {
  struct {
    std::int32_t date;
    const char* text;
    const char* error;
  } cases[] = {
      {20180927, "27 September 2018", nullptr},
      {20110101, "01 January 2011", nullptr},
      {2018092, nullptr, "E-DateInt must be exactly 8 digits"},
      {20181327, nullptr, "E-Month identifier must be one of 01,...,12"},
      {20180027, nullptr, "E-Month identifier must be one of 01,...,12"},
  };
  for (const auto& c : cases) {
    vz::ftext<17> p;
    std::int32_t len = 0;
    vz::errmes_t errmes;
    clear_output();
    if (c.text != nullptr) {
      vzmanref::vzmrcdps(c.date, p, len, errmes);
      EXPECT_EQ(p.trimmed(), c.text);
      EXPECT_EQ(len, static_cast<std::int32_t>(std::string(c.text).size()));
    } else {
      EXPECT_EQ(exit_code_of([&] { vzmanref::vzmrcdps(c.date, p, len, errmes); }), 4);
      EXPECT_NE(out().find(c.error), std::string::npos) << out();
    }
  }
}

TEST_F(ManrefTest, ReferenceWithoutLocalManualCarriesNoteSetC) {
  vz::errmes_t errmes;
  for (int k = 0; k < 2; ++k) vzmanref::manreftt("vzd3.15.2", "[See section 15.2 of VZD-3.]", errmes);
  const std::string once =
      "   [See Section 34.2 of the ORVANTE Manual, \"Structurally singular matrices\".]\n"
      "    [TopicID:vzd3.15.2]\n"
      "   The reference given above is for the version of VZMANUAL.HTM dated\n"
      "   27 September 2018. A local copy of VZMANUAL.HTM was not found. Download\n"
      "   the appropriate version at:\n"
      "     " +
      std::string(vzmanref::vzmanwebaddress) + ".\n";
  EXPECT_EQ(out(), once + once);
}

TEST_F(ManrefTest, AReferenceThatTheDocsCoverNamesTheirPage) {
  vz::errmes_t errmes;
  vzmanref::use_vzmanref = false;
  vzmanref::manreftt("vzd3.14.4", "[See section 14.4 of VZD-3.]", errmes);  // the option statements
  vzmanref::manreftt("cmfparm", "[See Section 2.9 of VZD-3.]", errmes);    // the Command-file parameters
  vzmanref::manreftt("vzd9.4.1.1", "[See section 4.1.1 of VZD-9.]", errmes);  // memory: not in docs/
  EXPECT_EQ(out(),
            "   [See section 14.4 of VZD-3.]\n   (See docs/statements.md.)\n"
            "   [See Section 2.9 of VZD-3.]\n   (See docs/runs.md.)\n"
            "   [See section 4.1.1 of VZD-9.]\n");
  EXPECT_EQ(vzmanref::docs_page("vzd3.18"), "docs/statements.md");
  EXPECT_EQ(vzmanref::docs_page("vzd2.4.6.9"), "");
  EXPECT_EQ(vzmanref::docs_page("vzd3.15.2"), "");
  // Every page named is one that `modelkit docs` writes.
  for (const std::string_view id : {"vzd3.2.7", "vzd3.5.8", "vzd3.7.7.1", "vzd9.7.4"}) {
    const std::string_view p = vzmanref::docs_page(id);
    EXPECT_TRUE(p == "docs/statements.md" || p == "docs/runs.md") << id;
  }
}

TEST_F(ManrefTest, SwitchedOffPrintsTheOldText) {
  vzmanref::use_vzmanref = false;
  vz::errmes_t errmes;
  vzmanref::manreftt("anything", " ", errmes);
  vzmanref::manreftt("anything", "[See section 7.7.1 of VZD-3.]", errmes);
  const std::string l79(79, 'x');
  vzmanref::manreftt("anything", l79, errmes);
  // Trailing blanks of a message never reach the output.
  EXPECT_EQ(out(), " \n   [See section 7.7.1 of VZD-3.]\n   " + l79 + "\n");
  EXPECT_FALSE(vzmanref::vzrefinitialised);
  EXPECT_EQ(vzmanref::nmanref, 0);  // nothing loaded
  EXPECT_EQ(exit_code_of([&] { vzmanref::manreftt("anything", std::string(80, 'x'), errmes); }), 4);

  std::array<char, 79> m1{}, m2{};
  std::int32_t l1 = -1, l2 = -1;
  vzmanref::manrefr2l("x", "[See section 4.4 of VZD-1.]", 67, 11, m1, l1, 12, m2, l2, errmes);
  EXPECT_EQ(std::string(m1.data(), l1), "           [See section 4.4 of VZD-1.]");
  EXPECT_EQ(l2, 0);
  EXPECT_EQ(exit_code_of([&] { vzmanref::manrefr2l("x", std::string(70, 'y'), 67, 11, m1, l1, 12, m2, l2, errmes); }),
            4);
  EXPECT_NE(out().find("E-Old manual ref string longer than defaultMaxLL"), std::string::npos);
}

TEST_F(ManrefTest, TwoLineFormDropsTheNotes) {
  std::array<char, 79> m1{}, m2{};
  std::int32_t l1 = 0, l2 = 0;
  vz::errmes_t errmes;
  vzmanref::manrefr2l("vzd3.14.4", "[See section 14.4 of VZD-3.]", 67, 11, m1, l1, 12, m2, l2, errmes);
  EXPECT_EQ(std::string(m1.data(), l1),
            "           [See Section 33.4 of the ORVANTE Manual, \"Options");
  EXPECT_EQ(std::string(m2.data(), l2), "            affecting the actions carried out\".][TopicID:vzd3.14.4]");
  EXPECT_EQ(out(), "");
}

TEST_F(ManrefTest, LocalManualOfTheSameDateGivesNoNotes) {
  // A file of the built-in table's date is used by row number.
  std::string body = "<html>manual text\nBeginHelpIDs\n1401  20180927  20  12  70\n";
  for (int r = 1; r <= 1401; ++r) body += row_line("id" + std::to_string(r), "9.9", "Local title");
  local_manual(body + "EndHelpIDs\n</html>\n");
  vz::errmes_t errmes;
  vzmanref::manreftt("vzd1.1", "", errmes);
  EXPECT_EQ(out(), "   [See Section 9.9 of the ORVANTE Manual, \"Local title\".][TopicID:vzd1.1]\n");
  EXPECT_TRUE(vzmanref::havehtmmanrefs);
}

TEST_F(ManrefTest, LocalManualOfAnotherDate) {
  local_manual("BeginHelpIDs\n   3  20200101  20  12  70\n" + row_line("vzd1.1", "1", "INTRODUCTION") +
               row_line("vzd3.7.5", "27.1", "Newton's method, revised") + row_line("x", "2", "y") +
               "EndHelpIDs\n");
  const std::string f = (dir() / "vzmanual.htm").string();
  vz::errmes_t errmes;
  // Same title ignoring case: the local section number, no notes.
  vzmanref::manreftt("vzd1.1", "", errmes);
  EXPECT_EQ(out(), "   [See Chapter 1 of the ORVANTE Manual, \"Introduction\".][TopicID:vzd1.1]\n");
  clear_output();
  // Titles differ: the built-in row and note set A.
  vzmanref::manreftt("vzd3.7.5", "", errmes);
  EXPECT_NE(out().find("   " + f + "\n"), std::string::npos) << out();
  EXPECT_NE(out().find("   is dated 01 January 2020 and may be significantly different at the\n"), std::string::npos);
  EXPECT_NE(out().find("Section 26.5"), std::string::npos);
  clear_output();
  // Not in the local table: note set B.
  vzmanref::manreftt("vzd3.15.2", "", errmes);
  EXPECT_NE(out().find("   is dated 01 January 2020 and does not contain the reference given above.\n"),
            std::string::npos);
  EXPECT_NE(out().find("   Download the appropriate version at:\n"), std::string::npos);
}

TEST_F(ManrefTest, CorruptLocalManuals) {
  struct {
    std::string body;
    int code;  // 0: only the corrupt-file warning
  } cases[] = {
      {"no block here\n", 0},
      {"BeginHelpIDs\n2001  20180927  20  12  70\n", 0},
      {"BeginHelpIDs\n   1  20180927  20  12  70\n" + std::string(32, 'a') + "\nEndHelpIDs\n", 0},
      {"BeginHelpIDs\n   1  20180927  20  12  70\n" + row_line("a", "1", "t") + "no end marker\n", 0},
      {"BeginHelpIDs\n   2  20180927  20  12  70\n" + row_line("a", "1", "t"), 1},  // end of file in the block
      {"BeginHelpIDs\n  1x  20180927  20  12  70\n", 1},                             // letter in a number field
      // Dates of the manual that are no dates, and a negative count: the file is not used (its
      // date is never taken for the built-in table's own, whose check is the program's).
      {"BeginHelpIDs\n   1         1  20  12  70\n" + row_line("a", "1", "t") + "EndHelpIDs\n", 0},
      {"BeginHelpIDs\n   1  20181327  20  12  70\n" + row_line("a", "1", "t") + "EndHelpIDs\n", 0},
      {"BeginHelpIDs\n   1  20180900  20  12  70\n" + row_line("a", "1", "t") + "EndHelpIDs\n", 0},
      {"BeginHelpIDs\n   1  -2018092  20  12  70\n" + row_line("a", "1", "t") + "EndHelpIDs\n", 0},
      {"BeginHelpIDs\n  -1  20180927  20  12  70\nEndHelpIDs\n", 0},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    local_manual(c.body);
    clear_output();
    vz::errmes_t errmes;
    if (c.code == 0) {
      vzmanref::manreftt("vzd1.1", "", errmes);
      EXPECT_NE(out().find("%%WARNING. Corrupt VZMANUAL.HTM file. An error occurred reading"), std::string::npos)
          << c.body;
      EXPECT_NE(out().find("A local copy of VZMANUAL.HTM was not found"), std::string::npos);
      EXPECT_FALSE(vzmanref::havehtmmanrefs);
    } else {
      // A file that cannot be read is the user's to mend: never an internal error.
      EXPECT_EQ(exit_code_of([&] { vzmanref::manreftt("vzd1.1", "", errmes); }), 1) << c.body;
    }
  }
  // An empty block is read completely.
  vz::state::reset_all();
  local_manual("BeginHelpIDs\n   0  20180927  20  12  70\nEndHelpIDs\n");
  bool ok = false;
  vz::errmes_t errmes;
  vzmanref::vzreadhtmmanrefs(ok, errmes);
  EXPECT_TRUE(ok);
}

TEST_F(ManrefTest, ShortestLocalRowGivesOneCharacterTitle) {
  local_manual("BeginHelpIDs\n   1  20180927  20  12  70\n" + row_line("vzd1.1", "1", "T") + "EndHelpIDs\n");
  bool ok = false;
  vz::errmes_t errmes;
  vzmanref::vzreadhtmmanrefs(ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_EQ(entry(vzmanref::htm_manref_text[0]), "T");
}

}  // namespace VZ_TEST_FILE
}  // namespace
