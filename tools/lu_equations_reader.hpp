// The left-hand side of a program's pass, for lu_check and the LU benchmark: the matrix of an
// Equations file that a run wrote ("equations file = ... ;") restricted to the columns of its
// endogenous variables, with the closure taken from the Command file of that run. The closure
// must name whole variables ("exogenous v1 v2 ... ;" statements and "rest endogenous ;"), as the
// kit's Command files do; anything else is refused with a message. Rows keep the file's order,
// columns the order of the endogenous components in the file, and the entries of each column
// the file's order.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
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

// The names of the exogenous variables of the Command file at `path`.
inline bool closure_exogenous(const std::string& path, std::set<std::string>& exogenous, std::string& err) {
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
      for (std::string w; words >> w;) {
        if (w.find_first_of("(\"'") != std::string::npos || std::isdigit(static_cast<unsigned char>(w[0]))) {
          err = path + ": the closure names a part of a variable (" + w + "); only whole variables are understood";
          return false;
        }
        exogenous.insert(w);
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

// The LHS of the Equations file at `eq4` under the closure of the Command file at `cmf`.
inline bool read_equations_lhs(const std::string& eq4, const std::string& cmf, coo_matrix& a, std::string& err) {
  std::set<std::string> exogenous;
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

  a = coo_matrix{};
  a.nrows = nequat;
  std::set<std::string> seen;
  std::int32_t col = 0;
  for (std::int32_t v = 0; v < nvar; ++v) {
    std::string name = names.substr(static_cast<std::size_t>(v) * 15, 15);
    name.erase(name.find_last_not_of(' ') + 1);
    name = eq_detail::lower(name);
    const bool exo = exogenous.count(name) > 0;
    if (exo) seen.insert(name);
    for (std::int32_t k = 0; k < ncomp[static_cast<std::size_t>(v)]; ++k, ++col) {
      if (exo) continue;
      ++a.ncols;
      for (std::int32_t p = colptr[static_cast<std::size_t>(col)]; p < colptr[static_cast<std::size_t>(col) + 1]; ++p) {
        a.row.push_back(irn[static_cast<std::size_t>(p - 1)]);
        a.col.push_back(a.ncols);
        a.val.push_back(val[static_cast<std::size_t>(p - 1)]);
      }
    }
  }
  for (const std::string& x : exogenous)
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
