#include "closure/complementarity_settings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "command/cmf_numbers.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/kxkvcom1.hpp"

namespace dxcomp {
std::string_view name_of(std::int32_t k) {
  return vz::trim_right(cpchar(k).view().substr(cpnmst - 1, llcpnm));
}
}  // namespace dxcomp

namespace {

using vz_output::say;

std::string quoted(std::string_view s) { return "\"" + std::string(vz::trim_right(s)) + "\""; }

// A word of a statement and where it starts in the store.
struct word_at {
  std::string text;
  std::int32_t next = 0;
  std::int32_t store_position = 0;
};

word_at word_of(std::int32_t cmdnum, std::int32_t from, std::int32_t skip, vz::errmes_t& errmes) {
  vz::ftext<512> w;
  word_at r;
  cmgnwc(cmdnum, from, skip, w, r.next, errmes);
  r.text = std::string(vz::trim_right(w.view()));
  r.store_position = std::abs(vzcm::cmst(cmdnum)) + (r.next - static_cast<std::int32_t>(r.text.size())) - 1;
  return r;
}

void refuse(std::int32_t cmdnum, std::int32_t store_position, const std::string& line, std::string_view message,
            vz::errmes_t& errmes) {
  vz::errmes_t own;
  cmsep("sm", cmdnum, store_position, own);
  say(line);
  termination::stop("KVCPBT", message, termination::user_err_id, errmes);
}

}  // namespace

namespace kvprog {

void kvcpbt(bool iscmdf, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPBT");
  using namespace dxcomp;
  // What the run cannot record is refused before anything else is done.
  if (numcp > max_complementarities) {
    say("\\\\n %% This model has " + std::to_string(numcp) + " complementarities; a run takes at most " +
        std::to_string(max_complementarities) + ".");
    termination::stop("KVCPBT", "E-Too many complementarities", termination::user_err_id, errmes);
    return;
  }
  for (std::int32_t k = 1; k <= numcp; ++k) {
    const std::int32_t cs = cpint(cpvcsn, k);
    const std::int32_t narg = cs >= 1 && cs <= kxkvcom1::numcs ? kxkvcom1::csnind(cs) : 0;
    if (narg <= max_arguments) continue;
    say("\\\\n %% Complementarity " + quoted(name_of(k)) + " has " + std::to_string(narg) +
        " arguments; a complementarity may have at most " + std::to_string(max_arguments) + ".");
    termination::stop("KVCPBT", "E-Complementarity has too many arguments", termination::user_err_id, errmes);
    return;
  }

  if (!iscmdf) {
    for (std::int32_t k = 1; k <= numcp; ++k) cpeactol(k) = cpbactol(k) = default_tolerance;
    return;
  }
  // Position 0: the defaults for all complementarities; position k: complementarity k. Characters:
  // an expression tolerance was set, a variable tolerance, both at once.
  std::vector<std::array<char, 3>> tolset(static_cast<std::size_t>(numcp) + 1, {'n', 'n', 'n'});
  float default_expression = default_tolerance, default_variable = default_tolerance, default_both = default_tolerance;
  bool have_expression = false, have_variable = false, have_both = false;
  struct kind_of {
    const char* keyword;
    const char* word;  // in the conflict line
    int slot;          // 0 expression, 1 variable, 2 both
  };
  constexpr kind_of kinds[] = {{"complementarity tolerance =", "tolerance", 2},
                               {"complementarity expression_tolerance =", "expression_tolerance", 0},
                               {"complementarity variable_tolerance =", "variable_tolerance", 1}};
  while (true) {
    std::int32_t cmdnum = 0;
    const kind_of* kind = nullptr;
    for (const kind_of& k : kinds) {
      cmgnck(k.keyword, cmdnum, errmes);
      if (vz::is_error(errmes)) return;
      if (cmdnum != 0) {
        kind = &k;
        break;
      }
    }
    if (kind == nullptr) break;
    const word_at value_word = word_of(cmdnum, 1, 3, errmes);
    if (vz::is_error(errmes)) return;
    float value = 0.0F;
    const bool ok = cmf_numbers::read_real(cmdnum, value_word.store_position, value_word.text, value, errmes);
    if (vz::is_error(errmes)) return;
    if (!ok) {
      refuse(cmdnum, value_word.store_position, " Expected real value for complementarity tolerance",
             "E-real value complementarity tolerance not valid", errmes);
      return;
    }
    const word_at target_word = word_of(cmdnum, value_word.next, 0, errmes);
    if (vz::is_error(errmes)) return;
    std::int32_t target = 0;
    if (target_word.text != ";") {
      for (std::int32_t k = 1; k <= numcp && target == 0; ++k)
        if (vz::equal_ignoring_case(name_of(k), target_word.text)) target = k;
      if (target == 0) {
        refuse(cmdnum, target_word.store_position,
               " Complementarity name " + quoted(target_word.text) + " not in model",
               "E-Complementarity name not found", errmes);
        return;
      }
    }
    std::array<char, 3>& mark = tolset[static_cast<std::size_t>(target)];
    const bool conflict = kind->slot == 2 ? (mark[0] != 'n' || mark[1] != 'n' || mark[2] != 'n')
                                          : (mark[static_cast<std::size_t>(kind->slot)] != 'n' || mark[2] != 'n');
    if (conflict) {
      std::string what = kind->word;
      if (target != 0) what += " for complementarity " + std::string(name_of(target));
      if (what.size() > 50) what.resize(50);
      refuse(cmdnum, std::abs(vzcm::cmst(cmdnum)), " Complementarity " + std::string(vz::trim_right(what)) +
                                                        " has already been set.",
             "E-conflict in setting complementarity tolerance", errmes);
      return;
    }
    if (kind->slot == 2)
      mark = {'y', 'y', 'y'};
    else
      mark[static_cast<std::size_t>(kind->slot)] = 'y';
    const bool expression = kind->slot != 1, variable = kind->slot != 0;
    if (target != 0) {
      if (expression) cpeactol(target) = value;
      if (variable) cpbactol(target) = value;
    } else if (kind->slot == 2) {
      default_both = value;
      have_both = true;
    } else if (kind->slot == 0) {
      default_expression = value;
      have_expression = true;
    } else {
      default_variable = value;
      have_variable = true;
    }
  }
  const float expression = have_expression ? default_expression : have_both ? default_both : default_tolerance;
  const float variable = have_variable ? default_variable : have_both ? default_both : default_tolerance;
  for (std::int32_t k = 1; k <= numcp; ++k) {
    const std::array<char, 3>& mark = tolset[static_cast<std::size_t>(k)];
    if (mark[0] == 'n' && mark[2] == 'n') cpeactol(k) = expression;
    if (mark[1] == 'n' && mark[2] == 'n') cpbactol(k) = variable;
  }
}

}  // namespace kvprog

