#include <gtest/gtest.h>

#include <string>

#include "command/command_support.hpp"
#include "command/option_settings.hpp"
#include "core/vzrun.hpp"
#include "lu/nonzero_start_sizes.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;

class NonzeroStartSizes : public vz::test::CommandTest {
 protected:
  void sizes(const std::string& cmf, bool use48, const std::string& caller = "kv") {
    load(cmf);
    vz::errmes_t e;
    vzscmf(true, e);
    clear_output();
    kvsnz(caller, use48, kvstmnz::stmnz, kvstmnz::stmnz1, kvstmnz::stmnz2, e);
  }
};

TEST_F(NonzeroStartSizes, StatementsAreEvenedOutForTheLuFamily) {
  struct Case {
    const char* statements;
    bool use48, orig;
    i32 mmnz, mmnz1, mmnz2;
    bool reported;
  } cases[] = {
      {"", true, false, -1, -1, -1, false},
      {"start with MMNZ = 5000 ;", true, false, 5000, 5000, 5000, true},
      {"start with MMNZ1 = 7000 ;", true, false, 7000, 7000, -1, true},
      {"start with MMNZ = 5000 ;\nstart with MMNZ1 = 3000 ;", true, false, 5000, 5000, 5000, true},
      {"start with MMNZ = 5000 ;\nstart with MMNZ2 = 9000 ;", true, true, 5000, 5000, 5000, true},
      {"start with MMNZ1 = 3000 ;\nstart with MMNZ2 = 9000 ;", false, false, -1, 9000, 9000, true},
      {"start with MMNZ = 5000 ;", false, false, 5000, 5000, 5000, true},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    kv48or::use48orig = c.orig;
    sizes(std::string("auxiliary files = m ;\n") + c.statements + "\n", c.use48);
    EXPECT_EQ(kvstmnz::stmnz, c.mmnz) << c.statements;
    EXPECT_EQ(kvstmnz::stmnz1, c.mmnz1) << c.statements;
    EXPECT_EQ(kvstmnz::stmnz2, c.mmnz2) << c.statements;
    EXPECT_EQ(out().find(" (Starting with MMNZ=") != std::string::npos, c.reported) << c.statements << out();
    EXPECT_EQ(out().find("(Ignoring \"start with mmnz2\" statement") != std::string::npos,
              c.orig && std::string(c.statements).find("MMNZ2") != std::string::npos);
  }
}

TEST_F(NonzeroStartSizes, TheReportNamesAllThreeSizesOrTwoForCallerPz) {
  sizes("start with MMNZ1 = 7000 ;\n", true);
  EXPECT_NE(out().find(" (Starting with MMNZ=7000, MMNZ1=7000, MMNZ2=-1.)"), std::string::npos) << out();
  vz::state::reset_all();
  kvmemwf::nzshm = true;
  sizes("start with MMNZ = 10 ;\n", true);
  EXPECT_NE(out().find(" (Will start with MMNZ=10, MMNZ1=10, MMNZ2=10.)"), std::string::npos) << out();
  vz::state::reset_all();
  sizes("start with MMNZ = 10 ;\n", true, "pz");
  EXPECT_NE(out().find(" (Starting with MMNZ=10, MMNZ1=10.)"), std::string::npos) << out();
}

TEST_F(NonzeroStartSizes, AnotherStartWithStatementStops) {
  for (const char* cmf : {"start with MMNZ3 = 10 ;\n", "start with MMNZ2 = 10 ;\n"}) {
    vz::state::reset_all();
    // For caller "pz" the statement for MMNZ2 is not looked up and so is unexpected too.
    EXPECT_EQ(exit_code_of([&] { sizes(cmf, true, "pz"); }), 1) << cmf;
    EXPECT_NE(out().find("Unexpected statement."), std::string::npos) << out();
    EXPECT_NE(out().find("E-Unexpected \"start with\" statement"), std::string::npos);
  }
  vz::state::reset_all();
  EXPECT_EQ(exit_code_of([&] { sizes("", true, "zz"); }), 4);
  EXPECT_NE(out().find("E-Unexpected CALLER: zz"), std::string::npos);
}

TEST_F(NonzeroStartSizes, TheValueArrayMustBeAtLeastAsLongAsTheRowArray) {
  vz::errmes_t e;
  kvtzz1("kv", 100, 100, false, e);
  EXPECT_TRUE(e.blank());
  EXPECT_EQ(exit_code_of([&] { kvtzz1("kv", 99, 100, false, e); }), 4);
  EXPECT_NE(out().find(" %% MMNZ should be at least as large as MMNZ.  But MMNZ=100 and MMNZ1=99."), std::string::npos)
      << out();
  EXPECT_NE(out().find("E-MMNZ1 less than MMNZ"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
