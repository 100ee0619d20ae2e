#include "output/header_transfers.hpp"

#include <string>
#include <vector>

#include "command/file_checks.hpp"
#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/cmf_root.hpp"
#include "run/open_files.hpp"

namespace {

bool same_header(std::string_view a, std::string_view b) {
  bool same = false;
  vz::errmes_t e;
  iccheq(vz::trim_right(a), vz::trim_right(b), same, e);
  return same;
}

// Opens logical file lfn (name slot fsno) on unit for reading or writing, as kvcofl records it in
// the file states of the tables.
void open_logical(std::int32_t lfn, std::int32_t fsno, std::int32_t unit, std::int32_t& lfnop, char lffop, char type,
                  vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  kvcfn(mmnfl, afn, lfn, fsno, errmes);
  kvcofl(afn(lfn, fsno).view(), unit, lfnop, lffop, type, flfm(lfn).at(1), lfn, fsno, mmnfl, afs, 0, errmes);
}

}  // namespace

void kvtrhd(std::string_view, std::int32_t igno, bool doud, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVTRHD");
  using namespace kxkvcom1;
  auto fail = [&](std::string_view m) {
    errmes = m;
    termination::error_stop("KVTRHD", errmes.view(), termination::prog_err_id);
  };
  if (igtp(igno) != "tr") return fail("E-Expect transfer here");
  const std::int32_t t = igtbn(igno);
  const std::string hd(trhd(t).view());
  const std::int32_t f1 = trfln1(t), f2 = trfln2(t);
  const bool ifexists = trifheaderexists(t) == "y";
  if (f1 <= 0) return fail("E-FLN1 problem");
  const bool updated = f2 <= 0;
  if (updated) {
    if (f2 != -f1) return fail("E-FLN2 problem");
    if (!kvrun1::fstpas || !doud) return;
  } else if (!kvrun1::fstpas || !kvrun1::pgdowr) {
    return;
  }
  if (cplog1::cpdoap && !cplog7::cpskac) return;
  if (flfm(f1) != "h") return fail("E-FLFM(FLN1) problem");
  if (!updated) {
    if (flfm(f2) != "h") return fail("E-FLFM(FLN2) problem");
    if (fltyp(f2) != "new") return fail("E-FLTYP(FLN2) problem");
  }
  if (fltyp(f1) != "old") return fail("E-FLTYP(FLN1) problem");
  const bool unread = hd == " % r";
  const bool unwritten = hd == " % w";
  const bool one = !unread && !unwritten;
  // A blank header names nothing to copy, whether or not the run echoes.
  if (one && vz::trim_right(hd).empty()) return fail("E-TRHEAD is blank");
  const std::string f1name(fllnam(f1).trimmed());
  const std::string quoted = "\"" + std::string(vz::trim_right(hd)) + "\"";
  if (dxinc1::echo1) {
    const std::string to = updated ? "' to updated file" : "' to file '" + std::string(fllnam(f2).trimmed()) + "'";
    if (unread) vz_output::vz_to_out('t', 0, "Transferring unread from file '", f1name, to);
    if (unwritten) vz_output::vz_to_out('t', 0, "Transferring unwritten from file '", f1name, to);
    if (one) vz_output::vz_to_out('t', 0, "Transferring ", quoted, " from file '", f1name, to);
  }
  if (kvrun1::lfnord != f1) open_logical(f1, kvrun1::rdfsno, kvrun1::rdun, kvrun1::lfnord, ' ', 'r', errmes);
  std::int32_t dest = 0;
  if (updated) {
    vzunit("new", dest, errmes);
    bool ok = false;
    opflpn(dest, afn(f1, 2).view(), "WRO", "HEADER", ok, errmes);
    bool endok = false;
    endseq(dest, "header", endok, errmes);
    if (!endok) return fail("E-ENDSEQ failed");
  } else {
    if (kvrun1::lfnowr != f2) {
      open_logical(f2, kvrun1::wrfsno, kvrun1::wrun, kvrun1::lfnowr, kvrun1::lffowr, 'w', errmes);
      kvrun1::lffowr = flfm(f2).at(1);
    }
    dest = kvrun1::wrun;
  }
  auto copy = [&](std::string_view h) {
    vztrhd(h, kvrun1::rdun, dest, errmes);
    if (updated) flntru(f1) += 1;
  };
  if (one) {
    if (ifexists && !har_files::file_has_header(kvrun1::rdun, vz::trim_right(hd))) {
      if (dxinc1::echo1) vz_output::vz_to_out('t', 0, "[Header ", quoted, " does not exist. Nothing to transfer.]");
    } else {
      copy(vz::trim_right(hd));
    }
  } else {
    std::int32_t n = 0;
    char none[40];
    lsthd2(kvrun1::rdun, true, true, 1, "NHEAD", none, 40, n, errmes);
    std::vector<char> names(static_cast<std::size_t>(std::max(n, 1)) * 40, ' ');
    lsthd2(kvrun1::rdun, false, true, std::max(n, 1), "NHEAD", names.data(), 40, n, errmes);
    const std::int32_t target = updated ? -f1 : f2;
    for (std::int32_t k = 0; k < n; ++k) {
      const std::string_view h = vz::trim_right(std::string_view(names.data() + k * 40, 40));
      if (h.size() >= 2 && (h[0] == 'X' || h[0] == 'x') && (h[1] == 'X' || h[1] == 'x')) continue;
      bool skip = false;
      if (updated || unread) {
        for (std::int32_t r = 1; r <= numrd && !skip; ++r)
          skip = rdfln(r) == f1 && same_header(h, rdhd(r).view());
        for (std::int32_t s = 1; s <= numst && !skip; ++s)
          skip = stelfn(s) == f1 && !stelhd(s).blank() && same_header(h, stelhd(s).view());
        for (std::int32_t s = 1; s <= numss && !skip; ++s)
          skip = ssenfn(s) == f1 && !ssenhd(s).blank() && same_header(h, ssenhd(s).view());
      }
      if (!updated && !skip) {
        for (std::int32_t w = 1; w <= numwr && !skip; ++w)
          skip = wrfln(w) == f2 && same_header(h, wrhd(w).view());
      }
      for (std::int32_t u = 1; u <= numtr && !skip; ++u)
        skip = trfln2(u) == target && same_header(h, trhd(u).view());
      if (!skip) copy(h);
    }
  }
  if (updated) {
    clnwhf(dest, "keep", errmes);
    vzunit("end", dest, errmes);
  } else {
    clnwhf(kvrun1::wrun, "keep", errmes);
    kvrun1::lfnowr = 0;
    open_logical(f2, kvrun1::wrfsno, kvrun1::wrun, kvrun1::lfnowr, ' ', 'w', errmes);
    kvrun1::lffowr = flfm(f2).at(1);
  }
}
