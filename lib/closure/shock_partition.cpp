#include "closure/shock_partition.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "command/run_areas.hpp"
#include "closure/shock_statements.hpp"
#include "closure/shock_work_file.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"

namespace {

constexpr std::int32_t user = termination::user_err_id;
constexpr std::int32_t prog = termination::prog_err_id;

char type_of(const vz::text_array& cvctp, std::int32_t k) { return cvctp(k).empty() ? ' ' : cvctp(k)[0]; }

std::string real(float v) { return std::string(m_str::str_from_re(v).view()); }
std::string num(std::int64_t v) { return std::to_string(v); }
std::string name_of(const vz::text_array& cvcnam, std::int32_t k) {
  return std::string(vz::trim_right(cvcnam(k)));
}

bool is_gragg() { return vz::text_equal(cpch1::meth0.view(), "gragg"); }

// A levels value of exactly zero before pass j of a percentage-change shock v of at most -100.
void check_exact_zero(float v, std::int32_t nsint, std::int32_t nmstsl, std::span<const std::int32_t> mstsl,
                      const std::string& name, vz::errmes_t& errmes) {
  const double w = v;
  for (std::int32_t i = 1; i <= nsint; ++i) {
    for (std::int32_t f = 1; f <= nmstsl; ++f) {
      const std::int32_t n = mstsl[static_cast<std::size_t>(f)];
      const std::int32_t g = is_gragg() ? n + 1 : n;
      for (std::int32_t j = 2; j <= g; ++j) {
        const double big = static_cast<double>(std::int64_t{n} * 100 * nsint);
        const double jj = big + static_cast<double>((std::int64_t{i} - 1) * n + j - 1) * w;
        if (jj != 0.0) continue;
        place_at_shock_of(name, -99.9);
        const std::string head = "\\\\n %% The shock of " + real(v) + " per cent to one of the components of '" + name +
                                 "\\\\n  would result in that variable being exactly zero (in\\\\n  levels) ";
        if (nsint == 1) {
          vz_output::vz_to_out_1('t', 0, head + "after " + num(j - 1) + " passes of the " + num(g) +
                                             "-pass simulation.");
        } else {
          vz_output::vz_to_out_1('t', 0, head + "during subinterval number " + num(i) + ",");
          vz_output::vz_to_out_1('t', 0, "  after " + num(j - 1) + " passes of the " + num(g) + "-pass simulation.");
        }
        vz_output::vz_to_out_1('t', 0,
                               " This would make it impossible to assign a shock to this\\\\n  percentage-change "
                               "variable on pass number " + num(j) + ".");
        vz_output::vz_to_out_1('t', 0,
                               "\\\\n To rectify this, either change the number of passes\\\\n  in this simulation or "
                               "change the shock slightly.");
        if (is_gragg() && j == g) {
          vz_output::vz_to_out_1('t', 0,
                                 "\\\\n You may be able to apply this shock if you use the\\\\n  midpoint method "
                                 "rather than Gragg's method.");
          vzmanref::manreftt("vzd3.12.2", "[See section 12.2 of VZD-3.]", errmes);
        }
        return termination::stop("KVPSHK", "E-Will not be able to partition shock", user, errmes);
      }
    }
  }
}

// A percentage-change shock below -100 per cent asks for a negative levels value, which a
// percentage change cannot reach (its levels value would pass through zero): the run stops with a
// message that says so, under every method. One Johansen step would give results all the same,
// of the linearised model far outside where it describes anything.
void check_negative_level(float v, const std::string& name, vz::errmes_t& errmes) {
  if (!(v < -100.0F)) return;
  place_at_shock_of(name, -100.0);
  vz_output::vz_to_out_1('t', 0,
                         "\\\\n %% The shock of " + real(v) + " per cent to one of the components of '" + name +
                             "'\\\\n  would make the levels value of that variable negative: a percentage change "
                             "cannot\\\\n  be below -100 per cent (a shock of -100 per cent takes the levels value "
                             "to zero).");
  termination::stop("KVPSHK", "E-Shock would make a levels value negative", user, errmes);
}

// A levels value close to zero before the last Gragg step.
void check_gragg(float v, std::int32_t nsint, std::int32_t nmstsl, std::span<const std::int32_t> mstsl,
                 const std::string& name, vz::errmes_t& errmes) {
  const double w = v;
  for (std::int32_t f = 1; f <= nmstsl; ++f) {
    const std::int32_t n = mstsl[static_cast<std::size_t>(f)];
    const std::int64_t bign = std::int64_t{n} * nsint;
    const double ratio = (static_cast<double>(std::int64_t{n} * 100 * nsint) + static_cast<double>(bign) * w) /
                         (static_cast<double>(n) * static_cast<double>(std::int64_t{nsint} * 100));
    const auto ival = static_cast<float>(((1.0 / static_cast<double>(bign)) * 100.0) / ratio);
    if (!(std::fabs(ival) >= 200000.0F)) continue;
    place_at_shock_of(name, -99.9);
    vz_output::vz_to_out_1('t', 0,
                           "\\\\n %% The shock of " + real(v) + " per cent to one of the components of '" + name +
                               "\\\\n  would result in that variable being very close to zero\\\\n  (in levels) prior "
                               "to the last Gragg step in subinterval number " + num(nsint) + ".");
    vz_output::vz_to_out_1('t', 0,
                           " That would result in a very large shock of " + real(ival) +
                               " to\\\\n  that component on this last Gragg step.\\\\n As a consequence, numerical "
                               "results after that step\\\\n  would be completely unreliable.");
    vz_output::vz_to_out_1('t', 0,
                           "\\\\n Hence Gragg's method is not suitable for this simulation.\\\\n We STRONGLY recommend "
                           "that you change to the \\\\n  midpoint method [\"method = midpoint ;\"] or\\\\n  to Euler's "
                           "method [\"method = Euler ;\"].");
    vz_output::vz_to_out_1('t', 0,
                           " [If you want to insist on Gragg, you can put the statement   \"debug options = 223 ;\" "
                           "in your Command file\\\\n   but we STRONGLY recommend against doing that.]");
    if (kvdebg::debg(223) != 0) {
      termination::vzwrn("in", 1);
      errmes = "W-Gragg not suitable this shock";
      continue;
    }
    return termination::stop("KVPSHK", "E-Gragg not suitable this shock", user, errmes);
  }
}

void zero_in_auto(const char* routine, vz::errmes_t& errmes) {
  vz_output::vz_to_out_1('t', 0,
                         "\\\\n %% Error partitioning shock in automatic accuracy case.\\\\n Levels value is zero before "
                         "this substep.");
  termination::stop(routine, "E-Partition shock error", user, errmes);
}

}  // namespace

