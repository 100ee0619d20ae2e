// The stored set expressions of module kvbas1: their arrays, allocation and growth, their headers
// on the Auxiliary Table file, the operator codes, and the evaluator's three stacks.
#include <algorithm>
#include <string>

#include "core/termination.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_files.hpp"
#include "model/kvbas1.hpp"
#include "model/table_family.hpp"

namespace kvbas1 {
namespace {

using vz::tables::col;
using vz::tables::family;

family terms_per_set{"kvbas1", dimntermssetexp, col(ntermssetexp, 0)};
family singletons_per_set{"kvbas1", dimnumsetsingleton, col(numsetsingleton, 0)};
family terms{"kvbas1", dimsetexparray, col(setexparray)};
family singletons{"kvbas1", dimsetsingletonarray, col(setsingletonarray)};
family operand_stack{"kvbas1",
                     dimsetexpstack,
                     col(setexpstartstack),
                     col(setexpsizestack),
                     col(setexpstposstack),
                     col(setexpendposstack)};
family element_stack{"kvbas1", dimsetexpeltstack, col(setexpeltstack), col(setexplongeltstack)};
family operator_stack{"kvbas1", dimsetexpopstack, col(setexpopstack), col(setexpopposstack)};

// An allocator of one of the arrays: capacity size, every entry its start value.
void allocate(std::string_view routine, family& f, std::int32_t size, vz::errmes_t& errmes) {
  vz::tables::allocate_program_part(routine, f, size, errmes);
}

// A grower: the arrays must be allocated; with check_size the new size must be larger than the
// capacity (reported, then carried on); entries 1..old capacity are kept.
void grow(std::string_view routine, family& f, std::int32_t newsize, std::string_view not_allocated, bool check_size,
          vz::errmes_t& errmes) {
  if (!f.all_allocated()) return termination::stop(routine, not_allocated, termination::prog_err_id, errmes);
  if (check_size && newsize <= f.capacity())
    termination::stop(routine, "E-Expect to be increasing size", termination::prog_err_id, errmes);
  const std::int64_t old = f.capacity();
  f.set_capacity(newsize);
  if (const std::int32_t st = f.rebuild(newsize, old); st != 0)
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id, st);
}

// The sum of the first n counts; a negative count or a sum beyond the 4-byte range is refused.
bool total_of(const vz::farray<std::int32_t>& counts, std::int32_t n, std::int32_t& total, vz::errmes_t& errmes) {
  std::int64_t sum = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (counts(i) < 0 || (sum += counts(i)) > std::numeric_limits<std::int32_t>::max()) {
      errmes = "E-Invalid set-expression counts";
      termination::error_stop("KVRDSetExpInfo", errmes.view(), termination::user_err_id);
      return false;
    }
  }
  total = static_cast<std::int32_t>(sum);
  return true;
}

}  // namespace

// ---- Stacks -------------------------------------------------------------------------------------

void kvasetexpstack(bool uselowvalues, vz::errmes_t& errmes) {
  const std::int32_t operands = uselowvalues ? 2 : 100;
  const std::int32_t elements = uselowvalues ? 2 : 20000;
  const std::int32_t operators = uselowvalues ? 2 : 100;
  allocate("KVASetExpStack", operand_stack, operands, errmes);
  allocate("KVASetExpStack", element_stack, elements, errmes);
  allocate("KVASetExpStack", operator_stack, operators, errmes);
}

void kvrasetexpstack(std::int32_t newsize, vz::errmes_t& errmes) {
  grow("KVRASetExpStack", operand_stack, newsize, "E-Expect already allocated", true, errmes);
}
void kvrasetexpeltstack(std::int32_t newsize, vz::errmes_t& errmes) {
  grow("KVRASetExpEltStack", element_stack, newsize, "E-Expect already allocated", true, errmes);
}
void kvrasetexpopstack(std::int32_t newsize, vz::errmes_t& errmes) {
  grow("KVRASetExpOpStack", operator_stack, newsize, "E-Expect already allocated", true, errmes);
}

// ---- Stored expressions -----------------------------------------------------------------------------

