#include "closure/shock_columns.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "closure/component_lists.hpp"
#include "closure/newton_shock.hpp"
#include "closure/shock_partition.hpp"
#include "closure/shock_work_file.hpp"
#include "closure/subtotal_setup.hpp"
#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzrun.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"

namespace {

constexpr std::int32_t user = termination::user_err_id;

template <class T>
std::span<T> first(vz::farray<T>& a, std::int64_t n) {
  return std::span<T>(a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size())));
}

// The shocked columns of a list (counts per closure variable, and the numbers of partly listed
// variables): mark(column, k) for the k-th listed column; false when the columns counted are not
// totcol.
// The first n entries of a set to +0.0, writing only those that are not +0.0 already: the
// storage of an array that is all zero is read and left as it is, so that pages never written
// stay shared zero pages.
void clear_nonzero(float* a, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != 0u) a[i] = 0.0F;
}

template <class F>
bool each_listed(std::int32_t totcol, std::span<const std::int32_t> counts, std::span<const std::int32_t> list, F&& mark) {
  std::int32_t skip = 0, at = 0, k = 0;
  for (std::int32_t v = 1; v <= dxinc1::numcvc; ++v) {
    const std::int32_t n = dxinc1::cvcncp(v);
    const std::int32_t c = counts[static_cast<std::size_t>(v - 1)];
    if (c == n) {
      for (std::int32_t j = 1; j <= n; ++j) mark(skip + j, ++k);
    } else {
      for (std::int32_t j = 1; j <= c; ++j) {
        if (at >= static_cast<std::int32_t>(list.size())) return false;
        const std::int32_t comp = list[static_cast<std::size_t>(at++)];
        if (comp < 1 || comp > n) return false;
        mark(skip + comp, ++k);
      }
    }
    skip += n;
  }
  return skip == totcol;
}

}  // namespace

