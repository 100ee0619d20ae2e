#include "closure/closure_echo.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "closure/compact_print.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"

namespace {

constexpr std::size_t mmqueq = 30;

struct argument_type {
  std::vector<std::int32_t> sets;
  char code = ' ';
};

using vz_output::say;

std::string num(std::int64_t v) { return std::to_string(v); }

}  // namespace

void enecl(std::int32_t numcvc, const vz::text_array& cvcnam, std::span<const std::int32_t> cvcncp,
           const vz::closure_tables& t, std::span<const std::int32_t> excmp, std::span<const std::int32_t> endcmp,
           std::int32_t mmlist, std::span<const std::int32_t> exlst, std::span<const std::int32_t> endlst,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("ENECL");
  auto at = [](std::span<const std::int32_t> s, std::int64_t i) { return s[static_cast<std::size_t>(i - 1)]; };
  std::vector<argument_type> types;
  std::vector<std::size_t> var_type(static_cast<std::size_t>(std::max(numcvc, 0)));
  std::vector<std::size_t> eq_type;
  auto type_of = [&](std::vector<std::int32_t> sets) {
    if (sets.size() > mmqueq) sets.resize(mmqueq);
    for (std::size_t k = 0; k < types.size(); ++k)
      if (types[k].sets == sets) return k;
    types.push_back({std::move(sets), ' '});
    return types.size() - 1;
  };
  try {
    std::int64_t p = 0;
    for (std::int32_t v = 1; v <= numcvc; ++v) {
      const std::int32_t n = at(t.vcnind, v);
      std::vector<std::int32_t> sets;
      for (std::int32_t k = 1; k <= n; ++k) sets.push_back(at(t.vcstn, p + k));
      p += n;
      var_type[static_cast<std::size_t>(v - 1)] = type_of(sets);
    }
    p = 0;
    for (std::int32_t e = 1; e <= t.numeq; ++e) {
      const std::int32_t n = at(t.eqnind, e);
      if (t.eqstat(e).substr(0, 1) == "c") {
        std::vector<std::int32_t> sets;
        for (std::int32_t k = 1; k <= n; ++k) sets.push_back(at(t.eqstn, p + k));
        eq_type.push_back(type_of(sets));
      }
      p += n;
    }
  } catch (const std::bad_alloc&) {
    termination::error_stop("ENECL", errmes.view(), termination::alloc_err_id, 5020);
    return;
  }
  std::size_t largest = 0;
  for (const auto& ty : types) largest = std::max(largest, ty.sets.size());

  // Where each variable's numbers start in the two lists.
  std::vector<std::int32_t> exstart(var_type.size()), enstart(var_type.size());
  std::int32_t ex = 0, en = 0;
  for (std::int32_t v = 1; v <= numcvc; ++v) {
    exstart[static_cast<std::size_t>(v - 1)] = ex;
    enstart[static_cast<std::size_t>(v - 1)] = en;
    if (at(excmp, v) < at(cvcncp, v)) ex += at(excmp, v);
    if (at(endcmp, v) < at(cvcncp, v)) en += at(endcmp, v);
  }
  auto names_of = [&](const argument_type& ty) {
    if (ty.sets.empty()) return std::string("SCALARS (ie MACROS)");
    std::string s;
    for (std::size_t k = 0; k < ty.sets.size(); ++k) {
      if (k) s += '*';
      s += vz::trim_right(t.stnam(ty.sets[k]));
    }
    return s;
  };

  std::int32_t suspect = 0;
  for (std::size_t n = 0; n <= largest; ++n) {
    for (std::size_t k = 0; k < types.size(); ++k) {
      argument_type& ty = types[k];
      if (ty.sets.size() != n) continue;
      std::int64_t neq = 0, allend = 0, someend = 0, somesum = 0, withex = 0;
      for (const std::size_t e : eq_type)
        if (e == k) ++neq;
      for (std::int32_t v = 1; v <= numcvc; ++v) {
        if (var_type[static_cast<std::size_t>(v - 1)] != k) continue;
        const std::int32_t en1 = at(endcmp, v), nc = at(cvcncp, v);
        if (en1 == nc) {
          ++allend;
        } else if (en1 > 0) {
          ++someend;
          somesum += en1;
        }
        if (at(excmp, v) > 0) ++withex;
      }
      std::string heading;
      std::int64_t size = 1;
      if (n == 0) {
        heading = "SCALARS (ie MACROS)";
      } else {
        std::string sizes;
        for (std::size_t j = 0; j < n; ++j) {
          const std::int32_t sz = at(t.ssz, ty.sets[j]);
          size *= sz;
          if (j) sizes += 'x';
          sizes += num(sz);
        }
        heading = names_of(ty) + "  [Size: " + sizes + (n >= 2 ? "=" + num(size) : std::string()) + ".]";
      }
      if (heading.size() > 256) heading.resize(256);
      say("\\\\n! " + std::string(vz::trim_right(heading)));
      say("!" + num(neq) + " equations");
      say("!" + num(allend) + " variables with ALL components endogenous");
      if (someend > 0)
        say("!" + num(someend) + " var with SOME endog components.  (Total these endog comps is " + num(somesum) +
            ".)");
      if (someend == 0) {
        ty.code = neq == allend ? 'o' : 'b';
      } else {
        const std::int64_t equations = size * neq, endogenous = size * allend + somesum;
        ty.code = equations == endogenous ? '?' : 'b';
        say("!Total equations here is " + num(equations) + ". Total endog comps here is " + num(endogenous) + ".");
      }
      if (ty.code == 'b') {
        ++suspect;
        say(" ?? Possible closure problem here ??");
      }
      if (allend + someend > 0) {
        say("Endogenous");
        for (std::int32_t v = 1; v <= numcvc; ++v) {
          if (var_type[static_cast<std::size_t>(v - 1)] != k || at(endcmp, v) < 1) continue;
          say(std::string(vz::trim_right(cvcnam(v))));
          if (at(endcmp, v) < at(cvcncp, v))
            prcmp(0, mmlist, endlst, at(endcmp, v), enstart[static_cast<std::size_t>(v - 1)], 78, errmes);
        }
        say(" ;");
      }
      if (withex > 0) {
        say("Exogenous");
        for (std::int32_t v = 1; v <= numcvc; ++v) {
          if (var_type[static_cast<std::size_t>(v - 1)] != k || at(excmp, v) < 1) continue;
          say(std::string(vz::trim_right(cvcnam(v))));
          if (at(excmp, v) < at(cvcncp, v))
            prcmp(0, mmlist, exlst, at(excmp, v), exstart[static_cast<std::size_t>(v - 1)], 78, errmes);
        }
        say(" ;");
      }
    }
  }
  if (suspect == 0) return;
  say("\\\\n There may be a problem with the following " + num(suspect) + " argument types:");
  for (std::size_t n = 0; n <= largest; ++n)
    for (const auto& ty : types)
      if (ty.sets.size() == n && ty.code == 'b') say("  " + names_of(ty));
  say(" Of course there may be problems with other argument types.");
  vzmanref::manreftt("vzd3.5.2.6", "[See section 5.2.6 of VZD-3 for more details.]", errmes);
}
