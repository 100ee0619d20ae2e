// The closure at the head of an Environment or LU file (the model identity, the variable list and
// the two component lists), read with tables of the sizes the file itself gives: as many variables
// as its header "VARS" holds, lists as long as its variables have components. A size the file
// claims is bounded by what the file can hold (a list entry takes four bytes of it), so that a
// damaged count cannot make the target allocate without limit. Each table can be made one entry
// short of what the file needs, to reach the readers' refusals of a file too large for the run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "closure/environment_file.hpp"
#include "closure/variable_list_headers.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"

namespace vz::fuzz {

// The largest table of components the targets make for a count that no part of the file holds
// (the components of one variable): 4 MB of integers.
inline constexpr std::int64_t most_components = std::int64_t{1} << 20;

// A count the file claims, kept within 1 .. most.
inline std::int32_t bounded(std::int64_t claimed, std::int64_t most) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(claimed, 1, std::max<std::int64_t>(most, 1)));
}

// One entry less when short (never below one).
inline std::int32_t shortened(std::int32_t n, bool short_by_one) { return short_by_one && n > 1 ? n - 1 : n; }

// The sizes of a closure file's tables as its header gives them.
struct closure_sizes {
  std::int32_t variables = 1;   // the variables of header "VARS"
  std::int32_t components = 1;  // the components of the largest of them
  std::int32_t lists = 1;       // the components of all of them (room for either list)
};

// Reads the variable list of the file open on unit (its layout found from the file) into tables of
// the size of header "VARS", and gives the sizes the closure's tables need. bytes: the file's size.
inline closure_sizes sizes_from_head(std::int32_t unit, std::int64_t bytes, vz::errmes_t& errmes) {
  closure_sizes s;
  vz::ftext<2> rt;
  if (!vz::header_records::file_layout(unit, rt, "FUZZ", errmes)) return s;
  bool found = false;
  std::int32_t nvars = 0;
  rhmdv2(unit, rt.view(), "VARS", true, found, nvars, errmes, termination::user_err_id);
  if (!found) return s;
  // A variable takes at least one byte of the file.
  s.variables = bounded(nvars, bytes);
  std::vector<vz::ftext<15>> names(static_cast<std::size_t>(s.variables));
  std::vector<std::int32_t> ncomp(static_cast<std::size_t>(s.variables));
  std::int32_t largest = 0, nvar = 0;
  rdvars(unit, true, rt.view(), s.variables, "VARS", largest, nvar, names, ncomp, errmes, termination::user_err_id);
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < std::min(nvar, s.variables); ++i) total += std::max(ncomp[static_cast<std::size_t>(i)], 0);
  s.components = bounded(largest, most_components);
  s.lists = bounded(total, bytes / 4 + 1);
  return s;
}

// What rden4 reads: the closure of an Environment file or of the head of an LU file.
struct closure_head {
  vz::ftext<8> model;
  vz::ftext<60> modid;
  std::int32_t versn = 0, nvar = 0, maxncomp = 0, texlst = 0, tndlst = 0;
  std::vector<vz::ftext<15>> names;
  std::vector<std::int32_t> ncomp, excmp, endcmp, exlst, endlst;

  // The endogenous components of the closure (the order of its left-hand side).
  std::int64_t endogenous() const {
    std::int64_t n = 0;
    for (std::int32_t i = 0; i < nvar && i < static_cast<std::int32_t>(endcmp.size()); ++i)
      n += endcmp[static_cast<std::size_t>(i)];
    return n;
  }
};

// rden4 on tables of the sizes given (a variables table, a list table).
inline void read_closure(std::int32_t unit, std::int32_t variables, std::int32_t lists, bool echo, closure_head& h,
                         vz::errmes_t& errmes) {
  const auto v = static_cast<std::size_t>(variables), l = static_cast<std::size_t>(lists);
  h.names.assign(v, vz::ftext<15>{});
  for (auto* t : {&h.ncomp, &h.excmp, &h.endcmp}) t->assign(v, 0);
  for (auto* t : {&h.exlst, &h.endlst}) t->assign(l, 0);
  rden4(unit, h.model, h.versn, h.modid, variables, "MMVAR", h.nvar, h.names, h.ncomp, h.maxncomp, h.excmp, h.endcmp,
        lists, "MMLIST", h.texlst, h.exlst, h.tndlst, h.endlst, echo, errmes);
}

}  // namespace vz::fuzz
