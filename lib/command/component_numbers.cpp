#include "command/component_numbers.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/line_scan.hpp"
#include "command/cmf_reader.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/consistency_checks.hpp"
#include "core/conversions.hpp"
#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"

namespace arg_list_state {
namespace {
// clas: 1 expects "(", 2 an argument, 3 "," or ")", 4 ":".
std::int32_t clas_state = 1;
bool clas_after_colon = false;
// clcmp2: 1 expects a number, 2 a number M waits, 3 "M -" has been read.
std::int32_t cl2_state = 1;
std::int32_t cl2_m = 0;
bool cl2_comma_ok = false;
const bool registered = vz::state::register_reset(&reset);
}  // namespace
// The levels names of model_view.
std::vector<vz::ftext<12>> levels_names;

void reset() {
  clas_state = 1;
  clas_after_colon = false;
  cl2_state = 1;
  cl2_m = 0;
  cl2_comma_ok = false;
  levels_names.clear();
}
}  // namespace arg_list_state

namespace {

using namespace arg_list_state;

// Shows the line, a "?" under column col (earlier tabulation characters copied) and the message.
void show_error(std::string_view line, std::int32_t col, std::int32_t maxcol, const std::string& message,
                vz::errmes_t& errmes) {
  vz_output::vz_to_out_1('t', 0, vz::trim_right(line));
  if (col > 0) {
    tstlei(col, maxcol, "E 1 410", errmes);
    std::string marker;
    for (std::int32_t k = 1; k < col; ++k)
      marker.push_back(
          k <= static_cast<std::int32_t>(line.size()) && line[static_cast<std::size_t>(k - 1)] == '\t' ? '\t' : ' ');
    marker.push_back('?');
    vz_output::vz_to_out_1('t', 0, marker);
  }
  // The mark that the LOG tells the user to search for.
  vz_output::vz_to_out_1('t', 0, message.find("%%") == std::string::npos ? " %%" + message : message);
}

// The elements of a set, for a message that refuses an argument: as many as a screenful holds
// (about 20 lines), then how many more there are.
void say_elements(std::string_view set, std::int32_t size, std::int64_t base, const vz::text_array& stel) {
  constexpr std::size_t width = 76, screenful = 20 * width;
  if (size < 1 || base < 1 || base + size - 1 > static_cast<std::int64_t>(stel.size())) return;
  std::string all = "   The " + std::to_string(size) + " elements of '" + std::string(set) + "' are:";
  std::int32_t shown = 0;
  for (std::int32_t e = 1; e <= size; ++e) {
    const std::string name(vz::trim_right(stel(base + e - 1)));
    if (all.size() + name.size() + 1 > screenful) break;
    all += " " + name;
    ++shown;
  }
  all += shown < size ? " ... and " + std::to_string(size - shown) + " more." : ".";
  // Lines of at most the width, broken at blanks.
  while (!all.empty()) {
    std::size_t cut = all.size();
    if (cut > width) {
      cut = all.rfind(' ', width);
      if (cut == std::string::npos || cut < 4) cut = width;
    }
    vz_output::vz_to_out_1('t', 0, all.substr(0, cut));
    all = cut < all.size() ? "    " + all.substr(all.find_first_not_of(' ', cut)) : std::string();
  }
}

// The first set of the model that has an element of this name (ignoring case), "" when none has.
std::string set_of_element(std::string_view name) {
  namespace k = kxkvcom1;
  for (std::int32_t s = 1; s <= k::numst && s <= k::stadd.size() && s <= k::ssz.size(); ++s) {
    const std::int32_t base = k::stadd(s);
    for (std::int32_t e = 0; e < k::ssz(s); ++e) {
      if (base + e < 1 || base + e > dxinc3::stel.size()) break;
      if (vz::equal_ignoring_case(dxinc3::stel(base + e).trimmed(), name)) return std::string(k::stnam(s).trimmed());
    }
  }
  return {};
}

bool is_number(std::string_view w, std::int32_t& v) {
  if (w.empty() || w[0] < '0' || w[0] > '9') return false;
  bool isint = false;
  vz::errmes_t e;
  vzctip(w, isint, v, e);
  return isint;
}

}  // namespace

