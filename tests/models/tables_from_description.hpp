// The model tables of a program as its Auxiliary Table file fills them, taken straight from its
// model description: the sets with the sizes given, the coefficients (names, types, argument sets,
// updated) and the variables (names, argument sets, statuses). For the tests and benchmarks of the
// programs' storage.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/errmes.hpp"
#include "model/kxkvcom1.hpp"
#include "models/description_types.hpp"

namespace vz::test {

// sizes[s - 1] is the size of set s. extra_coefficients: further real scalar coefficients after
// the model's own (as statements of a Command file would add them), numbered from the model's
// count + 1.
inline void load_model_tables(const vz::model_desc::model& m, std::span<const std::int32_t> sizes,
                              std::int32_t extra_coefficients = 0) {
  using namespace kxkvcom1;
  vz::errmes_t e;
  const auto nst = static_cast<std::int32_t>(m.sets.size());
  allst("p", nst, e);
  numst = nst;
  for (std::int32_t s = 1; s <= nst; ++s) {
    stnam(s) = m.sets[static_cast<std::size_t>(s - 1)].name;
    ssz(s) = sizes[static_cast<std::size_t>(s - 1)];
    stpostsim(s) = "n";
  }

  const auto ncs = static_cast<std::int32_t>(m.coefficients.size());
  allcs(ncs + extra_coefficients, e);
  numcs = ncs + extra_coefficients;
  std::int32_t nargs = 0;
  for (const auto& c : m.coefficients) nargs += c.args.size();
  csstn.allocate({vz::fdim(std::max(nargs, 1))}, 0);
  ncsstn = nargs;
  std::int32_t p = 1;
  for (std::int32_t n = 1; n <= numcs; ++n) {
    cspostsim(n) = "n";
    csstnp(n) = p;
    if (n > ncs) {
      csnam(n) = "EXTRA";
      cstp(n) = "r";
      csiufm(n) = "n";
      csnind(n) = 0;
      continue;
    }
    const auto& c = m.coefficients[static_cast<std::size_t>(n - 1)];
    csnam(n) = c.name;
    cstp(n) = std::string_view(&c.type, 1);
    csiufm(n) = c.updated ? "y" : "n";
    csnind(n) = c.args.size();
    csmpdm(n) = c.domain;
    csmpcd(n) = c.codomain;
    csmptp(n) = c.domain > 0 ? "?" : " ";
    for (std::int32_t s : c.args) csstn(p++) = s;
  }

  const auto nvc = static_cast<std::int32_t>(m.variables.size());
  allvc(nvc, e);
  numvc = nvc;
  nargs = 0;
  for (const auto& v : m.variables) nargs += v.args.size();
  vcstn.allocate({vz::fdim(std::max(nargs, 1))}, 0);
  dvcstn = nvcstn = nargs;
  p = 1;
  for (std::int32_t n = 1; n <= nvc; ++n) {
    const auto& v = m.variables[static_cast<std::size_t>(n - 1)];
    vcnam(n) = v.name;
    vcnind(n) = v.args.size();
    vcstnp(n) = p;
    const char st = static_cast<char>(v.status);
    vcstat(n) = std::string_view(&st, 1);
    for (std::int32_t s : v.args) vcstn(p++) = s;
  }
}

// The sizes of the sets of m: set s gets first + s mod spread (all different for neighbouring sets).
inline std::vector<std::int32_t> set_sizes(const vz::model_desc::model& m, std::int32_t first, std::int32_t spread) {
  std::vector<std::int32_t> sizes(m.sets.size());
  for (std::size_t s = 0; s < sizes.size(); ++s) sizes[s] = first + static_cast<std::int32_t>((s + 1) % static_cast<std::size_t>(spread));
  return sizes;
}

}  // namespace vz::test
