// The backsolve sequencer m00012 of agrolat_noAdapt_ghg and its two routines: after each solve,
// p_QCROPgl from E_QCROPgl and p_QWATERgl from E_QWATERgl, in single precision, the terms added
// from left to right. The grid cell's region (MAP_GR) and market (MAP_GM) select the components of
// p_AFNLANDr, s_QLANDr and p_AOCROPm that a cell reads; a value outside them stops the run.
#include <algorithm>

#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"
#include "models/agrolat_noAdapt_ghg/updates.hpp"

namespace agrolat_noadapt_ghg_updates {

namespace {

using vz::generated::backsolve_call;
using vz::generated::backsolve_site;
using vz::generated::backsolve_site_of;
using vz::generated::mapping_in_range;
using vz::generated::run_backsolve;
using I = std::int32_t;

constexpr const vz::model_desc::model& model = agrolat_noadapt_ghg_model::description;
constexpr backsolve_site s00213_site = backsolve_site_of(model, 213);
constexpr backsolve_site s00214_site = backsolve_site_of(model, 214);

using arrays = vz::generated::program_arrays<&agrolat_noadapt_ghg_storage::storage>;
using vz::generated::loop_size;

// p_QCROPgl = p_AOCROPgl + SHR_WATERgl p_AFWATERgl + SHR_NLANDgl p_AFNLANDr(MAP_GR) +
// p_AOCROPm(MAP_GM) + SHR_SinSGgl SHR_WATERgl s_QWATSRFgl + SHR_WATERgl SHR_GinSGgl s_QWATGRDgl +
// SHR_LANDgl s_QLANDr(MAP_GR): each product of two shares formed first.
void s00213(const backsolve_call& call) {
  run_backsolve(s00213_site, call, [&] {
    const I ng = loop_size(6), nl = loop_size(7);
    const auto gr = arrays::c<1>(), gm = arrays::c<2>();
    const auto afnland = arrays::v<14>(), qlandr = arrays::v<28>(), aocropm = arrays::v<21>();
    if (!mapping_in_range(gr.data(), ng, 1, std::min(afnland.size(), qlandr.size()), "BACKSOLVE", call.errmes) ||
        !mapping_in_range(gm.data(), ng, 2, aocropm.size(), "BACKSOLVE", call.errmes))
      return;
    const auto land = arrays::c<13>(), nland = arrays::c<14>(), water = arrays::c<15>(), srf = arrays::c<17>(),
               grd = arrays::c<18>();
    const auto aocrop = arrays::v<1>(), afwater = arrays::v<4>(), qsrf = arrays::v<25>(), qgrd = arrays::v<26>();
    const auto out = arrays::v<30>();
    for (I l = 1; l <= nl; ++l)
      for (I g = 1; g <= ng; ++g) {
        const I r = gr(g), m = gm(g);
        out(g, l) = aocrop(g, l) + water(g, l) * afwater(g, l) + nland(g, l) * afnland(r) + aocropm(m) +
                    (srf(g, l) * water(g, l)) * qsrf(g, l) + (water(g, l) * grd(g, l)) * qgrd(g, l) +
                    land(g, l) * qlandr(r);
      }
  });
}

// p_QWATERgl = s_QWATSRFgl SHR_SinSGgl + s_QWATGRDgl SHR_GinSGgl
void s00214(const backsolve_call& call) {
  run_backsolve(s00214_site, call, [] {
    const I ng = loop_size(6), nl = loop_size(7);
    const auto srf = arrays::c<17>(), grd = arrays::c<18>(), qsrf = arrays::v<25>(), qgrd = arrays::v<26>();
    const auto out = arrays::v<32>();
    for (I l = 1; l <= nl; ++l)
      for (I g = 1; g <= ng; ++g) out(g, l) = qsrf(g, l) * srf(g, l) + qgrd(g, l) * grd(g, l);
  });
}

// p_QCROPgl first, although its statement comes after that of p_QWATERgl.
constexpr vz::generated::backsolve_step steps[] = {{&s00213_site, s00213}, {&s00214_site, s00214}};

}  // namespace

void m00012(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  vz::generated::run_backsolve_sequencer(steps, vz::generated::echo_quotes::both_names, pass, errmes);
}

std::span<const vz::generated::backsolve_step> backsolve_steps() { return steps; }

}  // namespace agrolat_noadapt_ghg_updates
