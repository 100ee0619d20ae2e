#include "simulation/coefficient_work_files.hpp"

#include <array>
#include <string>

#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/scratch_dir.hpp"
#include "core/kvdebg.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "formulas/coefficient_read.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/array_sizes.hpp"
#include "memory/argument_queries.hpp"
#include "output/value_copy.hpp"
#include "output/value_writer.hpp"
#include "run/open_files.hpp"
#include "simulation/record_helpers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";


bool open_header(std::int32_t unit, std::string_view name, std::string_view status, vz::errmes_t& errmes) {
  bool ok = false;
  opflpn(unit, vz::trim_right(name), status, "header", ok, errmes);
  return ok;
}

// A new Header Array file opened without the report of file openings.
bool open_quietly(std::int32_t unit, std::string_view name, vz::errmes_t& errmes) {
  bool report = false;
  vzefo(report, errmes);
  vzsefo(false, errmes);
  const bool ok = open_header(unit, name, "new", errmes);
  vzsefo(report, errmes);
  return ok;
}

// The argument sets of a coefficient (whole sets) as the coefficient reader takes them.
void argument_sets(std::int32_t csno, std::array<std::int32_t, 7>& sets) {
  using namespace kxkvcom1;
  sets.fill(0);
  for (std::int32_t k = 1; k <= csnind(csno) && k <= 7; ++k) sets[static_cast<std::size_t>(k - 1)] = csstn(csstnp(csno) + k - 1);
}

// The coefficient memory keeps a coefficient on its scratch file through this routine.
const bool scratch_registered = (vz::mem::coefficient_hooks.scratch =
                                     [](std::string_view action, std::int32_t csno, vz::errmes_t& errmes) {
                                       kvrwcsscr(action.empty() ? ' ' : action.front(), csno, errmes);
                                     },
                                 true);

void read_texts(std::int32_t unit, std::string_view header, vz::text_array_ref a, std::int32_t n, std::int32_t len,
                vz::errmes_t& errmes) {
  vz::ftext<70> lname;
  getcvc(unit, header, a, static_cast<std::int32_t>(a.size()), 1, n, len, lname, errmes);
}

}  // namespace

void kvrwcv(char act, char cfhtp, std::int32_t cfhun, std::string_view cfhfil, std::int32_t ksint, std::int32_t kmstsl,
            bool& uwkop, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  VZ_ROUTINE("KVRWCV");
  if (cfhtp != 'u' && cfhtp != 'U' && cfhtp != 'b')
    return termination::stop("KVRWCV", std::string("E-Unexpected CFHTP: ") + cfhtp, termination::prog_err_id, errmes);
  if (act == 'w' && cfhtp == 'b' && ksint == 1) return termination::stop("KVRWCV", "E-Should not be called here", termination::prog_err_id, errmes);
  if (cfhtp == 'U' && act != 'w')
    return termination::stop("KVRWCV", std::string("E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=") + act, termination::prog_err_id, errmes);
  if (act != 'w' && act != 'r') return termination::stop("KVRWCV", "E-Unexpected ACT", termination::prog_err_id, errmes);

  const bool slc_source = act == 'r' && cfhtp == 'b' && ksint == 1;
  const bool current_slc = slc_source && cfhun == kvslc1::slcun;
  std::int32_t unit = cfhun;
  vz::ftext<512> ucname;
  if (cfhtp == 'U') {
    unit = 0;
    vzuni2("new", unit, "UC567 ", errmes);
    kvbas1::getucxfilename(kmstsl, ksint, ucname, errmes);
    // (a work file that cannot be made: the disk or the folder, reported with the opening)
    if (!open_header(unit, ucname.view(), "new", errmes))
      return termination::stop("KVRWCV", "E-Error opening UC567 file: " + std::string(ucname.trimmed()), termination::user_err_id, errmes);
  }

  std::string_view what;
  if (act == 'w') {
    what = cfhtp == 'u' ? " (Writing the Update Work file.)"
           : cfhtp == 'U' ? " (Writing the UC5/6/7 file.)"
                          : " (Writing the Interval Work file.)";
  } else if (cfhtp == 'u') {
    what = " (Reading the Update Work file.)";
  } else if (!slc_source) {
    what = " (Reading the Interval Work file.)";
  } else {
    what = current_slc ? " (Reading pre-sim values from the current SLC file.)"
                       : " (Reading pre-sim values from the old SLC file.)";
  }
  vz_output::vz_to_out('t', 0, nl, what);

  if (current_slc) {
    // The SLC file is being written: read it as a finished file, then go on writing it.
    clnwhf(kvslc1::slcun, "keep", errmes);
    // A file this run has just written that cannot be opened again: the disk or the folder (a full
    // disk when it was closed, a file taken away), reported with the closing and the opening.
    if (!open_header(kvslc1::slcun, kvrun1::slcfil.view(), "old", errmes))
      return termination::stop("KVRWCV", "E-Unable to re-open current SLC file", termination::user_err_id, errmes);
    read_texts(kvslc1::slcun, "CSCL", cscalc, numcs, 1, errmes);
  }

  {
    const vz::records::echo_off echo(errmes);
    if (act == 'w' && cfhtp == 'u') {
      if (!open_quietly(cfhun, cfhfil, errmes))
        return termination::stop("KVRWCV", "E-Unable to open UW file", termination::user_err_id, errmes);
      uwkop = true;
    } else if (act == 'r') {
      vzrew(cfhun, errmes);
      if (slc_source && !current_slc) {
        read_texts(cfhun, "RDTX", rdtxor, numrd, 1, errmes);
        read_texts(cfhun, "RDLN", rdlnm, numrd, 70, errmes);
        read_texts(cfhun, "CSCL", cscalc, numcs, 1, errmes);
      }
    } else if (cfhtp == 'b') {
      clseq(cfhun, "delete", errmes);
      if (!open_header(cfhun, cfhfil, "new", errmes))
        return termination::stop("KVRWCV", "E-Unable to open UW file", termination::user_err_id, errmes);
    }
    if (vz::is_error(errmes)) return;

    for (std::int32_t i = 1; i <= numcs; ++i) {
      if (csow(i) || cspostsim(i) == "y") continue;
      if (slc_source && cscalc(i) == "n") continue;
      if (cfhtp == 'U' && csiufm(i) != "y") continue;
      const std::string header = vz::records::coefficient_header(i);
      if (act == 'w') {
        kvwcuvv(cfhtp == 'U' ? "uc" : "cs", i, "har", unit, header, csnam(i).view(), false, false, errmes);
      } else {
        std::array<std::int32_t, 7> sets{};
        argument_sets(i, sets);
        vz::ftext<3> txoo;
        kvrdpcu(cfhun, 'h', header, "cs", i, sets, std::array<std::int32_t, 7>{}, false, "nnnn", false, txoo, errmes);
      }
      if (vz::is_error(errmes)) return;
    }

    if (act == 'r' && cfhtp == 'u') {
      clseq(cfhun, kvdebg::debg(124) != 0 ? "keep" : "delete", errmes);
      uwkop = false;
    } else if (current_slc) {
      clseq(kvslc1::slcun, "keep", errmes);
      if (!open_header(kvslc1::slcun, kvrun1::slcfil.view(), "wro", errmes))
        return termination::stop("KVRWCV", "E-Unable to open current SLC file for repositioning", termination::prog_err_id, errmes);
      bool atend = false;
      endseq(kvslc1::slcun, "header", atend, errmes);
      if (!atend) return termination::stop("KVRWCV", "E-Could not go to end of SLC file", termination::prog_err_id, errmes);
    } else if (cfhtp == 'U') {
      clnwhf(unit, "keep", errmes);
      vzunit("end", unit, errmes);
    }
  }
}

