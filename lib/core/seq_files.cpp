#include "core/seq_files.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/unit_pool.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/os_seam.hpp"
#include "core/other_compiler.hpp"
#include "core/seqfile_deps.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace oseq {
void reset() {
  omess = 0;
  openiostat = 0;
  openiostatset = false;
  inqerr = false;
}
}  // namespace oseq

namespace {

namespace io = vz::io;
namespace deps = vz::seqfile_deps;

const bool registered = vz::state::register_reset(&oseq::reset);

constexpr int k_open_tries = 4;
constexpr int k_close_tries = 4;

// Equal without regard to case, and of the same length.
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (m_str::lower_map[static_cast<unsigned char>(a[i])] !=
        m_str::lower_map[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

m_str::str i6(std::int32_t v) { return m_str::str_from_int(v, "I6"); }

// The unit is a pool number that is handed out.
bool handed_out(std::int32_t unit) {
  const std::int32_t i = unit - 50;
  return i >= 1 && i <= vzbas1_variables::mmaxun &&
         vzbas1_variables::unitalloc[static_cast<std::size_t>(i)];
}

void out(const m_str::str& text) { vz_output::vz_to_out_1('t', 0, text); }

// One try of opseq: the passes, with what made it fail.
struct try_state {
  bool ok = true;
  bool has_ios = false;   // an OPEN, REWIND or CLOSE failed with a status
  std::int32_t ios = 0;
  bool stop = false;      // the call ends at once (no further tries)
};

void failed_with(try_state& t, std::int32_t ios) {
  t.ok = false;
  t.has_ios = true;
  t.ios = ios;
  vzbas1_variables::iomsgstring = io::last_message();
  // A name that can never be an output, or a shortage (a full disk, a limit, a moved folder): no
  // further tries.
  if (ios == io::ios_not_regular || ios == io::ios_replaces_log || io::is_shortage(ios)) {
    t.stop = true;
    oseq::openiostat = ios;
    oseq::openiostatset = true;
  }
}

bool inquire(std::string_view name, io::inquiry& q, try_state& t) {
  const std::int32_t s = io::inquire_file(name, q);
  if (s == 0) return true;
  oseq::inqerr = true;
  oseq::openiostatset = true;
  oseq::openiostat = s;
  t.ok = false;
  t.stop = true;
  return false;
}

io::open_spec spec_for(std::string_view name, char form, io::status_t status) {
  io::open_spec s;
  s.file = name;
  s.status = status;
  s.access = form == 's' ? io::access_t::stream : io::access_t::sequential;
  s.form = form == 'f' ? io::form_t::formatted : io::form_t::unformatted;
  return s;
}

// A pass for 'old' and 'wro'.
void pass_old(std::int32_t unit, std::string_view name, bool wro, char form, int pass, int passes,
              std::int32_t dsrecl, std::int32_t acrecl, try_state& t, vz::errmes_t& errmes) {
  io::inquiry q;
  if (!inquire(name, q, t)) return;
  if (!q.exists) {
    oseq::omess = 4;
    t.ok = false;
    return;
  }
  if (!wro && form != 'f') {
    vzlahtbf(name, oseq::omess, errmes);
    if (oseq::omess != 0) {
      t.ok = false;
      return;
    }
  }
  io::open_spec s = spec_for(name, form, io::status_t::old_file);
  if (!wro) s.action = io::action_t::read;
  if (wro && form == 'f' && dsrecl >= 1) s.recl = acrecl;
  if (const std::int32_t st = io::open(unit, s); st != 0) {
    failed_with(t, st);
    return;
  }
  if (!inquire(name, q, t)) return;
  if (!q.opened) {
    oseq::omess = 1;
    t.ok = false;
    return;
  }
  if (pass == passes) {
    if (const std::int32_t st = io::rewind(unit); st != 0) {
      oseq::omess = 1;
      failed_with(t, st);
      return;
    }
  }
  if (wro && pass == 1) {
    if (const std::int32_t st = io::close(unit, io::close_t::keep); st != 0) {
      oseq::omess = 1;
      failed_with(t, st);
    }
  }
}

// A pass for 'new' and 'nwk'.
void pass_new(std::int32_t unit, std::string_view name, char form, int pass, std::int32_t dsrecl,
              std::int32_t acrecl, try_state& t) {
  // A name that can never be an output is refused before anything is closed or deleted for it.
  if (const std::int32_t st = io::check_output_name(name); st == io::ios_not_regular || st == io::ios_replaces_log) {
    failed_with(t, st);
    return;
  }
  io::inquiry q;
  if (!inquire(name, q, t)) return;
  if (q.opened) {
    if (q.unit != unit && q.open_status == "OLD") {
      // An input of this run: never destroyed to make room for a new file.
      vz_output::vz_to_out('t', 0, "\\\\n %% UNABLE TO CREATE NEW FILE \\\\b'", name, "'.");
      vz_output::vz_to_out('t', 0, " It is open for reading on unit ",
                           m_str::str_from_int(q.unit), ".");
      termination::error_stop("OPSEQ", "E-New file is open as an input file",
                              termination::user_err_id);
      t.ok = false;
      t.stop = true;
      return;
    }
    if (io::close(q.unit, io::close_t::remove) != 0) oseq::omess = 3;
    vz_output::vz_to_out('t', 0, "\\\\n  (Existing file \\\\b'", name, "'\\\\b has been deleted.)");
  }
  io::open_spec s = spec_for(name, form, io::status_t::replace);
  if (form == 'f' && dsrecl >= 1) s.recl = acrecl;
  if (const std::int32_t st = io::open(unit, s); st != 0) {
    failed_with(t, st);
    return;
  }
  if (!inquire(name, q, t)) return;
  if (!q.exists || !q.opened) {
    t.ok = false;
    return;
  }
  if (pass != 1) return;
  // The write test: a record that is written and deleted again with the file.
  std::int32_t ws = 0;
  if (form == 'f') {
    ws = io::write_line(unit, "OPSEQ ");
  } else if (form == 'u') {
    ws = io::write_record(unit, "OPSEQ ", 6);
  } else {
    ws = io::write_bytes(unit, "OPSEQ ", 6);
  }
  if (ws == 0) ws = io::flush(unit);
  if (io::is_shortage(ws)) {
    oseq::omess = 3;
    failed_with(t, ws);
    (void)io::close(unit, io::close_t::remove);
    return;
  }
  if (ws != 0) {
    oseq::omess = 3;
  } else if (oseq::omess == 0) {
    if (io::close(unit, io::close_t::remove) != 0) oseq::omess = 3;
  }
  if (!inquire(name, q, t)) return;
  if (q.exists && oseq::omess != 0) t.ok = false;
}

}  // namespace

void opseq(std::int32_t unit, std::string_view fname, std::string_view status,
           std::string_view form, std::int32_t dsrecl, std::int32_t& acrecl, bool& openok,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("OPSEQ");
  oseq::reset();
  openok = false;
  char st = 0;  // o, n, w, k
  if (same_word(status, "old")) st = 'o';
  else if (same_word(status, "new")) st = 'n';
  else if (same_word(status, "wro")) st = 'w';
  else if (same_word(status, "nwk")) st = 'k';
  char fm = 0;  // f, u, s
  if (same_word(form, "formatted")) fm = 'f';
  else if (same_word(form, "unformatted")) fm = 'u';
  else if (same_word(form, "stream")) fm = 's';
  if (st == 0 || fm == 0) {
    termination::error_stop("OPSEQ", "E-Unexpected STATUS or FORM", termination::prog_err_id);
    return;
  }
  const std::string_view name = vz::trim_right(fname);
  if (name.empty()) return;
  const int passes = st == 'o' ? 1 : 2;

  if (fm == 'f' && dsrecl > 0) {
    acrecl = std::max(80, std::min(dsrecl, deps::max_record_length()));
    std::int32_t u = unit;
    const std::string action =
        acrecl > 999 ? std::string("w999") : "w" + m_str::str_from_int(acrecl).chars();
    vzunit(action, u, errmes);
  } else {
    acrecl = 0;
  }
  if (st == 'o' || st == 'w') deps::file_name_hook(name);

  try_state t;
  for (int attempt = 1; attempt <= k_open_tries; ++attempt) {
    t = try_state{};
    oseq::omess = 0;
    for (int pass = 1; pass <= passes && t.ok; ++pass) {
      if (st == 'o' || st == 'w') {
        pass_old(unit, name, st == 'w', fm, pass, passes, dsrecl, acrecl, t, errmes);
      } else {
        pass_new(unit, name, fm, pass, dsrecl, acrecl, t);
      }
    }
    if (t.ok || t.stop) break;
    if (attempt < k_open_tries) vz::os::sleep_seconds(1.0);
  }
  if (t.ok) {
    openok = true;
    deps::register_file(unit, "created", "keep", name);
    return;
  }
  if (t.has_ios && !t.stop) {
    oseq::openiostat = t.ios;
    oseq::openiostatset = true;
  }
  // A file left connected by a failed try stays with the unit; the caller gives the unit back.
}

void vzrew(std::int32_t unit, vz::errmes_t& errmes) {
  const std::int32_t ios = io::rewind(unit);
  if (ios == 0 || vz::is_error(errmes)) return;
  out(" ");
  out("   ** ERROR rewinding file attached to unit number " + i6(unit) + ".");
  vztun(unit);
  out("      (IOSTAT value is " + i6(ios) + ".)");
  deps::status_meaning(ios);
  errmes = "E-ERROR REWINDING FILE";
  peretm("VZREW", errmes.view());
}

void vzbsp(std::int32_t unit, std::int32_t ntimes, vz::errmes_t& errmes) {
  for (std::int32_t i = 1; i <= ntimes; ++i) {
    const std::int32_t ios = io::backspace(unit);
    if (ios == 0) continue;
    vz_output::vz_to_out('t', 0, "\\\\n  ** ERROR backspacing file attached to unit number ",
                         m_str::str_from_int(unit), ".\\\\n     (IOSTAT value is ",
                         m_str::str_from_int(ios), ".)");
    vztun(unit);
    deps::status_meaning(ios);
    errmes = "E-ERROR backspacing file";
    termination::error_stop("VZBSP", errmes.view(), termination::user_err_id);
    return;
  }
}

void clfile(std::int32_t unit, std::string_view status, vz::errmes_t& errmes) {
  const bool stopping = deps::run_is_stopping();
  bool fatal = vz::is_error(errmes);

  bool attached = false;
  deps::file_attached(unit, true, "internal", attached, errmes);
  if (!attached && !fatal) {
    if (!stopping) {
      peret("CLFILE");
      return;
    }
    fatal = true;
  }

  const std::string_view word = vz::trim_right(status);
  bool close_it = true;
  io::close_t fate = io::close_t::keep;
  if (word == "delete") {
    fate = io::close_t::remove;
  } else if (word == "keep" || fatal) {
    if (word != "keep") {
      out(" (In subroutine CLFILE,");
      out("  status set to 'keep' for file in fatal error situation.)");
    }
    vz::ftext<1> mark("n");
    vz::errmes_t qe;
    std::int32_t u = unit;
    // In a fatal situation, or while the run stops, a unit the pool did not hand out (or no longer
    // does) is simply kept: the query would raise a second, internal error while the run is
    // already ending.
    if (!(fatal || stopping) || handed_out(unit)) vzuni2("tempc?", u, mark, qe);
    if (mark.at(1) == 'y') {
      fate = io::close_t::remove;
    } else if (mark.at(1) != 'n' && !fatal) {
      errmes = vz::is_error(qe) ? qe : vz::errmes_t("E-Unexpected value in IsTempCopyOpen array");
      peret("CLFILE");
      return;
    }
  } else {
    out(" Status must be lowercase 'keep' or 'delete'");
    errmes = "E-Unexpected status";
    peretm("CLFILE", errmes.view());
    if (stopping) {
      close_it = false;
    } else {
      termination::error_stop("CLFILE", errmes.view(), termination::prog_err_id);
      deps::deregister_file(unit);
      return;
    }
  }

  int tries_used = 0;
  if (close_it) {
    io::inquiry q;
    io::inquire_unit(unit, q);
    const std::string name = q.name;
    std::int32_t ios = 0;
    bool done = false;
    for (int attempt = 1; attempt <= k_close_tries && !done; ++attempt) {
      tries_used = attempt;
      if (io::is_open(unit)) {
        ios = io::close(unit, fate);
        done = ios == 0;
      } else if (fate == io::close_t::remove && !name.empty()) {
        // Disconnected by an earlier try but not deleted: try the deletion again.
        ios = io::remove_file(name);
        done = ios == 0;
      } else {
        break;  // nothing left that another try could do
      }
      // A shortage (a full disk, a limit reached, a moved folder) does not pass in a second.
      if (!done && io::is_shortage(ios)) break;
      if (!done && attempt < k_close_tries) vz::os::sleep_seconds(1.0);
    }
    if (!done) {
      if (fatal) return;
      out(" ");
      out("   ** ERROR closing file attached to unit number " + i6(unit) + ".");
      out("      (IOSTAT value is " + i6(ios) + ".)");
      deps::status_meaning(ios);
      errmes = "E-Error closing unit";
      peretm("CLFILE", errmes.view());
      return;
    }
  }

  vz::errmes_t pe;
  std::int32_t u = unit;
  if (!fatal || handed_out(unit)) vzuni2("nottempc", u, "", pe);
  if (vz::is_error(pe) && !fatal) {
    errmes = pe;
    peret("CLFILE");
    return;
  }
  if (tries_used > 1) {
    out(" [CLFILE. Success with ThisTry=" + m_str::str_from_int(tries_used) +
        ". UNIT=" + m_str::str_from_int(unit) + ".]");
  }
  deps::deregister_file(unit);
}

void clseq(std::int32_t unit, std::string_view status, vz::errmes_t& errmes) {
  VZ_ROUTINE("CLSEQ");
  const bool stopping = deps::run_is_stopping();
  const bool fatal = vz::is_error(errmes);
  // After a step that failed: stop here, unless the run is already stopping.
  auto give_up = [&] {
    if (fatal || !vz::is_error(errmes)) return false;
    peret("CLSEQ");
    return !stopping;
  };
  bool attached = false;
  deps::file_attached(unit, true, "internal", attached, errmes);
  if (give_up()) return;
  vzrew(unit, errmes);
  if (give_up()) return;
  if (vz::seq_hooks::forget_header_index != nullptr) vz::seq_hooks::forget_header_index(unit);
  if (give_up()) return;
  clfile(unit, status, errmes);
  if (give_up()) return;
  if (!(fatal || stopping) || handed_out(unit)) {
    vzbas1_procedures::setvzishafile(unit, false, errmes);
    give_up();
  }
}

void endseq(std::int32_t unit, std::string_view ftype, bool& endok, vz::errmes_t& errmes) {
  endok = false;
  const bool unf = same_word(ftype, "unformatted");
  const bool fmt = same_word(ftype, "formatted");
  const bool hdr = same_word(ftype, "header");
  if (!unf && !fmt && !hdr) {
    termination::error_stop("ENDSEQ", "E-UNEXPECTED FILE TYPE", termination::user_err_id);
    return;
  }
  vzrew(unit, errmes);
  // A read that failed where a record must be: the end of the file or a read error.
  auto stop_on = [&](std::int32_t ios) {
    if (ios == io::ios_end_of_file) {
      vz_output::vz_to_out_1('t', 0, "\\\\n Premature end-of-file on second pass");
      termination::error_stop("ENDSEQ", errmes.view(), termination::end_in_read_err_id,
                              std::nullopt, unit);
    } else {
      termination::error_stop("ENDSEQ", errmes.view(), termination::read_err_id, ios, unit);
    }
  };
  if (hdr) {
    io::inquiry q;
    io::inquire_unit(unit, q);
    if (q.size <= 1) {
      endok = true;
      return;
    }
    unsigned char last[4];
    const std::int32_t ios = io::read_bytes_at(unit, q.size - 3, last, 4);
    if (ios != 0) {
      stop_on(ios);
      return;
    }
    endok = true;
    return;
  }
  std::string line;
  auto next = [&] { return unf ? io::skip_record(unit) : io::read_line(unit, line); };
  std::int64_t n = 0;
  for (;;) {
    const std::int32_t ios = next();
    if (ios == io::ios_end_of_file) break;
    if (ios != 0) {
      stop_on(ios);
      return;
    }
    ++n;
  }
  io::rewind(unit);
  for (std::int64_t i = 0; i < n; ++i) {
    if (const std::int32_t ios = next(); ios != 0) {
      stop_on(ios);
      return;
    }
  }
  endok = true;
}

void vzaptf(std::int32_t appendtounit, std::string_view appendfilename, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZAPTF");
  std::int32_t txt = 0;
  vzuni2("new", txt, "TXTFIL", errmes);
  bool ok = false;
  std::int32_t acrecl = 0;
  opseq(txt, appendfilename, "old", "formatted", 0, acrecl, ok, errmes);
  if (!ok) {
    termination::error_stop("VZAPTF", "E-Unable to open old text file", termination::user_err_id);
    vzunit("end", txt, errmes);
    return;
  }
  vzrew(txt, errmes);
  std::string line;
  for (;;) {
    std::int32_t ios = io::read_line(txt, line);
    if (ios == io::ios_end_of_file) break;
    if (ios != 0) {
      termination::error_stop("VZAPTF", errmes.view(), termination::read_err_id, ios, txt);
      termination::error_stop("VZAPTF", errmes.view(), termination::user_err_id);
      return;
    }
    if (line.size() > 256) line.resize(256);
    std::string_view w = vz::trim_right(line);
    if (w.empty()) w = " ";
    ios = io::write_line(appendtounit, w);
    if (ios != 0) {
      termination::error_stop("VZAPTF", errmes.view(), termination::write_err_id, ios,
                              appendtounit);
      termination::error_stop("VZAPTF", errmes.view(), termination::user_err_id);
      return;
    }
  }
  clseq(txt, "keep", errmes);
  vzunit("end", txt, errmes);
}
