// The storage hooks of the library and the registration of the program's storage.
#include "model/storage_hooks.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc4.hpp"
#include "model/equation_row_names.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/psimmod2.hpp"

namespace vz::storage {
namespace {

table_storage* the_storage = nullptr;

void forget_storage() { the_storage = nullptr; }
const bool registered = vz::state::register_reset(&forget_storage);

}  // namespace

void register_model_storage(table_storage* storage) { the_storage = storage; }
table_storage* registered_model_storage() { return the_storage; }

}  // namespace vz::storage

namespace {

void stop(vz::errmes_t& errmes, std::string_view routine, std::string_view message, std::int32_t code) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), code);
}

// The registered storage; nullptr after the stop when the program has registered none.
vz::storage::table_storage* storage_for(std::string_view routine, vz::errmes_t& errmes) {
  vz::storage::table_storage* s = vz::storage::registered_model_storage();
  if (s == nullptr) stop(errmes, routine, "E-No model storage registered", termination::prog_err_id);
  return s;
}

// True when csno is a coefficient of the model tables; otherwise after the stop.
bool table_coefficient(std::int32_t csno, std::string_view routine, vz::errmes_t& errmes) {
  if (csno >= 1 && csno <= kxkvcom1::numcs) return true;
  stop(errmes, routine, "E-Unexpected CSNO", termination::user_err_id);
  return false;
}

template <class T>
std::span<const T> all_of(const vz::farray<T>& a) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(a.size()));
}

// The shared step of the three flag hooks: table(n), with the report of a value other than "y"
// and "n" (an entry beyond the table counts as blank).
void post_simulation_flag(const vz::farray<vz::ftext<1>>& table, std::int32_t n, std::string_view label,
                          std::string_view message, std::string_view routine, bool subset, vz::text_field flag,
                          vz::errmes_t& errmes) {
  if (n <= 0) {
    flag.assign("n");
    return;
  }
  const vz::ftext<1> f = n <= table.size() ? table(n) : vz::ftext<1>();
  flag.assign(f.view());
  if (f == "y" || f == "n") return;
  vz_output::vz_to_out_2('t', 0, "PSIMCH=\"" + std::string(f.trimmed()) + "\"" + std::string(label), std::to_string(n));
  if (subset && n <= kxkvcom1::ssltsn.size() && n <= kxkvcom1::ssbgsn.size())
    vz_output::vz_to_out_4('t', 0, "LitSetNo=", std::to_string(kxkvcom1::ssltsn(n)), ", BigSetNo=",
                           std::to_string(kxkvcom1::ssbgsn(n)));
  stop(errmes, routine, message, termination::prog_err_id);
}

}  // namespace

void kvctp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes) {
  kvbas1::kvinitspv3(rpointers, errmes);
  kvbas1::kvinitdpv3(dpointers, errmes);
  kvbas1::kvinitipv3(ipointers, errmes);
  kvbas1::kvinitcp(cpointers, errmes);
  if (!table_coefficient(csno, "KVCTP", errmes)) return;
  using namespace kxkvcom1;
  if (!csisallocated(csno)) {
    vz_output::vz_to_out_3('t', 0, "\\\\n %% Coeff number ", std::to_string(csno),
                           " \"" + std::string(csnam(csno).trimmed()) + "\" is not allocated yet are about to use it.\\\\n");
    return stop(errmes, "KVCTP", "E-Coeff not allocated", termination::prog_err_id);
  }
  if (!(cstp(csno) == "s")) {
    if (auto* s = storage_for("KVCTP", errmes)) s->ssctp(csno, rpointers, dpointers, ipointers, cpointers, errmes);
    return;
  }
  // A coefficient of strings: its own characters in its part's store (and nothing beyond them).
  vz::farray<char>& store = cspostsim(csno) == "n" ? dxinc4::chcsmem : psimmod2::chcsmemps;
  const std::int64_t first = cschwkst(csno);
  std::int64_t length = 0;
  {
    const vz::errmes_t before = errmes;
    kvcvsizi8("cs", csno, length, errmes);
    if (vz::is_error(errmes) && !(errmes == before)) return;
  }
  if (first < 1 || first - 1 + length > store.size()) {
    vz_output::vz_to_out_3('t', 0, "\\\\n %% Coeff number ", std::to_string(csno),
                           " \"" + std::string(csnam(csno).trimmed()) + "\" lies outside its character store.");
    return stop(errmes, "KVCTP", "E-Coeff outside its store", termination::prog_err_id);
  }
  cpointers.pcvalues1 = vz::fview<char>(store.data() + (first - 1), {vz::fdim(length)});
}

