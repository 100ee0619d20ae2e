// Closing the data files: at the end of each phase (kvcdf) and at the end of the run (kvcdfe).
#include <algorithm>
#include <string>
#include <vector>

#include "command/close_files.hpp"
#include "command/file_checks.hpp"
#include "command/input_guard.hpp"
#include "command/run_areas.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "model/kxkvcom1.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"

namespace {

using namespace kxkvcom1;

using vz_output::say;

constexpr std::string_view retained = "%%Information. Retained (possibly incomplete) file";

// Whether a file name is an original data file of the run (slot 1 of an old logical file, or any
// file the run reads): such a file is never deleted by the clean-up.
bool is_original(std::string_view name) {
  if (vz::trim_right(name).empty()) return false;
  for (std::int32_t i = 1; i <= numfl; ++i)
    if (fltyp(i) == "old" && vz::text_equal(afn(i, 1).view(), name)) return true;
  return input_guard::is_protected(name);
}

// The headers written from the creation information on: the creation information itself and the
// history. Cutting the file at "XXCR" loses nothing else when only these follow it.
bool only_creation_information_from(std::int32_t unit, std::int64_t xxcr_pos) {
  for (const std::string& h : har_files::get_headers_on_file(unit)) {
    std::int64_t pos = 0;
    if (!har_files::file_has_header(unit, h, std::nullopt, &pos) || pos <= xxcr_pos) continue;
    if (h != "XXCR" && h != "XXCD" && h != "XXHS" && h != "XXCP") return false;
  }
  return true;
}

}  // namespace

void kvcdf(char phase, bool extif, bool ucshm, bool autacc, bool accok, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCDF");
  (void)ucshm;
  std::int32_t& lfnord = kvrun1::lfnord;
  std::int32_t& lfnowr = kvrun1::lfnowr;
  const std::int32_t rdfsno = kvrun1::rdfsno;
  const std::int32_t wrfsno = kvrun1::wrfsno;
  if (lfnord != 0) {
    clseq(kvrun1::rdun, "keep", errmes);
    if (psimmod1::postsimpass1) {
      if (rdfsno != 3) {
        termination::error_stop("KVCDF", "E-Expect RDFSNO=3 during PostsimPass1", termination::prog_err_id);
        return;
      }
      if (afs(lfnord, 3) == "r") {
        afs(lfnord, 3) = "k";
      } else if (afs(lfnord, 3) != "k") {
        termination::error_stop("KVCDF", "E-Unexpected AFS(,3) value", termination::prog_err_id);
        return;
      }
    } else {
      afs(lfnord, rdfsno) = (rdfsno >= 3 && rdfsno <= 7) ? "d" : "k";
    }
    lfnord = 0;
  }
  if (lfnowr != 0) {
    if (kvrun1::lffowr == 'h') {
      clnwhf(kvrun1::wrun, "keep", errmes);
    } else {
      clseq(kvrun1::wrun, "keep", errmes);
    }
    afs(lfnowr, wrfsno) = (wrfsno >= 3 && wrfsno <= 7 && !mslave::isslave) ? "d" : "k";
    lfnowr = 0;
    kvrun1::lffowr = ' ';
  }
  if (phase == 'e') {
    if (!autacc) return;
  } else if (phase != 'u' && phase != 'c') {
    termination::error_stop("KVCDF", "E-Unexpected PHASE", termination::prog_err_id);
    return;
  }
  bool extra = extif;
  for (std::int32_t i = 1; i <= numfl && !extra; ++i)
    extra = flsm(i) && flfm(i) == "t" && (fltyp(i) == "old" || fltyp(i) == "wuv");
  if (numfl == 0 && !extif) return;
  std::int32_t n = numfl;
  if (extra && (phase == 'e' || (phase == 'c' && (rdfsno == 8 || rdfsno == 9)))) {
    if (numfl + 1 > mmnfl) {
      termination::error_stop("KVCDF", "MMNFL < NUMFL+1", termination::user_err_id);
      return;
    }
    n = numfl + 1;
  }
  if (phase != 'e') return;
  if (kvdebg::debg(6) != 0 || cplog1::cpdoap) return;
  if (!(kvrun1::ksint == kvrun1::nsint && !accok)) return;
  const std::int32_t wrun = kvrun1::wrun;
  for (std::int32_t i = 1; i <= n; ++i) {
    const bool take = i <= numfl ? (flsm(i) && (fltyp(i) == "old" || fltyp(i) == "wuv") && flfm(i) == "h" &&
                                    (fludst(i) == "y" || fltyp(i) == "wuv"))
                                 : !afn(i, 2).blank();
    if (!take) continue;
    kvcfn(mmnfl, afn, i, 2, errmes);
    // A Header Array version is opened as one; the others (the updated terminal data of the extra
    // logical file are a text file) as text, which a Header Array opening would refuse.
    const bool header = i <= numfl && flfm(i) == "h";
    bool openok = false;
    opflpn(wrun, afn(i, 2).trimmed(), "wro", header ? "header" : "formatted", openok, errmes);
    if (!openok) {
      say(" [\"Unable to open\" message above comes from KVCDF.]");
      continue;
    }
    if (header) {
      std::int64_t pos = 0;
      if (har_files::file_has_header(wrun, "XXCR", std::nullopt, &pos)) {
        if (only_creation_information_from(wrun, pos)) {
          vz::io::set_pos(wrun, pos);
          vz::io::endfile(wrun);
        } else {
          // The file's data follow its creation information: cutting there would lose them.
          vz_output::vz_to_out('t', 0, " [The updated file '", afn(i, 2).trimmed(),
                               "' is kept whole: its data follow its creation information.]");
        }
      }
      clseq(wrun, "keep", errmes);
    } else {
      clseq(wrun, "delete", errmes);
      afs(i, 2) = "n";
      bool efo = false;
      vzefo(efo, errmes);
      if (efo) say("      ... and has now been deleted.");
    }
  }
}

