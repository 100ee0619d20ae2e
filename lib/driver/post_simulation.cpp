// The coefficient-value files and the temporary file of the post-simulation job (see
// post_simulation.hpp).
#include "driver/post_simulation.hpp"

#include <cstdint>
#include <string>

#include "core/kvdebg.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_output.hpp"
#include "driver/main_settings.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/psimmod1.hpp"
#include "run/open_files.hpp"
#include "simulation/coefficient_files.hpp"

namespace kvprog {

post_simulation_writes post_simulation_coefficient_files(bool pass3_now, const coefficient_files_wanted& w) {
  post_simulation_writes r;
  if (!w.slc && !w.udc) return r;
  auto part = [&](std::string_view kind) -> std::string_view {
    if (pass3_now) return "juststss";
    if (kind == "slc") return w.pass3 ? "none" : "juststss";
    return w.pass2 ? "notstss" : "all";
  };
  const std::string_view first = w.slc ? "slc" : "udc";
  r.writes.push_back({first, part(first)});
  if (w.slc && w.udc) {
    r.writes.push_back({"udc", part("udc")});
    if (w.avc) r.writes.push_back({"avc", part("avc")});
  }
  r.averages = w.avc && (pass3_now || !w.pass3);
  return r;
}

void write_post_simulation_coefficient_files(vz::errmes_t& errmes) {
  main_settings& s = run;
  coefficient_files_wanted w;
  w.slc = kvrun1::wrslc;
  w.udc = kvrun1::wrudc;
  w.avc = kvrun1::wravc;
  w.cvl = kvrun1::wrcvl;
  w.pass2 = psimmod1::dopostsimpass2;
  w.pass3 = psimmod1::dopostsimpass3;
  const post_simulation_writes r = post_simulation_coefficient_files(psimmod1::postsimpass3, w);
  for (const coefficient_file_write& x : r.writes)
    kvwacv(x.part, x.kind, kvrun1::udcun, kvrun1::udcfil.trimmed(), kvrun1::avcun, kvrun1::kmstsl, s.numucs,
           dxinc1::echo1, kvrun1::fstpas, dxcomp::numcp, kvrun1::wrcvl, kvrun1::slcasc, errmes);
  if (r.averages) kvwavc(kvrun1::udcfil.trimmed(), kvrun1::avcun, kvrun1::slcfil.trimmed(), s.numucs, errmes);
}

void delete_temporary_updated_initial_data(bool made, bool asked_by_user, std::string_view name,
                                           vz::errmes_t& errmes) {
  if (!made || asked_by_user || kvdebg::debg(167) != 0) return;
  std::int32_t unit = 0;
  vzunit("new", unit, errmes);
  bool ok = false;
  opflpn(unit, name, "old", "header", ok);
  if (ok) {
    clseq(unit, "delete", errmes);
    vz_output::say(" [Deleted temporary SUIFIL \"" + std::string(name) + "\".]");
  }
  vzunit("end", unit, errmes);
}

}  // namespace kvprog
