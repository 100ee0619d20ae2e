#include "closure/closure_info_files.hpp"

#include <algorithm>
#include <string>

#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace {

// A line assembled in a 200-character buffer: fixed right-aligned integer fields and texts
// placed at their columns (cut at column 200); written without its trailing blanks.
class line_buffer {
 public:
  line_buffer() : b_(200, ' ') {}
  void integer(std::size_t col, std::size_t width, std::int64_t v) {
    std::string s = std::to_string(v);
    if (s.size() > width) s.assign(width, '*');
    text(col + width - s.size(), s);
  }
  void text(std::size_t col, std::string_view s) {
    if (col > 200) return;
    const std::size_t n = std::min(s.size(), 200 - (col - 1));
    b_.replace(col - 1, n, s.substr(0, n));
  }
  std::string_view str() const { return vz::trim_right(b_); }

 private:
  std::string b_;
};

void put(std::int32_t unit, std::string_view s) { vz_output::vz_to_out_1('u', unit, m_str::str(s)); }

// An element line: the element name in its 12 characters, trailing blanks kept.
void put_element(std::int32_t unit, std::string_view name) {
  std::string line(name.substr(0, std::min<std::size_t>(12, name.size())));
  line.resize(12, ' ');
  const std::int32_t iostat = vz::io::write_line(unit, line);
  if (iostat == 0) return;
  bool stopping = false;
  vzistp(stopping);
  if (stopping) return;  // a failure while the run stops after an error is not reported again
  termination::error_stop("ENWCLI", "E-WRITE ERROR", termination::write_err_id, iostat, unit);
}

std::string field(std::int64_t v, std::size_t width) {
  line_buffer l;
  l.integer(1, width, v);
  return std::string(l.str());
}

char ch(const vz::text_array& a, std::int64_t i) { return a(i).empty() ? ' ' : a(i)[0]; }

// A variable line and its argument line.
void variable_lines(std::int32_t unit, std::int64_t number, std::string_view name, std::int32_t size,
                    std::int32_t narg, char code, std::string_view label, std::span<const std::int32_t> args) {
  const std::size_t w = 15;
  line_buffer l;
  l.integer(1, 5, number);
  l.text(7, name.substr(0, std::min(w, name.size())));
  l.integer(w + 8, 10, size);
  l.integer(w + 19, 5, narg);
  l.text(w + 25, std::string(1, code));
  l.text(w + 26, label);
  put(unit, l.str());
  if (narg <= 0) return;
  line_buffer a;
  for (std::int32_t k = 0; k < narg && k < 7; ++k) a.integer(static_cast<std::size_t>(5 * k + 1), 5, args[k]);
  put(unit, a.str());
}

bool check_action(std::string_view action, const char* routine, vz::errmes_t& errmes) {
  const std::string_view a = vz::trim_right(action);
  if (a == "cli" || a == "svi") return true;
  errmes = "E-Unexpected ACTION";
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
  return false;
}

}  // namespace