void kvprs(std::int32_t totrow, std::int32_t totcol, std::int32_t swkun, std::int32_t kstep, std::int32_t kstepa,
           std::int32_t nstep, std::int32_t ksint, std::int32_t nsint, std::int32_t nmstsl,
           std::span<const std::int32_t> mstsl, std::int32_t kmstsl, char newtan, bool autacc, double sidone,
           double silen, std::int32_t nsubto, std::int32_t sbtun, bool fmrhsc, bool strhs, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPRS");
  namespace d1 = dxinc1;
  namespace d5 = dxinc5;
  const std::string_view header = cplog1::cpdoac ? "SHCI" : "SHOC";
  struct echo_off {
    vz::errmes_t& e;
    vz::ftext<5> saved;
    explicit echo_off(vz::errmes_t& errmes) : e(errmes) {
      vzeha(saved, e);
      vzseha("off", e);
    }
    ~echo_off() { vzseha(saved.view(), e); }
  } off(errmes);
  if (d5::mmncol < totcol) return termination::stop("KVPRS", "mmncol < totcol", user, errmes);
  if (d5::mmnrow < totrow) return termination::stop("KVPRS", "mmnrow < totrow", user, errmes);
  if (nsubto > d5::mmsbt) return termination::stop("KVPRS", "mmsbt < nsubto", user, errmes);
  const std::int32_t numcvc = d1::numcvc;
  const std::span<const std::int32_t> cvcncp = first(d1::cvcncp, numcvc);
  const std::span<const std::int32_t> shcomp = first(d1::shcomp, numcvc);
  const std::span<const std::int32_t> shlst = first(d5::shlst, d5::mmlist);
  const std::int32_t mmncol = d5::mmncol;
  // Column j (1 = the whole shock, 1 + k subtotal k) of the status.
  auto status = [&](std::int32_t j) {
    return std::span<char>(d5::shenv.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(mmncol),
                           static_cast<std::size_t>(mmncol));
  };
  for (std::int32_t j = 1; j <= 1 + nsubto; ++j)
    ssltc('x', 'n', first(d1::excmp, numcvc), first(d5::exlst, d5::mmlist), cvcncp, totcol, numcvc,
          std::max(d5::mmlist, 1), mmncol, 1, status(j), errmes);
  const bool rhs = fmrhsc || strhs;
  const bool first_pass = kstepa == 1 && kmstsl == 1;
  const std::span<float> shock = first(d5::shock, d5::mmshk);
  const vz::text_array cvcnam(d1::cvcnam), cvctp(d1::cvctp);
  // This pass's shocks into shock.
  const auto this_pass_shocks = [&] {
    vz::read_shock_values(swkun, header, d5::mmshk, shock, errmes);
    if (newtan == 'u' || newtan == 'c')
      kvpshk(kstep, kstepa, nstep, ksint, nsint, numcvc, shcomp, cvctp, d5::mmshk, d5::tshock, shock, nmstsl, mstsl,
             kmstsl, cvcnam, autacc, sidone, silen, errmes);
    if (newtan == 'c') kvnwsh("add", numcvc, cvcnam, shcomp, d5::mmshk, d5::tshock, shock, errmes);
    if (newtan == 'n') kvnwsh("only", numcvc, cvcnam, shcomp, d5::mmshk, d5::tshock, shock, errmes);
  };
  if (rhs) {
    clear_nonzero(d5::xshock.data(), totcol);
    if (first_pass) {
      clear_nonzero(d5::xshoc2.data(), totcol);
      clear_nonzero(d5::xshoc3.data(), totcol);
    }
    this_pass_shocks();
    if (vz::is_error(errmes)) return;
  }
  const std::span<char> whole = status(1);
  const bool ok = each_listed(totcol, shcomp, shlst, [&](std::int32_t col, std::int32_t k) {
    whole[static_cast<std::size_t>(col - 1)] = 's';
    if (rhs && k <= d5::tshock) d5::xshock(col) = shock[static_cast<std::size_t>(k - 1)];
  });
  if (!ok) return termination::stop("KVPRS", "totcol /= skip", user, errmes);

  // The subtotals.
  if (nsubto > 0) {
    vzrew(sbtun, errmes);
    std::vector<std::int32_t> sbcomp(static_cast<std::size_t>(std::max(numcvc, 1)));
    vz::ftext<vz::subtotal_description_length> sbtdes;
    for (std::int32_t k = 1; k <= nsubto; ++k) {
      vz::read_subtotal(sbtun, k, numcvc, sbcomp, d5::mmlist, first(d5::sblist, d5::mmlist), d5::tsubli, sbtdes,
                        errmes);
      if (vz::is_error(errmes)) return;
      const std::span<char> column = status(1 + k);
      if (!each_listed(totcol, sbcomp, std::span<const std::int32_t>(d5::sblist.data(), static_cast<std::size_t>(d5::tsubli)),
                       [&](std::int32_t col, std::int32_t) { column[static_cast<std::size_t>(col - 1)] = 's'; }))
        return termination::stop("KVPRS", "totcol /= skip", user, errmes);
    }
  }

  // The first-pass shocks of the second and third calculations.
  if (rhs && first_pass) {
    for (std::int32_t calc = 2; calc <= std::min(nmstsl, 3); ++calc) {
      vz::read_shock_values(swkun, header, d5::mmshk, shock, errmes);
      if (newtan == 'u' || newtan == 'c')
        kvpshk(kstep, kstepa, mstsl[static_cast<std::size_t>(calc)], ksint, nsint, numcvc, shcomp, cvctp, d5::mmshk,
               d5::tshock, shock, nmstsl, mstsl, calc, cvcnam, autacc, sidone, silen, errmes);
      if (vz::is_error(errmes)) return;
      vz::farray<float>& target = calc == 2 ? d5::xshoc2 : d5::xshoc3;
      if (!each_listed(totcol, shcomp, shlst, [&](std::int32_t col, std::int32_t k) {
            if (k <= d5::tshock) target(col) = shock[static_cast<std::size_t>(k - 1)];
          }))
        return termination::stop("KVPRS", "totcol /= skip", user, errmes);
      for (std::int32_t j = 1; j <= 1 + nsubto; ++j)
        for (std::int32_t r = 1; r <= totrow; ++r) d5::mstsol(r, j, calc) = 0.0F;
    }
    // The shocks of this pass again: the results of the pass are accumulated from them.
    if (nmstsl > 1) {
      this_pass_shocks();
      if (vz::is_error(errmes)) return;
    }
  }

  if (rhs) {
    std::int32_t n = 0;
    // The map is zero at the exogenous columns: they are left as they are, so that the pages of a
    // long stretch of them stay untouched.
    for (std::int32_t c = 1; c <= totcol; ++c)
      vz::array_storage::store_changed(d5::lhsmap(c), whole[static_cast<std::size_t>(c - 1)] == 'n' ? ++n : 0);
    for (std::int32_t j = 1; j <= 1 + nsubto; ++j)
      for (std::int32_t r = 1; r <= totrow; ++r) d5::cumcol(r, j) = 0.0F;
  }

  if (rhs && first_pass && ksint == 1) needed_submatrices();
}

void needed_submatrices() {
  std::int32_t k = 0;
  for (std::int32_t v = 1; v <= kxkvcom1::numvc; ++v) {
    bool needed = false;
    if (kxkvcom1::vcstat(v) == "c") {
      ++k;
      needed = k <= dxinc1::numcvc && (dxinc1::endcmp(k) > 0 || dxinc1::shcomp(k) > 0);
    }
    kxkvcom1::smnd(v) = needed ? "y" : "n";
  }
}
