// The option statements of a user's Command file, as option_statements.cpp gives them (the input
// is the statements after the files of the kit's tiny model), read into the statement store and
// interpreted by the option reader itself, without the run's start-up and set-up around it: many
// more inputs a second reach the interpretation of the statements.
#include <cstdint>
#include <string>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/option_settings.hpp"
#include "command/option_statements.hpp"
#include "command/vzcm.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  const std::string text = "file DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n" +
                           std::string(reinterpret_cast<const char*>(data), size);
  vz::fuzz::write_input("in.cmf", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzsrec(false, e);  // a Command-file run: no recovery
    vzscmf(true, e);
    vzbas1_variables::cmdfil = "in.cmf";
    vz::ftext<512> newname;
    kvrwcmf("in.cmf", newname, e);
    vzcm::vzalcm("p", 1, 1, e);
    kvrcmf(true, e);
    vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), e);
    kvrcmf(false, e);
    run_options o{};
    o.iscmdf = true;
    o.tlogop = false;
    kvopcf("kv", o, "tiny", e);
    vz::fuzz::report("option statements read: " + std::to_string(vzcm::ncm) + " statements");
  });
  return 0;
}
