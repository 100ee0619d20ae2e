// The Stored-input file of the homogeneity check's first job: the input is the file, read and
// checked as the job reads it before it opens any file the answers name.
#include <cstdint>

#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "fuzz_support.hpp"
#include "simulation/homogeneity_jobs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("in.sti", data, size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    (void)homogeneity_jobs::read_stored_input("in.sti", e);
  });
  return 0;
}
