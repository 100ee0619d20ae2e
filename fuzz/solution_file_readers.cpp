// Solution files that a run reads: by the three jobs of the homogeneity check (the expected Solution
// file made from a run's Solution file and a values file, the text of a Solution file's results, the
// comparison of two Solution files), and as the base analyse-closure file of a run of the kit's tiny
// model ("simulation = policy-closure-analyse ;"). The leading choice byte picks the reader; the rest
// is the Solution file base.sl4. The other files are those of a Johansen run of the tiny program made
// once (its Solution file ref.sl4, which also serves as the values file, header "CUMS").
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "whole_run.hpp"

namespace {

// The folder with ref.sl4, made once.
const std::filesystem::path& reference() {
  static const std::filesystem::path dir = [] {
    namespace fs = std::filesystem;
    vz::fuzz::begin_run_input();
    vz::fuzz::write_text("ref.cmf", vz::fuzz::tiny_command_file("exogenous p_VALUE ;\nrest endogenous ;\n"
                                                                "shock p_VALUE = uniform 10 ;\n"));
    vz::fuzz::run_tiny({"-cmf", "ref.cmf", "-los", "ref.log"});
    const fs::path d = vz::fuzz::tiny_home() / "solutions";
    fs::create_directories(d);
    fs::copy_file("ref.sl4", d / "ref.sl4", fs::copy_options::overwrite_existing);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& ref = reference();
  vz::fuzz::begin_run_input(ref);
  vz::fuzz::choices ch{data, size};
  const std::uint8_t which = ch.take();
  vz::fuzz::write_input("base.sl4", ch.data, ch.size);
  switch (which & 3) {
    case 0: {
      // The Stored-input file the check writes for its first job.
      const std::vector<std::string> lines{"bat", "log", "b", "job.log", " ", "1", "2R", "base.sl4", "expected", "a",
                                           "ref.sl4", "n", "Expected homogenity results on this file", "**end"};
      std::string text;
      for (const std::string& l : lines) text += l + "\n";
      vz::fuzz::write_text("job.sti", text);
      vz::fuzz::run_tiny({"-job", "vantil2b", "-sti", "job.sti"});
      break;
    }
    case 1:
      vz::fuzz::run_tiny({"-job", "raftun", "base", "-homo"});
      break;
    case 2:
      vz::fuzz::run_tiny({"-job", "vergle", (which & 4) != 0 ? "ref.sl4" : "base.sl4",
                          (which & 4) != 0 ? "base.sl4" : "ref.sl4", "-sol"});
      break;
    default:
      vz::fuzz::write_text("in.cmf", vz::fuzz::tiny_command_file("exogenous p_VALUE ;\nrest endogenous ;\n"
                                                                 "shock p_VALUE = uniform 10 ;\n"
                                                                 "simulation = policy-closure-analyse ;\n"
                                                                 "base analyse-closure file = base.sl4 ;\n"));
      vz::fuzz::run_tiny({"-cmf", "in.cmf", "-log", "in.log"});
      break;
  }
  return 0;
}