void clas(char action, std::string_view line, std::int32_t numst, const vz::text_array& stnam, bool argeok,
          std::int32_t mmarg, bool cfchk, std::int32_t& narg, std::span<std::int32_t> arg,
          std::span<vz::ftext<12>> arge, bool& syntok, bool& argok, bool& fndend, std::int32_t& endpos,
          vz::errmes_t& errmes) {
  VZ_ROUTINE("CLAS");
  if (action == 's' || action == 'w') {
    clas_state = 1;
    clas_after_colon = false;
    narg = 0;
    syntok = argok = true;
    fndend = false;
    for (std::int32_t k = 0; k < mmarg && k < static_cast<std::int32_t>(arge.size()); ++k) arge[k].clear();
  } else if (action != 'c') {
    errmes = "E-Unexpected ACTION";
    termination::error_stop("CLAS", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string_view spch = cfchk ? "(),:" : "(),";
  std::int32_t p = 1, last_start = 0;
  auto syntax = [&](std::int32_t col, const std::string& message) {
    show_error(line, col, 512, message, errmes);
    syntok = false;
  };
  auto argument = [&](std::int32_t col, const std::string& message) {
    show_error(line, col, 512, message, errmes);
    argok = false;
  };
  for (;;) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    vzgnw2(line, p, true, spch, found, ts, te, errmes);
    if (!found) break;
    p = te + 1;
    last_start = ts;
    const std::string_view w = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
    switch (clas_state) {
      case 1:
        if (w != "(") return syntax(ts, "Expecting '('.");
        clas_state = 2;
        break;
      case 2:
        if (w[0] == '"') {
          if (w.size() < 3 || w.back() != '"') {
            argok = false;
            return syntax(ts, "Element name must begin and end with \" and contain no spaces.");
          }
          if (!clas_after_colon) ++narg;
          const std::string_view name = w.substr(1, w.size() - 2);
          if (!argeok) {
            argument(ts, "Element names not allowed here");
          } else if (name.size() > 12) {
            argument(ts, "Element names are restricted to 12 characters.");
          } else if (narg > mmarg) {
            argument(ts, "Too many arguments. At most " + std::to_string(mmarg) + " are allowed.");
          } else {
            arg[static_cast<std::size_t>(narg - 1)] = 0;
            arge[static_cast<std::size_t>(narg - 1)] = name;
            clas_state = cfchk ? 4 : 3;
          }
          clas_after_colon = false;
        } else {
          const char c = w[0];
          if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return syntax(ts, "Expecting a set name");
          const bool colon = clas_after_colon;
          clas_after_colon = false;
          if (!colon) ++narg;
          clas_state = 3;
          bool fnd = false;
          std::int32_t pos = 0;
          if (numst > 0) gicfd(w, static_cast<std::int32_t>(stnam.size()), stnam, 1, numst, fnd, pos, errmes);
          if (!fnd) {
            // An element written without its quotes: said so, as for an argument that names a set.
            const std::string of = set_of_element(w);
            argument(ts, "Unknown set name '" + std::string(w) + "'." +
                             (of.empty() ? std::string()
                                         : "\\\\n   A word without quotes names a set: an element is written in double "
                                           "quotes, as in \"" + std::string(w) + "\" ('" + std::string(w) +
                                               "' is an element of '" + of + "')."));
          } else if (narg > mmarg) {
            argument(ts, "Too many arguments. At most " + std::to_string(mmarg) + " are allowed.");
          } else if (colon) {
            arg[static_cast<std::size_t>(narg - 1)] = -pos;
          } else {
            arg[static_cast<std::size_t>(narg - 1)] = pos;
            arge[static_cast<std::size_t>(narg - 1)].clear();
          }
        }
        break;
      case 3:
        if (w == ",") {
          clas_state = 2;
        } else if (w == ")") {
          fndend = true;
          endpos = ts;
          return;
        } else {
          return syntax(ts, "Expected ',' or ')'.");
        }
        break;
      default:  // 4
        if (w != ":") return syntax(ts, "Expected ':' and setname.");
        clas_state = 2;
        clas_after_colon = true;
        break;
    }
  }
  if (action == 'w') {
    if (clas_state == 2) {
      syntax(last_start, argeok ? "Expecting set/element followed by ')' to end arguments"
                                : "Expecting set followed by ')' to end arguments");
    } else if (clas_state == 3) {
      syntax(last_start, "Expecting ')' to end arguments");
    } else {
      // An incomplete list in the other states: the marker under the last word read.
      syntax(last_start, clas_state == 1 ? "Expecting '('." : "Expected ':' and setname.");
    }
  }
}

void cmgas(std::int32_t cmdnum, std::int32_t beginp, std::int32_t numst, const vz::text_array& stnam, bool argeok,
           std::int32_t mmarg, std::int32_t& nextp, std::int32_t& narg, std::span<std::int32_t> arg,
           std::span<vz::ftext<12>> arge, vz::errmes_t& errmes) {
  VZ_ROUTINE("CMGAS");
  std::string word(80, ' ');
  cmgnwc(cmdnum, beginp, 0, word, nextp, errmes);
  if (vz::is_error(errmes)) return;
  const std::size_t open = word.find('(');
  if (open == std::string::npos) {
    // The callers pass a word holding "(": one whose "(" lies past the characters read stands in
    // the user's statement, and is the user's error.
    std::string whole(vzcm::statement(cmdnum).size() + 1, ' ');
    std::int32_t after = 0;
    cmgnwc(cmdnum, beginp, 0, whole, after, errmes);
    if (vz::is_error(errmes)) return;
    if (whole.find('(') != std::string::npos) {
      const auto len = static_cast<std::int32_t>(vz::trim_right(std::string_view(whole)).size());
      cmsep("sy", cmdnum, std::abs(vzcm::cmst(cmdnum)) + after - len - 1, errmes);
      vz_output::vz_to_out_1('t', 0, " %% This word is too long: at most " + std::to_string(word.size()) +
                                         " characters are read, and its '(' lies beyond them.");
      errmes = "E-Error reading set arguments";
      termination::error_stop("CMGAS", errmes.view(), termination::user_err_id);
      return;
    }
    errmes = "E-no (";
    termination::error_stop("CMGAS", errmes.view(), termination::prog_err_id);
    return;
  }
  bool syntok = false, argok = false, fndend = false;
  std::int32_t endpos = 0;
  auto check = [&] {
    if (syntok && argok) return true;
    statement_was_place(cmdnum);
    errmes = "E-Error reading set arguments";
    termination::error_stop("CMGAS", errmes.view(), termination::user_err_id);
    return false;
  };
  clas('s', vz::trim_right(std::string_view(word).substr(open)), numst, stnam, argeok, mmarg, false, narg, arg, arge,
       syntok, argok, fndend, endpos, errmes);
  if (!check()) return;
  while (!fndend) {
    std::string next(256, ' ');
    cmgnwc(cmdnum, nextp, 0, next, nextp, errmes);
    if (vz::is_error(errmes)) return;
    clas('c', vz::trim_right(next), numst, stnam, argeok, mmarg, false, narg, arg, arge, syntok, argok, fndend, endpos,
         errmes);
    if (!check()) return;
  }
}

namespace {
template <std::size_t N>
vz::text_array texts(const vz::farray<vz::ftext<N>>& a, std::int64_t n) {
  const std::int64_t m = std::clamp<std::int64_t>(n, 0, a.size());
  return vz::text_array(m == 0 ? nullptr : a.data()->data(), N, m);
}
}  // namespace

model_tables_view model_view() {
  namespace k = kxkvcom1;
  auto ints = [](const vz::farray<std::int32_t>& a, std::int64_t n) {
    return std::span<const std::int32_t>(a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size())));
  };
  model_tables_view v;
  v.stnam = texts(k::stnam, k::numst);
  v.ssz = ints(k::ssz, k::numst);
  v.elad = ints(k::stadd, k::numst);
  v.stel = texts(dxinc3::stel, dxinc3::mmel);
  v.vcnam = texts(k::vcnam, k::numvc);
  // The levels names, made afresh from the variables' levels coefficients.
  auto& levels = arg_list_state::levels_names;
  levels.assign(static_cast<std::size_t>(std::max(k::numvc, 0)), vz::ftext<12>());
  for (std::int32_t i = 1; i <= k::numvc && i <= k::vclev.size(); ++i)
    if (k::vclev(i) >= 1 && k::vclev(i) <= k::numcs && k::vclev(i) <= k::csnam.size())
      levels[static_cast<std::size_t>(i - 1)] = k::csnam(k::vclev(i));
  v.cvclvn =
      vz::text_array(levels.empty() ? nullptr : levels.front().data(), 12, static_cast<std::int64_t>(levels.size()));
  v.vcnind = ints(k::vcnind, k::numvc);
  v.vcstn = ints(k::vcstn, k::nvcstn);
  v.ssltsn = ints(k::ssltsn, k::numss);
  v.ssbgsn = ints(k::ssbgsn, k::numss);
  v.ssmpst = ints(k::ssmpsti4, std::min<std::int64_t>(k::ssmpsti4.size(), k::numss));
  v.ssmp = ints(dxinc6::ssmpi4, dxinc6::nssmpi4);
  return v;
}

