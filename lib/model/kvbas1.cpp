#include "model/kvbas1.hpp"

#include <string>

#include "run/command_line.hpp"
#include "core/conversions.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/table_family.hpp"

namespace kvbas1 {
namespace {
const bool registered = vz::state::register_reset(&reset);
}

void reset() {
  iskvprog = isdorvex = false;
  for (auto* f : {&axsfil, &axtfil, &kavfilename, &kavrostifilename, &slnfil, &eqsfil, &dspfil, &bcvfil, &ewkfil,
                  &uwfil, &iwkfil, &pwkfil, &swkfil, &dwkfil, &ensfil, &pnsfil, &progscratchdir})
    f->clear();
  for (auto& p : cmfparam) p.clear();
  cmfparamset.fill(false);
  lencmfparam.fill(0);
  newcmfsetcommandline = false;
  newcmfnamecommandline.clear();
  newcmffilewritten = false;
  origcmfname.clear();
  minvfacesetcommandline = mindfacesetcommandline = minoallvfacesetcommandline = minoalldfacesetcommandline = false;
  minvfaceintcommandline = mindfaceintcommandline = minoallvfaceintcommandline = minoalldfaceintcommandline = 0;
  doasch = 'y';
  assertfailfilename.clear();
  assertfailunit = 0;
  assertfailopen = false;
  numheadassertfailwritten = naswn = mxaswn = mxassfailpos = 0;
  maxresidrat1wholesim = maxresidrat2wholesim = maxresidrat3wholesim = maxresidratwholesim = 0.0F;
  usedoublec = usedoubleu = usedoublev = false;
  homotypetocheck = ' ';
  autohomosimtodo = ' ';
  datamaniplowmem = datamanipminmem = false;
  vz::tables::clear_families("kvbas1");
  topsetexpstack = topsetexpeltstack = topsetexpopstack = 0;
}

void getucxfilename(std::int32_t kmstsl, std::int32_t ksint, vz::text_field filename, vz::errmes_t& errmes) {
  static constexpr std::string_view extension[] = {".uc5", ".uc6", ".uc7", ".uc8"};
  if (kmstsl < 1 || kmstsl > 4) {
    errmes = "E-Unexpected KMSTSL";
    termination::error_stop("GetUCXFileName", errmes.view(), termination::prog_err_id);
    return;
  }
  // The base is the Command-file name up to the first "." of its last part (a "." in a
  // directory name does not end it).
  const std::string_view cmf = vzbas1_variables::cmdfil.view();
  const std::size_t last_part = cmf.find_last_of('/') == std::string_view::npos ? 0 : cmf.find_last_of('/') + 1;
  const std::size_t dot = cmf.find('.', last_part);
  std::string base(vz::trim_right(cmf.substr(0, dot)));
  if (base.empty()) base.assign(1, ' ');
  vz::ftext<12> digits;
  std::int32_t len = 0;
  vzpitc(ksint, digits, len, errmes);
  const std::string s(digits.view().substr(0, static_cast<std::size_t>(len)));
  vzpitc(kmstsl, digits, len, errmes);
  const std::string c(digits.view().substr(0, static_cast<std::size_t>(len)));
  std::string name = base + "-" + s;
  if (kmstsl <= 3) name += "-" + c;
  name += extension[kmstsl - 1];
  filename.assign(name);
}

}  // namespace kvbas1
