// The left-hand side of a program's pass, for lu_check and the LU benchmark: the matrix of an
// Equations file that a run wrote ("equations file = ... ;") restricted to the columns of its
// endogenous variables, with the closure taken from the Command file of that run. The closure
// is "exogenous ... ;" statements and "rest endogenous ;", as the kit's Command files write it:
// an exogenous list names whole variables and parts of variables, name(arguments) with each
// argument a set (a subset of the variable's own set there) or a quoted element, matched by the
// element names the Equations file holds; anything else is refused with a message. Rows keep the file's order,
// columns the order of the endogenous components in the file, and the entries of each column
// the file's order.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/text_array.hpp"
#include "equations/equations_file_readers.hpp"
#include "equations/set_headers.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "lu_check_reader.hpp"

namespace vz::lutool {

namespace eq_detail {

inline std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The Command file's statements, comments ("!" to the end of the line) removed, lower case.
inline bool statements(const std::string& path, std::vector<std::string>& out, std::string& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = "cannot open " + path;
    return false;
  }
  std::string text, line;
  while (std::getline(in, line)) {
    const std::size_t bang = line.find('!');
    if (bang != std::string::npos) line.resize(bang);
    text += line + ' ';
  }
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t q = text.find(';', p);
    if (q == std::string::npos) break;
    out.push_back(lower(text.substr(p, q - p)));
    p = q + 1;
  }
  return true;
}

}  // namespace eq_detail

// A part of a variable in a closure: its name and, per argument, a set name or (quoted in the
// Command file) one element name.
struct closure_part {
  std::string variable;
  std::vector<std::string> args;
  std::vector<bool> element;  // args[k] is an element name
};

// What a closure makes exogenous: whole variables and parts of variables.
struct closure_lists {
  std::set<std::string> whole;
  std::vector<closure_part> parts;
};

namespace eq_detail {

// The words of a list of variables: a word ends at a blank outside parentheses; blanks inside
// parentheses are dropped ("p_P(COM, REG)" is one word).
inline std::vector<std::string> list_words(const std::string& s) {
  std::vector<std::string> out;
  std::string w;
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (depth > 0) continue;
      if (!w.empty()) out.push_back(w);
      w.clear();
      continue;
    }
    w += c;
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

// "name(a1,a2,...)" into a part; false when it is not of that form.
inline bool parse_part(const std::string& w, closure_part& p) {
  const std::size_t open = w.find('(');
  if (open == 0 || w.back() != ')' || w.find('(', open + 1) != std::string::npos ||
      w.find(')') != w.size() - 1)
    return false;
  p.variable = w.substr(0, open);
  if (p.variable.find_first_of("\"'") != std::string::npos) return false;
  const std::string inside = w.substr(open + 1, w.size() - open - 2);
  std::size_t q = 0;
  while (q <= inside.size()) {
    const std::size_t comma = std::min(inside.find(',', q), inside.size());
    std::string a = inside.substr(q, comma - q);
    if (a.empty()) return false;
    const bool quoted = a.front() == '"' || a.front() == '\'';
    if (quoted) {
      if (a.size() < 3 || a.back() != a.front()) return false;
      a = a.substr(1, a.size() - 2);
    }
    if (a.find_first_of("\"'") != std::string::npos) return false;
    p.args.push_back(a);
    p.element.push_back(quoted);
    q = comma + 1;
  }
  return true;
}

}  // namespace eq_detail

// The exogenous variables and parts of variables of the Command file at `path`.
inline bool closure_exogenous(const std::string& path, closure_lists& exogenous, std::string& err) {
  std::vector<std::string> st;
  if (!eq_detail::statements(path, st, err)) return false;
  bool rest = false;
  for (const std::string& s : st) {
    std::istringstream words(s);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "rest") {
      std::string w;
      words >> w;
      if (w != "endogenous") {
        err = path + ": only \"rest endogenous\" is understood, not \"rest " + w + "\"";
        return false;
      }
      rest = true;
    } else if (first == "exogenous") {
      std::string list;
      std::getline(words, list, '\0');
      for (const std::string& w : eq_detail::list_words(list)) {
        if (w.find('(') != std::string::npos) {
          closure_part p;
          if (!eq_detail::parse_part(w, p)) {
            err = path + ": the closure names a part of a variable in a form not understood (" + w +
                  "); a part is name(arguments), each argument a set or a quoted element";
            return false;
          }
          exogenous.parts.push_back(std::move(p));
          continue;
        }
        if (w.find_first_of("\"'") != std::string::npos || std::isdigit(static_cast<unsigned char>(w[0]))) {
          err = path + ": the closure names components by number or in a form not understood (" + w +
                "); only variables and parts name(arguments) are understood";
          return false;
        }
        exogenous.whole.insert(w);
      }
    } else if (first == "endogenous" || first == "swap") {
      err = path + ": \"" + first + "\" statements are not understood; only exogenous lists and rest endogenous";
      return false;
    }
  }
  if (!rest) {
    err = path + ": the closure has no \"rest endogenous\" statement";
    return false;
  }
  return true;
}