void kvrwcsscr(char action, std::int32_t csno, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  VZ_ROUTINE("KVRWCSSCR");
  if (action != 'w' && action != 'r')
    return termination::stop("KVRWCSSCR", std::string("E-Unexpected ACTION: ") + action, termination::prog_err_id, errmes);
  std::int32_t unit = 0;
  vzuni2("new", unit, "scrun", errmes);
  scratch_dir::make(errmes);
  const std::string path = scratch_dir::file(vz::mem::scratch_file_name(csno));
  if (!open_header(unit, path, action == 'w' ? "new" : "old", errmes))
    return termination::stop("KVRWCSSCR", "E-Did not open scratch file", termination::user_err_id, errmes);
  const std::string header = std::to_string(csno);
  if (action == 'w') {
    const std::array<std::int32_t, 15> none{};
    kvwcvva("cs", csno, false, "har", unit, header, csnam(csno).view(), false, " ", ' ', false, copy_targets{}, false,
            none, none, false, numss, errmes);
    clnwhf(unit, "keep", errmes);
  } else {
    std::int32_t nargs = 0;
    std::array<std::int32_t, 15> full{};
    dxinc5::getfullargsetno("cs", csno, nargs, full, errmes);
    std::array<std::int32_t, 7> sets{};
    for (std::size_t k = 0; k < 7; ++k) sets[k] = full[k];
    const bool postsim = psimmod1::postsimpass1 || psimmod1::postsimpass2 || psimmod1::postsimpass3;
    vz::ftext<3> txoo;
    kvrdpcu(unit, 'h', header, "cs", csno, sets, std::array<std::int32_t, 7>{}, postsim, kvchel::chstel.view(), false,
            txoo, errmes);
    clseq(unit, "keep", errmes);
  }
  vzunit("end", unit, errmes);
}

void kvspdv(char action, std::int32_t numvc, const vz::farray<vz::ftext<1>>& vcstat, std::span<const float> orig,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSPDV");
  if (action != 'b' && action != 'c') return termination::stop("KVSPDV", "E-Unexpected ACTION", termination::prog_err_id, errmes);
  std::int64_t p = 1;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const std::string_view st = vcstat(v).view();
    if (!(st == "c" || (action == 'b' && st == "b"))) continue;
    std::int64_t n = 0;
    kvcvsizi8("vc", v, n, errmes);
    kv1datcv("kv", "vc", v, static_cast<std::int32_t>(orig.size()), orig.data(), static_cast<std::int32_t>(p), 1,
             nullptr, 1, errmes);
    if (vz::is_error(errmes)) return;
    p += n;
  }
}
