#include "core/vzrun.hpp"

#include <string>

#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

namespace vzrun {

void clear_areas() {
  vzrcon = std::string(128, '?');
  vzrcni.fill(-1);
  drofl.clear();
  drefl.clear();
}

void set_startup_defaults() {
  auto set = [](int p, char c) { vzrcon.at(static_cast<std::size_t>(p)) = c; };
  set(1, 'r');   // recovery mode
  set(2, ' ');   // program-kind letter
  set(3, 'n');
  set(5, 'f');   // full prompts
  set(7, 'n');   // no Command file
  set(9, 'n');   // no Stored-input file
  set(10, 'y');  // test files written by other compilers
  set(11, 'n');  // no SIF file
  set(12, 'Y');  // convert and report
  set(13, 'y');  // Header Array echo on
  set(15, 'y');  // file-opening echo
  set(17, 'y');  // creation-information echo
  set(19, 'n');  // no LOG
  set(20, 'n');
  rcni(6) = -1000;
  set(21, 'n');  // not stopping
  set(22, 'n');
  rcni(7) = -1000;
  set(23, 'n');  // no report file
  set(25, 'n');  // no write error
}

void reset() {
  clear_areas();
  set_startup_defaults();
  vzrcon.at(8) = 'n';  // not silent
}

namespace {
// The process starts in the reset state, so that output works before the start-up has run.
const bool registered = (reset(), vz::state::register_reset(&reset));
}  // namespace

// A repairing getter found a bad letter: it is already set to "off"; report unless the buffer
// already holds an error.
static void report_repaired(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  if (errmes.at(1) == 'E') return;
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

// A 'y'/'n' switch with a unit: 'y' gives true and the unit of the slot; a bad letter is
// repaired to 'n' and reported.
static void get_switch_with_unit(int p, int slot, std::string_view routine,
                                 std::string_view message, bool& on, std::int32_t& unit,
                                 vz::errmes_t& errmes) {
  char& c = vzrcon.at(static_cast<std::size_t>(p));
  on = c == 'y';
  if (on) {
    unit = rcni(slot);
    return;
  }
  if (c == 'n') return;
  c = 'n';
  report_repaired(routine, message, errmes);
}

}  // namespace vzrun

using vzrun::rcni;

void vzrec(bool& isrec, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZREC");
  char& c = vzrun::vzrcon.at(1);
  if (c == 'r') {
    isrec = true;
  } else if (c == 'n') {
    isrec = false;
  } else {
    c = 'n';
    isrec = false;
    if (errmes.at(1) != 'E') {
      errmes = "E-UNEXPECTED VALUE OF VZRCON(1:1)";
      peretm("VZREC", errmes.view());
    }
  }
}

namespace vzrun {
// A two-letter switch whose getter repairs a bad letter to 'n' ("off") and reports it.
static bool get_repaired(int p, char on, std::string_view routine, std::string_view message,
                         vz::errmes_t& errmes) {
  char& c = vzrcon.at(static_cast<std::size_t>(p));
  if (c == on || c == 'n') return c == on;
  c = 'n';
  report_repaired(routine, message, errmes);
  return false;
}
}  // namespace vzrun

void vzsil(bool& issil, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSIL");
  issil = vzrun::get_repaired(8, 's', "VZSIL", "E-Internal error: unexpected value of VZRCON(8:8)", errmes);
}

void vzsti(char& issti, std::int32_t& stiun, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSTI");
  char& c = vzrun::vzrcon.at(9);
  if (c == 'a' || c == 'u') {
    issti = c;
    stiun = rcni(1);
    return;
  }
  if (c == 'n') {
    issti = 'n';
    return;
  }
  c = 'n';
  issti = 'n';
  vzrun::report_repaired("VZSTI", "E-Unexpected STI info in VZRCON(9:9)", errmes);
}

void vzsif(bool& sif, std::int32_t& sifun, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSIF");
  vzrun::get_switch_with_unit(11, 2, "VZSIF", "E-Unexpected SIF info in VZRCON(11:11)", sif, sifun,
                              errmes);
}

void vzlog(char& logch, std::int32_t& logun, vz::errmes_t& errmes) {
  // Called for every line of output: no entry on the call-information stack.
  char& c = vzrun::vzrcon.at(19);
  if (c == 'b' || c == 'l') {
    logch = c;
    logun = rcni(3);
    return;
  }
  logch = 'n';
  if (c == 'n') return;
  c = 'n';
  vzrun::report_repaired("VZLOG", "E-Unexpected LOG info in VZRCON(19:19)", errmes);
}

void vzistp(bool& isstop) { isstop = vzrun::vzrcon.at(21) == 'y'; }

void vzrpt(bool& isrpt, std::int32_t& rptun, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZRPT");
  vzrun::get_switch_with_unit(23, 5, "VZRPT", "E-Unexpected Report info in VZRCON(23:23)", isrpt,
                              rptun, errmes);
}

void vzsrec(bool isrec, vz::errmes_t&) {
  VZ_ROUTINE("VZSREC");
  vzrun::vzrcon.at(1) = isrec ? 'r' : 'n';
}

void vzsapn(std::string_view abbrev) { vzrun::vzrcon.at(2) = abbrev.empty() ? ' ' : abbrev[0]; }

void vzssil(bool issil, vz::errmes_t&) {
  VZ_ROUTINE("VZSSIL");
  vzrun::vzrcon.at(8) = issil ? 's' : 'n';
}

void vzssti(char issti, std::int32_t stiun, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSSTI");
  vzrun::vzrcon.at(9) = issti;
  if (issti == 'a' || issti == 'u') {
    rcni(1) = stiun;
  } else if (issti != 'n') {
    errmes = "E-Unexpected ISSTI";
    termination::error_stop("VZSSTI", errmes.view(), termination::prog_err_id);
  }
}

void vzssif(bool sif, std::int32_t sifun, vz::errmes_t&) {
  VZ_ROUTINE("VZSSIF");
  if (sif) {
    rcni(2) = sifun;
    vzrun::vzrcon.at(11) = 'y';
  } else {
    vzrun::vzrcon.at(11) = 'n';
  }
}

void vzslog(bool islog, std::int32_t logun, char outch, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSLOG");
  if (!islog) {
    vzrun::vzrcon.at(19) = 'n';
    return;
  }
  rcni(3) = logun;
  // The LOG is kept at any end of the run, and no other file of the run may take its name.
  vz::io::set_log(logun);
  if (outch == 'l' || outch == 'b') {
    vzrun::vzrcon.at(19) = outch;
  } else {
    errmes = "E-Unexpected OUTCH";
    termination::error_stop("VZSLOG", errmes.view(), termination::prog_err_id);
  }
}

void vzsstp(bool isstop) {
  VZ_ROUTINE("VZSSTP");
  vzrun::vzrcon.at(21) = isstop ? 'y' : 'n';
}

void vzsrpt(bool isrpt, std::int32_t rptun, vz::errmes_t&) {
  VZ_ROUTINE("VZSRPT");
  if (isrpt) {
    rcni(5) = rptun;
    // The report file tells how the run ended: kept at any end, like the LOG.
    vz::io::set_publish(rptun, vz::io::publish_t::at_any_end);
    vzrun::vzrcon.at(23) = 'y';
  } else {
    vzrun::vzrcon.at(23) = 'n';
  }
}

void vzswer(bool iswerr, vz::errmes_t&) {
  VZ_ROUTINE("VZSWER");
  vzrun::vzrcon.at(25) = iswerr ? 'y' : 'n';
}

void vzdfro(std::string_view action, bool& dfro, std::int32_t& dfroun, vz::ftext<512>& drofil,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDFRO");
  const vz::ftext<2> act(action);
  const bool on_error = act.at(2) == 'e';
  const int p = on_error ? 22 : 20;
  const int slot = on_error ? 7 : 6;
  vz::ftext<512>& name = on_error ? vzrun::drefl : vzrun::drofl;
  if (act == "so" || act == "se") {
    if (dfro) {
      vzrun::vzrcon.at(static_cast<std::size_t>(p)) = 'y';
      rcni(slot) = dfroun;
      name = drofil;
    } else {
      vzrun::vzrcon.at(static_cast<std::size_t>(p)) = 'n';
      rcni(slot) = -1000;
      name.clear();
    }
  } else if (act == "?o" || act == "?e") {
    dfro = vzrun::vzrcon.at(static_cast<std::size_t>(p)) == 'y';
    if (dfro) {
      drofil = name;
    } else {
      drofil.clear();
    }
    dfroun = rcni(slot);
  } else if (errmes.at(1) != 'E') {
    errmes = "E-Unexpected ACTION " + std::string(action);
    termination::error_stop("VZDFRO", errmes.view(), termination::prog_err_id);
  }
}

namespace vzrun {
namespace {

// A 'y'/'n' switch whose getter stops at once on any other letter (the letter stays).
bool get_yn_strict(int p, std::string_view routine, std::string_view message, vz::errmes_t& errmes,
                   std::int32_t code = termination::prog_err_id, char on = 'y', char off = 'n') {
  const char c = vzrcon.at(static_cast<std::size_t>(p));
  if (c == on) return true;
  if (c == off) return false;
  errmes = message;
  termination::error_stop(routine, errmes.view(), code);
  return false;
}

void set_letter(int p, char c) { vzrcon.at(static_cast<std::size_t>(p)) = c; }

}  // namespace
}  // namespace vzrun

void vzfprt(bool& fullp, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZFPRT");
  fullp = vzrun::get_yn_strict(5, "VZFPRT", "E-UNEXPECTED VALUE OF VZRCON(5:5)", errmes,
                               termination::user_err_id, 'f', 'b');
}

void vzcmdf(bool& iscmdf, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCMDF");
  iscmdf = vzrun::get_yn_strict(7, "VZCMDF", "E-UNEXPECTED VALUE OF VZRCON(7:7)", errmes);
}

void vztlf(bool& testlf, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTLF");
  testlf = vzrun::get_repaired(10, 'y', "VZTLF", "E-Internal error: unexpected value of VZRCON(10:10)", errmes);
}

void vzefo(bool& efo, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZEFO");
  efo = vzrun::get_yn_strict(15, "VZEFO", "E-UNEXPECTED VALUE OF VZRCON(15:15)", errmes);
}

void vzeci(bool& eci, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZECI");
  eci = vzrun::get_yn_strict(17, "VZECI", "E-UNEXPECTED VALUE OF VZRCON(17:17)", errmes);
}

void vzeha(vz::text_field eha, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZEHA");
  if (eha.size() != 5) {
    termination::error_stop("VZEHA", "E-LLEHA problem", termination::prog_err_id);
    return;
  }
  switch (vzrun::vzrcon.at(13)) {
    case 'y': eha.assign("on"); break;
    case 'n': eha.assign("off"); break;
    case 'l': eha.assign("local"); break;
    default:
      termination::error_stop("VZEHA", "E-UNEXPECTED VALUE OF VZRCON(13:13)", termination::prog_err_id);
  }
  (void)errmes;
}

void vzpvi(std::int32_t& prveri, vz::errmes_t&) {
  VZ_ROUTINE("VZPVI");
  prveri = rcni(15) < 0 ? 1 : rcni(15);
}

void vzsscc(bool iscon, vz::errmes_t&) {
  VZ_ROUTINE("VZSSCC");
  vzrun::set_letter(3, iscon ? 'c' : 'n');
}

void vzsfpr(bool isfpr, vz::errmes_t&) {
  VZ_ROUTINE("VZSFPR");
  vzrun::set_letter(5, isfpr ? 'f' : 'b');
}

void vzscmf(bool iscmdf, vz::errmes_t&) {
  VZ_ROUTINE("VZSCMF");
  vzrun::set_letter(7, iscmdf ? 'y' : 'n');
}

void vzstlf(bool testlf, vz::errmes_t&) {
  VZ_ROUTINE("VZSTLF");
  vzrun::set_letter(10, testlf ? 'y' : 'n');
}

void vzsclf(bool convlf, bool echcon, vz::errmes_t&) {
  VZ_ROUTINE("VZSCLF");
  vzrun::set_letter(12, !convlf ? 'n' : (echcon ? 'Y' : 'y'));
}

void vzseha(std::string_view eha, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSEHA");
  if (eha.size() > 5) {
    errmes = "E-LEN(EHA) problem";
    termination::error_stop("VZSEHA", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string_view w = vz::trim_right(eha);
  if (w == "on") {
    vzrun::set_letter(13, 'y');
  } else if (w == "off") {
    vzrun::set_letter(13, 'n');
  } else if (w == "local") {
    vzrun::set_letter(13, 'l');
  } else {
    errmes = "E-Unexpected EHA";
    termination::error_stop("VZSEHA", errmes.view(), termination::prog_err_id);
  }
}

void vzsefo(bool efo, vz::errmes_t&) {
  VZ_ROUTINE("VZSEFO");
  vzrun::set_letter(15, efo ? 'y' : 'n');
}

void vzseci(bool eci, vz::errmes_t&) {
  VZ_ROUTINE("VZSECI");
  vzrun::set_letter(17, eci ? 'y' : 'n');
}

void vzspvi(std::int32_t prveri) {
  VZ_ROUTINE("VZSPVI");
  rcni(15) = prveri;
}