void kvantermssetexp(std::int32_t size, vz::errmes_t& errmes) {
  allocate("KVANTermsSetEx", terms_per_set, size, errmes);
}
void kvanumsetsingleton(std::int32_t size, vz::errmes_t& errmes) {
  allocate("KVANumSetSingleton", singletons_per_set, size, errmes);
}
void kvantermnsing(std::int32_t size, vz::errmes_t& errmes) {
  kvantermssetexp(size, errmes);
  kvanumsetsingleton(size, errmes);
}
void kvrantermssetexp(std::int32_t newsize, vz::errmes_t& errmes) {
  grow("KVRANTermsSetExp", terms_per_set, newsize, "E-Expect NTermsSetExp to be allocated", true, errmes);
}
void kvranumsetsingleton(std::int32_t newsize, vz::errmes_t& errmes) {
  grow("KVRANumSetSingleton", singletons_per_set, newsize, "E-Expect NumSetSingleton to be allocated", false, errmes);
}
void kvrantermnsing(std::int32_t newsize, vz::errmes_t& errmes) {
  kvrantermssetexp(newsize, errmes);
  kvranumsetsingleton(newsize, errmes);
}
void kvasetexparray(std::int32_t size, vz::errmes_t& errmes) { allocate("KVASetExpArray", terms, size, errmes); }
void kvrasetexparray(std::int32_t newsize, vz::errmes_t& errmes) {
  grow("KVRASetExpArray", terms, newsize, "E-Expect SetExpArray to be allocated", true, errmes);
}
void kvasetsingletonarray(std::int32_t size, vz::errmes_t& errmes) {
  allocate("KVASetSingletonArray", singletons, size, errmes);
}
void kvrasetsingletonarray(std::int32_t newsize, vz::errmes_t& errmes) {
  grow("KVRASetSingletonArray", singletons, newsize, "E-Expect SetSingletonArray to be allocated", false, errmes);
}

// ---- The Auxiliary Table file ------------------------------------------------------------------------

void kvrdsetexpinfo(std::int32_t numst, std::int32_t readunit, vz::errmes_t& errmes) {
  if (numst > dimntermssetexp || numst > dimnumsetsingleton)
    return termination::stop("KVRDSetExpInfo", "E-Expect NTermsSetExp to be allocated", termination::prog_err_id,
                             errmes);
  vz::ftext<70> lname;
  if (!har_files::file_has_header(readunit, "NTSE")) {
    for (std::int32_t j = 1; j <= numst; ++j) ntermssetexp(j) = numsetsingleton(j) = 0;
    kvasetexparray(1, errmes);
    kvasetsingletonarray(1, errmes);
    return;
  }
  getimc(readunit, "NTSE", ntermssetexp.data(), dimntermssetexp, 1, numst, 1, lname, errmes);
  std::int32_t t = 0;
  if (!total_of(ntermssetexp, numst, t, errmes)) return;
  kvasetexparray(std::max(t, 1), errmes);
  getimc(readunit, "SXPA", setexparray.data(), dimsetexparray, 1, t, 1, lname, errmes);
  getimc(readunit, "NSSG", numsetsingleton.data(), dimnumsetsingleton, 1, numst, 1, lname, errmes);
  std::int32_t s = 0;
  if (!total_of(numsetsingleton, numst, s, errmes)) return;
  kvasetsingletonarray(std::max(s, 1), errmes);
  getcvc(readunit, "SSGA", setsingletonarray, dimsetsingletonarray, 1, s, 12, lname, errmes);
}

void kvwrsetexpinfo(std::int32_t numst, std::int32_t outunit, vz::errmes_t& errmes) {
  std::int32_t t = 0, s = 0;
  if (!total_of(ntermssetexp, numst, t, errmes) || !total_of(numsetsingleton, numst, s, errmes)) return;
  putim(outunit, "NTSE", ntermssetexp.data(), dimntermssetexp, 1, numst, 1, "NTermsSetExp", errmes);
  putim(outunit, "SXPA", setexparray.data(), dimsetexparray, 1, t, 1, "SetExpArray", errmes);
  putim(outunit, "NSSG", numsetsingleton.data(), dimnumsetsingleton, 1, numst, 1, "NumSetSingleton", errmes);
  putcv(outunit, "SSGA", setsingletonarray, dimsetsingletonarray, 1, s, 12, "SetSingletonArray", errmes);
}

// ---- Operator codes -----------------------------------------------------------------------------------

namespace {
constexpr std::string_view operator_chars = "()ui+-\\";  // codes -1 .. -7
}

std::int32_t kvsetopasint(char thisop, vz::errmes_t& errmes) {
  const std::size_t k = operator_chars.find(thisop);
  if (k == std::string_view::npos) {
    termination::stop("KVSetOpAsInt", "E-Unexpected ThisOp:" + std::string(1, thisop), termination::prog_err_id,
                      errmes);
    return 0;
  }
  return -static_cast<std::int32_t>(k + 1);
}

char kvsetopaschar(std::int32_t thisopint, vz::errmes_t& errmes) {
  if (thisopint < -7 || thisopint > -1) {
    termination::stop("KVSetOpAsChar", "E-Unexpected ThisOpInt", termination::prog_err_id, errmes);
    return ' ';
  }
  return operator_chars[static_cast<std::size_t>(-thisopint - 1)];
}

bool kvintissetop(std::int32_t thisint, char& intasopchar, vz::errmes_t& errmes) {
  if (thisint >= -19 && thisint <= -1) {
    intasopchar = kvsetopaschar(thisint, errmes);
    return true;
  }
  intasopchar = ' ';
  return false;
}

}  // namespace kvbas1
