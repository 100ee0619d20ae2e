#include "lu/extrapolation_report.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "closure/component_names.hpp"
#include "core/arith_checks.hpp"
#include "core/fortran_format.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/convergence_summary.hpp"
#include "lu/extrapolation_codes.hpp"
#include "lu/extrapolation_verdicts.hpp"
#include "lu/support_errors.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using i32 = std::int32_t;

bool one_of(i32 v, std::initializer_list<i32> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// One record of the XAC file; a failed write stops the run.
void xac_line(i32 unit, const std::string& line, vz::errmes_t& errmes) {
  const i32 ios = vz::io::write_line(unit, line);
  if (ios != 0) {
    errmes = "E-Error writing the extrapolation accuracy file";
    termination::error_stop("KVEXSL", errmes.view(), termination::write_err_id, ios, unit);
  }
}

char digit(i32 n) { return static_cast<char>('0' + n); }
i32 value_of(char c) { return c - '0'; }

// A component is taken when the variable's count is all of its components, or when the next entry
// of the running list is this component (the entry is then consumed).
bool next_in_list(i32 c, i32 n, i32 count, i32& taken, i32& listpos, i32 total, vz::fview<const i32> list) {
  if (count == n) return true;
  if (count > 0 && taken < count && listpos < total && list(listpos + 1) == c) {
    ++taken;
    ++listpos;
    return true;
  }
  return false;
}

std::string real_g(float v) { return vz::fmt::edit_real(static_cast<double>(v), "1PG15.6E2"); }

}  // namespace

i32 combined_result(i32 a, i32 b) {
  const i32 lo = std::min(a, b), hi = std::max(a, b);
  if (lo == hi) return lo;
  if (one_of(lo, {3, 4}) && hi == 5) return 7;
  if (one_of(lo, {3, 4}) && hi == 6) return 8;
  if (lo >= 1 && lo <= 8 && one_of(hi, {9, 14, 15})) return 8;
  if (lo == 9 && hi == 10) return 9;
  if (one_of(lo, {9, 14}) && hi == 15) return 14;
  return hi;
}

