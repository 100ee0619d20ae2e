#include "statements/extra_driver.hpp"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "command/run_file_names.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/kxunits.hpp"
#include "core/m_str.hpp"
#include "core/run_cause.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "files/file_suffix.hpp"
#include "model/kxkvcom1.hpp"
#include "run/cmf_root.hpp"
#include "run/temp_log.hpp"
#include "statements/extra_processors.hpp"
#include "statements/file_statement.hpp"
#include "statements/postsim_statement.hpp"
#include "statements/statement_state.hpp"
#include "statements/statement_stops.hpp"

using vz::statements::xstatement;

namespace {

constexpr std::array<std::string_view, 7> keywords{"xfile",     "xset",      "xsubset", "xwrite",
                                                   "xdisplay",  "xtransfer", "xpostsim"};

// A work file of the given suffix code, recorded among the run's files as it is named (before it
// is made), so that no other file of the run takes its name.
bool named(const std::string& name, std::string_view code, vz::errmes_t& errmes) {
  std::string what(code);
  for (char& c : what) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return run_file_names::note(name, what + " work file", "", errmes);
}

// A work file made here goes at the error stop of a run that fails.
bool made(std::int32_t unit, const std::string& name) {
  termination_types::add_file_handle(unit, "extra-statement work file", "delete", name);
  return true;
}

// Opens unit on a new file of the given suffix code: the Command file's root with the suffix,
// else (a file of that name stands there) a temporary name with it. Like every file the run
// makes, it is written under a hidden temporary name of its own (two runs in one folder never
// share it, and a run that is killed leaves it only under that name); it is never put in place:
// the run removes it as it closes it, or at its stop.
bool open_work_file(std::int32_t unit, std::string_view code, bool formatted, vz::errmes_t& errmes) {
  vz::ftext<4> suffix;
  std::int32_t lsuf = 0;
  vzsuf(code, suffix, lsuf, errmes);
  vz::io::open_spec how;
  how.status = vz::io::status_t::new_file;
  how.form = formatted ? vz::io::form_t::formatted : vz::io::form_t::unformatted;
  bool rootok = false;
  vz::ftext<512> root;
  std::int32_t lroot = 0;
  kvcmrt(rootok, root, lroot, errmes);
  std::string name;
  if (rootok && lroot > 0) {
    name = std::string(root.view().substr(0, static_cast<std::size_t>(lroot))) + std::string(suffix.trimmed());
    how.file = name;
    if (!named(name, code, errmes)) return false;
    if (vz::io::open(unit, how) == 0) return made(unit, name);
  }
  vz::ftext<30> tname, previous;
  for (int attempt = 1; attempt <= 200; ++attempt) {
    vztmn2(suffix.trimmed(), previous.trimmed().empty() ? std::string_view(" ") : previous.trimmed(), tname,
           errmes);
    name = std::string(tname.trimmed());
    how.file = name;
    if (!named(name, code, errmes)) return false;
    if (vz::io::open(unit, how) == 0) return made(unit, name);
    previous = tname;
  }
  return false;
}

void check_postsim_flags(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  bool bad = false;
  const auto flag_ok = [](const vz::ftext<1>& f) { return f.view() == "y" || f.view() == "n"; };
  for (std::int32_t i = 1; i <= numst; ++i) {
    if (flag_ok(stpostsim(i))) continue;
    bad = true;
    vz_output::vz_to_out('t', 0, " \\\\n %% STPOSTSIM(", m_str::str_from_int(i), ")=\"", stpostsim(i).trimmed(),
                         "\" - bad value - STNAM here is \"", stnam(i).trimmed(), "\"");
  }
  for (std::int32_t i = 1; i <= numss; ++i) {
    if (flag_ok(sspostsim(i))) continue;
    bad = true;
    vz_output::vz_to_out('t', 0, " \\\\n %% SSPOSTSIM(", m_str::str_from_int(i), ")=\"", sspostsim(i).trimmed(),
                         "\" - bad value");
    vz_output::vz_to_out('t', 0, " STNAM(LITSN)=\"", stnam(ssltsn(i)).trimmed(), "\" and STNAM(BIGSN)=\"",
                         stnam(ssbgsn(i)).trimmed(), "\" here");
  }
  // The flags come from the Auxiliary Table file ("STPS", "SSPS"): a bad one means a damaged file.
  if (bad) {
    vz_output::say(" \\\\n %% These flags are read from the Auxiliary Table file. Is it damaged?");
    vz::statements::stop_and_abandon("KVPEAC", "E-Bad ST/SSPOSTSIM - see earlier messages", termination::user_err_id,
                                     errmes);
  }
}

void run_statement(std::int32_t cmdnum, std::string_view kw, std::int32_t nextp, std::int32_t exsun, bool& exsuse,
                   vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  kxsdec::rdcpos = std::abs(vzcm::cmst(cmdnum)) + nextp - 1;
  ++numig;
  nssbfi::nssbefig = numss;
  incpar(numig, mmnig, "MMNIG", errmes);
  kxsdec::vzok = true;
  const xstatement st{cmdnum, vzcm::cmen(cmdnum), true};
  ncsrig(numig) = 0;
  if (kw == "xfile") {
    igtp(numig) = "fl";
    igpostsim(numig) = kxsdec::dfpostsim;
    incpar(numfl + 1, mmnfl, "MMNFL", errmes);
    kvpefl(st, errmes);
    ncsrig(numig) = 0;
  } else if (kw == "xset") {
    igtp(numig) = "st";
    igpostsim(numig) = kxsdec::dfpostsim;
    const std::int32_t before = numss, sets = numst;
    incpar(numst + 1, mmnst, "MMNST", errmes);
    kvpest(st, exsun, exsuse, errmes);
    // Only a set the statement added gets the flag (a failed statement adds none).
    if (numst > sets) stpostsim(numst) = kxsdec::dfpostsim;
    for (std::int32_t i = before + 1; i <= numss; ++i) sspostsim(i) = kxsdec::dfpostsim;
  } else if (kw == "xsubset") {
    igtp(numig) = "ss";
    igpostsim(numig) = kxsdec::dfpostsim;
    const std::int32_t subsets = numss;
    incpar(numss + 1, mmnss, "MMNSS", errmes);
    kvpess(st, exsun, exsuse, errmes);
    ncsrig(numig) = 0;
    if (numss > subsets) sspostsim(numss) = kxsdec::dfpostsim;
  } else if (kw == "xwrite" || kw == "xdisplay") {
    igtp(numig) = kw == "xwrite" ? "wr" : "ds";
    kvpe3t("dx", kw == "xwrite" ? "wr" : "ds", st, exsun, exsuse, errmes);
  } else if (kw == "xtransfer") {
    igtp(numig) = "tr";
    igpostsim(numig) = kxsdec::dfpostsim;
    kvpetr(st, exsun, exsuse, errmes);
    ncsrig(numig) = 0;
  } else {
    igtp(numig) = "ps";
    igpostsim(numig) = kxsdec::dfpostsim;
    bool eof = false;
    kxsps(eof, st, errmes);
    ncsrig(numig) = 0;
  }
}

}  // namespace