namespace eq_detail {

inline std::string trimmed_lower(vz::text_field f) {
  std::string s(f.data(), f.size());
  s.erase(s.find_last_not_of(' ') + 1);
  return lower(s);
}

// The sets of the Equations file open on `unit` (names, element names when known) and the
// argument sets of its variables, for closures that name parts of variables.
struct model_sets {
  std::vector<std::string> name;                  // per set
  std::vector<std::vector<std::string>> element;  // per set, empty when not known
  std::vector<std::vector<std::int32_t>> args;    // per variable, 0-based set numbers
};

inline bool read_model_sets(std::int32_t unit, const equations_file_sizes& z, std::int32_t nvar, model_sets& ms,
                            std::string& err) {
  if (!har_files::file_has_header(unit, "VCNA") || !har_files::file_has_header(unit, "VCAR") || !z.stav ||
      !z.stelav || z.numst < 1) {
    err = "the Equations file does not describe the arguments of its variables and its sets, which a closure "
          "naming parts of variables needs";
    return false;
  }
  vz::errmes_t e;
  const std::int32_t nst = z.numst;
  std::vector<vz::ftext<12>> stnam(static_cast<std::size_t>(nst));
  std::vector<vz::ftext<80>> stlb(static_cast<std::size_t>(nst));
  std::vector<vz::ftext<1>> stelst(static_cast<std::size_t>(nst));
  std::vector<std::int32_t> stsz(static_cast<std::size_t>(nst)), elad(static_cast<std::size_t>(nst));
  bool avail = false, eladfound = false, elavail = false;
  std::int32_t numst = 0, sizestel = 0;
  rdsts(unit, false, "  ", nst, "sets", avail, numst, stnam, stsz, stlb, e);
  const std::int32_t mmel = std::max(z.numstel, 1);
  std::vector<vz::ftext<12>> stel(static_cast<std::size_t>(mmel));
  rdste2(unit, false, "  ", nst, "sets", numst, stsz, elad, eladfound, elavail, stelst, mmel, "elements", stel,
         sizestel, e);
  if (!avail || !elavail) {
    err = "the Equations file does not hold the elements of its sets";
    return false;
  }
  ms.name.resize(static_cast<std::size_t>(numst));
  ms.element.assign(static_cast<std::size_t>(numst), {});
  for (std::int32_t s = 0; s < numst; ++s) {
    const std::size_t k = static_cast<std::size_t>(s);
    ms.name[k] = trimmed_lower(stnam[k]);
    if (stelst[k].data()[0] != 'k' && stelst[k].data()[0] != 'K') continue;
    for (std::int32_t i = 0; i < stsz[k]; ++i) {
      const std::int64_t at = static_cast<std::int64_t>(elad[k]) + i;
      if (at < 1 || at > mmel) break;
      ms.element[k].push_back(trimmed_lower(stel[static_cast<std::size_t>(at - 1)]));
    }
    if (static_cast<std::int32_t>(ms.element[k].size()) != stsz[k]) ms.element[k].clear();
  }
  std::vector<std::int32_t> vcna(static_cast<std::size_t>(std::max(nvar, 1)), 0);
  vz::ftext<70> lname;
  getimc(unit, "VCNA", vcna.data(), nvar, 1, nvar, 1, lname, e);
  std::int64_t total = 0;
  for (std::int32_t v = 0; v < nvar; ++v) total += std::max(vcna[static_cast<std::size_t>(v)], 0);
  if (total != z.nvarstn) {
    err = "the argument counts of the variables (VCNA) do not match their arguments (VCAR)";
    return false;
  }
  std::vector<std::int32_t> vcar(static_cast<std::size_t>(std::max<std::int64_t>(total, 1)), 0);
  if (total > 0) getimc(unit, "VCAR", vcar.data(), static_cast<std::int32_t>(total), 1, static_cast<std::int32_t>(total), 1, lname, e);
  ms.args.assign(static_cast<std::size_t>(nvar), {});
  std::size_t q = 0;
  for (std::int32_t v = 0; v < nvar; ++v)
    for (std::int32_t a = 0; a < vcna[static_cast<std::size_t>(v)]; ++a, ++q) {
      const std::int32_t s = vcar[q];
      if (s < 1 || s > numst) {
        err = "a variable's argument (VCAR) names set " + std::to_string(s) + " of " + std::to_string(numst);
        return false;
      }
      ms.args[static_cast<std::size_t>(v)].push_back(s - 1);
    }
  return true;
}

// Marks in `exo` (the variable's components, first argument fastest) the components of part p
// of variable v with `ncomp` components.
inline bool mark_part(const model_sets& ms, std::int32_t v, std::int32_t ncomp, const closure_part& p,
                      std::vector<std::uint8_t>& exo, std::string& err) {
  const std::vector<std::int32_t>& sets = ms.args[static_cast<std::size_t>(v)];
  if (sets.size() != p.args.size()) {
    err = "the closure gives " + std::to_string(p.args.size()) + " arguments to " + p.variable + ", which has " +
          std::to_string(sets.size());
    return false;
  }
  // Per argument, which elements of the variable's set the part takes.
  std::vector<std::vector<std::uint8_t>> take(sets.size());
  std::int64_t count = 1;
  for (std::size_t a = 0; a < sets.size(); ++a) {
    const std::vector<std::string>& own = ms.element[static_cast<std::size_t>(sets[a])];
    const std::string& own_name = ms.name[static_cast<std::size_t>(sets[a])];
    if (own.empty()) {
      err = "the elements of set " + own_name + " (argument " + std::to_string(a + 1) + " of " + p.variable +
            ") are not on the Equations file";
      return false;
    }
    take[a].assign(own.size(), 0);
    if (p.element[a]) {
      const auto it = std::find(own.begin(), own.end(), p.args[a]);
      if (it == own.end()) {
        err = "element " + p.args[a] + " is not in set " + own_name + " (argument " + std::to_string(a + 1) + " of " +
              p.variable + ")";
        return false;
      }
      take[a][static_cast<std::size_t>(it - own.begin())] = 1;
    } else {
      const auto st = std::find(ms.name.begin(), ms.name.end(), p.args[a]);
      if (st == ms.name.end()) {
        err = "set " + p.args[a] + " (argument " + std::to_string(a + 1) + " of " + p.variable +
              ") is not on the Equations file";
        return false;
      }
      const std::vector<std::string>& sub = ms.element[static_cast<std::size_t>(st - ms.name.begin())];
      std::size_t found = 0;
      for (std::size_t e = 0; e < own.size(); ++e)
        if (std::find(sub.begin(), sub.end(), own[e]) != sub.end()) take[a][e] = 1, ++found;
      if (found != sub.size() || sub.empty()) {
        err = "set " + p.args[a] + " is not a subset of " + own_name + " (argument " + std::to_string(a + 1) + " of " +
              p.variable + ")";
        return false;
      }
    }
    count *= static_cast<std::int64_t>(own.size());
  }
  if (count != ncomp) {
    err = "the sets of " + p.variable + " give " + std::to_string(count) + " components, the file " +
          std::to_string(ncomp);
    return false;
  }
  std::vector<std::size_t> at(sets.size(), 0);  // the arguments of component c
  for (std::int32_t c = 0; c < ncomp; ++c) {
    bool in = true;
    for (std::size_t a = 0; a < sets.size() && in; ++a) in = take[a][at[a]] != 0;
    if (in) exo[static_cast<std::size_t>(c)] = 1;
    for (std::size_t a = 0; a < sets.size(); ++a) {
      if (++at[a] < take[a].size()) break;
      at[a] = 0;
    }
  }
  return true;
}

}  // namespace eq_detail

