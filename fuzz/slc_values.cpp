// The coefficient values that a run from an existing Equations file reads back from the SLC file of
// the run that wrote it ("use equations file eqs ; use slc file old.slc ;"): the input is the SLC
// file, read by a whole Johansen run of the kit's tiny model whose Equations file comes from a run
// made once (run without the input). The set elements and subset numbers of the updated data come
// from the SLC file as well.
#include <cstdint>
#include <filesystem>

#include "fuzz_support.hpp"
#include "whole_run.hpp"

namespace {

// The folder with the Equations file eqs.eq4, made once.
const std::filesystem::path& equations() {
  static const std::filesystem::path dir = [] {
    namespace fs = std::filesystem;
    vz::fuzz::begin_run_input();
    vz::fuzz::write_text("eqs.cmf", vz::fuzz::tiny_command_file("exogenous p_VALUE ;\nrest endogenous ;\n"
                                                                "shock p_VALUE = uniform 10 ;\n"
                                                                "equations file = eqs ;\n"));
    vz::fuzz::run_tiny({"-cmf", "eqs.cmf", "-los", "eqs.log"});
    const fs::path d = vz::fuzz::tiny_home() / "equations";
    fs::create_directories(d);
    fs::copy_file("eqs.eq4", d / "eqs.eq4", fs::copy_options::overwrite_existing);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& eqs = equations();
  vz::fuzz::begin_run_input(eqs);
  vz::fuzz::write_input("old.slc", data, size);
  vz::fuzz::write_text("in.cmf", vz::fuzz::tiny_command_file("use equations file eqs ;\nuse slc file old.slc ;\n"
                                                             "exogenous p_VALUE ;\nrest endogenous ;\n"
                                                             "shock p_VALUE = uniform 10 ;\n"));
  vz::fuzz::run_tiny({"-cmf", "in.cmf", "-log", "in.log"});
  return 0;
}
