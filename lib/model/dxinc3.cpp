#include "model/dxinc3.hpp"

#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "model/dxinc1.hpp"
#include "model/token_records.hpp"
#include "model/table_family.hpp"

namespace dxinc3 {
namespace {

using vz::tables::col;
using vz::tables::family;
using vz::tables::kind;

family names{"dxinc3", mmel, col(stel), col(longstel)};
family index_values{"dxinc3", dim_iins_values_stack, col(iins_values_stack)};

const bool registered = vz::state::register_reset(&reset);

const bool entered = [] {
  vz::tables::enter({"ALLEL", kind::store, {&names},
                     [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
                       allel(a, static_cast<std::int32_t>(d), e);
                     }});
  vz::tables::enter({"KXAIINSVSK", kind::stack_group, {&index_values},
                     [](std::string_view a, std::int64_t d, std::int64_t m, vz::errmes_t& e) {
                       kvaiinsvsk(a, static_cast<std::int32_t>(d), static_cast<std::int32_t>(m), e);
                     }});
  return true;
}();

}  // namespace

void reset() {
  vz::tables::clear_families("dxinc3");
  mmeli8 = 0;
}

void allel(std::string_view action, std::int32_t n1, vz::errmes_t& errmes) {
  vz::tables::renew_store("ALLEL", names, action, std::max(n1, 1), false, errmes);
}

void kvaiinsvsk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes) {
  vz::tables::grow_group("KXAIINSVSK", index_values, action, desval, minval, errmes);
}

}  // namespace dxinc3

void kvtem(std::int32_t, std::int32_t, const vz::farray<vz::ftext<1>>&, const vz::farray<std::int32_t>&,
           const vz::farray<std::int32_t>&, std::int32_t el2un, vz::errmes_t& errmes) {
  dxinc3::allel("p", dxinc1::tpstel, errmes);
  vz::ftext<52> record;
  for (std::int32_t r = 1; r <= dxinc1::tpstel; ++r) {
    kxgtrc(el2un, r, record, errmes);
    dxinc3::stel(r) = record.sub(1, 12);
    dxinc3::longstel(r) = record.sub(13, 52);
  }
  clfile(el2un, "delete", errmes);
}
