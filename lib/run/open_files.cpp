#include "run/open_files.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run/answers.hpp"
#include "run/creation_info.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "core/unit_pool.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/names.hpp"
#include "core/os_files.hpp"
#include "core/other_compiler.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzjobs.hpp"
#include "core/vzrun.hpp"

namespace vzcvnm {
void reset() {
  convch = 'n';
  convnm.clear();
  convor.clear();
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace vzcvnm

namespace {

using vz_output::say;

bool word_is(std::string_view w, std::string_view target) {
  bool eq = false;
  vz::errmes_t e;
  icceq2(w, target, eq, e);
  return eq && vz::trim_right(w).size() == w.size();
}

constexpr std::string_view if_so_line =
    " [If so, you will need to close the file in \\\\n  that application before proceeding here.]";
constexpr std::string_view alternatively_line =
    " Alternatively, perhaps the file is owned by another \\\\n  user, or is read only.";

void general_lines() {
  say(" This may be because this file does not exist, or\\\\n  because this is not a legal file "
      "name,\\\\n  or an existing version of this file may be in use\\\\n  in another application. "
      "[If so, you will need to");
  say("  close the file in that application before\\\\n  proceeding here.]");
  say(alternatively_line);
}

std::int32_t trimmed_length(std::string_view s) {
  return static_cast<std::int32_t>(vz::trim_right(s).size());
}

}  // namespace

void opsfpn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, std::int32_t dsrecl, std::int32_t& acrecl, bool& openok,
            vz::errmes_t& errmes) {
  oseq::omess = 0;
  openok = false;
  std::string st;
  if (word_is(status, "old")) st = "o ";
  else if (word_is(status, "new")) st = "n ";
  else if (word_is(status, "wro")) st = "w ";
  else if (word_is(status, "nwk")) st = "nk";
  char t = ' ';
  if (word_is(ftype, "header")) t = 'h';
  else if (word_is(ftype, "formatted")) t = 'f';
  else if (word_is(ftype, "unformatted")) t = 'u';
  else if (word_is(ftype, "print")) t = 'p';
  if (st.empty() || t == ' ')
    return termination::stop("OPSFPN",
                             "E-UNEXPECTED STATUS: " + std::string(status) + " OR TYPE: " + std::string(ftype),
                             termination::prog_err_id, errmes);
  if (t == 'p' && (st == "o " || st == "w "))
    return termination::stop("OPSFPN", "E-PRINT FILES CANNOT BE OLD FILES", termination::prog_err_id, errmes);
  // A file that is read must be a regular file: a named pipe would never end a read, a device
  // gives no data of this kind, and neither is looked into.
  const vz::os::file_kind kind = vz::os::kind_of(vz::trim_right(fname));
  if ((st == "o " || st == "w ") && kind != vz::os::file_kind::regular && kind != vz::os::file_kind::missing) {
    vz_output::vz_to_out('t', 0, "\\\\n %% UNABLE TO OPEN FILE \\\\b'", vz::trim_right(fname), "'.");
    say("  It is not a regular file (it is a folder, a named pipe or a device).");
    return termination::stop("OPSFPN", "E-Not a regular file", termination::user_err_id, errmes);
  }
  const char form = (t == 'h' || t == 'u') ? 'u' : 'f';
  if (fname.size() > 512)
    return termination::stop("OPSFPN", "E-CONVNM not long enough", termination::prog_err_id, errmes);
  if (form == 'u' && st == "o ") {
    bool isconv = false;
    vzcvbf(fname, isconv, vzcvnm::convnm, errmes);
    vzcvnm::convch = isconv ? 'y' : 'n';
  } else {
    vzcvnm::convnm = fname;
    vzcvnm::convch = 'n';
  }
  vzcvnm::convor = fname;
  std::string type_word(vz::trim_right(ftype));
  const char* access = (t == 'h' || (form == 'u' && st == "o ")) ? "stream"
                       : form == 'u'                            ? "unformatted"
                                                                : "formatted";
  opseq(unit, vzcvnm::convnm.trimmed(), status, access, dsrecl, acrecl, openok, errmes);

  std::vector<std::string> headers;  // of a Header Array file, in the order of the file
  if (openok) {
    vzbas1_procedures::setvzishafile(unit, t == 'h', errmes);
    if (t == 'h') headers = read_header_methods::create_har_file_index(unit);
    if (t == 'u' && st == "o ") {
      setishaifmaybe(unit, vzcvnm::convnm.trimmed(), errmes);
      bool isha = false;
      vzbas1_procedures::getvzishafile(unit, isha, errmes);
      if (isha) {
        t = 'h';
        type_word = "header";
        headers = read_header_methods::create_har_file_index(unit);
      } else {
        clseq(unit, "keep", errmes);
        opseq(unit, vzcvnm::convnm.trimmed(), status, "unformatted", dsrecl, acrecl, openok, errmes);
      }
    }
  }
  if (!openok && vzcvnm::convch == 'y') {
    // The converted copy serves only this opening.
    std::error_code ec;
    std::filesystem::remove(std::string(vzcvnm::convnm.trimmed()), ec);
  }
  if (openok) {
    if (vzcvnm::convch == 'y') {
      std::int32_t u = unit;
      vzuni2("tempcopy", u, "      ", errmes);
      vz::ftext<1> answer;
      vzuni2("tempc?", u, answer, errmes);
      if (answer != "y")
        return termination::stop("OPSFPN", "E-Expect UNDESC=y but found UNDESC=" + std::string(answer.view()),
                                 termination::prog_err_id, errmes);
    }
    bool efo = false, eci = false;
    vzefo(efo, errmes);
    vzeci(eci, errmes);
    const std::string_view type_text = t == 'h' ? "header" : t == 'u' ? "binary" : t == 'f' ? "text" : "print";
    if (st[0] == 'n') {
      if (efo) vziefn(0, unit, "Opened new " + std::string(type_text) + " file", errmes);
      return;
    }
    if (st == "o ") {
      if (efo) vziefn(0, unit, "Opened, as " + std::string(type_text) + ", existing file", errmes);
      rcrepw(unit, type_word, efo && eci, 0, errmes);
      if (errmes.at(1) == 'E') {
        errmes = "W-Problem reading Creation Information";
        termination::vzwrn("in", 1);
        openok = false;
        say("\\\\n  %% WARNING. Problem in reading the Creation Information from this file..");
        if (t == 'h') say("    (Is this file really a Header Array file?)");
        say(" Despite that, continue executing the program.");
      }
      // A file read that holds a header twice: reading it would be unpredictable.
      if (t == 'h' && openok) {
        check_read_duplicates(unit, headers, errmes);
        if (vz::is_error(errmes)) return;
      }
      if (t == 'h') vzrew(unit, errmes);
      return;
    }
    if (efo) vziefn(0, unit, "Opened, for writing, " + std::string(type_text) + " file", errmes);
    if (t == 'h') vzrew(unit, errmes);
    return;
  }

  // Explain the failure.
  const std::string name(vz::trim_right(fname));
  if (st == "o " || st == "w ") {
    vz_output::vz_to_out('t', 0, "\\\\n %% UNABLE TO OPEN FILE \\\\b'", name, "'.");
    switch (oseq::omess) {
      case 0: general_lines(); break;
      case 1:
        say(" It seems that the file may be in use in another application.");
        say(if_so_line);
        say(alternatively_line);
        break;
      case 4:
        if (const std::string link = vz::os::broken_link(name); !link.empty()) {
          say("  The file cannot be reached: " + link + ".");
        } else {
          say("  It seems that the file does not exist.");
        }
        break;
      case 21:
        say("This file is a Fujitsu binary file. You need to convert it\\\\n to a Lahey binary file "
            "before this program read it.");
        break;
      case 22:
        say("This file is a Lahey binary file. You need to convert it\\\\n to a Fujitsu binary file "
            "before this program read it.");
        break;
      default:
        vz_output::vz_to_out('t', 0, " [OMESS=", std::to_string(oseq::omess), "]");
        return termination::stop("OPSFPN", "E-Expect OMESS=0. old/wro cases", termination::prog_err_id, errmes);
    }
  } else {
    vz_output::vz_to_out('t', 0, "\\\\n %% UNABLE TO CREATE NEW FILE \\\\b'", name, "'.");
    if (oseq::openiostatset && oseq::openiostat == vz::io::ios_not_regular) {
      say("  It is not a regular file (it is a folder, a named pipe, a socket or a device),");
      say("  and is never written over. Please choose another name.");
      return termination::stop("OPSFPN", "E-Not a regular file", termination::user_err_id, errmes);
    }
    if (oseq::openiostatset && oseq::openiostat == vz::io::ios_disk_full) {
      vz_output::vz_to_out('t', 0, "  ", vzbas1_variables::iomsgstring.trimmed(), ".");
      return termination::stop("OPSFPN", "E-The disk is full", termination::user_err_id, errmes);
    }
    if (oseq::openiostatset && vz::io::is_shortage(oseq::openiostat)) {
      // The run's end names the shortage.
      vz_output::vz_to_out('t', 0, "  ", vzbas1_variables::iomsgstring.trimmed(), ".");
      return termination::stop("OPSFPN", "E-" + std::string(vz::io::status_text(oseq::openiostat)),
                               termination::user_err_id, errmes);
    }
    if (oseq::openiostatset && oseq::openiostat == vz::io::ios_replaces_log) {
      say("  It is the LOG file of this run. Please choose another name.");
      return termination::stop("OPSFPN", "E-New file would replace the LOG file", termination::user_err_id, errmes);
    }
    switch (oseq::omess) {
      case 0: general_lines(); break;
      case 2:
        say(" It seems that the file already exists but cannot be deleted. Maybe the existing "
            "version of this file is\\\\n   in use in another application.");
        say(if_so_line);
        say(alternatively_line);
        break;
      case 3:
        vz_output::vz_to_out('t', 0, " Unable to write to new file \\\\n", name);
        say(" Is this file open in another application or\\\\n is writing not permitted in this directory?");
        break;
      default:
        return termination::stop("OPSFPN", "E-Expect OMESS=0. new/nwk cases", termination::prog_err_id, errmes);
    }
  }
  if (oseq::openiostatset) {
    vztios(oseq::openiostat);
    vz_output::vz_to_out('t', 0, "     [IOSTAT value is ", std::to_string(oseq::openiostat),
                         oseq::inqerr ? ", an Inquire error.]" : ".]");
  }
}

void opflpn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, bool& openok, vz::errmes_t& errmes) {
  std::int32_t acrecl = 0;
  opsfpn(unit, fname, status, ftype, 0, acrecl, openok, errmes);
}

