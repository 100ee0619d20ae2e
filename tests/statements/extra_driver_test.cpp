// The driver of the extra statements on the tiny model: the work files, the FILE and POSTSIM
// statements filling the tables, the reports of faulty statements and the one stop at the end.
#include <gtest/gtest.h>

#include "extras_support.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

TEST_F(ExtrasTest, WithoutExtraStatementsTheWorkFilesComeAndTheInfFileGoes) {
  start("method = euler ;\nsteps = 2 ;\n");
  ASSERT_EQ(run(), 0) << out();
  EXPECT_NE(out().find("[Starting to check \"extra\" statements on the Command file.]"), std::string::npos);
  EXPECT_NE(out().find("[Finished checking \"extra\" statements on the Command file.]"), std::string::npos);
  EXPECT_FALSE(exsuse);
  EXPECT_TRUE(exsop);
  // Held under its hidden temporary, never at a plain name (which a killed run would leave).
  EXPECT_TRUE(files_ending(".exs").empty());
  EXPECT_EQ(temporaries_of("t.exs").size(), 1u);
  EXPECT_TRUE(files_ending(".inx").empty());
  EXPECT_TRUE(temporaries_of(".inx").empty());
  EXPECT_EQ(numig, groups_before);
  EXPECT_EQ(numfl, files_before);
}

struct file_case {
  const char* statement;
  const char* name;
  const char* typ;
  const char* fm;
  const char* too;
  char separator;
  const char* actual;
};

class FileForms : public ExtrasTest, public ::testing::WithParamInterface<file_case> {};

TEST_P(FileForms, AcceptedStatementFillsTheNextFileEntry) {
  const file_case& c = GetParam();
  start(std::string(c.statement) + "\n");
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numfl, files_before + 1);
  const std::int32_t k = numfl;
  EXPECT_EQ(fllnam(k).trimmed(), c.name);
  EXPECT_EQ(fltyp(k).view(), c.typ);
  EXPECT_EQ(flfm(k).view(), c.fm);
  EXPECT_EQ(fltoo(k).view(), std::string(c.too).append(3 - std::string(c.too).size(), ' '));
  EXPECT_EQ(flspsp(k).view()[0], c.separator);
  EXPECT_EQ(flanam(k).trimmed(), c.actual);
  EXPECT_EQ(flstat(k).view(), std::string(c.actual).empty() ? "u" : "a");
  EXPECT_TRUE(flsm(k));
  EXPECT_EQ(fludst(k).view(), "n");
  EXPECT_EQ(numig, groups_before + 1);
  EXPECT_EQ(igtp(numig).view(), "fl");
  EXPECT_EQ(igpostsim(numig).view(), "n");
}

INSTANTIATE_TEST_SUITE_P(
    Extras, FileForms,
    ::testing::Values(file_case{"xfile extra ;", "extra", "old", "h", "", ' ', ""},
                      file_case{"xfile (new, text) out \"out.txt\" ;", "out", "new", "t", "row", ' ', "out.txt"},
                      file_case{"xfile (new,text,spreadsheet) ss \"ss.csv\" ;", "ss", "new", "t", "sso", ',', "ss.csv"},
                      file_case{"xfile (new,text,sse,separator=\";\") s2 ;", "s2", "new", "t", "sse", ';', ""},
                      file_case{"xfile (NEW, TEXT, SSE, SEPARATOR = \"tab\") s3 ;", "s3", "new", "t", "sse", '\t', ""},
                      file_case{"xfile (new, gams) g #for GAMS# \"g.gms\" ;", "g", "new", "g", "", ' ', "g.gms"},
                      file_case{"xfile (old) f123 \"in.har\" #input# ;", "f123", "old", "h", "", ' ', "in.har"},
                      file_case{"xfile (new,text,col_order) c ;", "c", "new", "t", "col", ' ', ""}));

struct error_case {
  const char* statement;
  const char* reason;
};

class FileErrors : public ExtrasTest, public ::testing::WithParamInterface<error_case> {};

