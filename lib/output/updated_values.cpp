#include "output/updated_values.hpp"

#include <algorithm>

#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/array_utils.hpp"
#include "model/kxkvcom1.hpp"
#include "model/array_sizes.hpp"
#include "model/storage_hooks.hpp"
#include "memory/argument_queries.hpp"
#include "output/value_writer.hpp"

void kvutp4(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
            kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes) {
  kvutp(csno, rpointers, dpointers, errmes);
  kvbas1::kvinitipv3(ipointers, errmes);
  kvbas1::kvinitcp(cpointers, errmes);
}

void kvutca(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (csiufm(csno) != "y" || cstp(csno) != "r" || cspostsim(csno) != "n") {
    vz_output::vz_to_out('t', 0, "Coefficient is \"", csnam(csno).trimmed(), "\" - not updated");
    errmes = "E-Invalid CSNO";
    termination::error_stop("KVUTCA", errmes.view(), termination::prog_err_id);
    return;
  }
  std::int64_t n = 0;
  kvcvsizi8("cs", csno, n, errmes);
  n = std::max<std::int64_t>(n, 1);
  std::int32_t ptrdim = 0;
  const vz::fview<float> values = coefficient_values(csno, ptrdim, errmes);
  if (vz::is_error(errmes)) return;
  // The views lie on the coefficient's own storage, so the copy lands in the coefficient.
  double unused_double = 0.0;
  copy_targets t;
  t.dimoutarray = std::min<std::int64_t>(n, values.size());
  t.outarray = values.data();
  t.dimoutarraydbl = 1;
  t.outarraydbl = &unused_double;
  kvwcvva("cs", csno, true, "arr-gaps", 0, " ", " ", false, " ", ' ', false, t, usearginfo, argsetno, argeltno,
          ignorepostsimss, numsstouse, errmes);
}

vz::fview<float> coefficient_values(std::int32_t csno, std::int32_t& ptrdim, vz::errmes_t& errmes) {
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  kvctp(csno, rp, dp, ip, cp, errmes);
  ptrdim = 0;
  if (vz::is_error(errmes)) return {};
  kvptrdim("cs", csno, ptrdim, errmes);
  vz::fview<float> values;
  vz::fview<double> dvalues;
  vz::fview<std::int32_t> ivalues;
  array_utils::flatten_ptr_array(rp, dp, ip, values, dvalues, ivalues, ptrdim);
  return values;
}

void kvutcall(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVUTCALL");
  vz_output::vz_to_out('t', 0, " [Copying all updated values for use in this pass.]");
  const std::array<std::int32_t, 15> unused{};
  for (std::int32_t n = 1; n <= kxkvcom1::numcs; ++n) {
    if (kxkvcom1::csiufm(n) != "y") continue;
    kvutca(n, false, unused, unused, true, kxkvcom1::numss, errmes);
    if (vz::is_error(errmes)) return;
  }
}