void opflpn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, bool& openok) {
  vz::errmes_t errmes;
  opflpn(unit, fname, status, ftype, openok, errmes);
}

void opsfl(std::int32_t unit, bool knownm, std::string_view name, std::string_view status,
           std::string_view ftype, bool appsuf, std::string_view suffix, bool offdef,
           std::string_view defnm, std::int32_t dsrecl, std::int32_t& acrecl,
           vz::text_field usnam, std::int32_t& lusnam, bool ftfail, bool& openok,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("OPSFL ");
  usnam.clear();
  lusnam = 1;
  openok = false;
  bool trydef = offdef;
  const std::int32_t ls = appsuf ? std::max(1, trimmed_length(suffix)) : 0;
  const auto usnam_len = static_cast<std::int32_t>(usnam.size());
  for (;;) {
    vz::ftext<512> namexs;
    bool typed = !knownm;
    bool used_default = false;
    bool skip_open = false;
    if (knownm) {
      const std::int32_t lk = std::max(1, trimmed_length(name));
      if (lk > 512) return termination::stop("OPSFL ", "E-NAMEXS too short", termination::prog_err_id, errmes);
      namexs = name.substr(0, static_cast<std::size_t>(std::min<std::int32_t>(lk, static_cast<std::int32_t>(name.size()))));
    } else {
      if (appsuf) {
        say("\\\\n Input the full name (excluding suffix) of this file.");
        vz_output::vz_to_out('t', 0, "  (The suffix '", suffix.substr(0, static_cast<std::size_t>(ls)),
                             "' will be appended automatically to your input.)");
      } else {
        say("\\\\n Input the full name (INCLUDING suffix) of this file.");
      }
      if (trydef) {
        const std::int32_t ld = std::max(1, trimmed_length(defnm));
        if (appsuf && usnam_len < ld + ls)
          return termination::stop("OPSFL ", "DEFNM plus SUFFIX too long", termination::prog_err_id, errmes);
        const std::string_view def = defnm.substr(0, std::min<std::size_t>(static_cast<std::size_t>(ld), defnm.size()));
        vz_output::vz_to_out('t', 0, "   Enter a CARRIAGE-RETURN to use the name \\\\b'", def, "'.");
        vzincs(namexs, errmes);
        if (namexs.blank()) {
          namexs = def;
          used_default = true;
        }
      } else {
        vzincs(namexs, errmes);
        if (namexs.at(1) == ' ') {
          say(" Filenames should not begin with a blank character.");
          openok = false;
          skip_open = true;
        }
      }
    }
    if (!skip_open) {
      const std::int32_t lt = std::max<std::int32_t>(1, static_cast<std::int32_t>(namexs.len_trim()));
      const std::string_view ntrim = namexs.sub(1, static_cast<std::size_t>(lt));
      bool ends_with_suffix = false;
      if (appsuf && lt >= ls) {
        bool eq = false;
        icceq2(ntrim.substr(static_cast<std::size_t>(lt - ls)), suffix.substr(0, static_cast<std::size_t>(ls)), eq, errmes);
        ends_with_suffix = eq;
      }
      std::string use;
      if (appsuf && ends_with_suffix) {
        use = ntrim;
      } else if (appsuf && knownm) {
        if (lt + ls > usnam_len)
          return termination::stop("OPSFL ", "E-NAME plus SUFFIX too long", termination::prog_err_id, errmes);
        use = std::string(ntrim) + std::string(suffix.substr(0, static_cast<std::size_t>(ls)));
      } else if (appsuf) {
        const std::int32_t room = usnam_len - ls;
        use = room > 0 ? std::string(ntrim.substr(0, static_cast<std::size_t>(std::min(lt, room)))) : std::string();
        use += suffix.substr(0, static_cast<std::size_t>(ls));
      } else {
        std::int32_t m = lt;
        if (typed) m = std::min(m, usnam_len);
        else if (m > usnam_len)
          return termination::stop("OPSFL ", "E-NAME too long", termination::prog_err_id, errmes);
        use = ntrim.substr(0, static_cast<std::size_t>(m));
      }
      usnam.assign(use);
      lusnam = static_cast<std::int32_t>(use.size());
      opsfpn(unit, usnam.view().substr(0, static_cast<std::size_t>(lusnam)), status, ftype, dsrecl, acrecl,
             openok, errmes);
      if (openok) return;
    }
    if (ftfail)
      return termination::stop("OPSFL ", "E-Unable to open an essential file", termination::user_err_id, errmes);
    bool isrec = false;
    vzrec(isrec, errmes);
    if (!isrec) {
      termination::error_stop("OPSFL ", errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    if (knownm) return;
    bool tryag = false;
    vzdfnm(tryag, errmes);
    if (!tryag) return;
    if (used_default) trydef = false;
  }
}

void opfile(std::int32_t unit, std::string_view status, std::string_view ftype,
            vz::text_field fname, bool& openok, vz::errmes_t& errmes) {
  std::int32_t acrecl = 0, lusnam = 0;
  opsfl(unit, false, " ", status, ftype, false, " ", false, " ", 0, acrecl, fname, lusnam, false,
        openok, errmes);
}

void opapps(std::int32_t unit, std::string_view status, std::string_view ftype,
            std::string_view suffix, vz::text_field fname, bool& openok, vz::errmes_t& errmes) {
  std::int32_t acrecl = 0, lusnam = 0;
  opsfl(unit, false, " ", status, ftype, true, suffix, false, " ", 0, acrecl, fname, lusnam, false,
        openok, errmes);
}

void opflps(std::int32_t unit, std::string_view status, std::string_view ftype,
            std::string_view namexs, std::string_view suffix, vz::text_field fname, bool& openok,
            vz::errmes_t& errmes) {
  std::int32_t acrecl = 0, lusnam = 0;
  opsfl(unit, true, namexs, status, ftype, true, suffix, false, " ", 0, acrecl, fname, lusnam,
        false, openok, errmes);
}

void opdir(std::int32_t unit, std::string_view fname, std::string_view status,
           std::string_view form, std::int32_t numc, std::int32_t numi, std::int32_t numr,
           bool& result, vz::errmes_t& errmes) {
  result = false;
  const bool old = word_is(status, "old");
  const bool formatted = word_is(form, "formatted");
  if (!(old || word_is(status, "new")) || !(formatted || word_is(form, "unformatted")))
    return termination::stop("OPDIR ", "E-Unexpected STATUS or FORM", termination::user_err_id, errmes);
  const std::int64_t recl = formatted ? numc : numc + 4 * numi + 4 * numr;
  const std::int32_t flen = std::max(1, trimmed_length(fname));
  const std::string name(fname.substr(0, static_cast<std::size_t>(flen)));
  vz::io::open_spec how;
  how.file = name;
  how.access = vz::io::access_t::direct;
  how.form = formatted ? vz::io::form_t::formatted : vz::io::form_t::unformatted;
  how.recl = recl;
  std::int32_t ios = 0;
  if (old) {
    vzjobs::ic_filename(name);
    how.status = vz::io::status_t::old_file;
    how.action = vz::io::action_t::read;
    ios = vz::io::open(unit, how);
  } else {
    vz::io::open_spec probe = how;
    probe.status = vz::io::status_t::old_file;
    if (vz::io::open(unit, probe) == 0) {
      vz::io::close(unit, vz::io::close_t::remove);
      vz_output::vz_to_out('t', 0, "\\\\n  (Existing file \\\\b'", name, "'\\\\b has been deleted.)");
    }
    how.status = vz::io::status_t::new_file;
    ios = vz::io::open(unit, how);
  }
  if (ios == 0) {
    result = true;
    termination_types::add_file_handle(unit, "", "keep", name);
    return;
  }
  opnofh(name, flen, ios, errmes);
  vz_output::vz_to_out('t', 0, "     (IOSTAT value is ", std::to_string(ios), ".)");
}

void opdpfn(std::int32_t unit, std::string_view fname, std::string_view status,
            std::string_view ftype, std::int32_t numc, std::int32_t numi, std::int32_t numr,
            bool& openok, vz::errmes_t& errmes) {
  const bool old = word_is(status, "old");
  if (!(old || word_is(status, "new")) || !(word_is(ftype, "formatted") || word_is(ftype, "unformatted")))
    return termination::stop("OPDPFN", "E-UNEXPECTED STATUS OR TYPE", termination::user_err_id, errmes);
  opdir(unit, fname, status, ftype, numc, numi, numr, openok, errmes);
  if (openok) {
    bool efo = false;
    vzefo(efo, errmes);
    if (efo) vziefn(0, unit, old ? "Opened existing file" : "Opened new file", errmes);
    return;
  }
  vz_output::vz_to_out('t', 0, "\\\\n **UNABLE TO OPEN FILE \\\\b'", vz::trim_right(fname), "'.");
  say("\\\\n This may be because this file does not exist, or\\\\n  because this is not a legal file "
      "name, or\\\\n   for one of several other reasons.");
}

void opnofh(std::string_view fname, std::int32_t, std::int32_t iostat, vz::errmes_t& errmes) {
  VZ_ROUTINE("OPNOFH");
  vz::ftext<6> code;
  vzccmp(code, errmes);
  if (!(code == "LF90" && iostat == 141)) return;
  vz_output::vz_to_out('t', 0, "%% Unable to open file ", vz::trim_right(fname));
  vz_output::vz_to_out('t', 0, " Not enough file handles (IOSTAT = ", std::to_string(iostat), ", ",
                       code.trimmed(), ")");
  say(" Raise the operating system's limit of open files (for example in CONFIG.SYS)");
  say(" and run the program again.");
  termination::stop("OPNOFH", "E - Not enough file handles", termination::user_err_id, errmes);
}

void vzdfnm(bool& tryag, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDFNM");
  bool isrec = false;
  vzrec(isrec, errmes);
  if (!isrec) {
    termination::error_stop("VZDFNM", errmes.view(), termination::inp_non_recov_err_id);
    return;
  }
  say("\\\\n Do you wish to enter a different file name?    [Y/n]");
  vz::ftext<1> answer;
  ansck(answer, " yn", errmes);
  tryag = answer != "n";
  if (!tryag) say("  (Not attempting again to open the file.)");
}
