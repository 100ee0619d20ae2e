// STAND-INS, see startup_standins.hpp.
#include "core/startup_standins.hpp"

#include <cctype>
#include <string>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace vz::scan_standin {

void vzisex(vz::text_field line, std::int32_t& newlen, vz::errmes_t&) {
  char* c = line.data();
  const std::int32_t l = static_cast<std::int32_t>(line.size());
  newlen = l;
  std::int32_t i = 0;
  while (i < newlen) {
    if (c[i] != '!') {
      ++i;
      continue;
    }
    if (i == newlen - 1) {
      c[i] = ' ';
      newlen = newlen - 1;
      return;
    }
    if (c[i + 1] == '!') {
      for (std::int32_t k = i + 1; k < l - 1; ++k) c[k] = c[k + 1];
      c[l - 1] = ' ';
      newlen -= 1;
      i += 1;
      continue;
    }
    for (std::int32_t k = i; k < l; ++k) c[k] = ' ';
    newlen = i;
    return;
  }
}

void vzrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr,
            vz::text_field outstr, bool& anycc, std::int32_t& fstpos, vz::errmes_t& errmes) {
  outstr.clear();
  anycc = false;
  fstpos = 0;
  if (outstr.size() < instr.size()) {
    errmes = "E-OUTSTR not long enough";
    termination::error_stop("VZRMCC", errmes.view(), termination::prog_err_id);
    return;
  }
  for (std::size_t i = 0; i < instr.size(); ++i) {
    const char ch = instr[i];
    const auto code = static_cast<unsigned char>(ch);
    if (spstr.find(ch) != std::string_view::npos) {
      outstr.data()[i] = ' ';
    } else if ((code < 32 || code == 127) && igstr.find(ch) == std::string_view::npos) {
      outstr.data()[i] = ' ';
      if (!anycc) fstpos = static_cast<std::int32_t>(i + 1);
      anycc = true;
    } else {
      outstr.data()[i] = ch;
    }
  }
}

void vzgnw3(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch,
            bool quotsp, bool& found, std::int32_t& tstart, std::int32_t& tend,
            vz::errmes_t&) {
  found = false;
  const auto n = static_cast<std::int32_t>(line.size());
  auto sep = [&](char ch) { return ch == ' ' || ch == '\t'; };
  auto special = [&](char ch) { return isspch && spch.find(ch) != std::string_view::npos; };
  std::int32_t p = startp < 1 ? 1 : startp;
  while (p <= n && sep(line[p - 1])) ++p;
  if (p > n) return;
  tstart = p;
  if (special(line[p - 1])) {
    tend = p;
    found = true;
    return;
  }
  if (quotsp && line[p - 1] == '"') {
    const auto q = line.find('"', static_cast<std::size_t>(p));
    if (q == std::string_view::npos) {
      vz_output::vz_to_out_1('t', 0, vz::trim_right(line));
      vz_output::vz_to_out_1('t', 0, std::string(static_cast<std::size_t>(p - 1), ' ') + "?");
      vz_output::vz_to_out('t', 0, " %% No matching quote for quote in position ",
                           m_str::str_from_int(p));
      return;
    }
    tend = static_cast<std::int32_t>(q) + 1;
    found = true;
    return;
  }
  while (p <= n && !sep(line[p - 1]) && !special(line[p - 1])) ++p;
  tend = p - 1;
  found = true;
}

void vzgnw2(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch,
            bool& found, std::int32_t& tstart, std::int32_t& tend, vz::errmes_t& errmes) {
  vzgnw3(line, startp, isspch, spch, false, found, tstart, tend, errmes);
}

void vzgnwl(std::string_view line, std::int32_t startp, bool& found, std::int32_t& tstart,
            std::int32_t& tend, vz::errmes_t& errmes) {
  vzgnw3(line, startp, false, " ", false, found, tstart, tend, errmes);
}

void vzreps(std::string_view repkey, bool repok, std::string_view repstr, vz::text_field string,
            vz::errmes_t& errmes) {
  std::string s(vz::trim_right(string.view()));
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  const std::string key = "<" + std::string(repkey) + ">";
  auto lower = [](std::string t) {
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
  };
  const std::string lkey = lower(key);
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (lower(s.substr(i, key.size())) == lkey) {
      if (!repok) {
        errmes = "E-<cmf> replacement not allowed here";
        termination::error_stop("VZREPS", errmes.view(), termination::user_err_id);
        return;
      }
      out += vz::trim_right(repstr);
      i += key.size();
    } else {
      out += s[i++];
    }
  }
  if (out.size() > string.size()) {
    errmes = "E-NEWSTR not long enough";
    termination::error_stop("VZREPS", errmes.view(), termination::prog_err_id);
    return;
  }
  string.assign(out);
}

}  // namespace vz::scan_standin

void vztoac(char act, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
            std::int32_t start, std::int32_t number, vz::errmes_t&) {
  for (std::int32_t i = start; i < start + number && i <= dim; ++i)
    vz_output::vz_to_out_1(act, unit, vz::trim_right(array(i)));
}