std::string_view extra_keyword(std::int32_t cmdnum, vz::errmes_t& errmes) {
  const std::string_view text = vzcm::statement(cmdnum);
  std::size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t b = text.find(' ', a);
  const std::string_view word = text.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a);
  (void)errmes;
  for (std::string_view k : keywords)
    if (word == k) return k;
  return {};
}

void kvpebg(std::int32_t& exsun, bool& exsop, std::int32_t& infun, bool& infop, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPEBG");
  vzsefo(false, errmes);
  if (exsun == 0) vzuni2("new", exsun, "EXSUN ", errmes);
  exsop = open_work_file(exsun, "exs", false, errmes);
  if (!exsop) {
    vzsefo(true, errmes);
    vz::statements::stop_and_abandon("KVPEBG", "E-Unable to open EXS file", termination::user_err_id, errmes);
  }
  if (infun == 0) vzuni2("new", infun, "INFUN ", errmes);
  infop = open_work_file(infun, "inx", true, errmes);
  vzsefo(true, errmes);
  if (!infop) vz::statements::stop_and_abandon("KVPEBG", "E-Unable to open INF file", termination::user_err_id, errmes);
  kxpflags::semchk = true;
  kxpflags::semok = true;
  kxpflags::first_kept = false;
}

void kvpend(std::int32_t exsun, bool exsuse, std::int32_t& ginfun, bool& ginfop, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPEND");
  if (ginfop) clseq(ginfun, "delete", errmes);
  ginfop = false;
  if (!kxpflags::semok) {
    // The first error found in those statements, with its line, is the cause that the stop names
    // (a later one may only follow from it).
    const bool first = kxpflags::first_kept;
    const std::string file = first ? kxpflags::first_file : vz::run_cause::command_file();
    const std::string found = first ? kxpflags::first_message : vz::run_cause::message();
    const std::int32_t line = first ? kxpflags::first_line : vz::run_cause::command_line();
    vz_output::vz_to_out('t', 0,
                         "\\\\n %% Stopping because errors have been found in\\\\n  the \"extra\" KAVRO-like "
                         "statements on the Command file.");
    if (line > 0 && !found.empty()) {
      vz::run_cause::at_command_line(file, line, false);
      vz::run_cause::set(found + " Stopping because errors have been found in the \"extra\" KAVRO-like statements on "
                                 "the Command file.");
    }
    vz::statements::stop_and_abandon("KVPEND", "E-Errors found in \"extra\" statements on Command file",
                                     termination::user_err_id, errmes);
  }
  if (!exsuse) return;
  put_exs_record(exsun, "dn", 0, exsuse, errmes);
  const std::int32_t ios = vz::io::rewind(exsun);
  if (ios != 0)
    vz::statements::stop_and_abandon(
        "KVPEND",
        "E-Rewinding the EXS file failed (I/O status " + std::to_string(ios) + ", unit " + std::to_string(exsun) + ")",
        termination::write_err_id, errmes);
}