TEST_P(FileErrors, FaultyStatementIsReportedAndStopsTheRunAtTheEnd) {
  const error_case& c = GetParam();
  start(std::string(c.statement) + "\n");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
  EXPECT_NE(out().find("Semantic error in Command file statement number"), std::string::npos) << out();
  EXPECT_NE(out().find("E-Errors found in \"extra\" statements on Command file"), std::string::npos) << out();
  EXPECT_EQ(numfl, files_before) << "a faulty statement adds no file";
  EXPECT_TRUE(files_ending(".inx").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Extras, FileErrors,
    ::testing::Values(
        error_case{"xfile DATA ;", " This has already been used as a logical file name."},
        error_case{"xfile data \"x.har\" ;", " This has already been used as a logical file name."},
        error_case{"xfile (old, new) f ;", " File origin [OLD/NEW] has already been specified."},
        error_case{"xfile (for_updates) f ;", " File qualifier FOR_UPDATES is not allowed in \"extra\" statements."},
        error_case{"xfile (header, text) f ;", " File form [HEADER/TEXT/GAMS] has already been specified."},
        error_case{"xfile (gams, new) f ;", " This is only valid for a NEW file."},
        error_case{"xfile (new, row_order, text) f ;", " This is only valid for a NEW, TEXT file."},
        error_case{"xfile (new, text, separator = \",\") f ;",
                   " This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order."},
        error_case{"xfile f \"a234567890123456789012345678901234567890x\" ;",
                   " Actual file names are restricted to"},
        error_case{"xfile f \"a\" \"b\" ;", " More than one actual file name given."},
        error_case{"xfile f #a# #b# ;", " More than one lot of information given."},
        error_case{"xfile + ;", " is reserved as an operator. It cannot be used as the name of a FILE."},
        error_case{"xfile (new text) f ;", " Expected ',' or ')'."},
        error_case{"xfile (hexagon) f ;", " Expected file qualifier [OLD/NEW]"},
        error_case{"xfile f g ;", " Expected actual file name, information or ';'."},
        error_case{"xfile (new) \"x\" ;", " Expected logical file name."},
        error_case{"xfile 123 ;", " Logical file names must begin with a letter."},
        error_case{"xpostsim begin ;", " Expected '('."},
        error_case{"xpostsim (middle) ;", " Expected \"BEGIN\" or \"END\"."},
        error_case{"xpostsim (begin ;", " Expected ')'."},
        error_case{"xpostsim (end) x ;", " Expected ';'."}));

TEST_F(ExtrasTest, TwoFaultyStatementsGiveTwoReportsAndOneStop) {
  start("xfile (old, new) f1 ;\nxfile ok ;\nxfile f2 \"a\" \"b\" ;\n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(count_out("Semantic error in Command file statement number"), 2u) << out();
  EXPECT_EQ(count_out("E-Errors found in \"extra\" statements on Command file"), 1u) << out();
  EXPECT_EQ(kxsdec::nsmer + kxsdec::nsyer, 2);
  // The good statement between them was still taken.
  EXPECT_EQ(numfl, files_before + 1);
  EXPECT_EQ(fllnam(numfl).trimmed(), "ok");
}

TEST_F(ExtrasTest, PostsimStretchMarksTheStatementsInsideIt) {
  start("xpostsim (begin) ;\nxfile b ;\nxpostsim (END) ;\nxfile c ;\n");
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numig, groups_before + 4);
  const char* kinds[] = {"ps", "fl", "ps", "fl"};
  const char* flags[] = {"n", "y", "y", "n"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(igtp(groups_before + 1 + k).view(), kinds[k]) << k;
    EXPECT_EQ(igpostsim(groups_before + 1 + k).view(), flags[k]) << k;
  }
  EXPECT_EQ(kxsdec::dfpostsim.view(), "n");
}

TEST_F(ExtrasTest, OnlyLowerCaseKeywordsOfUnusedStatementsAreExtraStatements) {
  start("XFILE upper ;\nxfile used ;\nxfile fresh ;\n");
  // The statement "xfile used" marked used, as another reader of the Command file would; the
  // reader stores words in lower case, so the keyword of "upper" is put back in upper case.
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
    if (vzcm::statement(i).find("used") != std::string_view::npos) vzcm::cmst(i) = -vzcm::cmst(i);
    if (vzcm::statement(i).find("upper") != std::string_view::npos)
      for (std::int32_t k = 0; k < 5; ++k) vzcm::cmch(vzcm::cmst(i) + k) = "XFILE"[k];
  }
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numfl, files_before + 1);
  EXPECT_EQ(fllnam(numfl).trimmed(), "fresh");
}

TEST_F(ExtrasTest, ExtraStatementsRefusedWhenTheModelDoesNotAcceptThem) {
  start("xfile f ;\n");
  EXPECT_EQ(run(false), 1);
  EXPECT_NE(out().find("Cannot have \"extra\" statements here."), std::string::npos);
  EXPECT_NE(out().find("E-Extra statements not allowed"), std::string::npos);
  EXPECT_EQ(numfl, files_before);
}

TEST_F(ExtrasTest, WorkFilesOfAnotherRunAreNeverReused) {
  start("xfile f ;\n");
  write_file("t.exs", "another run's records");
  write_file("t.inx", "another run's reasons");
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(read_file(dir() / "t.exs"), "another run's records");
  EXPECT_EQ(read_file(dir() / "t.inx"), "another run's reasons");
  // This run's EXS file under a hidden temporary of another name; the other run's files alone at
  // plain names.
  EXPECT_EQ(files_ending(".exs"), std::vector<std::string>{"t.exs"});
  EXPECT_EQ(temporaries_of(".exs").size(), 1u);
  EXPECT_TRUE(temporaries_of("t.exs").empty());
  EXPECT_EQ(files_ending(".inx"), std::vector<std::string>{"t.inx"}) << "only the other run's INF file stays";
  EXPECT_TRUE(temporaries_of(".inx").empty());
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