void kvcpsi(std::int32_t swkun, std::int32_t numcvc, std::span<const std::int32_t> shcomp, const vz::text_array& cvctp,
            std::int32_t mmshk, std::int32_t tshock, std::span<float> shock, double sidone, double silen,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPSI");
  vz::read_shock_values(swkun, "SHOC", mmshk, shock, errmes);
  std::int32_t pos = 0;
  for (std::int32_t k = 1; k <= numcvc; ++k) {
    const char tp = type_of(cvctp, k);
    if (tp != 'p' && tp != 'c' && tp != 'n')
      return termination::stop("KVCPSI", "E-Cannot shock this type of variable", user, errmes);
    for (std::int32_t j = 1; j <= shcomp[static_cast<std::size_t>(k - 1)]; ++j) {
      ++pos;
      if (pos > tshock) break;
      float& s = shock[static_cast<std::size_t>(pos - 1)];
      const double v = s;
      if (tp == 'p') {
        const double e = v * sidone + 100.0;
        if (e == 0.0) {
          vz_output::vz_to_out_1('t', 0,
                                 "\\\\n %% Error partitioning shock.\\\\n Levels value is zero before this subinterval.");
          return termination::stop("KVCPSI", "E-Partition shock error", user, errmes);
        }
        s = static_cast<float>(((v * silen) * 100.0) / e);
      } else if (tp == 'c') {
        s = static_cast<float>(v * silen);
      }
    }
  }
  tsteqi(pos, tshock, "E 1 150", errmes);
}

