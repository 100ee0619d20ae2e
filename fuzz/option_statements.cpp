// The option statements of a user's Command file as the run's set-up interprets them: the input is
// the Command file's statements after the files of the kit's tiny model (its data file, the updated
// data), and the tiny program runs its start, the Command file and its options, the model tables
// and its set-up of files, closure counts and data files (not its simulation).
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "whole_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_run_input();
  const std::string statements(reinterpret_cast<const char*>(data), size);
  vz::fuzz::write_text("in.cmf", "file DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n" + statements);
  vz::fuzz::set_up_tiny({"-cmf", "in.cmf", "-log", "in.log"});
  return 0;
}
