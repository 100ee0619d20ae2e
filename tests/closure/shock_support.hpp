// Shared set-up of the shock tests: the rest of the model tables that the shock statements read
// (the condensed variables' argument sets, change types and levels names, each model variable's
// levels coefficient), coefficient values through the program's registered storage, and the
// closure of a Command file as the closure step leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "closure/closure_step.hpp"
#include "closure/dxinc5.hpp"
#include "closure_support.hpp"
#include "core/unit_pool.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "models/agrolat/storage.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"

namespace vz::test {

// Argument sets, change types ('p' or 'c') and levels names of the condensed variables; the
// levels coefficient and argument sets of every variable of the model.
inline void fill_shock_tables(const md::model& m) {
  namespace k = kxkvcom1;
  std::int32_t c = 0, p = 0, q = 0;
  for (const md::variable_def& v : m.variables) {
    k::vclev(v.number) = v.levels;
    k::vclevc(v.number) = "";
    k::vcstnp(v.number) = q + 1;
    q += static_cast<std::int32_t>(v.args.size());
    if (v.status != md::var_status::condensed) continue;
    ++c;
    dxinc1::cvcnin(c) = static_cast<std::int32_t>(v.args.size());
    for (const std::int32_t a : v.args) dxinc1::cvcstn(++p) = a;
    dxinc1::cvctp(c) = std::string(1, v.change);
    dxinc1::cvcvpqtype(c) = "v";
    dxinc1::cvclvn(c) =
        v.levels > 0 ? std::string(m.coefficients[static_cast<std::size_t>(v.levels - 1)].name) : std::string();
  }
  dxinc1::ncvcsn = p;
}

// The program's storage registered with the library's hooks.
inline void register_storage(const md::model& m) {
  if (m.id.program == std::string_view("agrolat"))
    agrolat_storage::register_storage();
  else
    agrolat_noadapt_ghg_storage::register_storage();
}

// Coefficient csno allocated and given the values value(k), k = 0, 1, ... in storage order; its
// values count as calculated.
inline void set_coefficient(std::int32_t csno, const std::function<float(std::int64_t)>& value) {
  vz::errmes_t e;
  kval1c(csno, e);
  kvbas1::tpcsvcrpointers r;
  kvbas1::tpcsvcdpointers d;
  kvbas1::tpcsvcipointers i;
  kvbas1::tpcscpointers ch;
  kvctp(csno, r, d, i, ch, e);
  const std::int32_t narg = kxkvcom1::csnind(csno);
  float* data = r.member(narg <= 1 ? 1 : std::min(narg, 7)).data();
  for (std::int64_t k = 0; k < kxkvcom1::cssize(csno); ++k) data[k] = value(k);
  kxkvcom1::cscalc(csno) = "y";
}

// The closure of the Command file text (run by the closure step); 0 or the exit code.
inline int closure_of(VzTest& t, const std::string& cmf) {
  load_command_file(t, cmf);
  try {
    vz::errmes_t e;
    std::int32_t envun = 0, saveun = 0;
    float uma28 = 0;
    bool luop = false, savelu = false, abtsim = false;
    vzunit("new", envun, e);
    kven("kv", false, "test program", 8000, 8000, 30000, envun, false, uma28, luop, savelu, saveun,
         std::span<char>(dxinc5::bgset1.data(), dxinc5::bgset1.size()),
         std::span<char>(dxinc5::sbset1.data(), dxinc5::sbset1.size()), abtsim, true, e);
  } catch (const vz::ProcessExit& x) {
    return x.code;
  }
  return 0;
}

}  // namespace vz::test
