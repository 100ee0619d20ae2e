#include "headerarray/ha_close.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/unit_pool.hpp"
#include "core/int_helpers.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/dup_headers.hpp"
#include "core/kxunits.hpp"
#include "core/run_cause.hpp"
#include "core/vzjobs.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"

namespace {
constexpr std::int32_t prog = termination::prog_err_id;

bool starts_e(const vz::errmes_t& e) { return !e.view().empty() && e.view()[0] == 'E'; }

void out(const std::string& s) { vz_output::vz_to_out_1('t', 0, s); }

// The files read whose duplicate headers have been reported: a file that a run opens again (in
// each pass) is reported once.
std::vector<std::string> reported_files;
void forget_reported() { reported_files.clear(); }
const bool reported_reset = vz::state::register_reset(&forget_reported);
}  // namespace

void clnwhf(std::int32_t unit, std::string_view status, vz::errmes_t& errmes) {
  VZ_ROUTINE("CLNWHF");
  bool isha = false;
  vzbas1_procedures::getvzishafile(unit, isha, errmes);
  if (!isha) {
    termination::error_stop("CLNWHF", "E-Expect IsHAFile to be true", prog);
    return;
  }
  clnw4bh4(unit, status, true, errmes);
  if (!starts_e(errmes)) vzbas1_procedures::setvzishafile(unit, false, errmes);
}

void clnw4bh4(std::int32_t unit, std::string_view status, bool ishafile, vz::errmes_t& errmes) {
  VZ_ROUTINE("CLNW4BH4");
  if (m_str::equals_str_char(m_str::str(vz::trim_right(status)), "delete")) {
    // A file the program opened and asks to delete is deleted, also one it did not write; a file
    // of the run's own that is not yet in place only loses its new version.
    vz::io::inquiry q;
    if (vz::io::inquire_unit(unit, q) == 0 && q.opened && !q.name.empty() && q.path == q.name)
      vz::io::allow_removal(unit);
    clseq(unit, "delete", errmes);
    return;
  }
  std::int32_t nhead = 0;
  char one[40];
  lsthd2(unit, true, ishafile, 1, "ONE", one, 40, nhead, errmes);
  std::vector<char> names;
  try {
    names.assign(static_cast<std::size_t>(std::max(nhead, 1)) * 40, ' ');
  } catch (const std::bad_alloc&) {
    termination::error_stop("CLNW4BH4", "E-Allocation failed", termination::alloc_err_id);
    return;
  }
  lsthd2(unit, false, ishafile, std::max(nhead, 1), "NHEAD", names.data(), 40, nhead, errmes);
  bool disthd = true;
  duphd(std::max(nhead, 1), nhead, names.data(), 40, disthd, errmes);
  if (!disthd) {
    vziefn(0, unit, "Headers above are on file", errmes);
    char dupfat = ' ';
    char dupocc = 'y';
    std::int32_t dupun = unit;
    vz::errmes_t pe;
    vzdphs('o', dupfat, dupocc, dupun, pe);
    if (starts_e(pe)) {
      errmes = pe;
      return;
    }
  }
  clseq(unit, status, errmes);
  if (!disthd && !starts_e(errmes)) errmes = "W-Duplicate headers";
}

void duphd(std::int32_t, std::int32_t nhead, const char* head, std::int32_t len, bool& disthd,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("DUPHD ");
  disthd = true;
  auto name = [&](std::int32_t i) {
    return std::string_view(head + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(len),
                            static_cast<std::size_t>(len));
  };
  auto same = [&](std::int32_t a, std::int32_t b) { return m_str::equals_str_char(m_str::str(name(a)), name(b)); };
  // Two headers are the same when their names agree but for the case of letters: the names in
  // lower case, sorted, show at once whether any two are the same, which they mostly are not.
  if (nhead > 1) {
    std::vector<std::string> lowered(static_cast<std::size_t>(nhead));
    for (std::int32_t i = 1; i <= nhead; ++i) {
      std::string& l = lowered[static_cast<std::size_t>(i - 1)];
      l = name(i);
      for (char& c : l) c = static_cast<char>(m_str::lower_map[static_cast<unsigned char>(c)]);
    }
    std::sort(lowered.begin(), lowered.end());
    if (std::adjacent_find(lowered.begin(), lowered.end()) == lowered.end()) return;
  }
  auto detail = [&](std::int32_t i) {
    out("       " + std::to_string(i) + std::string(18, ' ') + std::string(vz::trim_right(name(i))));
  };
  bool any = false;
  for (std::int32_t i = 1; i <= nhead - 1; ++i) {
    bool earlier = false;
    for (std::int32_t k = 1; k < i && !earlier; ++k) earlier = same(k, i);
    if (earlier) continue;
    bool first_of_i = true;
    for (std::int32_t j = i + 1; j <= nhead; ++j) {
      if (!same(i, j)) continue;
      if (!any) {
        out("\\\\n %%WARNING.   This Header Array file contains two or more\\\\n  different arrays with headers which are identical (apart");
        out("   from possible differences between upper and lower case\\\\n    letters).");
        out("\\\\n NOTE that a Header Array file should not contain two such\\\\n  headers because results of reading data from such a file");
        out("   are unpredictable.\\\\n\\\\n Details of such duplicate headers are displayed below.");
        termination::vzwrn("in", 1);
        errmes = "W-Duplicate headers";
        disthd = false;
        any = true;
      }
      if (first_of_i) {
        out("\\\\n\\\\n **** Below are details of two (or more) identical headers. ***");
        out("\\\\n   POSITION ON FILE        HEADER\\\\n");
        detail(i);
        first_of_i = false;
      }
      detail(j);
    }
  }
  if (any) out("**** END OF WARNING about duplicate headers.  ********\\\\n");
}

