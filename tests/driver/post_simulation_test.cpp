// The coefficient-value files written after the reads of the post-simulation passes: which files,
// with which part of their tables, in which order, and when the average values follow.
#include <gtest/gtest.h>

#include <vector>

#include "driver/post_simulation.hpp"

namespace {
namespace VZ_TEST_FILE {

using kvprog::coefficient_file_write;
using kvprog::coefficient_files_wanted;

struct Case {
  const char* what;
  bool pass3_now;
  coefficient_files_wanted wanted;
  std::vector<coefficient_file_write> writes;
  bool averages;
};

TEST(PostSimulationFiles, EachPassWritesTheFilesAskedForWithTheirParts) {
  const Case cases[] = {
      {"pass 1 of a job of one pass, the SLC file", false, {.slc = true}, {{"slc", "juststss"}}, false},
      {"pass 1 before passes 2 and 3", false, {.slc = true, .pass2 = true, .pass3 = true}, {{"slc", "none"}}, false},
      {"pass 3", true, {.slc = true, .pass2 = true, .pass3 = true}, {{"slc", "juststss"}}, false},
      {"pass 1 of one pass, SLC, UDC and AVC",
       false,
       {.slc = true, .udc = true, .avc = true},
       {{"slc", "juststss"}, {"udc", "all"}, {"avc", "all"}},
       true},
      {"pass 1 before passes 2 and 3, SLC, UDC and AVC",
       false,
       {.slc = true, .udc = true, .avc = true, .pass2 = true, .pass3 = true},
       {{"slc", "none"}, {"udc", "notstss"}, {"avc", "notstss"}},
       false},
      {"pass 3, SLC, UDC and AVC",
       true,
       {.slc = true, .udc = true, .avc = true, .pass2 = true, .pass3 = true},
       {{"slc", "juststss"}, {"udc", "juststss"}, {"avc", "juststss"}},
       true},
      {"the UDC file alone", false, {.udc = true}, {{"udc", "all"}}, false},
      // Only the CVL file: its values are those of the data, written with the first pass; the job
      // writes no file and reads no file kind it never settled.
      {"only the CVL file, pass 1", false, {.cvl = true, .pass2 = true, .pass3 = true}, {}, false},
      {"only the CVL file, pass 3", true, {.cvl = true, .pass2 = true, .pass3 = true}, {}, false},
  };
  for (const Case& c : cases) {
    const kvprog::post_simulation_writes got = kvprog::post_simulation_coefficient_files(c.pass3_now, c.wanted);
    EXPECT_EQ(got.writes, c.writes) << c.what;
    EXPECT_EQ(got.averages, c.averages) << c.what;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
