// The set and subset tables of the model: their shared and program parts and the 8-byte copy of
// the element addresses.
#include <algorithm>

#include "core/termination.hpp"
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace kxkvcom1 {
namespace {

using vz::tables::col;
using vz::tables::col_plus1;
using vz::tables::family;
using vz::tables::kind;

constexpr std::int64_t not_computed = -9653;

family sets_shared{"kxkvcom1", mmnst, col(stnam), col(stszub), col(stnamedby, vz::ftext<1>("u")), col(stszst),
                   col(stadd), col(stelst), col(stszcn), col(stelfn), col(stelhd), col(sttp), col(stpostsim),
                   col(stiscn), col(stiecn), col(stisin), col(stiein), col(stistm), col(stlb)};
family sets_program{"kxkvcom1", mmnst, col(ssz, -1), col(stist), col(stelstorig)};
family subsets_shared{"kxkvcom1", mmnss, col(ssltsn), col(ssbgsn), col(ssenfn), col(ssenhd), col(sstp),
                      col(sspostsim)};
family subsets_program{"kxkvcom1", mmnss, col(ssios, not_computed), col_plus1(ssmpst, not_computed)};

bool is(std::string_view a, std::string_view w) { return vz::text_equal(a, w); }

// The program part of the set or subset family after its shared part: "d" rebuilds it at the
// capacity, keeping entries 1..keep; any action other than "p" and "d" is reported and taken as "p".
void program_part(std::string_view routine, family& f, std::string_view action, std::int64_t keep,
                  vz::errmes_t& errmes) {
  bool d = is(action, "d");
  if (!d && !is(action, "p")) {
    errmes = "E-Unexpected ACTION";
    termination::error_stop(routine, errmes.view(), termination::prog_err_id);
  }
  if (!d) {
    vz::tables::allocate_program_part(routine, f, f.capacity(), errmes);
    return;
  }
  if (!f.all_allocated()) {
    termination::error_stop(routine, errmes.view(), termination::dealloc_err_id, vz::tables::status_not_allocated);
    return;
  }
  if (const std::int32_t st = f.rebuild(f.capacity(), keep); st != 0)
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id, st);
}

const bool entered = [] {
  using vz::tables::enter;
  enter({"KXALST", kind::shared_part, {&sets_shared},
         [](std::string_view a, std::int64_t d, std::int64_t m, vz::errmes_t& e) {
           kxalst(a, static_cast<std::int32_t>(d), static_cast<std::int32_t>(m), e);
         }});
  enter({"KXALSS", kind::shared_part, {&subsets_shared},
         [](std::string_view a, std::int64_t d, std::int64_t m, vz::errmes_t& e) {
           kxalss(a, static_cast<std::int32_t>(d), static_cast<std::int32_t>(m), e);
         }});
  enter({"ALLST ", kind::program_action, {&sets_shared, &sets_program},
         [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
           allst(a, static_cast<std::int32_t>(d), e);
         }});
  enter({"ALLSS ", kind::program_action, {&subsets_shared, &subsets_program},
         [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
           allss(a, static_cast<std::int32_t>(d), e);
         }});
  return true;
}();

}  // namespace

void kxalst(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes) {
  vz::tables::allocate_shared_part("KXALST", sets_shared, action, desval, minval, false, errmes);
}

void kxalss(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes) {
  vz::tables::allocate_shared_part("KXALSS", subsets_shared, action, desval, minval, true, errmes);
}

void allst(std::string_view action, std::int32_t n1, vz::errmes_t& errmes) {
  // The sizes, start values and original element statuses of the sets already there are kept
  // when the family grows; new sets start with size -1.
  const std::int32_t old = sets_program.all_allocated() ? mmnst : 0;
  const std::int32_t n = std::max(n1, 1);
  kxalst(action, n, n, errmes);
  program_part("ALLST ", sets_program, action, old, errmes);
}

void allss(std::string_view action, std::int32_t n1, vz::errmes_t& errmes) {
  const std::int32_t n = std::max(n1, 1);
  kxalss(action, n, n, errmes);
  program_part("ALLSS ", subsets_program, action, 0, errmes);
}

void setupeladi8(vz::errmes_t& errmes) {
  if (eladi8.allocated()) eladi8.deallocate();
  if (const std::int32_t st = vz::tables::obtain(eladi8, mmnst, 0, std::int64_t{0}); st != 0) {
    termination::error_stop("SetupELADI8", errmes.view(), termination::alloc_err_id, st);
    return;
  }
  for (std::int32_t s = 1; s <= numst; ++s) eladi8(s) = stadd(s);
}

void dealleladi8(vz::errmes_t&) {
  if (eladi8.allocated()) eladi8.deallocate();
}

}  // namespace kxkvcom1

namespace vz::tables {

void grow_subset_program_part(std::int32_t old_capacity, vz::errmes_t& errmes) {
  kxkvcom1::program_part("ALLSS ", kxkvcom1::subsets_program, "d", old_capacity, errmes);
}

}  // namespace vz::tables
