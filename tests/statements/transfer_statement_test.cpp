// The extra TRANSFER statement on the tiny model: entries of the TRANSFER table with their EXS
// records, the errors, and the header clash checks against earlier transfers and reads.
#include <gtest/gtest.h>

#include "extras_support.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

const std::string files = "xfile (old) in1 \"in1.har\" ;\nxfile (new) out1 \"out1.har\" ;\n";

struct transfer_case {
  std::string statement;
  std::string header;
  bool to_updated;
  std::string ifexists;
};

class TransferForms : public ExtrasTest, public ::testing::WithParamInterface<transfer_case> {};

TEST_P(TransferForms, AcceptedStatementAddsAnEntry) {
  const transfer_case& c = GetParam();
  start(files + c.statement + "\n");
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numtr, 1);
  EXPECT_EQ(trhd(1).view(), c.header);
  const std::int32_t from = c.to_updated ? 1 : files_before + 1;
  EXPECT_EQ(trfln1(1), from);
  EXPECT_EQ(trfln2(1), c.to_updated ? -from : files_before + 2);
  EXPECT_EQ(trifheaderexists(1).view(), c.ifexists);
  EXPECT_EQ(igtp(numig).view(), "tr");
  EXPECT_EQ(igtbn(numig), 1);
  EXPECT_TRUE(exsuse);
}

INSTANTIATE_TEST_SUITE_P(
    Extras, TransferForms,
    ::testing::Values(transfer_case{"xtransfer \"ABCD\" from file in1 to file out1 ;", "ABCD", false, "n"},
                      transfer_case{"xtransfer (IfHeaderExists) \"ab\" from file in1 to file out1 ;", "ab  ", false,
                                    "y"},
                      transfer_case{"xtransfer unread from file in1 to file out1 ;", " % r", false, "n"},
                      transfer_case{"xtransfer unwritten from file in1 to file out1 ;", " % w", false, "n"}));

TEST_F(ExtrasTest, TransferToTheUpdatedFileNeedsSomethingUpdatedThere) {
  start(files + "xtransfer unread from file in1 to updated file ;\n");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find("%% Semantic problem. Nothing on file 'in1' is being"), std::string::npos) << out();
  EXPECT_EQ(kxsdec::nsmer + kxsdec::nsyer, 0) << "no statement echo, no count";
}

TEST_F(ExtrasTest, TransferToTheUpdatedFileIsTakenWhenTheFileIsUpdated) {
  start("xtransfer unread from file data to updated file ;\n");
  fludst(1) = "y";  // the model updates data on its file DATA
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(trhd(1).view(), " % r");
  EXPECT_EQ(trfln2(1), -trfln1(1));
}

struct transfer_error {
  std::string statements;
  std::string reason;
};

class TransferErrors : public ExtrasTest, public ::testing::WithParamInterface<transfer_error> {};

TEST_P(TransferErrors, FaultyOrClashingStatementAddsNoEntry) {
  const transfer_error& c = GetParam();
  // A case that declares its own files gets only those.
  start((c.statements.rfind("xfile", 0) == 0 ? "" : files) + c.statements + "\n");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
  EXPECT_EQ(count_out("Semantic error in Command file statement number"), 1u) << out();
}

INSTANTIATE_TEST_SUITE_P(
    Extras, TransferErrors,
    ::testing::Values(
        transfer_error{"xtransfer \"ABCDE\" from file in1 to file out1 ;", " Headers are limited to 4 characters."},
        transfer_error{"xtransfer \"\" from file in1 to file out1 ;", " Headers must contain an nonblank character."},
        transfer_error{"xtransfer unwritten from file in1 to updated file ;",
                       " \"Transfer Unwritten from File xx to Updated File\" is not allowed."},
        transfer_error{"xtransfer \"ABCD\" from file out1 to file out1 ;", " Old file required here."},
        transfer_error{"xtransfer \"ABCD\" from file in1 to file in1 ;", " New file required here."},
        transfer_error{"xfile (old) in1 ;\nxfile (new, text) txt ;\nxtransfer \"ABCD\" from file in1 to file txt ;",
                       "Logical file \"txt\" is not a Header Array file."},
        transfer_error{"xtransfer \"ABCD\" from file nosuch to file out1 ;", " Unknown logical file."},
        transfer_error{"xtransfer (ifheaderexists) unread from file in1 to file out1 ;",
                       " Expecting header after qualifier (IFHEADEREXISTS)."},
        transfer_error{"xtransfer \"ABCD\" from file in1 to fle out1 ;", "xtransfer \"ABCD\" from file in1 to fle out1 ;"},
        transfer_error{"xtransfer \"ABCD\" in file in1 to file out1 ;", " Expecting 'FROM'."},
        transfer_error{"xtransfer (always) \"ABCD\" from file in1 to file out1 ;", " Expecting 'IFHEADEREXISTS'."},
        transfer_error{"xtransfer ;", " Expecting header or \"UNREAD\" or \"UNWRITTEN\" or \"(IFHEADEREXISTS)\"."},
        transfer_error{"xtransfer \"ABCD\" from file in1 to file out1 x ;", " Expecting ';'."},
        // Clashes with earlier statements.
        transfer_error{"xtransfer unread from file in1 to file out1 ;\nxtransfer unread from file in1 to file out1 ;",
                       " A previous TRANSFER statement already does this."},
        transfer_error{"xtransfer unread from file in1 to file out1 ;\nxtransfer unwritten from file in1 to file out1 ;",
                       " This transfers all unwritten from file \"in1\" to file \"out1\"."},
        transfer_error{"xtransfer \"ABCD\" from file in1 to file out1 ;\nxtransfer \"abcd\" from file in1 to file out1 ;",
                       "same header \"abcd\" on this file 'out1'."}));

TEST_F(ExtrasTest, TransfersFromDifferentFilesOrOfNamedHeadersDoNotClash) {
  start(files + "xtransfer unread from file in1 to file out1 ;\n"
                "xtransfer unread from file data to file out1 ;\nxtransfer \"ABCD\" from file in1 to file out1 ;\n");
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(numtr, 3);
}

TEST_F(ExtrasTest, TransferToUpdatedFileClashesWithAReadOfThatHeader) {
  start(files + "xtransfer \"XYZ\" from file in1 to updated file ;\nxtransfer \"xyz\" from file in1 to updated file ;\n");
  // The model reads header xyz from in1.
  const std::int32_t in1 = files_before + 1;
  numrd = 1;
  rdfln(1) = in1;
  rdhd(1) = "xyz";
  const std::int32_t n = numtr;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(" A previous READ statement means is a write to the"), std::string::npos) << out();
  EXPECT_EQ(count_out(" A previous READ statement means is a write to the"), 2u) << out();
  EXPECT_EQ(numtr, n);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
