#include "run/line_scan.hpp"

#include <cstring>
#include <string>

#include "core/consistency_checks.hpp"
#include "core/int_helpers.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {
constexpr char tab = '\t';
}

void vzisex(vz::text_field line, std::int32_t& newlen, vz::errmes_t& errmes) {
  char* c = line.data();
  const auto len = static_cast<std::int32_t>(line.size());
  newlen = len;
  std::int32_t s = 1;
  while (true) {
    std::int32_t bang = 0;
    for (std::int32_t k = s; k <= len; ++k) {
      if (c[k - 1] == '!') {
        bang = k;
        break;
      }
    }
    if (bang == 0) return;
    if (bang == len) {
      newlen = len - 1;
      c[len - 1] = ' ';
      return;
    }
    s = bang + 1;
    if (c[s - 1] != '!') {
      std::memset(c + bang - 1, ' ', static_cast<std::size_t>(len - bang + 1));
      newlen = s - 2;
      return;
    }
    if (s == len) {
      c[s - 1] = ' ';
      newlen = s - 1;
      return;
    }
    std::memmove(c + s - 1, c + s, static_cast<std::size_t>(len - s));
    c[len - 1] = ' ';
    --newlen;
  }
}

void vzrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, vz::text_field outstr, bool& anycc, std::int32_t& fstpos,
             std::int32_t& numcc, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZRMCC2");
  anycc = false;
  numcc = 0;
  fstpos = 0;
  if (makeoutputstring) {
    outstr.clear();
    if (outstr.size() < instr.size()) {
      errmes = "E-OUTSTR not long enough";
      termination::error_stop("VZRMCC2", errmes.view(), termination::prog_err_id);
      return;
    }
  }
  for (std::size_t i = 0; i < instr.size(); ++i) {
    const char ch = instr[i];
    const auto code = static_cast<unsigned char>(ch);
    char o = ch;
    if (spstr.find(ch) != std::string_view::npos) {
      o = ' ';
    } else if ((code < 32 || code == 127) && igstr.find(ch) == std::string_view::npos) {
      o = repchar;
      ++numcc;
      if (!anycc) {
        anycc = true;
        fstpos = static_cast<std::int32_t>(i + 1);
      }
    }
    if (makeoutputstring) outstr.data()[i] = o;
  }
}

void vzrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr, vz::text_field outstr,
            bool& anycc, std::int32_t& fstpos, vz::errmes_t& errmes) {
  std::int32_t numcc = 0;
  vzrmcc2(instr, spstr, igstr, ' ', true, outstr, anycc, fstpos, numcc, errmes);
}

void vzcsca(std::string_view string, std::int32_t dim, std::string_view dimnam, vz::farray<char>& array,
            std::int32_t skip, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCSCA");
  tstlei(0, skip, "E 1 110", errmes);
  if (vz::is_error(errmes)) return;
  const auto n = static_cast<std::int32_t>(string.size());
  incpar(n + skip, dim, dimnam, errmes);
  if (vz::is_error(errmes)) return;
  if (n > 0) std::memcpy(&array(skip + 1), string.data(), string.size());
}

void vzgnw3(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch, bool quotsp,
            bool& found, std::int32_t& tstart, std::int32_t& tend, vz::errmes_t& errmes) {
  found = false;
  const auto len = static_cast<std::int32_t>(line.size());
  if (startp < 1) startp = 1;
  auto special = [&](char ch) { return isspch && spch.find(ch) != std::string_view::npos; };
  for (std::int32_t p = startp; p <= len; ++p) {
    const char ch = line[p - 1];
    if (special(ch)) {
      tstart = tend = p;
      found = true;
      return;
    }
    if (quotsp && ch == '"') {
      const std::size_t close = p < len ? line.find('"', static_cast<std::size_t>(p)) : std::string_view::npos;
      if (close == std::string_view::npos) {
        vz_output::vz_to_out('t', 0, "\\\\n", vz::trim_right(line), "\\\\n", std::string(static_cast<std::size_t>(p), ' '),
                             "?");
        vz_output::vz_to_out('t', 0, "\\\\n %% No matching quote for quote in position ", m_str::str_from_int(p), ".");
        return;
      }
      tstart = p;
      tend = static_cast<std::int32_t>(close) + 1;
      found = true;
      return;
    }
    if (ch != ' ' && ch != tab) {
      tstart = p;
      found = true;
      std::int32_t q = p + 1;
      while (q <= len && line[q - 1] != ' ' && line[q - 1] != tab && !special(line[q - 1])) ++q;
      tend = q - 1;
      return;
    }
  }
}

void vzgnw2(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch, bool& found,
            std::int32_t& tstart, std::int32_t& tend, vz::errmes_t& errmes) {
  vzgnw3(line, startp, isspch, spch, false, found, tstart, tend, errmes);
}

void vzgnwl(std::string_view line, std::int32_t startp, bool& found, std::int32_t& tstart, std::int32_t& tend,
            vz::errmes_t& errmes) {
  vzgnw3(line, startp, false, " ", false, found, tstart, tend, errmes);
}

void cmsubw(std::string_view str, std::int32_t nword, bool& found, std::int32_t& stpos, std::int32_t& endpos,
            vz::errmes_t& errmes) {
  found = false;
  tstlei(1, nword, "E 1 110", errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop("CMSUBW", errmes.view(), termination::user_err_id);
    return;
  }
  const auto len = static_cast<std::int32_t>(str.size());
  std::int32_t count = 0;
  std::int32_t p = 1;
  while (p <= len) {
    while (p <= len && str[p - 1] == ' ') ++p;
    if (p > len) return;
    const std::int32_t s = p;
    while (p <= len && str[p - 1] != ' ') ++p;
    if (++count == nword) {
      found = true;
      stpos = s;
      endpos = p - 1;
      return;
    }
  }
}
