// Names of single components of coefficients and variables for messages.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "closure/component_names.hpp"
#include "multistep_fixture.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

class ComponentNames : public MultistepTest {
 protected:
  std::string name(const char* kind, i32 number, i32 cmpno, const char* sep = ",", bool quote = false) {
    vz::ftext<128> text;
    i32 len = -1;
    kvcvac(kind, number, true, cmpno, {}, sep, quote, text, len, e);
    EXPECT_EQ(static_cast<std::size_t>(len), vz::trim_right(text.view()).size());
    return std::string(vz::trim_right(text.view()));
  }
};

TEST_F(ComponentNames, EveryKind) {
  set_up_run("euler", {1});
  struct row {
    const char* kind;
    i32 number, cmpno;
    const char* sep;
    bool quote;
    const char* want;
  };
  const row rows[] = {
      {"cs", 1, 0, ",", false, "C1(REG,COM)"},   // the argument sets
      {"cs", 1, 5, ",", false, "C1(usa,mfg)"},   // first argument fastest
      {"cs", 1, 12, ",", false, "C1(eu,food)"},  // the last component
      {"cs", 1, 5, ", ", true, "C1(\"usa\", \"mfg\")"},
      {"cs", 4, 1, ",", false, "CSC"},           // no arguments
      {"va", 1, 0, ",", false, "V1(REG)"},       // one argument: the set in brackets
      {"va", 1, 2, ",", false, "V1(usa)"},
      {"vb", 2, 4, ",", false, "V2(food)"},
      {"vc", 1, 3, ",", true, "V1(\"eu\")"},
  };
  for (const row& r : rows) EXPECT_EQ(name(r.kind, r.number, r.cmpno, r.sep, r.quote), r.want) << r.want;
  // Element positions one by one.
  vz::ftext<128> text;
  i32 len = 0;
  kvcvac("cs", 1, false, 0, {3, 4, 0, 0, 0, 0, 0}, ",", false, text, len, e);
  EXPECT_EQ(vz::trim_right(text.view()), "C1(eu,food)");
  // A name of 12 characters without its padding; a result cut at the end of the field.
  kxkvcom1::csnam(4) = "ABCDEFGHIJKL";
  EXPECT_EQ(name("cs", 4, 1), "ABCDEFGHIJKL");
  vz::ftext<5> shorter;
  kvcvac("cs", 1, true, 5, {}, ",", false, shorter, len, e);
  EXPECT_EQ(shorter.view(), "C1(us");
  EXPECT_EQ(len, 5);
}

TEST_F(ComponentNames, Failures) {
  vz::ftext<128> text;
  i32 len = 0;
  struct row {
    const char* kind;
    i32 number, cmpno;
    const char* message;
  };
  const row rows[] = {{"cs", 1, 13, "E-CMPNO out of range"},
                      {"cs", 4, 2, "E-CMPNO out of range"},
                      {"cs", 1, -1, "E-Unexpected Cmpno"},
                      {"xx", 1, 1, "E-Unexpected CSVCTP:xx"}};
  for (const row& r : rows) {
    EXPECT_EQ(model_stop_code([&] { kvcvac(r.kind, r.number, true, r.cmpno, {}, ",", false, text, len, e); }), 4);
    EXPECT_TRUE(said(r.message)) << r.message;
  }
  EXPECT_TRUE(said("ThisName=C1, cmpno=13, ThisSize=12"));
  EXPECT_TRUE(said("CSVCNO=1, CSVCTP=cs"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