void clcmpa(std::string_view vname, std::int32_t mmarg, std::int32_t narg, std::span<const std::int32_t> arg,
            std::span<const vz::ftext<12>> arge, const model_tables_view& t, std::int32_t mmcomp,
            std::string_view dname, std::int32_t skcomp, bool levok, std::span<std::int32_t> comps, std::int32_t& ncmp,
            bool& argok, bool& isinc, vz::errmes_t& errmes) {
  VZ_ROUTINE("CLCMPA");
  const char* me = "CLCMPA";
  argok = false;
  if (narg > 15 || mmarg > 15) {
    errmes = narg > 15 ? "E-XMMARG too small" : "E-XMMARG too small [2]";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  const vz::errmes_t callers = errmes;
  auto fail = [&] {
    bool isrec = false;
    vzrec(isrec, errmes);
    if (isrec) return;
    errmes = callers;
    termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id);
  };
  auto bad_table = [&](const char* message) {
    errmes = message;
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
  };
  const auto numst = static_cast<std::int32_t>(std::min<std::size_t>(t.stnam.size(), t.ssz.size()));
  auto set_name = [&](std::int32_t s) {
    return s >= 1 && s <= numst ? vz::trim_right(t.stnam(s)) : std::string_view("?");
  };
  const std::string_view name = vz::trim_right(vname);
  bool found = false;
  std::int32_t v = 0;
  const auto nvar = static_cast<std::int32_t>(std::min<std::size_t>(t.vcnind.size(), t.vcnam.size()));
  if (nvar > 0) gicfd(name, static_cast<std::int32_t>(t.vcnam.size()), t.vcnam, 1, nvar, found, v, errmes);
  if (!found && levok && nvar > 0 && static_cast<std::int32_t>(t.cvclvn.size()) >= nvar)
    gicfd(name, static_cast<std::int32_t>(t.cvclvn.size()), t.cvclvn, 1, nvar, found, v, errmes);
  if (!found) {
    if (const std::string outside = outside_condensed_system(statement_of_last_word(), name); !outside.empty()) {
      vz_output::vz_to_out('t', 0, "\\\\n %%" + outside);
      return fail();
    }
    vz_output::vz_to_out('t', 0, "\\\\n %% Unknown variable '", name, "'.");
    return fail();
  }
  const std::int32_t nind = t.vcnind[static_cast<std::size_t>(v - 1)];
  if (nind != narg) {
    vz_output::vz_to_out('t', 0, "\\\\n %% Expected ", m_str::str_from_int(nind), " arguments for variable '", name,
                         "', but found ", m_str::str_from_int(narg), ".");
    return fail();
  }
  if (narg > 7) {
    errmes = "E-NARG too large";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  std::int64_t first = 0;  // argument sets of variable v follow those of variables 1 .. v-1
  for (std::int32_t k = 1; k < v; ++k) first += t.vcnind[static_cast<std::size_t>(k - 1)];
  if (first + narg > static_cast<std::int64_t>(t.vcstn.size())) return bad_table("E-Argument sets not in the table");
  std::vector<std::vector<std::int32_t>> values(static_cast<std::size_t>(narg));
  std::vector<std::int32_t> sizes(static_cast<std::size_t>(narg));
  // The subset relations for the search of subset chains, and the subset steps of all arguments
  // together.
  const auto numss = static_cast<std::int32_t>(std::min(t.ssltsn.size(), t.ssbgsn.size()));
  vz::farray<std::int32_t> ssltsn{vz::fdim(std::max(numss, 1))}, ssbgsn{vz::fdim(std::max(numss, 1))};
  for (std::int32_t r = 1; r <= numss; ++r) {
    ssltsn(r) = t.ssltsn[static_cast<std::size_t>(r - 1)];
    ssbgsn(r) = t.ssbgsn[static_cast<std::size_t>(r - 1)];
  }
  constexpr std::int32_t dsteps = 200;
  vz::farray<std::int32_t> chain{vz::fdim(dsteps)};
  std::int32_t steps = 0;
  for (std::int32_t k = 1; k <= narg; ++k) {
    const std::int32_t tset = t.vcstn[static_cast<std::size_t>(first + k - 1)];
    if (tset < 1 || tset > numst) return bad_table("E-Argument set not in the table");
    const std::int32_t tsize = t.ssz[static_cast<std::size_t>(tset - 1)];
    sizes[static_cast<std::size_t>(k - 1)] = tsize;
    const std::int32_t a = arg[static_cast<std::size_t>(k - 1)];
    auto& vals = values[static_cast<std::size_t>(k - 1)];
    if (a == 0) {
      const std::int64_t base =
          static_cast<std::size_t>(tset) <= t.elad.size() ? t.elad[static_cast<std::size_t>(tset - 1)] : 0;
      if (tsize > 0 && (base < 1 || base + tsize - 1 > static_cast<std::int64_t>(t.stel.size())))
        return bad_table("E-Set elements not in the table");
      std::int32_t pos = 0;
      for (std::int32_t e = 1; e <= tsize && pos == 0; ++e) {
        bool same = false;
        vz::ftext<12> elt = t.stel(base + e - 1);
        iccheq(elt.view(), arge[static_cast<std::size_t>(k - 1)].view(), same, errmes);
        if (same) pos = e;
      }
      if (pos == 0) {
        vz_output::vz_to_out('t', 0, "\\\\n %% Argument number ", m_str::str_from_int(k), " of variable '", name, "' is '",
                             "\"", arge[static_cast<std::size_t>(k - 1)].trimmed(), "\"", "'.\\\\n ",
                             " This is not an element of the required set '", set_name(tset), "'.");
        say_elements(set_name(tset), tsize, base, t.stel);
        return fail();
      }
      vals.push_back(pos);
    } else if (a > 0) {
      bool answer = false;
      std::int32_t level = 0;
      if (a <= numst)
        kxsmis(a, tset, false, std::max(numss, 1), numss, ssltsn, ssbgsn, answer, level, dsteps, dname, steps, chain,
               errmes);
      if (!answer) {
        vz_output::vz_to_out('t', 0, "\\\\n %% Argument number ", m_str::str_from_int(k), " of variable '", name, "' is '",
                             set_name(a), "'.\\\\n ", " This is not a subset of the required set '", set_name(tset),
                             "'.");
        vz_output::vz_to_out('t', 0, "   A word without quotes names a set: an element of '", set_name(tset),
                             "' is written in double quotes, as in ", name, "(\"", set_name(a), "\").");
        const std::int64_t base =
            static_cast<std::size_t>(tset) <= t.elad.size() ? t.elad[static_cast<std::size_t>(tset - 1)] : 0;
        say_elements(set_name(tset), tsize, base, t.stel);
        return fail();
      }
      for (std::int32_t e = 1; e <= t.ssz[static_cast<std::size_t>(a - 1)]; ++e) {
        std::int64_t pos = e;
        for (std::int32_t st = steps + 1; st <= steps + level; ++st) {
          const std::int32_t r = chain(st);
          const std::int64_t at = r >= 1 && static_cast<std::size_t>(r) <= t.ssmpst.size()
                                      ? t.ssmpst[static_cast<std::size_t>(r - 1)] + pos - 1
                                      : 0;
          if (at < 1 || at > static_cast<std::int64_t>(t.ssmp.size())) return bad_table("E-Bad SSMP POS");
          pos = t.ssmp[static_cast<std::size_t>(at - 1)];
        }
        vals.push_back(static_cast<std::int32_t>(pos));
      }
      steps += level;
    } else {
      errmes = "E-Unexpected ARG value";
      termination::error_stop(me, errmes.view(), termination::prog_err_id);
      return;
    }
  }
  // Every combination, first argument fastest.
  ncmp = 0;
  isinc = true;
  std::vector<std::size_t> idx(static_cast<std::size_t>(narg), 0);
  // An argument over an empty (sub)set selects no component at all.
  bool done = std::any_of(values.begin(), values.end(), [](const auto& vv) { return vv.empty(); });
  while (!done) {
    std::int32_t comp = 1, mult = 1;
    for (std::int32_t k = 0; k < narg; ++k) {
      comp += (values[static_cast<std::size_t>(k)][idx[static_cast<std::size_t>(k)]] - 1) * mult;
      mult *= sizes[static_cast<std::size_t>(k)];
    }
    ++ncmp;
    incpar(skcomp + ncmp, mmcomp, dname, errmes);
    if (vz::is_error(errmes)) return;
    if (ncmp > 1 && comps[static_cast<std::size_t>(skcomp + ncmp - 2)] >= comp) isinc = false;
    comps[static_cast<std::size_t>(skcomp + ncmp - 1)] = comp;
    done = true;
    for (std::int32_t k = 0; k < narg; ++k) {
      if (++idx[static_cast<std::size_t>(k)] < values[static_cast<std::size_t>(k)].size()) {
        done = false;
        break;
      }
      idx[static_cast<std::size_t>(k)] = 0;
    }
    if (values.empty()) done = true;
  }
  argok = true;
}

void pone(std::int32_t dcomp, std::int32_t skip, std::int32_t k, std::span<std::int32_t> comp, std::int32_t& nsofar,
          bool& isinc, std::int32_t& code, std::int32_t& value) {
  code = 0;
  ++nsofar;
  const std::int32_t pos = skip + nsofar;
  if (pos > dcomp) {
    code = 3;
    value = pos;
    return;
  }
  comp[static_cast<std::size_t>(pos - 1)] = k;
  if (nsofar > 1 && (comp[static_cast<std::size_t>(pos - 2)] >= k || !isinc)) {
    isinc = false;
    for (std::int32_t i = skip + 1; i < pos; ++i) {
      if (comp[static_cast<std::size_t>(i - 1)] == k) {
        code = 1;
        value = k;
        return;
      }
    }
  }
}

void prange(std::int32_t dcomp, std::int32_t skip, std::int32_t m, std::int32_t n, std::span<std::int32_t> comp,
            std::int32_t& nsofar, bool& isinc, std::int32_t& code, std::int32_t& value) {
  code = 0;
  if (n < m) {
    code = 2;
    return;
  }
  const std::int32_t last = skip + nsofar + n - m + 1;
  if (last > dcomp) {
    code = 3;
    value = last;
    return;
  }
  const std::int32_t before = skip + nsofar;
  const bool had = nsofar > 0;
  for (std::int32_t v = m; v <= n; ++v) comp[static_cast<std::size_t>(before + v - m)] = v;
  if (had && (comp[static_cast<std::size_t>(before - 1)] >= m || !isinc)) {
    isinc = false;
    for (std::int32_t i = skip + 1; i <= before; ++i) {
      const std::int32_t e = comp[static_cast<std::size_t>(i - 1)];
      if (e >= m && e <= n) {
        code = 1;
        value = e;
        break;
      }
    }
  }
  nsofar += n - m + 1;
}

void clcmp2(char action, std::string_view line, bool knvcsz, std::string_view vcname, std::int32_t vcsize,
            std::int32_t dcomp, std::string_view dname, std::span<std::int32_t> comp, std::int32_t skip,
            std::int32_t ntot, std::int32_t& nsofar, bool& ok, bool& isinc, bool& fndend, std::int32_t& endpos,
            bool endni, bool endsco, bool dupok, vz::errmes_t& errmes) {
  VZ_ROUTINE("CLCMP2");
  const char* me = "CLCMP2";
  if (action != 's' && action != 'c' && action != 'e' && action != 'w') {
    errmes = "E-Unexpected ACTION";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  if ((ntot > 0) + endni + endsco != 1) {
    errmes = "E-NTOT,ENDNI,ENDSCO problem";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  if (action == 's' || action == 'w') {
    cl2_state = 1;
    cl2_comma_ok = false;
    nsofar = 0;
    isinc = true;
    tstlei(0, skip, "E 1 110", errmes);
    tstlei(skip, dcomp, "E 1 120", errmes);
    if (vz::is_error(errmes)) return;
    if (ntot > 0) {
      incpar(skip + ntot, dcomp, dname, errmes);
      if (vz::is_error(errmes)) return;
    }
  }
  ok = true;
  fndend = false;
  const bool last_piece = action == 'e' || action == 'w';
  std::int32_t err_col = 0;

  // Reports an error with the marker under column col; the call then ends.
  auto error = [&](std::int32_t col, const std::string& message) {
    ok = false;
    show_error(line, col, 200, message, errmes);
  };
  auto state_message = [&] {
    if (cl2_state == 1) return std::string(cl2_comma_ok ? " Expecting ',' or an integer." : " Expecting an integer.");
    if (cl2_state == 2) return std::string(" Expecting ',', '-' or an integer.");
    return std::string(" Expecting an integer.");
  };
  // Handles a code of pone/prange; false when the call must end.
  auto handle = [&](std::int32_t code, std::int32_t value, std::int32_t col) {
    if (code == 0 || (code == 1 && dupok)) return true;
    if (code == 1) {
      error(col, " Number " + std::to_string(value) + " is duplicated.");
      return false;
    }
    if (code == 2) {
      error(col, " Input of the form M - N is only accepted if M is less than or equal to N.");
      return false;
    }
    if (knvcsz && value > vcsize) {
      vz_output::vz_to_out('t', 0, "\\\\n %% You have specified at least ", m_str::str_from_int(value),
                           " components of\\\\n variable '", vz::trim_right(vcname), "' but this only has ",
                           m_str::str_from_int(vcsize), " components.");
      errmes = "E-Too many components specified";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return false;
    }
    incpar(value, dcomp, dname, errmes);
    return false;
  };
  auto commit_m = [&](std::int32_t col) {
    std::int32_t code = 0, value = 0;
    pone(dcomp, skip, cl2_m, comp, nsofar, isinc, code, value);
    cl2_state = 1;
    return handle(code, value, col);
  };

  std::int32_t p = 1;
  for (;;) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    vzgnw2(line, p, true, "-,;", found, ts, te, errmes);
    if (!found) {
      err_col = static_cast<std::int32_t>(vz::trim_right(line).size()) + 1;
      break;
    }
    p = te + 1;
    err_col = ts;
    const std::string_view w = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
    std::int32_t num = 0;
    const bool isnum = is_number(w, num);
    if (endsco && w == ";") {
      if (cl2_state == 3) return error(ts, state_message());
      fndend = true;
      endpos = te + 1;
      break;
    }
    bool again = true;
    while (again) {
      again = false;
      if (cl2_state == 1) {
        if (w == ",") {
          if (!cl2_comma_ok) return error(ts, state_message());
          cl2_comma_ok = false;
        } else if (isnum) {
          cl2_m = num;
          cl2_state = 2;
          cl2_comma_ok = false;
        } else if (endni) {
          fndend = true;
          endpos = ts;
        } else {
          return error(ts, state_message());
        }
      } else if (cl2_state == 2) {
        if (w == "-") {
          cl2_state = 3;
        } else {
          if (!commit_m(ts)) return;
          if (w != ",") again = true;
        }
      } else {
        if (isnum) {
          std::int32_t code = 0, value = 0;
          prange(dcomp, skip, cl2_m, num, comp, nsofar, isinc, code, value);
          cl2_state = 1;
          cl2_comma_ok = true;
          if (!handle(code, value, ts)) return;
        } else if (endni) {
          fndend = true;
          endpos = ts;
        } else {
          return error(ts, state_message());
        }
      }
    }
    if (fndend) break;
  }

  // End of the piece.
  const bool waiting = cl2_state == 2 || cl2_state == 3;
  if (ntot > 0) {
    std::int32_t count = nsofar;
    bool check = false;
    if (nsofar > ntot || (nsofar == ntot && waiting)) {
      fndend = true;
      count = nsofar + (waiting ? 1 : 0);
      check = true;
    } else if (nsofar == ntot - 1 && cl2_state == 2) {
      if (!commit_m(err_col)) return;
      fndend = true;
      count = nsofar;
      check = true;
    } else if (nsofar < ntot && last_piece) {
      if (cl2_state == 3) return error(err_col, state_message());
      if (cl2_state == 2 && !commit_m(err_col)) return;
      count = nsofar;
      check = true;
    }
    if (check && count != ntot) {
      vz_output::vz_to_out('t', 0, "\\\\n %% Expected ", m_str::str_from_int(ntot), " integers but found ",
                           m_str::str_from_int(count), ".");
      ok = false;
    }
    return;
  }
  if (last_piece || fndend) {
    if (cl2_state == 3) return error(err_col, state_message());
    if (cl2_state == 2) commit_m(err_col);
  }
}

std::string outside_condensed_system(std::int32_t cmdnum, std::string_view name) {
  namespace k = kxkvcom1;
  name = vz::trim_right(name);
  std::int32_t v = 0;
  for (std::int32_t i = 1; i <= k::numvc && v == 0; ++i)
    if (vz::equal_ignoring_case(k::vcnam(i).trimmed(), name)) v = i;
  if (v == 0) return {};
  const char status = k::vcstat(v).at(1);
  if (status != 'b' && status != 's' && status != 'o') return {};
  // What the statement would do with it, by its first word.
  std::string first;
  if (cmdnum > 0 && cmdnum <= vzcm::ncm) {
    const std::string_view st = vzcm::statement(cmdnum);
    const std::size_t b = st.find_first_not_of(' ');
    if (b != std::string_view::npos) first = std::string(st.substr(b, st.find(' ', b) - b));
  }
  for (char& c : first)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  std::string cannot;
  if (first == "swap") {
    cannot = "cannot be swapped: only a variable of that system can be made exogenous";
  } else if (first == "subtotal") {
    cannot = "has no exogenous components to be summed over";
  } else if (first == "exogenous") {
    cannot = "cannot be made exogenous";
  } else if (first == "endogenous" || first == "cumulatively-retained" || first == "xac-retained") {
    cannot = "is not named in this statement: it is endogenous, and its results come from its equation";
  } else {
    cannot = "cannot be shocked";
  }
  const std::string vname(k::vcnam(v).trimmed());
  std::string from;
  const std::int32_t e = k::vcbseq.size() >= v ? k::vcbseq(v) : 0;
  if (e >= 1 && e <= k::numeq) from = " from its equation " + std::string(k::eqnam(e).trimmed());
  if (status == 'o')
    return " '" + vname + "' is an omitted variable: the condensation took it out of the model (it is zero "
           "throughout), so it " + cannot + ".";
  const std::string kind = status == 'b' ? "backsolved" : "substituted";
  return " '" + vname + "' is a " + kind + " variable: the condensation took it out of the system the run solves (its "
         "values are computed" + from + " after each solve),\\\\n  so it is endogenous and " + cannot + ".";
}

void cmgvcl(std::int32_t cmdnum, std::int32_t beginp, const vz::text_array& var, std::span<const std::int32_t> vectle,
            bool levok, const vz::text_array& cvclvn, std::int32_t mmcomp, std::string_view dname, std::int32_t& nextp,
            vz::text_field vnam, char& which, std::span<std::int32_t> comps, std::int32_t& ncmp, bool& isinc,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("CMGVCL");
  const char* me = "CMGVCL";
  which = 'a';
  ncmp = 0;
  isinc = true;
  std::int32_t p = 0;
  cmgnwc(cmdnum, beginp, 0, vnam, p, errmes);
  if (vz::is_error(errmes)) return;
  const auto nvar = static_cast<std::int32_t>(vectle.size());
  bool found = false;
  std::int32_t v = 0;
  if (nvar > 0) gicfd(vnam.trimmed(), static_cast<std::int32_t>(var.size()), var, 1, nvar, found, v, errmes);
  if (!found && levok && cvclvn.size() > 0)
    gicfd(vnam.trimmed(), static_cast<std::int32_t>(cvclvn.size()), cvclvn, 1, nvar, found, v, errmes);
  if (!found) {
    cmsep("sm", cmdnum, std::abs(vzcm::cmst(cmdnum)) + beginp, errmes);
    if (const std::string outside = outside_condensed_system(cmdnum, vnam.trimmed()); !outside.empty()) {
      vz_output::vz_to_out('t', 0, outside);
      errmes = "E-Variable not in the condensed system";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
    vz_output::vz_to_out(
        't', 0, " '", vnam.trimmed(),
        levok ? "' is not one of the variables (linear or levels)." : "' is not one of the variables.");
    if (const std::string note = missing_semicolon_note(vnam.trimmed()); !note.empty())
      vz_output::vz_to_out_1('t', 0, " " + note);
    errmes = "E-Unknown variable";
    termination::error_stop(me, errmes.view(), termination::user_err_id);
    return;
  }
  const std::int32_t vcsize = vectle[static_cast<std::size_t>(v - 1)];
  for (;;) {
    const std::int32_t before = p;
    std::string word(256, ' ');
    cmgnwc(cmdnum, p, 0, word, p, errmes);
    if (vz::is_error(errmes)) return;
    bool ok = true, fndend = false;
    std::int32_t endpos = 0;
    const std::string_view w = vz::trim_right(word);
    if (which == 'a') {
      if (w.empty() || w[0] < '0' || w[0] > '9') {
        nextp = before;
        return;
      }
      which = 's';
      clcmp2('s', w, true, vnam.trimmed(), vcsize, mmcomp, dname, comps, 0, 0, ncmp, ok, isinc, fndend, endpos, true,
             false, false, errmes);
    } else {
      clcmp2('c', w, true, vnam.trimmed(), vcsize, mmcomp, dname, comps, 0, 0, ncmp, ok, isinc, fndend, endpos, true,
             false, false, errmes);
    }
    if (vz::is_error(errmes)) return;
    if (!ok) {
      errmes = "E- can not find components.";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
    if (fndend) {
      nextp = before;
      return;
    }
  }
}