void put_exs_record(std::int32_t exsun, std::string_view kind, std::int32_t value, bool& exsuse,
                    vz::errmes_t& errmes) {
  char head[6] = {' ', ' ', ' ', ' ', ' ', ' '};
  for (std::size_t k = 0; k < 2 && k < kind.size(); ++k) head[4 + k] = kind[k];
  std::int32_t ios = vz::io::begin_write_record(exsun);
  if (ios == 0) ios = vz::io::write_item(exsun, head, sizeof head);
  if (ios == 0) ios = vz::io::write_item(exsun, &value, sizeof value);
  if (ios == 0) ios = vz::io::end_write_record(exsun);
  if (ios != 0)
    vz::statements::stop_and_abandon(
        "KVPEXS",
        "E-Writing the EXS file failed (I/O status " + std::to_string(ios) + ", unit " + std::to_string(exsun) + ")",
        termination::write_err_id, errmes);
  exsuse = true;
}

void kvpeac(std::int32_t& exsun, bool& exsop, bool& exsuse, bool allexs, std::int32_t el2un, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPEAC");
  vz::statements::guarded([&] {
    vz_output::vz_to_out('t', 0, "\\\\n [Starting to check \"extra\" statements on the Command file.]\\\\n");
    dxl1::dorvex = true;
    dxl1::kvprog = false;
    kxunits::eltun = el2un;
    kxunits::recun = 0;
    kxpflags::semchk = kxpflags::semok = true;
    kxsdec::rqszub = false;
    kxsdec::dfpostsim = "n";
    kxsdec::currentpostsim = "n";
    std::int32_t infun = 0;
    bool infop = false;
    kvpebg(exsun, exsop, infun, infop, errmes);
    kxunits::infun = infun;
    for (std::int32_t cmdnum = 1; cmdnum <= vzcm::ncm; ++cmdnum) {
      if (vzcm::cmst(cmdnum) < 0) continue;
      const std::string_view kw = extra_keyword(cmdnum, errmes);
      if (kw.empty()) continue;
      if (!allexs) {
        vz_output::vz_to_out('t', 0,
                             "\\\\n Cannot have \"extra\" statements here.\\\\n (These can only be allowed if you "
                             "rerun KAVRO\\\\n  without selecting option NXS at the Code stage.)");
        vz::statements::stop_and_abandon("KVPEAC", "E-Extra statements not allowed", termination::user_err_id, errmes);
      }
      const std::string_view text = vzcm::statement(cmdnum);
      const std::size_t at = text.find(kw);
      run_statement(cmdnum, kw, static_cast<std::int32_t>(at + kw.size() + 1), exsun, exsuse, errmes);
    }
    kvpend(exsun, exsuse, infun, infop, errmes);
    kxunits::infun = 0;
    check_postsim_flags(errmes);
    vz_output::vz_to_out('t', 0, "\\\\n [Finished checking \"extra\" statements on the Command file.]\\\\n");
  });
}
