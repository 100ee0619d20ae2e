#include "output/template_lines.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/termination.hpp"
#include "core/vz_output.hpp"

namespace {

constexpr std::size_t buffer_length = 200;
constexpr int maxlev = 4;

struct level {
  std::string buf;
  std::size_t pos = 0;   // next unread character of the level's text (0-based in the template)
  std::size_t end = 0;   // one past the level's last character
  std::int32_t wpos = 0;  // characters written
  std::int32_t wend = 0;  // write end (1-based column of the last writable character)
  char kind = 'N';        // kind of the field open at the next level
  std::size_t cont = 0;   // where the level goes on after that field's closer
};

// Whether text reads as an integer (optional sign, then digits) within 1 .. numpar.
bool reference(std::string_view text, std::int32_t numpar, std::int32_t& n) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483647) return false;
  }
  if (negative) v = -v;
  if (v < 1 || v > numpar) return false;
  n = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

std::string wrparl_line(std::string_view tmpl, const vz::text_array& pars, std::int32_t numpar,
                        std::span<const std::int32_t> lenpar, std::int32_t linlen, vz::errmes_t& errmes) {
  std::array<level, maxlev + 1> lv;
  for (int k = 1; k <= maxlev; ++k) {
    lv[k].buf.assign(buffer_length, ' ');
    lv[k].wpos = 0;
    lv[k].wend = linlen;
    lv[k].kind = 'N';
  }
  lv[1].pos = 0;
  lv[1].end = tmpl.size();
  int cur = 1;

  // Appends tmpl[from, to) to the current level, stopping at its write end; text that runs to
  // the end of the whole template line is taken only up to its last nonblank (at least one).
  auto copy = [&](std::size_t from, std::size_t to) {
    level& L = lv[cur];
    if (to > from && to == tmpl.size()) {
      std::size_t last = to;
      while (last > from && tmpl[last - 1] == ' ') --last;
      to = std::max(last, from + 1);
    }
    for (std::size_t i = from; i < to && L.wpos < L.wend; ++i) {
      if (static_cast<std::size_t>(L.wpos) < buffer_length) L.buf[static_cast<std::size_t>(L.wpos)] = tmpl[i];
      ++L.wpos;
    }
  };
  auto append = [&](std::string_view s) {
    level& L = lv[cur];
    for (char c : s) {
      if (L.wpos >= L.wend) break;
      if (static_cast<std::size_t>(L.wpos) < buffer_length) L.buf[static_cast<std::size_t>(L.wpos)] = c;
      ++L.wpos;
    }
  };

  for (;;) {
    level& L = lv[cur];
    if (L.pos < L.end && L.wpos < L.wend) {
      const std::string_view unread = tmpl.substr(L.pos, L.end - L.pos);
      char letter = ' ';
      std::size_t at = std::string_view::npos;
      for (char c : {'L', 'C', 'R'}) {
        const std::string opener{'%', c, '('};
        at = unread.find(opener);
        if (at != std::string_view::npos) {
          letter = c;
          break;
        }
      }
      if (at == std::string_view::npos) at = unread.find('%');
      if (at == std::string_view::npos || (letter == ' ' && at + 1 == unread.size())) {
        copy(L.pos, L.end);
        L.pos = L.end;
        continue;
      }
      const std::size_t p = L.pos + at;  // the '%'
      if (letter == ' ') {
        std::size_t blank = tmpl.find(' ', p + 1);
        const bool has_blank = blank != std::string_view::npos && blank < L.end;
        const std::size_t stop = has_blank ? blank : L.end;
        std::int32_t n = 0;
        if (reference(tmpl.substr(p + 1, stop - p - 1), numpar, n)) {
          copy(L.pos, p);
          const std::int32_t take = lenpar[static_cast<std::size_t>(n - 1)];
          if (take > 0) {
            const std::string_view par = pars(n);
            append(par.substr(0, std::min<std::size_t>(par.size(), static_cast<std::size_t>(take))));
          }
          L.pos = has_blank ? blank : L.end;
        } else {
          copy(L.pos, p + 1);
          L.pos = p + 1;
        }
        continue;
      }
      // An opener.
      if (cur == maxlev) {
        copy(L.pos, p + 3);
        L.pos = p + 3;
        continue;
      }
      if (L.end - p - 1 < 5) {
        copy(L.pos, L.end);
        L.pos = L.end;
        continue;
      }
      const std::string closer{'%', letter, ')'};
      const std::size_t close = tmpl.substr(0, L.end).find(closer, p + 3);
      if (close == std::string_view::npos) {
        copy(L.pos, p + 3);
        L.pos = p + 3;
        continue;
      }
      copy(L.pos, p);
      if (close == p + 3) {
        L.pos = close + 3;
        continue;
      }
      L.kind = letter;
      L.cont = close + 3;
      L.pos = close + 3;
      level& F = lv[cur + 1];
      F.buf.assign(buffer_length, ' ');
      F.pos = p + 3;
      F.end = close;
      F.wpos = 0;
      F.wend = linlen;
      F.kind = 'N';
      ++cur;
      continue;
    }
    if (cur == 1) break;
    // The field of this level is complete: place it into the enclosing level.
    const level& F = lv[cur];
    level& E = lv[cur - 1];
    const std::int32_t n = std::min<std::int32_t>(F.wpos, static_cast<std::int32_t>(buffer_length));
    const std::string_view text(F.buf.data(), static_cast<std::size_t>(n));
    switch (E.kind) {
      case 'L': {
        for (std::int32_t i = 0; i < n && E.wpos < E.wend; ++i) {
          if (static_cast<std::size_t>(E.wpos) < buffer_length) E.buf[static_cast<std::size_t>(E.wpos)] = text[static_cast<std::size_t>(i)];
          ++E.wpos;
        }
        break;
      }
      case 'C': {
        std::int32_t col = (linlen - n) / 2 + 1;
        if (col < 1) col = 1;
        for (std::int32_t i = 0; i < n; ++i) {
          const std::int32_t c = col + i;
          if (c >= 1 && static_cast<std::size_t>(c) <= buffer_length) E.buf[static_cast<std::size_t>(c - 1)] = text[static_cast<std::size_t>(i)];
        }
        break;
      }
      case 'R': {
        std::int32_t start = std::max(E.wend - n + 1, E.wpos + 1);
        const std::int32_t len = E.wend - start + 1;
        for (std::int32_t i = 0; i < len; ++i) {
          const std::int32_t c = start + i;
          if (c >= 1 && static_cast<std::size_t>(c) <= buffer_length) E.buf[static_cast<std::size_t>(c - 1)] = text[static_cast<std::size_t>(i)];
        }
        E.wend = start - 1;
        break;
      }
      default:
        errmes = "E - Invalid format at nested level";
        termination::error_stop("WRPARL", errmes.view(), termination::prog_err_id);
        return {};
    }
    --cur;
    lv[cur].pos = lv[cur].cont;
  }
  std::string out = lv[1].buf.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(linlen - 1, 0, buffer_length)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void wrparl(std::int32_t luout, std::int32_t, const vz::text_array& parlin, std::int32_t stlin, std::int32_t numlin,
            const vz::text_array& pars, std::int32_t numpar, std::span<const std::int32_t> lenpar, std::int32_t linlen,
            vz::errmes_t& errmes) {
  for (std::int32_t i = stlin; i <= numlin; ++i) {
    const std::string line = wrparl_line(parlin(i), pars, numpar, lenpar, linlen, errmes);
    vz_output::vz_to_out_1('u', luout, line);
  }
}
