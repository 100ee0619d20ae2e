#include <gtest/gtest.h>

#include <string>

#include "core/kvdebg.hpp"
#include "lu/memory_report.hpp"
#include "memory/kvmemwf.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
constexpr float MB = 1048576.0F;

class MemoryReport : public vz::test::VzTest {
 protected:
  // The plan of a simulation: 10 MB of tables, 1 MB unshareable, coefficients 2 MB (updated 1 MB),
  // variables 1 MB, 0.5 MB for each of the four solution groups, 3 MB of LU solve arrays.
  void SetUp() override {
    VzTest::SetUp();
    namespace m = kvmemwf;
    m::tmem2 = 10 * MB;
    m::unshareablekvmem1 = 1 * MB;
    m::coeffmem = 2 * MB;
    m::updatedcoeffmem = 1 * MB;
    m::variablesmem = 1 * MB;
    m::dimmvmem = m::vnfgamem = m::sol1mem = m::mstsolmem = 0.5F * MB;
    m::lusolvememexcmmnz = 3 * MB;
    m::formulasmem = 4 * MB;
  }
  bool said(const std::string& s) const { return out().find(s) != std::string::npos; }
  void report(bool pgdsim, i32 n, i32 nbig, bool use48, vz::errmes_t& e) {
    kvtmem(false, 1, pgdsim, false, n, n, n, nbig, nbig, nbig, use48, 1000, 400, kvdebg::debg.view(), e);
  }
};

TEST_F(MemoryReport, ASimulationWithoutSharing) {
  // 262144 entries of 4 bytes in each of three arrays: 3 MB; with the LU arrays 6 MB; the total
  // 10 + 1 + 2 + 1 + 1 + 2 + 6 = 23 MB.
  vz::errmes_t e;
  report(true, 262144, 0, true, e);
  EXPECT_TRUE(said("Total memory currently used for all arrays is approximately 23.00 megabytes.")) << out();
  EXPECT_TRUE(said("MMNZ=262144, MMNZ1=262144 and MMNZ2=262144.]"));
  EXPECT_TRUE(said(" [Add about 5-10 megabytes for the memory used by the code.]"));
  EXPECT_TRUE(said("Coefficients is about        0.0 and        0.0 MB respectively.]")) << out();
  EXPECT_FALSE(said("If memory sharing"));
  EXPECT_FALSE(said("In megabytes"));
  clear_output();
  report(true, 1, 0, true, e);
  EXPECT_TRUE(said(" [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The")) << out();
}

TEST_F(MemoryReport, DecimalsOfTheTotal) {
  namespace m = kvmemwf;
  m::unshareablekvmem1 = m::coeffmem = 0.0F;
  struct Case {
    float total;
    const char* text;
  } cases[] = {{9999.75F, " 9999.75 megabytes."}, {10000.0F, " 10000.0 megabytes."}, {10000.5F, " 10000.5 megabytes."}};
  for (const auto& c : cases) {
    clear_output();
    m::tmem2 = c.total * MB;
    vz::errmes_t e;
    report(false, 262144, 0, true, e);
    EXPECT_TRUE(said(std::string("approximately") + c.text)) << out();
    EXPECT_FALSE(said("MMNZ="));  // not a simulation
  }
}

TEST_F(MemoryReport, SharingAndABreakdownForAPendingError) {
  namespace m = kvmemwf;
  m::nzshm = m::csshm = true;
  vz::errmes_t e = "E-Allocation of MMNZ failed";
  // Not a simulation: the largest sizes count, 524288 each (6 MB); the total is the 10 MB of tables
  // and the unshareable 1 MB; without sharing it would be 1 + 10 + 2 = 13 MB.
  report(false, 262144, 524288, false, e);
  EXPECT_EQ(e.trimmed(), "E-Allocation of MMNZ failed");
  EXPECT_TRUE(said("Total memory estimate for all arrays is approximately 10.00 megabytes.")) << out();
  EXPECT_TRUE(said(" [If memory sharing was not being used, this would be approx 13.00 megabytes.]"));
  EXPECT_TRUE(said(" [FormulasMem="));
  EXPECT_TRUE(said(" In megabytes, LUSolveMemUse_RMB = "));
  EXPECT_FALSE(said("LHSNZBIG"));  // not MA48
  // (6 + 0.5 * 4 + 2) * 1.1 = 11 MB of work files.
  EXPECT_TRUE(said(" [Total size of work files used to share memory is about       11.0 MB.]")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
