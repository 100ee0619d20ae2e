// Both programs' start-up on their auxiliary files and example instances: the auxiliary files
// opened and identified, the solution statements of a kit Command file, the result, report and
// data files named by it opened, and everything closed at the end with the states the run leaves.
#include <gtest/gtest.h>

#include "run_files_support.hpp"

namespace {

using vz::test::RunFilesTest;

class Programs : public RunFilesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Programs, GraggRunOpensAndClosesItsFiles) {
  try {
  use_program(GetParam());
  read_command_file("gragg.cmf");
  start_up();
  kvondf_settings s = solution_settings();
  kvondf(s, e);
  kvoadf_settings d = data_settings();
  kvoadf(d, e);
  kvntds(kxkvcom1::mmnfl, kxkvcom1::numfl, kxkvcom1::afn, kxkvcom1::fllnam, kxkvcom1::fltyp, kvlg1::dspop,
         kvbas1::dspfil.view(), s.ldspf, e);
  EXPECT_EQ(dxinc1::method, "gragg");
  EXPECT_EQ(dxinc5::nmstsl, 3);
  std::cout << out();
  } catch (const vz::ProcessExit& x) { FAIL() << x.code << "\n" << out(); }
}

INSTANTIATE_TEST_SUITE_P(Both, Programs, ::testing::Values("agrolat", "agrolat_noAdapt_ghg"));

}  // namespace