void kvcdfe(bool extif, bool isextp, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCDFE");
  const vz::errmes_t saved = errmes;
  const bool fatal = vz::is_error(saved);
  errmes.clear();
  std::int32_t& lfnord = kvrun1::lfnord;
  const std::int32_t rdun = kvrun1::rdun;

  // Temporary copies of original data files.
  {
    std::int32_t u = 0;
    vz::errmes_t own;
    vzunit("new", u, own);
    if (!vz::is_error(own)) {
      for (std::int32_t i = 1; i <= mmnfl; ++i) {
        if (fltempcopy(i) != "y") continue;
        if (kvrun1::rdfsno == 1 && lfnord == i) {
          errmes = saved;
          clseq(rdun, "keep", errmes);
          lfnord = 0;
        }
        // An error ends the routine when no fatal error is under way; otherwise it is dropped.
        auto check = [&] {
          if (fatal) {
            errmes.clear();
            return true;
          }
          if (!vz::is_error(errmes)) return true;
          peret("KVCDFE");
          return false;
        };
        if (!check()) return;
        bool openok = false;
        std::int32_t acrecl = 0;
        opsfpn(u, afn(i, 1).trimmed(), "old", "unformatted", 0, acrecl, openok, errmes);
        if (!check()) return;
        if (openok) {
          clseq(u, "delete", errmes);
          if (!check()) return;
          fltempcopy(i) = "n";
          if (kvdebg::debg(201) != 0) {
            say("Deleted following file - it is a temporary copy of an original file:");
            say(" " + std::string(afn(i, 1).trimmed()));
          }
        }
      }
      vzunit("end", u, own);
    }
  }
  errmes = saved;
  if (!fatal) return;

  // After a fatal error.
  vzsefo(false, errmes);
  const std::int32_t rows = std::min(numfl + 1, mmnfl);
  const std::int32_t wrun = kvrun1::wrun;
  // Closes the unit with delete, or keeps the file when it is an original data file.
  auto close_delete = [&](std::int32_t unit, std::string_view name) {
    vz::errmes_t e = saved;
    clseq(unit, is_original(name) ? "keep" : "delete", e);
  };
  if (!isextp) {
    if (lfnord > 0) {
      const std::int32_t r = kvrun1::rdfsno;
      if (afs(lfnord, r) != "r") {
        say("[Inconsistent LFNORD]");
      } else {
        vz::errmes_t e = saved;
        if (r == 1) {
          clseq(rdun, "keep", e);
        } else if (r == 3) {
          if (!psimmod1::postsimpass1) say(" ?? [Expected PostsimPass1 true when RDFSNO=3]");
          clseq(rdun, "keep", e);
        } else if (r == 8 || r == 9) {
          if (fludst(lfnord) == "y" || fltyp(lfnord) == "wuv") {
            close_delete(rdun, afn(lfnord, r).view());
          } else {
            clseq(rdun, "keep", e);
          }
        } else {
          close_delete(rdun, afn(lfnord, r).view());
        }
      }
    }
    if (kvrun1::lfnowr > 0) {
      const std::int32_t i = kvrun1::lfnowr, k = kvrun1::wrfsno;
      if (afs(i, k) != "w") {
        say("[Inconsistent LFNOWR]");
      } else if (k == 1 || k == 2) {
        vz::errmes_t e = saved;
        vziefn(0, wrun, retained, e);
        clseq(wrun, "keep", e);
      } else {
        close_delete(wrun, afn(i, k).view());
      }
    }
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t k = 2; k <= 9; ++k) {
        if (afs(i, k) != "d") continue;
        std::string_view form = "unformatted";
        if (i <= numfl) {
          if (flfm(i) == "t") form = "formatted";
        } else if (extif) {
          if (k == 3) form = "formatted";
        } else {
          say("[EXTIF problem]");
        }
        vz::errmes_t own;
        bool openok = false;
        std::int32_t acrecl = 0;
        opseq(rdun, afn(i, k).trimmed(), "wro", form, 0, acrecl, openok, own);
        if (!openok) continue;
        vz::errmes_t e = saved;
        if (k == 2 || k == 3) {
          vziefn(0, rdun, retained, e);
          clseq(rdun, "keep", e);
        } else {
          close_delete(rdun, afn(i, k).view());
        }
      }
    }
  } else {
    const std::int32_t slots[] = {2, 5, 6, 7, 8, 9};
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (const std::int32_t k : slots) {
        if (afs(i, k) == "r" || afs(i, k) == "w") {
          const std::int32_t unit = k == 5 ? kvun1::uxun1 : k == 6 ? kvun1::uxun2 : k == 7 ? kvun1::uxun3 : kvun1::uxun4;
          close_delete(unit, afn(i, k).view());
        } else if (afs(i, k) == "d") {
          const bool text = k == 2 && (i > numfl || flfm(i) == "t");
          vz::errmes_t own;
          bool openok = false;
          std::int32_t acrecl = 0;
          opseq(rdun, afn(i, k).trimmed(), "wro", text ? "formatted" : "unformatted", 0, acrecl, openok, own);
          if (!openok) continue;
          if (k == 2) {
            vz::errmes_t e = saved;
            vziefn(0, rdun, retained, e);
            clseq(rdun, "keep", e);
          } else {
            close_delete(rdun, afn(i, k).view());
          }
        }
      }
    }
  }
  errmes = saved;
}