void kvpshk(std::int32_t kstep, std::int32_t kstepa, std::int32_t nstep, std::int32_t ksint, std::int32_t nsint,
            std::int32_t numcvc, std::span<const std::int32_t> shcmp, const vz::text_array& cvctp,
            std::int32_t mmshk, std::int32_t tshock, std::span<float> shock, std::int32_t nmstsl,
            std::span<const std::int32_t> mstsl, std::int32_t kmstsl, const vz::text_array& cvcnam, bool autacc,
            double sidone, double silen, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPSHK");
  (void)mmshk;
  const bool checks = ksint == 1 && kmstsl == 1 && kstepa == 1;
  const bool cpdoac = cplog1::cpdoac;
  const bool cpvrsl = cplog2::cpvrsl;
  const double cpslen = cpdbl2::cpslen;
  const double cpsdon = cpdbl2::cpsdon;
  const double ns = nstep;
  std::int32_t pos = 0;
  for (std::int32_t k = 1; k <= numcvc; ++k) {
    const char tp = type_of(cvctp, k);
    if (tp != 'p' && tp != 'c' && tp != 'n')
      return termination::stop("KVPSHK", "E-Cannot shock this type of variable", user, errmes);
    for (std::int32_t j = 1; j <= shcmp[static_cast<std::size_t>(k - 1)]; ++j) {
      ++pos;
      if (pos > tshock) break;
      float& s = shock[static_cast<std::size_t>(pos - 1)];
      const double v = s;
      if (tp == 'p') {
        if (checks) {
          check_negative_level(s, name_of(cvcnam, k), errmes);
          if (vz::is_error(errmes)) return;
          if (s <= -100.0F) check_exact_zero(s, nsint, nmstsl, mstsl, name_of(cvcnam, k), errmes);
          if (s >= -100.0F && s < -99.9F && is_gragg()) check_gragg(s, nsint, nmstsl, mstsl, name_of(cvcnam, k), errmes);
          if (vz::is_error(errmes)) return;
        }
        if (autacc && cpdoac) {
          const double c = (static_cast<double>(kstep - 1) * v) / ns + 100.0;
          if (c == 0.0) return zero_in_auto("KVPSHK", errmes);
          s = static_cast<float>(((v / ns) * 100.0) / c);
        } else if (autacc) {
          const double c = (static_cast<double>(kstep - 1) * (silen * v)) / ns + (sidone * v + 100.0);
          if (c == 0.0) return zero_in_auto("KVPSHK", errmes);
          s = static_cast<float>((((silen * v) / ns) * 100.0) / c);
        } else if (cpvrsl) {
          if (cpdoac) return termination::stop("KVPSHK", "E-CPVRSL and CPCASE not consistent", prog, errmes);
          const double d = (sidone * v + 100.0) + cpsdon * (silen * v);
          if (d == 0.0) return zero_in_auto("KVPSHK", errmes);
          s = static_cast<float>((((silen * v) * cpslen) * 100.0) / d);
        } else if (s > -100.0F && kvdebg::debg(43) != 0) {
          const float x = 1.0F / static_cast<float>(nstep * nsint);
          s = static_cast<float>((std::pow(v / 100.0 + 1.0, static_cast<double>(x)) - 1.0) * 100.0);
        } else if (cpdoac) {
          s = static_cast<float>((v * 100.0) / (static_cast<double>(kstep - 1) * v + ns * 100.0));
        } else {
          const std::int64_t kk = (std::int64_t{ksint} - 1) * nstep + kstep - 1;
          s = static_cast<float>((v * 100.0) /
                                 (static_cast<double>(kk) * v + static_cast<double>(std::int64_t{nstep} * 100 * nsint)));
        }
      } else if (tp == 'c') {
        if (autacc && cpdoac) {
          s = static_cast<float>(v / ns);
        } else if (autacc) {
          s = static_cast<float>((v * silen) / ns);
        } else if (cpvrsl) {
          if (cpdoac) return termination::stop("KVPSHK", "E-CPVRSL and CPCASE not consistent", prog, errmes);
          s = static_cast<float>((v * silen) * cpslen);
        } else if (cpdoac) {
          s = static_cast<float>(v / ns);
        } else {
          s = static_cast<float>(v / static_cast<double>(std::int64_t{nstep} * nsint));
        }
      }
    }
  }
  tsteqi(pos, tshock, "E 1 150", errmes);
}