void kvutp(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           vz::errmes_t& errmes) {
  kvbas1::kvinitspv3(rpointers, errmes);
  kvbas1::kvinitdpv3(dpointers, errmes);
  if (kvbas1::isdorvex) {
    if (!table_coefficient(csno, "KVUTP", errmes)) return;
    if (!kxkvcom1::csucisallocated(csno)) {
      vz_output::vz_to_out_3('t', 0, "\\\\n %% Updated coeff number ", std::to_string(csno),
                             " \"" + std::string(kxkvcom1::csnam(csno).trimmed()) +
                                 "\" is not allocated yet are about to use it.");
      return stop(errmes, "KVUTP", "E-Coeff not allocated", termination::prog_err_id);
    }
  }
  if (auto* s = storage_for("KVUTP", errmes)) s->ssutp(csno, rpointers, dpointers, errmes);
}

void kvvtp(std::int32_t vcno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
           kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes) {
  kvbas1::kvinitspv3(rpointers, errmes);
  kvbas1::kvinitdpv3(dpointers, errmes);
  kvbas1::kvinitipv3(ipointers, errmes);
  kvbas1::kvinitcp(cpointers, errmes);
  if (auto* s = storage_for("KVVTP", errmes)) s->ssvtp(vcno, rpointers, dpointers, errmes);
}

void kval1c(std::int32_t csno, vz::errmes_t& errmes) { kval1cv2(true, true, csno, errmes); }

void kval1cv2(bool doalloc, bool doinit, std::int32_t csno, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (csno < 1 || csno > numcs) {  // the size check refuses the number
    kvtarsz2("cs", csno, errmes);
    return;
  }
  auto* s = storage_for("KVAL1CV2", errmes);
  if (s == nullptr) return;
  if (!doalloc) {
    if (!csisallocated(csno)) return stop(errmes, "KVAL1CV2", "E-Expect CSNO to be allocated", termination::prog_err_id);
    s->ssal1c(false, doinit, csno, mmnst, ssz, errmes);
    return;
  }
  if (csisallocated(csno)) return;
  s->ssal1c(true, doinit, csno, mmnst, ssz, errmes);
  // After a failure that an error context handed back, the coefficient has no storage: no mark.
  const std::int32_t k = s->coefficients().find(csno);
  if (k == 0 || !s->coefficients().array(k).allocated()) return;
  std::int64_t size = 0;
  kvcvsizi8("cs", csno, size, errmes);
  csisallocated(csno) = true;
  cssize(csno) = size;
  const std::int32_t r = csnind(csno);
  for (std::int32_t i = 1; i <= std::min(r, 7); ++i) {
    csdim(csno, i) = ssz(csstn(csstnp(csno) + i - 1));
    csmult(csno, i) = i == 1 ? 1 : csmult(csno, i - 1) * static_cast<std::int64_t>(csdim(csno, i - 1));
  }
  for (std::int32_t i = std::max(r, 0) + 1; i <= 7; ++i) {
    csdim(csno, i) = 1;
    csmult(csno, i) = r >= 1 ? csmult(csno, std::min(r, 7)) : 1;
  }
}

void kvda1c(std::int32_t csno, vz::errmes_t& errmes) {
  if (auto* s = storage_for("KVDA1C", errmes)) s->ssda1c(csno, errmes);
}

void vzeqn1(std::int32_t eqnum, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  vzeqn0(eqnum, true, mmnst, numst, all_of(ssz), stelst, all_of(stadd), true, dxinc3::mmel, dxinc3::stel, true, mmneq,
         numeq, eqnam, all_of(eqnind), eqstat, true, deqstn, all_of(eqstn), chr, lchar, errmes);
}

void kxsstp(std::int32_t stno, vz::text_field flag, vz::errmes_t& errmes) {
  post_simulation_flag(kxkvcom1::stpostsim, stno, ", SETNO=", "E-Invalid value for STPOSTSIM", "KXSSTP", false, flag,
                       errmes);
}

void kxsssp(std::int32_t ssno, vz::text_field flag, vz::errmes_t& errmes) {
  post_simulation_flag(kxkvcom1::sspostsim, ssno, ", SSNO=", "E-Invalid value for SSPOSTSIM", "KXSSSP", true, flag,
                       errmes);
}

void kxscsp(std::int32_t csno, vz::text_field flag, vz::errmes_t& errmes) {
  post_simulation_flag(kxkvcom1::cspostsim, csno, ", CSNO=", "E-Invalid value for CSPOSTSIM", "KXSCSP", false, flag,
                       errmes);
}