void kvcpbc(std::int32_t numvc, const vz::text_array& vcnam, const vz::text_array& vcstat, std::int32_t numcvc,
            const vz::text_array& cvcnam, std::span<const std::int32_t> cvcncp, std::span<std::int32_t> excmp,
            std::span<std::int32_t> endcmp, std::int32_t dsset, std::int32_t sksset, std::span<char> subset,
            bool iscmdf, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPBC");
  const char* me = "KVCPBC";
  using namespace dxcomp;
  if (numcp > 0 && !iscmdf) {
    say("\\\\n %% A Command file must be used when there are\\\\n  Complementarity statements in the model.\\\\n");
    termination::stop(me, "E-Command file must be used", termination::user_err_id, errmes);
    return;
  }
  std::int64_t ncol = 0;
  for (std::int32_t i = 1; i <= numcvc; ++i) ncol += cvcncp[static_cast<std::size_t>(i - 1)];
  if (dsset < sksset + ncol || static_cast<std::int64_t>(subset.size()) < sksset + ncol) {
    termination::stop(me, "E-DSSET not large enough", termination::prog_err_id, errmes);
    return;
  }
  std::fill_n(subset.begin() + sksset, ncol, 'u');
  for (std::int32_t i = 1; i <= numcvc; ++i) {
    excmp[static_cast<std::size_t>(i - 1)] = 0;
    endcmp[static_cast<std::size_t>(i - 1)] = 0;
  }
  if (numcp <= 0) return;

  // Sets every component of the condensed variable of this name; false after a stop.
  auto set_variable = [&](std::string_view name, bool exogenous) {
    bool found = false;
    std::int32_t at = 0;
    gicfd(name, numcvc, cvcnam, 1, numcvc, found, at, errmes);
    if (!found) {
      termination::stop(me, "E-Comp variable not found in condensed", termination::prog_err_id, errmes);
      return false;
    }
    const auto i = static_cast<std::size_t>(at - 1);
    std::int64_t first = sksset;
    for (std::size_t j = 0; j < i; ++j) first += cvcncp[j];
    excmp[i] = exogenous ? cvcncp[i] : 0;
    endcmp[i] = exogenous ? 0 : cvcncp[i];
    std::fill_n(subset.begin() + first, cvcncp[i], exogenous ? 'x' : 'n');
    say(" (All components of complementarity variable " + quoted(name) + "\\\\n  automatically set " +
        (exogenous ? "exogenous" : "endogenous") + ".)");
    return true;
  };
  if (!set_variable("$del_Comp", true)) return;
  for (std::int32_t k = 1; k <= numcp; ++k) {
    const std::array<std::pair<std::int32_t, bool>, 4> introduced{
        {{cpint(cpdmvn, k), true}, {cpint(cpelvn, k), false}, {cpint(cpldvn, k), false}, {cpint(cpudvn, k), false}}};
    for (std::size_t j = 0; j < introduced.size(); ++j) {
      const std::int32_t v = introduced[j].first;
      if (j >= 2 && v == 0) continue;
      if (v < 1 || v > numvc) {
        termination::stop(me, "E-Comp variable not found in condensed", termination::prog_err_id, errmes);
        return;
      }
      const std::string name(vz::trim_right(vcnam(v)));
      if (vz::trim_right(vcstat(v)) != "c") {
        say("%% System-initiated variables associated with\\\\n    complementarities must be left in the condensed "
            "system..  But variable " +
            quoted(name) + " is not in the condensed system.");
        termination::stop(me, "E-Complementarity variable condensed out", termination::user_err_id, errmes);
        return;
      }
      if (!set_variable(name, introduced[j].second)) return;
    }
  }
}
