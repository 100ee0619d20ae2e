#include <string>

#include "core/state.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class RunFlagsTest : public vz::test::VzTest {};

TEST_F(RunFlagsTest, StartStateIsTheStartUpDefaults) {
  vz::errmes_t e;
  bool b = false;
  vzrec(b, e);
  EXPECT_TRUE(b);
  char c = '?';
  std::int32_t unit = 5;
  vzsti(c, unit, e);
  EXPECT_EQ(c, 'n');
  EXPECT_EQ(unit, 5);
  vzlog(c, unit, e);
  EXPECT_EQ(c, 'n');
  vzistp(b);
  EXPECT_FALSE(b);
  vzrpt(b, unit, e);
  EXPECT_FALSE(b);
  vzsif(b, unit, e);
  EXPECT_FALSE(b);
  vz::ftext<512> name("x");
  vzdfro("?o", b, unit, name, e);
  EXPECT_FALSE(b);
  EXPECT_TRUE(name.blank());
  EXPECT_EQ(unit, -1000);
  EXPECT_TRUE(e.blank());
}

TEST_F(RunFlagsTest, SwitchedOffSettersKeepTheirUnit) {
  vz::errmes_t e;
  vzssif(true, 12, e);
  vzssif(false, 99, e);
  bool sif = true;
  std::int32_t unit = 7;
  vzsif(sif, unit, e);
  EXPECT_FALSE(sif);
  EXPECT_EQ(unit, 7);
  EXPECT_EQ(vzrun::rcni(2), 12);

  vzsrec(false, e);
  bool rec = true;
  vzrec(rec, e);
  EXPECT_FALSE(rec);
}

TEST_F(RunFlagsTest, CorruptLogLetterIsRepairedAndReported) {
  vz::errmes_t e("E-earlier");
  vzrun::vzrcon.at(19) = 'x';
  char c = '?';
  std::int32_t unit = 0;
  vzlog(c, unit, e);
  EXPECT_EQ(c, 'n');
  EXPECT_EQ(vzrun::vzrcon.at(19), 'n');

  vzrun::vzrcon.at(19) = 'x';
  vz::errmes_t blank;
  EXPECT_EQ(exit_code_of([&] { vzlog(c, unit, blank); }), 4);
  EXPECT_NE(out().find("(E-Unexpected LOG info in VZRCON(19:19))"), std::string::npos);
}

struct bad_setter_case {
  std::string name;
  void (*call)(vz::errmes_t&);
  std::string message;
};

TEST_F(RunFlagsTest, ClosedValueSettersStopOnOtherValues) {
  const bad_setter_case cases[] = {
      {"vzssti", [](vz::errmes_t& e) { vzssti('x', 5, e); }, "(E-Unexpected ISSTI)"},
      {"vzslog", [](vz::errmes_t& e) { vzslog(true, 5, 'q', e); }, "(E-Unexpected OUTCH)"},
      {"vzdfro",
       [](vz::errmes_t& e) {
         bool b = true;
         std::int32_t u = 1;
         vz::ftext<512> n;
         vzdfro("sx", b, u, n, e);
       },
       "(E-Unexpected ACTION sx)"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    vz::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { c.call(e); }), 4) << c.name;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.name;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
