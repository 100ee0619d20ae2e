#include "simulation/extrapolated_data.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/arith_checks.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "core/m_ieee.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "formulas/range_checks.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/convergence_summary.hpp"
#include "lu/extrapolation_codes.hpp"
#include "lu/extrapolation_report.hpp"
#include "lu/extrapolation_verdicts.hpp"
#include "memory/argument_queries.hpp"
#include "memory/dxinc5.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "output/value_writer.hpp"
#include "run/open_files.hpp"
#include "simulation/extrapolation.hpp"
#include "simulation/multistep_support.hpp"
#include "simulation/record_helpers.hpp"

namespace extrapolated_data {
void reset() { last_coded_subinterval = 0; }
}  // namespace extrapolated_data

namespace {

using multistep::all;

using i32 = std::int32_t;
namespace k = kxkvcom1;
constexpr i32 prog = termination::prog_err_id;

char digit(i32 n) { return static_cast<char>('0' + n); }
i32 value_of(char c) { return c - '0'; }

// The accuracy state of one value with result code r and figures f (-1: a zero result). redo:
// this subinterval was coded before by an attempt that was not accepted.
void update_state(vz::ftext<4>& state, i32 ksint, bool redo, i32 r, i32 f, i32 machf) {
  if (ksint == 1) {
    const char now[4] = {digit(machf), digit(f < 0 ? machf : f), digit(r), digit(r)};
    state = std::string_view(now, 4);
    return;
  }
  const std::string old(state.view());
  const char figures = redo ? old[0] : old[1], code = redo ? old[2] : old[3];
  const char now[4] = {figures, f >= 0 ? digit(std::min(value_of(figures), f)) : figures, code,
                       digit(combined_result(value_of(code), r))};
  state = std::string_view(now, 4);
}

bool open_header(i32& unit, const std::string& name, const char* status, const std::string& message,
                 vz::errmes_t& errmes) {
  vzuni2("new", unit, "UCFILE", errmes);
  bool ok = false;
  opflpn(unit, name, status, "header", ok, errmes);
  if (!ok) {
    vzunit("end", unit, errmes);
    termination::stop("KVEXTDAT", message + name, prog, errmes);
    return false;
  }
  return true;
}

// The updated storage of a coefficient that takes its n values as they are: a real coefficient
// outside the post-simulation part, stored in single or double precision as the run's updated
// values are, with room for n. Any other is left to the copy from double precision, which
// reports what does not fit.
struct updated_storage {
  bool dbl = false;
  float* r = nullptr;
  double* d = nullptr;
  std::int64_t size = 0;
  bool find(i32 i, std::int64_t n, vz::errmes_t& errmes) {
    if (n < 1 || k::cstp(i) != "r" || k::cspostsim(i) == "y" || k::csiufm(i) != "y") return false;
    i32 rank = 0;
    kvptrdim("uc", i, rank, errmes);
    if (vz::is_error(errmes) || rank > 10) return false;
    kvbas1::tpcsvcrpointers rp;
    kvbas1::tpcsvcdpointers dp;
    kvutp(i, rp, dp, errmes);
    if (vz::is_error(errmes)) return false;
    const int member = std::max(rank, 1);
    dbl = kvbas1::usedoubleu;
    if (dbl) {
      d = dp.member(member).data();
      size = dp.member(member).size();
    } else {
      r = rp.member(member).data();
      size = rp.member(member).size();
    }
    return size >= n;
  }
};

}  // namespace

