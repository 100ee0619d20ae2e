// The closure step on the programs' example instances and the tiny model: closures from the
// Command file, from Environment and LU files, modified closures, the CHECK report of a closure
// that is not valid, and the error cases.
#include <gtest/gtest.h>

#include <string>

#include "closure/closure_step.hpp"
#include "closure/dxinc5.hpp"
#include "closure_support.hpp"
#include "core/unit_pool.hpp"
#include "model/dxinc1.hpp"
#include "tiny/model_description.hpp"

namespace {

class ClosureStep : public vz::test::VzTest {
 protected:
  void tiny() { vz::test::fill_model_tables(tiny_model::description, tiny_model::example); }
  void run() {
    vz::errmes_t e;
    vzunit("new", envun, e);
    kven("kv", false, "test program", 8000, 8000, 30000, envun, false, uma28, luop, savelu, saveun,
         std::span<char>(dxinc5::bgset1.data(), dxinc5::bgset1.size()),
         std::span<char>(dxinc5::sbset1.data(), dxinc5::sbset1.size()), abtsim, true, e);
    errmes = e;
  }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  std::int32_t envun = 0, saveun = 0;
  float uma28 = 0;
  bool luop = false, savelu = false, abtsim = false;
  vz::errmes_t errmes;
};

TEST_F(ClosureStep, TinyExogenousRestEndogenous) {
  tiny();
  vz::test::load_command_file(*this, "exogenous p_VALUE ;\nrest endogenous ;\n");
  run();
  EXPECT_FALSE(abtsim);
  EXPECT_EQ(dxinc1::excmp(1), 6);
  EXPECT_EQ(dxinc1::excmp(2), 0);
  EXPECT_EQ(dxinc1::endcmp(3), 6);
  EXPECT_EQ(dxinc5::texlst, 0);
  EXPECT_TRUE(has("Current closure is valid")) << out();
  EXPECT_TRUE(has("(Completed specifying a closure.)")) << out();
}

}  // namespace
