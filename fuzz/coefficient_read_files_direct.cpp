// The READs of coefficients from a user's Header Array data file, as coefficient_read_files.cpp
// gives them (the input is the data file of the kit's tiny model), carried out by the coefficient
// reader itself on the model's tables and arrays, without the run around it: VALUE over COM x REG
// from header "VAL", then ELAS from "ELAS", each with its checks of the header's sets, sizes and
// elements against the model's (the sets of the kit's instance), as the first pass of a run makes
// them. Many more inputs a second reach the reading of the values.
#include <array>
#include <cstdint>
#include <string>

#include "command/option_settings.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "formulas/coefficient_read.hpp"
#include "fuzz_support.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "run/open_files.hpp"
#include "tests/support/model_tables.hpp"
#include "tests/tiny_program/tiny_program.hpp"
#include "tiny/model_description.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("data.har", data, size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'n';
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    tiny_program::description.register_storage();
    vz::storage::registered_model_storage()->release_all();
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "data.har", "old", "header", ok, e);
    if (!ok) return;
    // Each READ of the model: its coefficient, header and argument sets (COM x REG, none).
    struct read {
      std::int32_t csno;
      const char* header;
      std::array<std::int32_t, 7> sets;
    };
    for (const read& r : {read{1, "VAL", {2, 1}}, read{4, "ELAS", {}}}) {
      kval1c(r.csno, e);
      vz::ftext<3> txoo;
      kvrdpcu(u, 'h', r.header, "cs", r.csno, r.sets, std::array<std::int32_t, 7>{}, false, kvchel::chstel.view(), true,
              txoo, e);
    }
    clseq(u, "keep", e);
    vz::fuzz::report("coefficients read: VALUE and ELAS");
  });
  return 0;
}