void kvextdat(i32 ksint, std::span<i32> dsum, std::span<i32> dnpfig, bool autacc, char udrtst, double silen,
              float minsil, char minsfl, bool& rtsiok, bool& contsi, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVEXTDAT");
  contsi = true;
  bool any = false;
  for (i32 i = 1; i <= k::numcs && !any; ++i) any = k::csiufm(i) == "y";
  if (!any) return;
  vzaprw("before calling subroutine KVEXTDAT", " ", errmes);
  constexpr i32 mmres = 18, mmfig = 20;
  if (dsum.size() != mmres || dnpfig.size() != mmfig + 1)
    return termination::stop("KVEXTDAT", "E-LMMRES,LMMFIG problem", prog, errmes);
  i32 machf = 6;
  vzbnf1("machf", machf, errmes);
  dxinc1::reqf = std::clamp(dxinc1::reqf, 0, machf);
  tstlei(machf, mmfig, "E 1 861", errmes);
  if (vz::is_error(errmes)) return;
  std::array<i32, 18> sum{}, minf{};
  minf.fill(machf);
  std::fill(dsum.begin(), dsum.end(), 0);
  std::fill(dnpfig.begin(), dnpfig.end(), 0);

  const i32 nmstsl = dxinc5::nmstsl;
  std::vector<i32> units(static_cast<std::size_t>(nmstsl), 0);
  for (i32 c = 1; c <= nmstsl; ++c) {
    vz::ftext<512> name;
    kvbas1::getucxfilename(c, ksint, name, errmes);
    if (!open_header(units[static_cast<std::size_t>(c - 1)], std::string(name.trimmed()), "old",
                     "E-Error opening UC5/6/7 file: ", errmes))
      return;
  }
  i32 uc8 = 0;
  {
    vz::ftext<512> name;
    kvbas1::getucxfilename(4, ksint, name, errmes);
    if (!open_header(uc8, std::string(name.trimmed()), "new", "E-Error opening UC8 file: ", errmes)) return;
  }

  std::int64_t largest = 1;
  for (i32 i = 1; i <= k::numcs; ++i) {
    if (k::csiufm(i) != "y") continue;
    std::int64_t n = 0;
    kvcvsizi8("cs", i, n, errmes);
    largest = std::max(largest, n);
  }
  // Sized by the largest updated coefficient, as untouched zero pages: each coefficient's values
  // take memory only as far as they reach, and the single-precision copy only where the updated
  // values are range-tested.
  vz::farray<double> values_store({vz::fdim(std::int64_t{nmstsl} * largest)});
  vz::farray<float> single_store({vz::fdim(largest)});
  const std::span<double> values(values_store.data(), static_cast<std::size_t>(values_store.size()));
  const std::span<float> single(single_store.data(), static_cast<std::size_t>(single_store.size()));

  const bool three = nmstsl == 3, keep_state = autacc || kvrun1::nsint > 1;
  const bool redo = ksint > 1 && ksint == extrapolated_data::last_coded_subinterval;
  // The values of this attempt at the subinterval replace those of an earlier attempt.
  if (three) extrapolation_verdicts::data().begin(ksint);
  const std::span<const i32> steps(&dxinc5::mstsl[1], 3);
  const bool euler = vz::trim_right(dxinc1::method.view()) == "euler";
  const richardson_weights weights(nmstsl, steps, euler);
  // The code kvrex1 works out is the one of the summary when both take the same figures.
  const bool same_figures = machf == dxinc1::machf;
  // The range test of the extrapolated values of coefficient i, in single precision in single.
  const auto range_test = [&](i32 i, const std::array<i32, 15>& sizes) {
    std::array<i32, 7> dims{}, used{};
    for (std::size_t a = 0; a < 7; ++a) dims[a] = used[a] = std::max(sizes[a], 1);
    bool go_on = true;
    kvcuv(i, 'e', dims, single.data(), used, silen, minsil, minsfl, rtsiok, go_on, errmes);
    if (autacc && !go_on) contsi = false;
  };
  std::int64_t position = 0;
  for (i32 i = 1; i <= k::numcs && !vz::is_error(errmes); ++i) {
    if (k::csiufm(i) != "y") continue;
    const std::string header = vz::records::coefficient_header(i);
    std::int64_t n = 0;
    kvcvsizi8("cs", i, n, errmes);
    std::array<i32, 15> sizes{};
    dxinc5::getsizesarray("cs", i, sizes, errmes);
    // With one calculation its values are the updated values themselves: they are read straight
    // into the coefficient's updated storage, without a double-precision copy of the coefficient.
    updated_storage direct;
    if (nmstsl == 1 && direct.find(i, n, errmes)) {
      ha_arrays target;
      if (direct.dbl) {
        target.use_double = true;
        target.sizedoublearray = direct.size;
        target.doublearr = direct.d;
      } else {
        target.use_single = true;
        target.sizesinglearray = direct.size;
        target.singlearr = direct.r;
      }
      vz::ftext<70> lname;
      grdvc(units[0], header, target, sizes, false, lname, errmes);
      if (vz::is_error(errmes)) break;
      kvwcuvv("uc", i, "har", uc8, header,
              "Updated " + std::string(vz::trim_right(k::csnam(i).view())) + " end subint " + std::to_string(ksint),
              false, true, errmes);
      if (k::csvrp(i) != 0 && (udrtst == 'e' || udrtst == 'b' || udrtst == 'w')) {
        for (std::int64_t j = 0; j < n; ++j)
          single[static_cast<std::size_t>(j)] = direct.dbl ? static_cast<float>(direct.d[j]) : direct.r[j];
        range_test(i, sizes);
      }
      position += n;
      continue;
    }
    if (vz::is_error(errmes)) break;
    for (i32 c = 1; c <= nmstsl; ++c) {
      ha_arrays target;
      target.use_double = true;
      target.sizedoublearray = static_cast<std::int64_t>(values.size());
      target.doublearr = values.data();
      target.doublearrstpos = (c - 1) * n + 1;
      vz::ftext<70> lname;
      grdvc(units[static_cast<std::size_t>(c - 1)], header, target, sizes, false, lname, errmes);
    }
    if (vz::is_error(errmes)) break;
    if (nmstsl >= 2) {
      // The extrapolated value of component j, its result code r and figures f (three calculations)
      // and what they add to the summary and the accuracy state.
      auto tally = [&](std::int64_t j, i32 r, i32 f) {
        const std::string_view code = extrapolation_codes::code[static_cast<std::size_t>(r - 1)];
        if (kvdebg::debg(84) != 0)
          vz_output::vz_to_out('t', 0, " Component number ", std::to_string(j), ": ", std::to_string(f),
                               " figures agree, code ", code, ".");
        ++sum[static_cast<std::size_t>(r - 1)];
        minf[static_cast<std::size_t>(r - 1)] = std::min(minf[static_cast<std::size_t>(r - 1)], f);
        if (f >= 0) ++dnpfig[static_cast<std::size_t>(f)];
        if (extrapolation_verdicts::untrusted(f)) extrapolation_verdicts::data().note({i, j}, {ksint, r, f});
        if (keep_state) {
          if (position + j > dxinc5::datnfga.size()) {
            termination::stop("KVEXTDAT", "E-DATNFGA too small", prog, errmes);
            return false;
          }
          update_state(dxinc5::datnfga(position + j), ksint, redo, r, f, machf);
        }
        return true;
      };
      struct worked {
        double x;
        i32 r, f;
      };
      worked run[multistep::unchecked_run::length];
      const std::int64_t length = multistep::unchecked_run::length;
      for (std::int64_t j0 = 1; j0 <= n; j0 += length) {
        const std::int64_t j1 = std::min(n, j0 + length - 1);
        if (multistep::unchecked_run::may_start()) {
          bool whole_run = true;
          for (std::int64_t j = j0; j <= j1 && whole_run; ++j) {
            const double s1 = values[static_cast<std::size_t>(j - 1)], s2 = values[static_cast<std::size_t>(n + j - 1)];
            const double s3 = three ? values[static_cast<std::size_t>(2 * n + j - 1)] : 0.0;
            worked& w = run[j - j0];
            i32 code = 0, nfig = 0, lf = 0;
            whole_run = kvrex1_unchecked(weights, s1, s2, s3, w.x, code, nfig, errmes);
            w.r = code;
            w.f = nfig;
            if (whole_run && three && !same_figures)
              whole_run = kvtds_unchecked(weights.codes, static_cast<float>(s1), static_cast<float>(s2),
                                          static_cast<float>(s3), machf, dxinc1::reqf, w.r, w.f, ' ', lf, errmes);
          }
          if (multistep::unchecked_run::kept() && whole_run) {
            for (std::int64_t j = j0; j <= j1; ++j) {
              const worked& w = run[j - j0];
              values[static_cast<std::size_t>(j - 1)] = w.x;
              if (three && !tally(j, w.r, w.f)) return;
            }
            // What the checks of the run's components would have left behind: no problem flag.
            m_ieee::testflag();
            continue;
          }
          // A flag raised or a component left to kvtds: the run is done again with the checks.
        }
        for (std::int64_t j = j0; j <= j1; ++j) {
          const double s1 = values[static_cast<std::size_t>(j - 1)], s2 = values[static_cast<std::size_t>(n + j - 1)];
          const double s3 = three ? values[static_cast<std::size_t>(2 * n + j - 1)] : 0.0;
          double x = 0.0;
          kvrex1(nmstsl, steps, s1, s2, s3, x, errmes);
          values[static_cast<std::size_t>(j - 1)] = x;
          i32 r = 0, f = 0;
          if (three) {
            i32 lf = 0;
            kvtds(3, 3, steps, static_cast<float>(s1), static_cast<float>(s2), static_cast<float>(s3),
                  dxinc1::method.view(), machf, dxinc1::reqf, r, f, ' ', lf, errmes);
            if (!tally(j, r, f)) return;
          }
          bool fatal = false;
          vzapsc(false, i, static_cast<i32>(j), "while extrapolating to find updated values,", " ", k::mmncs, k::numcs,
                 vz::text_array(k::csnam), all(k::csnind), dxinc1::dcsstn, all(k::csstn), k::mmnst,
                 vz::text_array(k::stelst), all(k::ssz), all(k::stadd), dxinc3::mmel, vz::text_array(dxinc3::stel), {},
                 ",", true, fatal, errmes);
          if (fatal && kvdebg::debg(44) != 0) {
            const auto real = [](double v) { return std::string(vz::trim_right(m_str::str_from_re8(v).view())); };
            vz_output::vz_to_out('t', 0, "\\\\n ** Arith prob with comp ", std::to_string(j), " of Coefficient \"",
                                 vz::trim_right(k::csnam(i).view()), "\"");
            vz_output::vz_to_out('t', 0, "NMSTSL=3. First 2 results are ", real(s1), " and ", real(s2), ".");
            vz_output::vz_to_out('t', 0, "Third result is ", real(s3), ", extrapolated result is ", real(x), ".");
            vz_output::vz_to_out('t', 0, std::to_string(f), " figures agree, code ",
                                 r >= 1 ? extrapolation_codes::code[static_cast<std::size_t>(r - 1)] : "   ", ".");
          }
        }
      }
    }
    position += n;
    kvvtcuv("uc", i, true, static_cast<std::int64_t>(single.size()), single.data(), 1,
            static_cast<std::int64_t>(values.size()), values.data(), 1, errmes);
    kvwcuvv("uc", i, "har", uc8, header,
            "Updated " + std::string(vz::trim_right(k::csnam(i).view())) + " end subint " + std::to_string(ksint),
            false, true, errmes);
    if (k::csvrp(i) != 0 && (udrtst == 'e' || udrtst == 'b' || udrtst == 'w')) {
      for (std::int64_t j = 0; j < n; ++j)
        single[static_cast<std::size_t>(j)] = static_cast<float>(values[static_cast<std::size_t>(j)]);
      range_test(i, sizes);
    }
  }
  const char* fate = kvdebg::debg(6) != 0 ? "keep" : "delete";
  for (i32& unit : units) {
    clseq(unit, fate, errmes);
    vzunit("end", unit, errmes);
  }
  clnwhf(uc8, fate, errmes);
  vzunit("end", uc8, errmes);
  if (vz::is_error(errmes)) return;
  if (keep_state && three) extrapolated_data::last_coded_subinterval = ksint;
  if (three) {
    vz_output::vz_to_out('t', 0, "\\\\n NEXT SUMMARY IS FOR ALL UPDATED DATA\\\\n");
    std::array<std::string_view, 18> codes{};
    kvwexs('t', 0, machf, false, true, mmres, sum, minf, codes, mmfig, dnpfig, false, dnpfig, ksint == 1, "od", errmes);
  }
  vzaprw("while updating coefficients in subroutine KVEXTDAT", " ", errmes);
}
