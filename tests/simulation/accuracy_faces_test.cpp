// Accuracy face numbers (from histograms of figures of agreement), what a run does when accuracy
// is too low, and the overall accuracy summaries of the results and the updated data.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "lu/convergence_summary.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/kvbas1.hpp"
#include "multistep_fixture.hpp"
#include "simulation/accuracy_faces.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

using ints = std::vector<i32>;

class AccuracyFaces : public MultistepTest {
 protected:
  // Ten components whose figures add up to s: the mean is s / 10, the score s.
  static ints histogram_of_score(i32 s) {
    ints h(21, 0);
    const i32 lo = s / 10, up = s % 10;
    h[static_cast<std::size_t>(lo)] += 10 - up;
    if (up > 0) h[static_cast<std::size_t>(lo + 1)] += up;
    return h;
  }
  static ints all_at(i32 figures, i32 n = 5) {
    ints h(21, 0);
    h[static_cast<std::size_t>(figures)] = n;
    return h;
  }
  const ints empty = ints(21, 0);
};

// Each score maps to its face: the lowest score of faces 0 .. 10.
TEST_F(AccuracyFaces, ScoreToFace) {
  const ints lowest{0, 9, 17, 25, 33, 40, 46, 51, 55, 58, 60};
  for (i32 s = 0; s <= 60; ++s) {
    i32 want = 0;
    while (want + 1 < static_cast<i32>(lowest.size()) && s >= lowest[static_cast<std::size_t>(want + 1)]) ++want;
    EXPECT_EQ(accuracy_face(histogram_of_score(s), 6, e), want) << s;
  }
  EXPECT_EQ(accuracy_face(all_at(6), 6, e), 10);
  EXPECT_EQ(accuracy_face(all_at(5), 6, e), 6);
  EXPECT_EQ(accuracy_face(all_at(0), 6, e), 0);
  EXPECT_EQ(accuracy_face(empty, 6, e), -1);
  // Means of 3.25 (score 32.5, rounded up) and 3.24.
  ints h325(21, 0), h324(21, 0);
  h325[3] = 3;
  h325[4] = 1;
  h324[3] = 76;
  h324[4] = 24;
  EXPECT_EQ(accuracy_face(h325, 6, e), 4);
  EXPECT_EQ(accuracy_face(h324, 6, e), 3);
}

TEST_F(AccuracyFaces, FacesAndLowAccuracy) {
  // Fewer than three calculations: nothing.
  kvface("endint", "b", 2, false, 1, 2, 20, all_at(0), all_at(0), e);
  EXPECT_EQ(out(), "");
  // Both faces shown; good accuracy goes on.
  kvface("endint", "b", 3, false, 1, 2, 20, all_at(6), all_at(5), e);
  EXPECT_TRUE(said(" Variable accuracy \"face\" number is 6 (out of 10)."));
  EXPECT_TRUE(said(" Data accuracy \"face\" number is 10 (out of 10)."));
  // A data face alone never makes accuracy too low.
  kvface("end", "d", 3, false, 1, 1, 20, all_at(0), all_at(6), e);
  EXPECT_TRUE(said(" Data accuracy \"face\" number is 0 (out of 10)."));
  EXPECT_FALSE(kvlowacc::programaccuracytoolow);
  // With automatic accuracy a subinterval end never counts as too low.
  kvface("endint", "b", 3, true, 1, 1, 20, all_at(6), all_at(1), e);
  EXPECT_FALSE(said("too low"));
  // Debug switch 191 suppresses the handling.
  kvdebg::debg(191) = 1;
  kvface("endint", "b", 3, false, 1, 2, 20, all_at(6), all_at(1), e);
  EXPECT_FALSE(said("too low"));
  kvdebg::debg(191) = 0;
  // At the last subinterval: a warning, and the run ends with the error at the very end.
  kvface("endint", "v", 3, false, 2, 2, 20, empty, all_at(3), e);
  EXPECT_TRUE(said(" %%WARNING. Accuracy is too low - see the"));
  EXPECT_TRUE(said("Since this is the last subinterval, will continue to the end"));
  EXPECT_TRUE(kvlowacc::programaccuracytoolow);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_EQ(model_stop_code([&] { kvface("veryend", "b", 3, false, 2, 2, 20, empty, empty, e); }), 1);
  EXPECT_TRUE(said("  was too low at the end of the final subinterval."));
  EXPECT_TRUE(said("E-Accuracy too low"));
  // Before the last subinterval the run stops at once; switch 171 lets it go on.
  clear_output();
  EXPECT_EQ(model_stop_code([&] { kvface("endint", "b", 3, false, 1, 2, 20, all_at(6), all_at(3), e); }), 1);
  EXPECT_TRUE(said(" %% Stopping because accuracy is too low."));
  kvdebg::debg(171) = 1;
  kvface("endint", "b", 3, false, 1, 2, 20, all_at(6), all_at(3), e);
  EXPECT_TRUE(kvlowacc::programaccuracytoolow);
  EXPECT_EQ(model_stop_code([&] { kvface("veryend", "b", 3, false, 2, 2, 20, empty, empty, e); }), 1);
  EXPECT_TRUE(said("  was too low at the end of one subinterval."));
}

