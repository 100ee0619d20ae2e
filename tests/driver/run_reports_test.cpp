// The end of a run's report of its largest residual ratio: the largest of those of its three
// multi-step calculations, a NaN giving way to the other values whatever its place, under the
// heading of a master or of a servant.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "driver/run_reports.hpp"
#include "model/kvbas1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class RunReports : public vz::test::VzTest {};

TEST_F(RunReports, TheLargestResidualRatioLetsANanGiveWay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct ratio_case {
    std::array<float, 3> ratios;
    float largest;  // NaN: every ratio is one
  };
  const ratio_case cases[] = {{{1.0e-7F, 3.0e-7F, 2.0e-7F}, 3.0e-7F},
                              {{nan, 2.0e-7F, 1.0e-7F}, 2.0e-7F},
                              {{2.0e-7F, nan, 1.0e-7F}, 2.0e-7F},
                              {{1.0e-7F, 2.0e-7F, nan}, 2.0e-7F},
                              {{nan, nan, 5.0e-8F}, 5.0e-8F},
                              {{nan, nan, nan}, nan}};
  for (const bool servant : {false, true})
    for (const ratio_case& c : cases) {
      SCOPED_TRACE(std::to_string(c.ratios[0]) + " " + std::to_string(c.ratios[1]) + " " + std::to_string(c.ratios[2]));
      kvbas1::maxresidrat1wholesim = c.ratios[0];
      kvbas1::maxresidrat2wholesim = c.ratios[1];
      kvbas1::maxresidrat3wholesim = c.ratios[2];
      clear_output();
      kvprog::largest_residual_ratio(servant);
      if (std::isnan(c.largest))
        EXPECT_TRUE(std::isnan(kvbas1::maxresidratwholesim));
      else
        EXPECT_EQ(kvbas1::maxresidratwholesim, c.largest);
      EXPECT_NE(out().find(servant ? "Maximum residual ratio from this servant is "
                                   : "Maximum residual ratio across whole simulation is "),
                std::string::npos)
          << out();
    }
}

}  // namespace VZ_TEST_FILE
}  // namespace
