// Shared set-up of the shock tests: the rest of the model tables that the shock statements read
// (the condensed variables' argument sets, change types and levels names, each model variable's
// levels coefficient), coefficient values through the program's registered storage, and the
// closure of a Command file as the closure step leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <numeric>
#include <span>
#include <vector>
#include <string>

#include "closure/closure_step.hpp"
#include "closure/closure_tables.hpp"
#include "closure/named_components.hpp"
#include "closure/shock_statements.hpp"
#include "command/option_settings.hpp"
#include "instance_files.hpp"
#include "ha_out.hpp"
#include "model/dxinc6.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "memory/dxinc5.hpp"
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

struct program {
  const char* name;
  const md::model* m;
  const md::instance* inst;
};
inline const program agrolat_program{"agrolat", &agrolat_model::description, &agrolat_model::example};
inline const program ghg_program{"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description,
                                 &agrolat_noadapt_ghg_model::example};

// A program's example instance with the kit's closure: the shock statements of a Command file
// read by the shock statements' routine into the closure's shock list.
class KitShocks : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    use(agrolat_program);
  }
  void use(const program& p) {
    vz::state::reset_all();
    prog = &p;
    fill_model_tables(*p.m, *p.inst);
    fill_shock_tables(*p.m);
    register_storage(*p.m);
    dxinc1::pgdsim = true;
    // The levels values: POP 100, INC_PC 1.2 (a power), P 2 + k.
    if (&p == &agrolat_program) {
      set_coefficient(49, [](std::int64_t) { return 100.0F; });
      set_coefficient(48, [](std::int64_t) { return 1.2F; });
      set_coefficient(46, [](std::int64_t k) { return 2.0F + static_cast<float>(k); });
      // A change variable with levels values: s_QWATSRFgl's are those of QLANDgl, 50.
      kxkvcom1::vclev(25) = 5;
      set_coefficient(5, [](std::int64_t) { return 50.0F; });
    }
  }
  // The kit's closure (and "extra" closure statements), then the shock statements; 0 or the exit
  // code of the stop.
  int run(const std::string& statements, const std::string& extra = "", std::int32_t mmshk = 2000) {
    use(*prog);
    if (after_use) after_use();
    sh0x::sh0xok = none_exogenous_ok;
    kvclospluszeros::solnisclosurepluszeros = closure_analysis;
    std::string cmf;
    for (const auto& [name, text] : modelkit::command_files(*prog->m, *prog->inst))
      if (name == "johansen.cmf") cmf = text.substr(0, text.find("! Shocks"));
    const int closure = closure_of(*this, cmf + extra + statements);
    EXPECT_EQ(closure, 0) << out();
    clear_output();
    vz::errmes_t e;
    dxinc5::mmshk = mmshk;
    dxinc5::shock.allocate({std::max(mmshk, 1)});
    comps.assign(static_cast<std::size_t>(dxinc5::mmcomp), 0);
    vzunit("new", shkun, e);
    dxinc6::setupssi4(e);
    tables = vz::condensed_tables();
    if (before_statements) before_statements();
    try {
      cmchsh("kv", dxinc1::numcvc, dxinc1::cvcnam, cvcncp(), dxinc1::cvctp, dxinc1::cvcvpqtype, autohomo,
             kxkvcom1::numcs, dxinc5::mmlist, "MMLIST", {counts(dxinc1::excmp), dxinc5::texlst, counts(dxinc5::exlst)},
             {span(dxinc1::shcomp), dxinc5::tshlst, span(dxinc5::shlst)}, dxinc5::tshock, mmshk, "MMSHK",
             std::span<float>(dxinc5::shock.data(), static_cast<std::size_t>(dxinc5::shock.size())), shkun, shfile,
             static_cast<std::int32_t>(dxinc5::bgset1.size()), chars(dxinc5::bgset1),
             static_cast<std::int32_t>(dxinc5::sbset1.size()), chars(dxinc5::sbset1),
             {dxinc5::mmcomp, "MMCOMP", 0, comps, {}}, tables, autshk, e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  static std::span<const std::int32_t> cvcncp() {
    return std::span<const std::int32_t>(dxinc1::cvcncp.data(), static_cast<std::size_t>(dxinc1::numcvc));
  }
  static std::span<const std::int32_t> counts(const vz::farray<std::int32_t>& a) {
    return std::span<const std::int32_t>(a.data(), static_cast<std::size_t>(a.size()));
  }
  static std::span<std::int32_t> span(vz::farray<std::int32_t>& a) {
    return std::span<std::int32_t>(a.data(), static_cast<std::size_t>(a.size()));
  }
  static std::span<char> chars(vz::farray<char>& a) { return std::span<char>(a.data(), static_cast<std::size_t>(a.size())); }
  std::int32_t var(const std::string& name) const {
    for (std::int32_t v = 1; v <= dxinc1::numcvc; ++v)
      if (dxinc1::cvcnam(v) == name) return v;
    ADD_FAILURE() << "no condensed variable " << name;
    return 1;
  }
  // The shocks of one variable, in list order.
  std::vector<float> shocks_of(const std::string& name) const {
    const std::int32_t v = var(name);
    std::int32_t first = 0;
    for (std::int32_t u = 1; u < v; ++u) first += dxinc1::shcomp(u);
    return std::vector<float>(dxinc5::shock.data() + first, dxinc5::shock.data() + first + dxinc1::shcomp(v));
  }
  // The shocked components of one variable (all of them when it is wholly shocked).
  std::vector<std::int32_t> shocked_of(const std::string& name) const {
    const std::int32_t v = var(name);
    std::vector<std::int32_t> c;
    if (dxinc1::shcomp(v) == dxinc1::cvcncp(v)) {
      c.resize(static_cast<std::size_t>(dxinc1::cvcncp(v)));
      std::iota(c.begin(), c.end(), 1);
      return c;
    }
    std::int32_t p = 0;
    for (std::int32_t u = 1; u < v; ++u)
      if (dxinc1::shcomp(u) > 0 && dxinc1::shcomp(u) < dxinc1::cvcncp(u)) p += dxinc1::shcomp(u);
    for (std::int32_t k = 1; k <= dxinc1::shcomp(v); ++k) c.push_back(dxinc5::shlst(p + k));
    return c;
  }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  std::size_t at(const std::string& s) const { return out().find(s); }
  // A Header Array file of shocks: "R17" over REG, "R12" 12 values over 12 of REG's elements,
  // "SLC" over REG x YR (y2020, y2030), "GRLW" over GRID x LW.
  void shock_file() {
    const auto el = set_elements(*prog->m, *prog->inst);
    const std::vector<std::string>& reg = el[0];
    std::vector<float> r17, slc;
    for (int k = 0; k < 17; ++k) r17.push_back(static_cast<float>(k + 1));
    for (int y = 0; y < 2; ++y)
      for (int k = 0; k < 17; ++k) slc.push_back(static_cast<float>(100 * (y + 1) + k));
    modelkit::ha_out o(78, "s.har");
    o.reals("R17", r17, {{"REG", reg}}, "R17", "17 values");
    o.reals("R12", std::vector<float>(12, 1.0F), {{"REG", std::vector<std::string>(reg.begin(), reg.begin() + 12)}}, "R12",
            "12 values");
    o.reals("SLC", slc, {{"REG", reg}, {"YR", {"y2020", "y2030"}}}, "SLC", "two years");
    o.reals("GRLW", std::vector<float>(80, 3.0F), {{"GRID", el[5]}, {"LW", el[6]}}, "GRLW", "grid x lw");
    o.close();
    ASSERT_TRUE(o.error().empty()) << o.error();
  }
  const program* prog = nullptr;
  std::function<void()> after_use;  // changes to the instance before each run (levels values)
  std::function<void()> before_statements;  // changes after the closure, before the statements
  char autohomo = ' ';                      // automated homogeneity simulation: 'r', 'n' or ' '
  bool autshk = false;                      // a complementarity variable is shocked automatically
  bool none_exogenous_ok = false, closure_analysis = false;
  std::vector<std::int32_t> comps;
  std::int32_t shkun = 0;
  vz::ftext<512> shfile;
  vz::closure_tables tables;
};

}  // namespace vz::test
