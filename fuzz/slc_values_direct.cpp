// The coefficient values that a run from an existing Equations file reads back from an old SLC
// file, as slc_values.cpp gives them (the input is the SLC file of the kit's tiny model), read by
// the reader of those values itself on the model's tables and arrays (the sets of the kit's
// instance), without the run around it: the file's read and coefficient tables, then every
// coefficient's values with their checks of sets, sizes and elements. Many more inputs a second
// reach the reading of the values.
#include <cstdint>
#include <string>

#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "run/open_files.hpp"
#include "simulation/coefficient_work_files.hpp"
#include "tests/support/model_tables.hpp"
#include "tests/tiny_program/tiny_program.hpp"
#include "tiny/model_description.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("old.slc", data, size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'n';
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    // The model's READ statements, whose long names and data orders the file holds.
    const auto nrd = static_cast<std::int32_t>(tiny_model::description.reads.size());
    kxkvcom1::kvalrd(nrd, e);
    kxkvcom1::numrd = nrd;
    tiny_program::description.register_storage();
    vz::storage::registered_model_storage()->release_all();
    for (std::int32_t c = 1; c <= kxkvcom1::numcs; ++c) kval1c(c, e);
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "old.slc", "old", "header", ok, e);
    if (!ok) return;
    bool uwkop = false;
    kvrwcv('r', 'b', u, "old.slc", 1, 1, uwkop, e);
    clseq(u, "keep", e);
    const vz::fview<float> value = vz::storage::registered_model_storage()->coefficients().array(1).view<float>();
    vz::fuzz::report("coefficient values read: " + std::to_string(kxkvcom1::numcs) + " coefficients, VALUE(1) = " +
                     std::to_string(value.size() > 0 ? value.data()[0] : 0.0F));
  });
  return 0;
}
