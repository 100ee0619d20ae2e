#include "simulation/domain_checks.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "closure/component_names.hpp"
#include "command/domain_marker.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "core/os_seam.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "lu/extrapolation_codes.hpp"
#include "lu/extrapolation_verdicts.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"
#include "simulation/multistep_support.hpp"

namespace domain_checks {

namespace {

using i32 = std::int32_t;
namespace k = kxkvcom1;

constexpr std::size_t lines_in_full = 200;

std::int64_t changed = 0;       // levels components that changed sign
std::set<std::int32_t> moved;   // components the movement check found a convergence problem with
std::string first_name;         // the first component that changed sign
double first_before = 0.0, first_after = 0.0;

// What the end of the run found of the extrapolation's convergence.
struct unconverged {
  std::int64_t components = 0;   // results: the movement check's and those without a trusted figure
  std::int64_t data_values = 0;  // updated data values without a trusted figure
  std::string first_component, first_data_value;
};
unconverged not_converged;

bool reported(i32 v) {
  const std::string_view st = k::vcstat(v).view();
  return st == "c" || st == "b";
}

std::string component_name(i32 b, i32 j, vz::errmes_t& errmes) {
  vz::ftext<128> name;
  i32 len = 0;
  kvcvac("vb", b, true, j, {}, ",", false, name, len, errmes);
  return std::string(name.view().substr(0, static_cast<std::size_t>(std::clamp(len, 0, 128))));
}

std::string real(double v) { return multistep::real_text(v); }

// The reported variable b (0 when none) and its component j of result component k (from 1, over
// the reported variables' components in order).
std::pair<i32, i32> owner(i32 k) {
  i32 first = 0;
  for (i32 b = 1; b <= dxinc1::numbvc; ++b) {
    if (k <= first + dxinc1::bvcncp(b)) return {b, k - first};
    first += dxinc1::bvcncp(b);
  }
  return {0, 0};
}

std::string result_name(i32 k, vz::errmes_t& errmes) {
  const auto [b, j] = owner(k);
  if (b == 0) {
    termination::stop("KVDOMN", "E-I,BVC problem", termination::prog_err_id, errmes);
    return {};
  }
  return component_name(b, j, errmes);
}

std::string data_value_name(i32 coefficient, std::int64_t j, vz::errmes_t& errmes) {
  vz::ftext<128> name;
  i32 len = 0;
  kvcvac("cs", coefficient, true, static_cast<i32>(std::min<std::int64_t>(j, 1 << 30)), {}, ",", false, name, len,
         errmes);
  return std::string(name.view().substr(0, static_cast<std::size_t>(std::clamp(len, 0, 128))));
}

// What the extrapolation said of a result it judged accurate to no figure, for the LOG.
std::string verdict_text(const extrapolation_verdicts::verdict& v) {
  std::string where(vz::trim_right(extrapolation_codes::code[static_cast<std::size_t>(std::clamp(v.code, 1, 18) - 1)]));
  if (kvrun1::nsint > 1) where += ", subinterval " + std::to_string(v.subinterval);
  return "judged accurate to 0 figures (" + where + ")";
}

// The results and updated data values that the extrapolation judged accurate to no figure, and
// the components of the movement check: a warning line for each of the first in full, and one
// "domain" warning for each.
void check_convergence(vz::errmes_t& errmes) {
  const auto results = extrapolation_verdicts::results().all();
  const auto data = extrapolation_verdicts::data().all();
  std::set<i32> components = moved;
  for (const auto& [k, v] : results) components.insert(k);
  not_converged = {};
  not_converged.components = static_cast<std::int64_t>(components.size());
  not_converged.data_values = static_cast<std::int64_t>(data.size());
  if (!components.empty()) {
    not_converged.first_component = result_name(*components.begin(), errmes);
    if (vz::is_error(errmes)) return;
  }
  if (!data.empty()) {
    not_converged.first_data_value = data_value_name(data.begin()->first.first, data.begin()->first.second, errmes);
    if (vz::is_error(errmes)) return;
  }
  if (results.empty() && data.empty()) {
    if (!moved.empty()) termination::vzwrn("in", static_cast<i32>(std::min<std::size_t>(moved.size(), 1 << 30)), "domain");
    return;
  }
  vz_output::vz_to_out('t', 0, "\\\\n %%WARNING. The extrapolation did not converge: results judged accurate to",
                       "\\\\n  0 figures are outside the model's domain.");
  std::size_t lines = 0;
  for (const auto& [k, v] : results) {
    if (++lines > lines_in_full) break;
    const std::string name = result_name(k, errmes);
    if (vz::is_error(errmes)) return;
    const bool percent = dxinc1::bvctp(owner(k).first).at(1) == 'p';
    vz_output::vz_to_out('t', 0, " %%WARNING. The extrapolation did not converge for ", name, ": ",
                         percent ? "its levels value is " : "", verdict_text(v), ".");
  }
  for (const auto& [key, v] : data) {
    if (++lines > lines_in_full) break;
    const std::string name = data_value_name(key.first, key.second, errmes);
    if (vz::is_error(errmes)) return;
    vz_output::vz_to_out('t', 0, " %%WARNING. The extrapolation did not converge for the updated value of ", name,
                         ": ", verdict_text(v), ".");
  }
  const std::size_t all = results.size() + data.size();
  if (all > lines_in_full)
    vz_output::vz_to_out('t', 0, "  (", std::to_string(all - lines_in_full), " more results did not converge.)");
  const std::size_t count = components.size() + data.size();
  termination::vzwrn("in", static_cast<i32>(std::min<std::size_t>(count, 1 << 30)), "domain");
}

// "N things (first and others)".
std::string counted(std::int64_t n, const std::string& one, const std::string& first) {
  std::string text = std::to_string(n) + " " + one + (n == 1 ? "" : "s");
  if (!first.empty()) text += " (" + first + (n == 1 ? ")" : " and others)");
  return text;
}

}  // namespace

void check_levels(vz::fview<const float> prelev, vz::fview<const float> pstlev, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDOMN");
  i32 lev = 0, b = 0;
  for (i32 v = 1; v <= k::numvc; ++v) {
    if (!reported(v)) continue;
    ++b;
    const i32 n = k::ncp(v);
    if (k::vclev(v) == 0) continue;
    // Each component whose level is above zero before the simulation: a percentage change cannot
    // take a level through zero, so that one that ends below zero has left the model's domain. A
    // component at or below zero before (a net quantity of the data, a level the data leave at zero)
    // is not asked to keep a sign, and the other components of its variable are still checked.
    for (i32 j = 1; j <= n; ++j) {
      const float after = pstlev(lev + j);
      if (!(prelev(lev + j) > 0.0F) || !(after < 0.0F)) continue;
      ++changed;
      if (changed == 1 || static_cast<std::size_t>(changed) <= lines_in_full) {
        const std::string name = component_name(b, j, errmes);
        if (vz::is_error(errmes)) return;
        if (changed == 1) {
          vz_output::vz_to_out('t', 0, "\\\\n %%WARNING. Levels values of the simulation changed sign: the results",
                               "\\\\n  are outside the model's domain.");
          first_name = name;
          first_before = prelev(lev + j);
          first_after = after;
        }
        vz_output::vz_to_out('t', 0, " %%WARNING. The levels value of ", name, " changed sign: from ",
                             real(prelev(lev + j)), " to ", real(after), ".");
      }
    }
    lev += n;
  }
  if (static_cast<std::size_t>(changed) > lines_in_full)
    vz_output::vz_to_out('t', 0, "  (", std::to_string(static_cast<std::size_t>(changed) - lines_in_full),
                         " more levels values changed sign.)");
  if (changed > 0) termination::vzwrn("in", static_cast<i32>(std::min<std::int64_t>(changed, 1 << 30)), "domain");
}

void note_movement(std::int32_t component) { moved.insert(component); }

bool outside() {
  return changed > 0 || !moved.empty() || !extrapolation_verdicts::results().empty() ||
         !extrapolation_verdicts::data().empty() || !domain_marker::marked_files_read().empty();
}

void finish(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDOMF");
  if (!outside()) return;
  check_convergence(errmes);
  if (vz::is_error(errmes)) return;
  std::vector<std::string> why;
  if (changed > 0)
    why.push_back(std::to_string(changed) + " levels value" + (changed == 1 ? "" : "s") + " changed sign (" +
                  first_name + " from " + real(first_before) + " to " + real(first_after) +
                  (changed == 1 ? ")" : " and others)"));
  if (not_converged.components > 0 || not_converged.data_values > 0) {
    std::string what;
    if (not_converged.components > 0)
      what = counted(not_converged.components, "component", not_converged.first_component);
    if (not_converged.data_values > 0)
      what += (what.empty() ? "" : " and ") +
              counted(not_converged.data_values, "updated data value", not_converged.first_data_value);
    why.push_back("the extrapolation did not converge for " + what);
  }
  const std::vector<std::string>& marked = domain_marker::marked_files_read();
  if (!marked.empty()) {
    std::string names;
    for (std::size_t i = 0; i < marked.size(); ++i) names += (i == 0 ? "'" : ", '") + marked[i] + "'";
    why.push_back("the run started from data that a run outside the domain wrote (" + names + ")");
  }
  std::string reasons;
  for (std::size_t i = 0; i < why.size(); ++i) reasons += (i == 0 ? "" : "; ") + why[i];

  vz_output::vz_to_out('t', 0, "\\\\n %%WARNING. The results of this simulation are outside the model's domain: ",
                       reasons, ".");

  // The mark in the updated Header Array data files.
  std::vector<vz::ftext<80>> lines;
  auto add = [&](std::string text) {
    while (!text.empty()) {
      const std::size_t cut = text.size() <= 80 ? text.size() : text.rfind(' ', 80);
      const std::size_t at = (cut == std::string::npos || cut == 0) ? std::min<std::size_t>(80, text.size()) : cut;
      lines.emplace_back(text.substr(0, at));
      text.erase(0, at);
      while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    }
  };
  add("Written by a run whose results are outside the model's domain:");
  for (const std::string& w : why) add(w + ".");
  add("These values are no benchmark of the model; do not start a simulation from them.");
  i32 unit = 0;
  vzunit("new", unit, errmes);
  if (vz::is_error(errmes)) return;
  bool any_marked = false;
  for (i32 l = 1; l <= k::numfl; ++l) {
    if (!(k::fltyp(l) == "old" || k::fltyp(l) == "wuv") || !k::flsm(l) || k::fludst(l) != "y") continue;
    if (k::flfm(l) != "h" || k::afs(l, 2) != "k" || k::afn(l, 2).blank()) continue;
    bool ok = false;
    opflpn(unit, k::afn(l, 2).trimmed(), "WRO", "header", ok, errmes);
    if (!ok || vz::is_error(errmes)) return;
    bool endok = false;
    endseq(unit, "header", endok, errmes);
    if (!endok) return termination::stop("KVDOMF", "E-ENDSEQ failed", termination::prog_err_id, errmes);
    putcv(unit, domain_marker::header, vz::text_array(lines), static_cast<i32>(lines.size()), 1,
          static_cast<i32>(lines.size()), 80, domain_marker::long_name, errmes);
    clnwhf(unit, "keep", errmes);
    if (vz::is_error(errmes)) return;
    vz_output::vz_to_out('t', 0, "  (The updated data file '", k::afn(l, 2).trimmed(), "' carries header '",
                         domain_marker::header, "', which says so to a run that reads it.)");
    any_marked = true;
  }
  vzunit("end", unit, errmes);
  if (!any_marked) vz_output::vz_to_out('t', 0, "  (No updated Header Array data file was written.)");

  // One line on the standard error stream, whatever the terminal shows.
  char logch = 'n';
  i32 logun = 0;
  vz::errmes_t e;
  vzlog(logch, logun, e);
  std::string log_name;
  if (logch == 'l' || logch == 'b') {
    vz::io::inquiry q;
    if (vz::io::inquire_unit(logun, q) == 0) log_name = q.name;
  }
  vz::os::write_error("Warning: the results are outside the model's domain: " + reasons +
                      (log_name.empty() ? std::string(".") : " - see the LOG file '" + log_name + "'.") + "\n");
  errmes = "W-Results outside the model's domain";
}

void reset() {
  changed = 0;
  moved.clear();
  not_converged = {};
  first_name.clear();
  first_before = first_after = 0.0;
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace domain_checks
