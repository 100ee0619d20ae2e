// The Command file reader: the input is a Command file, copied with its parameters replaced and
// read into the statement store in the counting pass and the reading pass, as the main program
// reads it.
#include <cstdint>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("in.cmf", data, size);
  vz::fuzz::run([] {
    vz::ftext<512> newname;
    vz::errmes_t errmes;
    kvrwcmf("in.cmf", newname, errmes);
    vzcm::vzalcm("p", 1, 1, errmes);
    kvrcmf(true, errmes);
    vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), errmes);
    kvrcmf(false, errmes);
  });
  return 0;
}
