#include "run/cmf_root.hpp"

#include <string>

#include "run/command_line.hpp"
#include "core/ftext.hpp"
#include "headerarray/ha_close.hpp"
#include "run/mslave.hpp"
#include "core/names.hpp"
#include "run/open_files.hpp"
#include "core/seq_files.hpp"
#include "run/line_scan.hpp"
#include "run/cmf_keys.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

void kvcmrt2(std::string_view cmffilenametouse, bool& cmrtok, vz::text_field cmroot,
             std::int32_t& lcmroot, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCMRT");
  cmrtok = false;
  lcmroot = 0;
  const std::string_view name = vz::trim_right(cmffilenametouse);
  const auto l = static_cast<std::int32_t>(name.size());
  if (l > 4) {
    bool eq = false;
    icceq2(name.substr(static_cast<std::size_t>(l - 4)), ".cmf", eq, errmes);
    if (eq) {
      cmrtok = true;
      if (static_cast<std::int32_t>(cmroot.size()) < l - 4) {
        errmes = "E-CMROOT not long enough";
        termination::error_stop("KVCMRT", errmes.view(), termination::prog_err_id);
        return;
      }
      cmroot.assign(name.substr(0, static_cast<std::size_t>(l - 4)));
      lcmroot = l - 4;
      return;
    }
  }
  cmroot.clear();
}

void kvcmrt(bool& cmrtok, vz::text_field cmroot, std::int32_t& lcmroot, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCMRT");
  kvcmrt2(vzbas1_variables::cmdfil.view(), cmrtok, cmroot, lcmroot, errmes);
}

void kvecmf(vz::text_field thisfilename, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVECMF");
  bool cmrtok = false;
  vz::ftext<512> root;
  std::int32_t lroot = 0;
  kvcmrt(cmrtok, root, lroot, errmes);
  vzreps("cmf", cmrtok, root.trimmed(), thisfilename, errmes);
}

void kvcofl(std::string_view newfil, std::int32_t unit, std::int32_t& lfnop, char lffop, char type,
            char newfm, std::int32_t newfno, std::int32_t fsno, std::int32_t,
            vz::farray<vz::ftext<1>>& afs, std::int32_t recl, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCOFL");
  auto stop = [&](std::string message) {
    errmes = message;
    termination::error_stop("KVCOFL", errmes.view(), termination::prog_err_id);
  };
  if (type != 'r' && type != 'w') return stop("E-Unexpected type: " + std::string(1, type));
  if (newfm != 'h' && newfm != 't') return stop("E-Unexpected form: " + std::string(1, newfm));
  if (lfnop != 0) {
    if (type == 'w' && lffop == 'h') {
      clnwhf(unit, "keep", errmes);
    } else {
      clseq(unit, "keep", errmes);
    }
    afs(lfnop, fsno) = "k";
    lfnop = 0;
  }
  const std::string_view status = type == 'r' ? "OLD" : "WRO";
  bool openok = false;
  if (newfm == 'h') {
    opflpn(unit, newfil, status, "HEADER", openok, errmes);
  } else {
    if (recl != 0) return stop("E-Expect RECL=0");
    std::int32_t acrecl = 0;
    opsfpn(unit, newfil, status, "formatted", recl, acrecl, openok, errmes);
    if (acrecl != recl) return stop("E-ACREC differs from RECL");
  }
  if (!openok) errmes = "E-New file not opened";
  lfnop = newfno;
  afs(newfno, fsno) = std::string(1, type);
  if (type == 'w') {
    bool endok = false;
    endseq(unit, newfm == 'h' ? "header" : "formatted", endok, errmes);
    if (!endok) errmes = "E-Could not go to end of file";
  }
}

void kvaslf(std::int32_t thiskmstsl, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVASLF");
  if (!mslave::ismaster) {
    errmes = "E-Non-master should not call this routine";
    termination::error_stop("KVASLF", errmes.view(), termination::prog_err_id);
    return;
  }
  char logch = 'n';
  std::int32_t logun = 0;
  vzlog(logch, logun, errmes);
  if (logch == 'n') return;
  const std::string n = std::to_string(thiskmstsl);
  vz_output::vz_to_out('t', 0, "Appending servant log from KMSTSL=", n, " to master log file");
  vz_output::vz_to_out('t', 0, "\\\\n &&& SERVANT LOG && Begin servant log file for multi-step calculation number ", n, ".\\\\n");
  if (thiskmstsl >= 1 && thiskmstsl <= 3)
    vzaptf(logun, mslave::slavelogfile[static_cast<std::size_t>(thiskmstsl)].trimmed(), errmes);
  vz_output::vz_to_out('t', 0, "\\\\n &&& SERVANT LOG && End of servant log file for multi-step calculation number ", n, ".\\\\n");
}