void enwcli(std::string_view action, std::int32_t cliun, std::int32_t numst, const vz::text_array& stnam,
            std::span<const std::int32_t> ssz, const vz::text_array& stlb, const vz::text_array& stelst,
            std::span<const std::int32_t> elad, const vz::text_array& stel, std::int32_t numvc,
            const vz::text_array& vcnam, std::span<const std::int32_t> vcnind, const vz::text_array& vclb,
            std::span<const std::int32_t> vectle, std::span<const std::int32_t> orexco,
            std::span<const std::int32_t> vcstn, std::span<const std::int32_t> orexli, bool wrstat,
            const vz::text_array& vcstat, const vz::text_array& vctp, bool wrss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn, vz::errmes_t& errmes) {
  VZ_ROUTINE("ENWCLI");
  if (!check_action(action, "ENWCLI", errmes)) return;
  const bool cli = vz::trim_right(action) == "cli";
  auto at = [](std::span<const std::int32_t> s, std::int64_t i) { return s[static_cast<std::size_t>(i - 1)]; };

  put(cliun, "#SETS");
  put(cliun, field(numst, 5));
  for (std::int32_t i = 1; i <= numst; ++i) {
    const std::int32_t size = at(ssz, i);
    line_buffer l;
    l.integer(1, 5, i);
    l.text(7, stnam(i).substr(0, std::min<std::size_t>(12, stnam(i).size())));
    l.integer(19, 10, size < 0 ? -1 : size);
    l.text(31, std::string(1, ch(stelst, i)));
    l.text(32, stlb(i));
    put(cliun, l.str());
    if (ch(stelst, i) == 'k' && size > 0)
      for (std::int32_t e = 1; e <= size; ++e) put_element(cliun, stel(at(elad, i) + e - 1));
  }

  put(cliun, "#VARIABLES");
  put(cliun, field(numvc, 10));
  std::int64_t argpos = 0, listpos = 0;
  for (std::int32_t i = 1; i <= numvc; ++i) {
    const std::int32_t n = at(vectle, i), narg = at(vcnind, i);
    char code = '?';
    std::int32_t ex = 0;
    if (cli) {
      ex = at(orexco, i);
      code = ex == n ? 'X' : ex > 0 ? 'x' : 'N';
    }
    variable_lines(cliun, i, vcnam(i), n, narg, code, vclb(i),
                   vcstn.subspan(static_cast<std::size_t>(argpos), static_cast<std::size_t>(std::max(narg, 0))));
    argpos += narg;
    if (!cli || ex <= 0 || ex >= n) continue;
    put(cliun, field(ex, 9));
    const std::int64_t first = listpos;
    std::int32_t start = orexli[static_cast<std::size_t>(first)];
    for (std::int64_t j = 1; j < ex; ++j) {
      const std::int32_t e = orexli[static_cast<std::size_t>(first + j)];
      const std::int32_t prev = orexli[static_cast<std::size_t>(first + j - 1)];
      if (e == prev + 1) continue;
      put(cliun, field(start, 9) + field(prev, 9));
      start = e;
    }
    put(cliun, field(start, 9) + field(orexli[static_cast<std::size_t>(first + ex - 1)], 9));
    put(cliun, field(0, 9) + field(0, 9));
    listpos += ex;
  }

  auto forty = [&](const vz::text_array& codes, bool map_b) {
    std::string line;
    for (std::int32_t i = 1; i <= numvc; ++i) {
      char c = ch(codes, i);
      if (map_b && c == 'B') c = 's';
      line += c;
      if (line.size() == 40) {
        put(cliun, line);
        line.clear();
      }
    }
    if (!line.empty()) put(cliun, line);
  };
  if (numvc > 0 && wrstat && ch(vcstat, 1) != '?') {
    put(cliun, "#VCSTAT");
    forty(vcstat, true);
  }
  if (numvc > 0 && wrstat) {
    put(cliun, "#VCTP");
    forty(vctp, false);
  }
  if (wrss) {
    put(cliun, "#SUBSETS");
    put(cliun, field(numss, 6));
    for (std::int32_t k = 1; k <= numss; ++k) put(cliun, field(k, 6) + field(at(ssltsn, k), 6) + field(at(ssbgsn, k), 6));
  }
}

void vncsvi(std::string_view action, std::int32_t sviun, std::int32_t numvc, const vz::text_array& vcnam,
            std::span<const std::int32_t> vcnind, const vz::text_array& vclb, std::span<const std::int32_t> vcncp,
            const vz::text_array& vcstat, std::span<const std::int32_t> vcstn, vz::errmes_t& errmes) {
  VZ_ROUTINE("VNCSVI");
  if (!check_action(action, "VNCSVI", errmes)) return;
  std::int32_t count = 0;
  for (std::int32_t i = 1; i <= numvc; ++i)
    if (ch(vcstat, i) != 'b' && ch(vcstat, i) != 'c') ++count;
  put(sviun, "#NCVARIABLES");
  put(sviun, field(count, 5));
  std::int64_t argpos = 0;
  for (std::int32_t i = 1; i <= numvc; ++i) {
    const std::int32_t narg = vcnind[static_cast<std::size_t>(i - 1)];
    const char s = ch(vcstat, i);
    if (s != 'b' && s != 'c')
      variable_lines(sviun, i, vcnam(i), vcncp[static_cast<std::size_t>(i - 1)], narg, s == 'B' ? 's' : s, vclb(i),
                     vcstn.subspan(static_cast<std::size_t>(argpos), static_cast<std::size_t>(std::max(narg, 0))));
    argpos += narg;
  }
}