void kvexsl(i32 slxun, bool slxop, i32 /*dmstsl*/, i32 nmstsl, std::span<const i32> mstsl, i32 /*mmncol*/,
            vz::fview<const float> mstsol, vz::fview<const float> extsol, std::span<const i32> slxcmp, i32 /*dslxlst*/,
            i32 tsxlst, vz::fview<const i32> slxlst, i32 /*mmlist*/, vz::fview<const i32> shlst, i32 tshlst,
            i32 /*swkun*/, i32 ksint, i32 nsint, i32 mmres, std::span<i32> vsum, i32 mmfig, std::span<i32> vnpfig,
            bool autacc, i32 /*dimmv*/, vz::fview<char> mvxtpc, i32 /*mmsbt*/, i32 nsubto, i32 ksubto, i32 /*dvnfga*/,
            vz::fview<vz::ftext<6>> vnfga, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVEXSL");
  if (mmres != 18 || mmfig != 20) return lu_support::error_exit("KVEXSL", "E-LMMRES,LMMFIG problem", termination::prog_err_id, errmes);
  const bool formaccsumstrings = ksubto == 1 || kvdebg::debg(164) != 0;
  const bool xac = slxop && formaccsumstrings;
  if (nmstsl == 2 && !xac) return;
  vzbnf1("machf", dxinc1::machf, errmes);
  const i32 machf = dxinc1::machf;
  dxinc1::reqf = std::clamp(dxinc1::reqf, 0, machf);
  const std::string_view method = vz::trim_right(dxinc1::method.view());
  if (ksint == 1) {
    const char* title = method == "gragg"   ? " Gragg's Method."
                        : method == "midpt" ? " Midpoint Method."
                        : method == "euler" ? " Euler's Method."
                                            : nullptr;
    if (title == nullptr) return lu_support::error_exit("KVEXSL", "E-Unexpected method", termination::prog_err_id, errmes);
    if (xac) xac_line(slxun, " " + std::string(title), errmes);
  }
  const bool three = nmstsl == 3;
  const char mode = xac ? 'b' : 't';
  const i32 unit = xac ? slxun : 0;
  std::array<i32, 18> sum{}, minf{};
  std::array<std::string_view, 18> code{};
  std::vector<i32> npfig(static_cast<std::size_t>(mmfig) + 1, 0), lnpfig = npfig;
  if (three && slxop)
    kvwexs(mode, unit, machf, ksint == 1 && formaccsumstrings, false, mmres, sum, minf, code, mmfig, npfig, false,
           lnpfig, false, "v", errmes);
  sum.fill(0);
  minf.fill(machf);
  if (mmfig < machf) return lu_support::error_exit("KVEXSL", "mmfig < machf", termination::user_err_id, errmes);
  if (xac) {
    xac_line(slxun, "", errmes);
    xac_line(slxun,
             nsint == 1 ? std::string("  ---> EXTRAPOLATION RESULTS.")
                        : "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number " + std::to_string(ksint) + ".",
             errmes);
    if (nsubto != 1) {
      xac_line(slxun, "", errmes);
      xac_line(slxun,
               ksubto == 1 ? std::string("        Cumulative results.")
                           : "        SUBTOTAL number " + std::to_string(ksubto - 1) + ".",
               errmes);
    }
    xac_line(slxun, "   ", errmes);
  }
  if (dxinc1::scshm) return lu_support::error_exit("KVEXSL", "E-SCSHM should not be true", termination::prog_err_id, errmes);

  // The cumulative results of this attempt at the subinterval replace those of an earlier attempt:
  // the accuracy codes of a subinterval done again start from those of the subinterval before.
  const bool again = three && ksubto == 1 && extrapolation_verdicts::results().begin(ksint);

  auto sol = [&](i32 k, i32 calc) { return mstsol(k, ksubto, calc); };
  const extrapolation_steps st(mstsl, method == "euler");
  struct pick {
    i32 c;
    bool retained;
  };
  std::vector<pick> picks;
  struct judged {
    float s[3];
    i32 r, f, lf;
  };
  constexpr auto run_length = static_cast<std::size_t>(vz::unchecked_run::length);
  judged run[run_length];
  i32 listpos = 0, shpos = 0, labpos = 0, kbase = 0, b = 0, kc = 0;
  const bool debg193 = kvdebg::debg(193) != 0;
  for (i32 v = 1; v <= kxkvcom1::numvc; ++v) {
    const vz::ftext<1> status = kxkvcom1::vcstat(v);
    if (!(status == "b" || status == "c")) continue;
    ++b;
    if (status == "c") ++kc;
    const i32 n = dxinc1::bvcncp(b);
    const i32 nx = slxcmp[static_cast<std::size_t>(b - 1)];
    const i32 nsh = debg193 && status == "c" ? dxinc1::shcomp(kc) : 0;
    const char vtp = dxinc1::bvctp(b).at(1);
    if (nx + nsh > 0) {
      if (xac) {
        vz::ftext<256> name;
        i32 lname = 0;
        kvcvac("va", v, true, 0, {}, ",", false, name, lname, errmes);
        i32 found = 0;
        for (i32 w = labpos + 1; w <= kxkvcom1::numvc && found == 0; ++w)
          if (kxkvcom1::vcnam(w).view() == dxinc1::bvcnam(b).view()) found = w;
        if (found == 0) return lu_support::error_exit("KVEXSL", "E-Problem finding label", termination::prog_err_id, errmes);
        labpos = found;
        std::string label(vz::trim_right(kxkvcom1::vclb(found).view()));
        if (label.empty()) label = " ";
        xac_line(slxun, "", errmes);
        xac_line(slxun, "  -->  Variable " + std::string(name.sub(1, static_cast<std::size_t>(std::max(lname, 1)))) +
                            " " + label,
                 errmes);
      }
      // The components reported, in order, and whether each is XAC-retained (else it is there as
      // a shocked one only).
      picks.clear();
      i32 takenx = 0, takensh = 0;
      for (i32 c = 1; c <= n; ++c) {
        const bool retained = next_in_list(c, n, nx, takenx, listpos, tsxlst, slxlst);
        const bool shocked = nsh > 0 && next_in_list(c, n, nsh, takensh, shpos, tshlst, shlst);
        if (retained || shocked) picks.push_back({c, retained});
      }
      for (std::size_t q0 = 0; q0 < picks.size(); q0 += run_length) {
        const std::size_t q1 = std::min(picks.size(), q0 + run_length);
        // The codes of a run of components without kvtds's look at the floating-point flags, judged
        // once for the run: when no flag was up before and none came up, and every component could
        // be judged so, they are kvtds's own; otherwise the run is judged by kvtds component by
        // component, which reports the first problem as it always does.
        const bool started = three && st.regular && vz::unchecked_run::may_start();
        bool whole_run = started;
        for (std::size_t q = q0; q < q1 && whole_run; ++q) {
          const i32 k = kbase + picks[q].c;
          judged& w = run[q - q0];
          w.s[0] = sol(k, 1);
          w.s[1] = sol(k, 2);
          w.s[2] = sol(k, 3);
          whole_run = kvtds_unchecked(st, w.s[0], w.s[1], w.s[2], machf, dxinc1::reqf, w.r, w.f, vtp, w.lf, errmes);
        }
        if (started && !vz::unchecked_run::kept()) whole_run = false;
        for (std::size_t q = q0; q < q1; ++q) {
          const i32 c = picks[q].c;
          const bool retained = picks[q].retained;
          const i32 k = kbase + c;
          if (three) {
            i32 r = 0, f = 0, lf = 0;
            float s3[3];
            if (whole_run) {
              const judged& w = run[q - q0];
              std::copy(std::begin(w.s), std::end(w.s), s3);
              r = w.r;
              f = w.f;
              lf = w.lf;
            } else {
              for (i32 c3 = 1; c3 <= 3; ++c3) s3[c3 - 1] = sol(k, c3);
              kvtds(3, 3, mstsl, s3[0], s3[1], s3[2], method, machf, dxinc1::reqf, r, f, vtp, lf, errmes);
            }
            if (retained) {
              ++sum[static_cast<std::size_t>(r - 1)];
              minf[static_cast<std::size_t>(r - 1)] = std::min(minf[static_cast<std::size_t>(r - 1)], f);
              if (f >= 0) ++npfig[static_cast<std::size_t>(f)];
              ++lnpfig[static_cast<std::size_t>(lf)];
              if (ksubto == 1 && extrapolation_verdicts::untrusted(lf))
                extrapolation_verdicts::results().note(k, {ksint, r, lf});
            }
            if (ksubto == 1) {
              if (r == 18 && f == 0 && (nsint > 1 || autacc)) mvxtpc(k) = 'b';
              if (retained && (autacc || nsint > 1)) {
                vz::ftext<6>& code6 = vnfga(k);
                if (ksint == 1) {
                  const char now[6] = {digit(machf), digit(f < 0 ? machf : f), digit(machf),
                                       digit(lf),    digit(r),                  digit(r)};
                  code6 = std::string_view(now, 6);
                } else {
                  const std::string_view stored = code6.view();
                  const char old[3] = {again ? stored[0] : stored[1], again ? stored[2] : stored[3],
                                       again ? stored[4] : stored[5]};
                  const char now[6] = {old[0],
                                       f >= 0 ? digit(std::min(value_of(old[0]), f)) : old[0],
                                       old[1],
                                       digit(std::min(value_of(old[1]), lf)),
                                       old[2],
                                       digit(combined_result(value_of(old[2]), r))};
                  code6 = std::string_view(now, 6);
                }
              }
            }
            if (xac) {
              vz::ftext<256> cname;
              i32 lc = 0;
              kvcvac("va", v, true, c, {}, ",", false, cname, lc, errmes);
              std::string lab(cname.sub(1, static_cast<std::size_t>(std::max(lc, 1))));
              if (lab.size() > 25) {
                xac_line(slxun, " " + lab, errmes);
                lab.clear();
              }
              lab.resize(25, ' ');
              std::string line = " " + lab;
              for (float s : {s3[0], s3[1], s3[2], extsol(k)}) line += " " + real_g(s);
              line += " " + std::string(extrapolation_codes::code[static_cast<std::size_t>(r - 1)]);
              if (r != 5 && r != 6) line += vz::fmt::edit_int(f, "I2");
              line.resize(132, ' ');
              if (vtp == 'p') {
                const std::string tag = " L" + std::to_string(lf);
                line.replace(96, tag.size(), tag);
              }
              xac_line(slxun, std::string(vz::trim_right(line)), errmes);
            }
          } else if (xac) {
            std::string line;
            for (float s : {sol(k, 1), sol(k, 2), extsol(k)}) line += " " + real_g(s);
            xac_line(slxun, line, errmes);
          }
        }
      }
    }
    kbase += n;
  }
  if (listpos != tsxlst) return lu_support::error_exit("KVEXSL", "tsxlst /= listus", termination::user_err_id, errmes);
  if (three && formaccsumstrings) {
    kvwexs(mode, unit, machf, false, true, mmres, sum, minf, code, mmfig, npfig, true, lnpfig,
           ksubto == 1 && ksint == 1 && nsint == 1, "v", errmes);
    vz_output::vz_to_out_1(mode, unit,
                           !slxop && !autacc ? "\\\\n (The summary above covers all endogenous variables.)\\\\n"
                                             : "\\\\n (The summary above covers the XAC-retained variables.)\\\\n");
  }
  if (three && ksubto == 1) {
    std::copy(sum.begin(), sum.end(), vsum.begin());
    for (i32 k = 0; k <= machf; ++k) vnpfig[static_cast<std::size_t>(k)] = lnpfig[static_cast<std::size_t>(k)];
  }
}