// The LHS of the Equations file at `eq4` under the closure of the Command file at `cmf`.
inline bool read_equations_lhs(const std::string& eq4, const std::string& cmf, coo_matrix& a, std::string& err) {
  closure_lists exogenous;
  if (!closure_exogenous(cmf, exogenous, err)) return false;
  constexpr std::int32_t unit = 77;
  vz::io::open_spec how;
  how.file = eq4;
  how.status = vz::io::status_t::old_file;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::read;
  if (vz::io::open(unit, how) != 0) {
    err = "cannot open " + eq4;
    return false;
  }
  read_header_methods::create_har_file_index(unit);
  // The index and the unit are given back however the reading ends (a damaged file stops it).
  struct release {
    std::int32_t u;
    ~release() {
      har_files::remove_har_file_index(u);
      vz::io::close(u);
    }
  } released{unit};
  vz::errmes_t e;
  equations_file_sizes z;
  rdneq(unit, false, "  ", z, e);
  // Every variable, nonzero and column pointer the counts announce takes at least 4 bytes of
  // the file: counts beyond that come from a damaged file, and nothing is sized from them.
  {
    std::error_code ec;
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(eq4, ec));
    const auto fits = [&](std::int32_t count) { return count >= 0 && !ec && 4 * std::int64_t{count} <= bytes; };
    if (!fits(z.nvar) || !fits(z.eqnz) || !fits(z.numcol) || !fits(z.nequat)) {
      err = eq4 + ": its counts of variables, rows, nonzeros or columns are more than the file holds";
      return false;
    }
  }
  vz::ftext<8> model_name;
  vz::ftext<60> model_id;
  std::string names(static_cast<std::size_t>(std::max(z.nvar, 1)) * 15, ' ');
  std::vector<std::int32_t> ncomp(static_cast<std::size_t>(std::max(z.nvar, 1))),
      irn(static_cast<std::size_t>(std::max(z.eqnz, 1))), colptr(static_cast<std::size_t>(z.numcol) + 1);
  std::vector<float> val(static_cast<std::size_t>(std::max(z.eqnz, 1)));
  std::int32_t version = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
  rdeq4(unit, z.nvar, "NVAR", z.nequat, "NEQUAT", z.eqnz, "EQNZ", z.eqnz, "EQNZ", z.numcol + 1, "NUMCOL",
        model_name, version, model_id, nvar, vz::text_array_ref(names.data(), 15, z.nvar), ncomp, nequat, totnz,
        val, irn, totnum, colptr, e);

  // The components that parts of variables make exogenous, per variable (first argument fastest).
  std::vector<std::vector<std::uint8_t>> part_exo(static_cast<std::size_t>(std::max(nvar, 0)));
  std::set<std::string> seen;
  if (!exogenous.parts.empty()) {
    eq_detail::model_sets ms;
    if (!eq_detail::read_model_sets(unit, z, nvar, ms, err)) {
      err = eq4 + ": " + err;
      return false;
    }
    for (const closure_part& p : exogenous.parts) {
      std::int32_t v = 0;
      for (; v < nvar; ++v) {
        std::string name = names.substr(static_cast<std::size_t>(v) * 15, 15);
        name.erase(name.find_last_not_of(' ') + 1);
        if (eq_detail::lower(name) == p.variable) break;
      }
      if (v == nvar) {
        err = cmf + ": exogenous variable " + p.variable + " is not in " + eq4;
        return false;
      }
      const std::int32_t nc = ncomp[static_cast<std::size_t>(v)];
      std::vector<std::uint8_t>& mask = part_exo[static_cast<std::size_t>(v)];
      if (mask.empty()) mask.assign(static_cast<std::size_t>(std::max(nc, 0)), 0);
      if (!eq_detail::mark_part(ms, v, nc, p, mask, err)) {
        err = cmf + ": " + err;
        return false;
      }
      seen.insert(p.variable);
    }
  }

  a = coo_matrix{};
  a.nrows = nequat;
  std::int32_t col = 0;
  for (std::int32_t v = 0; v < nvar; ++v) {
    std::string name = names.substr(static_cast<std::size_t>(v) * 15, 15);
    name.erase(name.find_last_not_of(' ') + 1);
    name = eq_detail::lower(name);
    const bool whole = exogenous.whole.count(name) > 0;
    if (whole) seen.insert(name);
    const std::vector<std::uint8_t>& mask = part_exo[static_cast<std::size_t>(v)];
    for (std::int32_t k = 0; k < ncomp[static_cast<std::size_t>(v)]; ++k, ++col) {
      if (whole || (!mask.empty() && mask[static_cast<std::size_t>(k)])) continue;
      ++a.ncols;
      for (std::int32_t p = colptr[static_cast<std::size_t>(col)]; p < colptr[static_cast<std::size_t>(col) + 1]; ++p) {
        a.row.push_back(irn[static_cast<std::size_t>(p - 1)]);
        a.col.push_back(a.ncols);
        a.val.push_back(val[static_cast<std::size_t>(p - 1)]);
      }
    }
  }
  for (const std::string& x : exogenous.whole)
    if (!seen.count(x)) {
      err = cmf + ": exogenous variable " + x + " is not in " + eq4;
      return false;
    }
  return true;
}

// A matrix file: an Equations file (.eq4, with the Command file of its run) or Matrix Market.
inline bool read_lhs_or_matrix(const std::string& path, const std::string& cmf, coo_matrix& a, std::string& err) {
  const bool eq = path.size() > 4 && eq_detail::lower(path.substr(path.size() - 4)) == ".eq4";
  if (eq != !cmf.empty()) {
    err = eq ? path + ": an Equations file needs the Command file of its run" : "a Command file goes with an Equations file";
    return false;
  }
  return eq ? read_equations_lhs(path, cmf, a, err) : read_matrix_market(path, a, err);
}

}  // namespace vz::lutool