TEST_F(AccuracyFaces, CommandLineMinimumsAndBadArguments) {
  kvbas1::minvfacesetcommandline = true;
  kvbas1::minvfaceintcommandline = 7;
  EXPECT_EQ(model_stop_code([&] { kvface("endint", "b", 3, true, 1, 1, 20, all_at(6), all_at(5), e); }), 1);
  EXPECT_TRUE(said("VarFaceNo=6 is less than MinVFaceIntCommandLine=7"));
  EXPECT_TRUE(said("E-VarFaceNo less than MinVFaceIntCommandLine"));
  // The overall minimums only at the end.
  kvbas1::minoalldfacesetcommandline = true;
  kvbas1::minoalldfaceintcommandline = 8;
  kvface("endint", "d", 3, true, 1, 1, 20, all_at(5), empty, e);
  EXPECT_FALSE(vz::is_error(e));
  kvbas1::minoalldfacesetcommandline = true;
  kvbas1::minoalldfaceintcommandline = 8;
  EXPECT_EQ(model_stop_code([&] { kvface("end", "d", 3, true, 1, 1, 20, all_at(5), empty, e); }), 1);
  EXPECT_TRUE(said("DataFaceNo=6 is less than MinOALLDFaceIntCommandLine=8"));
  struct row {
    const char* when;
    const char* which;
    const char* message;
  };
  for (const row r : {row{"endint", "x", "E-Unexpected CASE:x"}, row{"later", "b", "E-Unexpected WhenCalled:later"}}) {
    EXPECT_EQ(model_stop_code([&] { kvface(r.when, r.which, 3, false, 1, 1, 20, empty, empty, e); }), 4);
    EXPECT_TRUE(said(r.message)) << r.message;
  }
}

// The summary table: a row per code in use (no minimum for the "result is zero" codes), the
// figures lines, and the lines kept for the Solution file.
TEST_F(AccuracyFaces, SummaryTable) {
  std::vector<i32> sum(18, 0), minf(18, 6), npfig(21, 0);
  sum[6] = 12;  // code 7
  minf[6] = 2;
  sum[4] = 3;  // code 5
  npfig[2] = 12;
  std::array<std::string_view, 18> codes{};
  kvwexs('t', 0, 6, false, true, 18, sum, minf, codes, 20, npfig, false, npfig, true, "v", e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  const std::string row7 = "  " + std::string(codes[6]) + "  Confidence in the extrapolated result          " +
                           "     12" + "       " + "  2";
  std::string zero = "Confidence that the result is zero";
  zero.resize(47, ' ');
  const std::string row5 = "  " + std::string(codes[4]) + "  " + zero + "      3";
  EXPECT_TRUE(said(row7 + "\n")) << out();
  EXPECT_TRUE(said(row5 + "\n")) << out();
  EXPECT_EQ(vzaccsum::varaccsumtype, '1');
  ASSERT_EQ(vzaccsum::numvarsumstrings, 7);  // heading, underline, two rows, blank, one figures line, blank
  EXPECT_EQ(vz::trim_right(vzaccsum::varaccsumstrings(1).view()),
            "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree");
  EXPECT_EQ(vz::trim_right(vzaccsum::varaccsumstrings(6).view()), "  12 results are judged accurate to 2 figures.");
  EXPECT_EQ(model_stop_code([&] { kvwexs('t', 0, 6, false, true, 18, sum, minf, codes, 20, npfig, false, npfig, true,
                                         "x", e); }),
            4);
  EXPECT_TRUE(said("E-Unexpected FormAccSumType:x"));
}

// The overall summaries count the codes of the XAC-retained components and of every data value.
TEST_F(AccuracyFaces, OverallSummaries) {
  set_up_run("gragg", {2, 4, 6});
  // V1 none retained; V2 components 2 and 4.
  write_cnd_work_file({nx, ny}, {}, {0, 2}, {2, 4});
  dxinc5::dvnfga = ncomp;
  for (i32 j = 1; j <= ncomp; ++j) dxinc5::vnfga(j) = " 0 0 3";
  dxinc5::vnfga(nx + 2) = " 5 6 7";  // figures 5, levels 6, code 7
  dxinc5::vnfga(nx + 4) = " 3 4 B";  // figures 3, levels 4, code 18
  dxinc5::alldatnfga(3, e);
  dxinc5::dimdatnfga = 3;
  // Characters 2 and 4: figures 3 and code 7, twice; figures 2 and code 5.
  dxinc5::datnfga(1) = "6377";
  dxinc5::datnfga(2) = "6377";
  dxinc5::datnfga(3) = "6255";
  kvwoas(0, false, 3, false, 1, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_TRUE(said(" ACCURACY SUMMARY FOR OVERALL RESULTS"));
  EXPECT_TRUE(said("  1 results are judged accurate to 5 figures."));
  EXPECT_TRUE(said("  1 results are judged accurate to 3 figures."));
  EXPECT_TRUE(said(" (The summary above covers all endogenous variables.)"));
  // The variables' overall face measures the levels values: (6 + 4) / 2 figures, score 50.
  EXPECT_TRUE(said(" Variable accuracy \"face\" number is 6 (out of 10)."));
  EXPECT_TRUE(said(" ACCURACY SUMMARY FOR OVERALL DATA"));
  EXPECT_TRUE(said("  2 results are judged accurate to 3 figures."));
  EXPECT_TRUE(said("  1 results are judged accurate to 2 figures."));
  // Data: figures 3, 3, 2 (score 27).
  EXPECT_TRUE(said(" Data accuracy \"face\" number is 3 (out of 10)."));
  EXPECT_FALSE(kvlowacc::programaccuracytoolow);  // a data face alone is never too low
  EXPECT_EQ(vzaccsum::varaccsumtype, 'o');
  EXPECT_EQ(vzaccsum::dataaccsumtype, 'o');
  EXPECT_GT(vzaccsum::numvarsumstrings, 0);

  // A list that does not add up to its total.
  dxinc5::tsxlst = 3;
  EXPECT_EQ(model_stop_code([&] { kvwoas(0, false, 3, false, 1, e); }), 4);
  EXPECT_TRUE(said("E-LISTUS problem"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
