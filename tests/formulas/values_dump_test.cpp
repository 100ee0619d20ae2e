// The all-values dump: which coefficients, updated coefficients and variables get a header, under
// which names, on the dump file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "formulas/values_dump.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/har_files.hpp"
#include "output/model_fixture.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::ha::test::open_har;

constexpr std::int32_t dump = 63;

class ValuesDump : public vz::output_test::ModelTest {
 protected:
  void more_model() override {
    kvrun1::dumpcuvallsteps = true;
    kvrun1::dumpcuvallstepsunit = dump;
    kvrun1::ksinta = 2;
    kvrun1::kmstsl = 1;
    kvrun1::kstepa = 3;
  }
  std::vector<std::string> headers(const std::vector<std::string>& candidates) {
    vz::ha::test::close_har(dump);
    open_har(dump, "sim-DumpCUV.har", true);
    std::vector<std::string> found;
    for (const auto& h : candidates)
      if (har_files::file_has_header(dump, h)) found.push_back(h);
    return found;
  }
};

TEST_F(ValuesDump, HeadersOfEachKind) {
  using namespace kxkvcom1;
  open_har(dump, "sim-DumpCUV.har");
  cssmch(3) = "n";             // CS is left out of the dump
  csisallocated(5) = false;    // MAP has no storage now
  csiufm(6) = "y";             // CU is updated
  vcstat(1) = "c";
  vcstat(2) = "o";             // V2 was omitted
  kvdcuvalls("cs", e);
  kvdcuvalls("vc", e);
  kvdcuvalls("uc", e);
  EXPECT_EQ(headers({"I2M1S3C1", "I2M1S3C2", "I2M1S3C3", "I2M1S3C4", "I2M1S3C5", "I2M1S3C6", "I2M1S3V1", "I2M1S3V2",
                     "I2M1S3U6", "I2M1S3U1"}),
            (std::vector<std::string>{"I2M1S3C1", "I2M1S3C2", "I2M1S3C4", "I2M1S3C6", "I2M1S3V1", "I2M1S3U6"}));
}

TEST_F(ValuesDump, StemsOfThePasses) {
  using namespace kxkvcom1;
  open_har(dump, "sim-DumpCUV.har");
  for (std::int32_t c = 2; c <= numcs; ++c) cssmch(c) = "n";
  // The approximate run of a complementarity simulation; a post-simulation job; the third
  // post-simulation pass dumps the post-simulation coefficients only.
  cplog1::cpdoap = true;
  kvdcuvalls("cs", e);
  cplog1::cpdoap = false;
  psimmod1::postsimjob = true;
  kvrun1::kstepa = 1;
  kvdcuvalls("cs", e);
  psimmod1::postsimpass3 = true;
  kvrun1::kstepa = 2;
  kvdcuvalls("cs", e);
  cspostsim(1) = "y";
  kvrun1::kstepa = 4;
  kvdcuvalls("cs", e);
  EXPECT_EQ(headers({"I2M1AP3C1", "PSJS1C1", "PSJS2C1", "PSJS4C1"}),
            (std::vector<std::string>{"I2M1AP3C1", "PSJS1C1", "PSJS4C1"}));
  EXPECT_EQ(model_stop_code([&] { kvdcuvalls("xx", e); }), 4);
  EXPECT_TRUE(said("E-Unexpected CSVCTP: xx"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
