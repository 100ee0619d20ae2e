// Binary files in the other compilers' framing (a first byte 0xFD, then records between markers of
// one to four bytes): the input is the data file of the kit's tiny model, which the run converts to
// a temporary copy in this build's framing, opens, reads and removes. Besides the harness's checks,
// a run that leaves anything in the temporary folder (TEMP) is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.hpp"
#include "whole_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path temp = [] {
    const fs::path t = vz::fuzz::tiny_home() / "temp";
    fs::create_directories(t);
    setenv("TEMP", t.c_str(), 1);
    return t;
  }();
  vz::fuzz::begin_run_input();
  vz::fuzz::write_input("la.har", data, size);
  vz::fuzz::write_text("in.cmf", vz::fuzz::tiny_command_file("exogenous p_VALUE ;\nrest endogenous ;\n"
                                                             "shock p_VALUE = uniform 10 ;\n",
                                                             "la.har"));
  vz::fuzz::run_tiny({"-cmf", "in.cmf", "-log", "in.log"});
  if (!fs::is_empty(temp)) {
    std::fprintf(stderr, "vzfuzz: the run left a file in the temporary folder\n");
    std::abort();
  }
  return 0;
}