void check_read_duplicates(std::int32_t unit, const std::vector<std::string>& names, vz::errmes_t& errmes) {
  VZ_ROUTINE("CKRDDH");
  if (names.size() < 2) return;
  // The first name that the file holds twice (apart from case), and where it stands.
  auto lowered = [](std::string_view n) {
    std::string l(vz::trim_right(n));
    for (char& c : l) c = static_cast<char>(m_str::lower_map[static_cast<unsigned char>(c)]);
    return l;
  };
  std::vector<std::string> low;
  low.reserve(names.size());
  for (const std::string& n : names) low.push_back(lowered(n));
  {
    std::vector<std::string> sorted = low;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return;
  }
  std::string header;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < low.size() && at.empty(); ++i)
    for (std::size_t j = i + 1; j < low.size(); ++j)
      if (low[j] == low[i]) {
        if (at.empty()) at.push_back(i + 1);
        at.push_back(j + 1);
      }
  for (const std::size_t p : at)
    if (header.empty()) header = std::string(vz::trim_right(names[p - 1]));
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  const std::string file(vz::trim_right(q.name));
  const std::string& path = q.path.empty() ? file : q.path;
  if (std::find(reported_files.begin(), reported_files.end(), path) != reported_files.end()) return;
  reported_files.push_back(path);
  // The warning lines with the details of every such name, and the file.
  const std::size_t len = 40;
  std::vector<char> head(names.size() * len, ' ');
  for (std::size_t i = 0; i < names.size(); ++i)
    std::memcpy(head.data() + i * len, names[i].data(), std::min(names[i].size(), len));
  bool disthd = true;
  vz::errmes_t w;
  duphd(static_cast<std::int32_t>(names.size()), static_cast<std::int32_t>(names.size()), head.data(),
        static_cast<std::int32_t>(len), disthd, w);
  if (disthd) return;
  vziefn(0, unit, "Headers above are on file", w);
  std::string positions;
  for (std::size_t k = 0; k < at.size(); ++k)
    positions += (k == 0 ? "" : k + 1 == at.size() ? " and " : ", ") + std::to_string(at[k]);
  const std::string what = "File '" + file + "' holds header '" + header + "' " + std::to_string(at.size()) +
                           " times (at positions " + positions + " of its headers)";
  // The policy: the fatal ones stop the run here, naming the file and the header; the others go on
  // reading the last header of the name, and say so.
  char policy = ' ', occurred = ' ';
  std::int32_t dupun = unit;
  // (A query before any policy was set, as outside a run, finds the default, delete.)
  vz::errmes_t qe = "E-Quiet";
  vzdphs('?', policy, occurred, dupun, qe);
  if (policy == 'd' || policy == 'k') {
    vz::run_cause::set(what + ": reading it would be unpredictable");
    vz::run_cause::hold();
  } else {
    // The index holds one header of the name (apart from case): the last of them.
    out(" (%%WARNING. " + what + ": the run reads the last of them.)");
  }
  char dupfat = ' ';
  char dupocc = 'y';
  vz::errmes_t pe;
  vzdphs('o', dupfat, dupocc, dupun, pe);
  if (starts_e(pe)) errmes = pe;
}

void vztrhd(std::string_view header, std::int32_t inun, std::int32_t outun, vz::errmes_t&) {
  VZ_ROUTINE("VZTRHD");
  read_header_methods::transfer_header(header, inun, outun);
}

void lsthd2(std::int32_t unit, bool counto, bool ishafile, std::int32_t mmhead, std::string_view dname, char* head,
            std::int32_t len, std::int32_t& nhead, vz::errmes_t& errmes) {
  VZ_ROUTINE("LSTHD2");
  nhead = 0;
  if (len < 40 && !counto) {
    termination::error_stop("LSTHD2", "E-Strings in HEAD() array may be too short", prog);
    return;
  }
  auto store = [&](std::int32_t i, std::string_view s) {
    char* p = head + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(len);
    const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(len));
    std::memcpy(p, s.data(), n);
    std::memset(p + n, ' ', static_cast<std::size_t>(len) - n);
  };
  if (ishafile) {
    const auto names = har_files::get_headers_on_file(unit);
    nhead = static_cast<std::int32_t>(names.size());
    if (!counto) {
      incpar(nhead, mmhead, dname, errmes);
      for (std::int32_t i = 1; i <= nhead && i <= mmhead; ++i) store(i, names[static_cast<std::size_t>(i - 1)]);
    }
  } else {
    vzrew(unit, errmes);
    vz::io::inquiry q;
    vz::io::inquire_unit(unit, q);
    const bool stream = q.access == "STREAM";
    std::int64_t pos = 1;
    for (;;) {
      char first[4];
      std::int32_t ios = 0;
      if (stream) {
        std::int32_t n = 0;
        ios = vz::io::read_bytes_at(unit, pos, &n, 4);
        if (ios != 0 || n < 4) break;
        ios = vz::io::read_bytes_at(unit, pos + 4, first, 4);
        pos += static_cast<std::int64_t>(n) + 8;
      } else {
        std::size_t got = 0;
        ios = vz::io::read_record(unit, first, 4, &got);
        if (ios == 0 && got < 4) continue;
      }
      if (ios != 0) break;
      if (std::string_view(first, 4) == "    ") continue;
      ++nhead;
      if (!counto) {
        incpar(nhead, mmhead, dname, errmes);
        if (nhead <= mmhead) store(nhead, std::string_view(first, 4));
      }
    }
  }
  vzrew(unit, errmes);
}
