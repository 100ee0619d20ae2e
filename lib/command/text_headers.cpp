#include "command/text_headers.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/ha_seek_stream.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_records.hpp"
#include "model/token_records.hpp"

namespace {

constexpr const char* me = "VZDT4B";
// The longest line the copy keeps.
constexpr std::int32_t mmline = 512;

using vz::header_records::get_rec;
using vz::header_records::put_rec;

void stop(vz::errmes_t& errmes, const std::string& text, std::int32_t code = termination::prog_err_id) {
  errmes = text;
  termination::error_stop(me, errmes.view(), code);
}

// A failed read (the end of the file when ios < 0) or write on unit; false.
bool read_failed(std::int32_t ios, std::int32_t unit, vz::errmes_t& errmes) {
  if (ios < 0) {
    termination::error_stop(me, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
  } else {
    termination::error_stop(me, errmes.view(), termination::read_err_id, ios, unit);
  }
  return false;
}
bool write_failed(std::int32_t ios, std::int32_t unit, vz::errmes_t& errmes) {
  termination::error_stop(me, errmes.view(), termination::write_err_id, ios, unit);
  return false;
}

std::string_view long_name(std::string_view header) {
  if (header == "KXFL") return "Lines of the KAVRO Input file";
  if (header == "CMDF") return "Lines of the Command file";
  if (header == "STFL") return "Lines of the STI file used to run KAVRO";
  return "[Written by VZDT4B]";
}

void put_i4(std::string& s, std::int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  s.append(b, 4);
}
std::int32_t get_i4(const std::string& s, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// Line n of a text source ("d": record n of the direct-access file; "t": the next line) into
// line, blank-filled to the longest line kept.
bool read_text_line(char source, std::int32_t unit, std::int32_t lldaf, std::int32_t n, std::string& line,
                    vz::errmes_t& errmes) {
  line.assign(static_cast<std::size_t>(mmline), ' ');
  if (source == 'd') {
    std::string rec(static_cast<std::size_t>(std::max(lldaf, 0)), ' ');
    kxgtrc(unit, n, vz::text_field(rec), errmes);
    line.replace(0, rec.size(), rec);
    return true;
  }
  std::string got;
  const std::int32_t ios = vz::io::read_line(unit, got);
  if (ios != 0) return read_failed(ios, unit, errmes);
  line.replace(0, std::min(got.size(), line.size()), got.substr(0, std::min(got.size(), line.size())));
  return true;
}

// Line n of the copy written to a text target: record n of the direct-access file (lldaf
// characters), or a line of the sequential file without trailing blanks (at least one character).
bool write_text_line(char target, std::int32_t unit, std::int32_t lldaf, std::int32_t n, std::string_view line,
                     vz::errmes_t& errmes) {
  if (target == 'd') {
    std::string rec(line.substr(0, std::min(line.size(), static_cast<std::size_t>(lldaf))));
    rec.resize(static_cast<std::size_t>(lldaf), ' ');
    kxptrc(unit, n, rec, errmes);
    return true;
  }
  std::string_view t = vz::trim_right(line);
  if (t.empty()) t = " ";
  const std::int32_t ios = vz::io::write_line(unit, t);
  return ios == 0 || write_failed(ios, unit, errmes);
}

// The count record of a "4b" text (4 blanks, the number of lines, the line length).
bool read_count_record(std::int32_t unit, std::string& rec, std::int32_t& totlin, std::int32_t& maxl,
                       vz::errmes_t& errmes) {
  bool framing_ok = true;
  std::int32_t ios = get_rec(unit, rec, framing_ok);
  if (ios == 0 && (!framing_ok || rec.size() < 12)) ios = vz::io::ios_short_record;
  if (ios != 0) return read_failed(ios, unit, errmes);
  totlin = get_i4(rec, 4);
  maxl = get_i4(rec, 8);
  if (maxl > mmline) {
    stop(errmes, "E-MMLINE is too small");
    return false;
  }
  if (maxl < 0) {
    stop(errmes, "E-Unexpected line length " + std::to_string(maxl), termination::user_err_id);
    return false;
  }
  return true;
}

// The next line record of a "4b" text.
bool read_line_record(std::int32_t unit, std::int32_t maxl, std::string& rec, vz::errmes_t& errmes) {
  bool framing_ok = true;
  std::int32_t ios = get_rec(unit, rec, framing_ok);
  if (ios == 0 && (!framing_ok || rec.size() < 4 + static_cast<std::size_t>(maxl))) ios = vz::io::ios_short_record;
  return ios == 0 || read_failed(ios, unit, errmes);
}

// A text ('d' or 't' on drtun) into a data file ("4b" or "ha" on unfun), in two passes.
void text_to_data(char source, bool to4b, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
                  std::string_view header, std::int32_t& totlin, vz::errmes_t& errmes) {
  if (source == 't') {
    vzrew(drtun, errmes);
    totlin = 0;
  }
  std::string line;
  std::int32_t maxl = 1;
  if (source == 't') {
    std::string got;
    for (;;) {
      const std::int32_t ios = vz::io::read_line(drtun, got);
      if (ios < 0) break;
      if (ios > 0) {
        read_failed(ios, drtun, errmes);
        return;
      }
      ++totlin;
      maxl = std::max(maxl, static_cast<std::int32_t>(vz::trim_right(got.substr(0, mmline)).size()));
    }
    vzrew(drtun, errmes);
  }
  if (totlin < 1) {
    vziefn(0, drtun, "No lines to copy in text file", errmes);
    return stop(errmes, "E-Text to copy has no lines", termination::user_err_id);
  }
  if (source == 'd') {
    for (std::int32_t n = 1; n <= totlin; ++n) {
      read_text_line(source, drtun, lldaf, n, line, errmes);
      maxl = std::max(maxl, static_cast<std::int32_t>(vz::trim_right(line).size()));
    }
  }
  const auto width = static_cast<std::size_t>(maxl);
  if (to4b) {
    std::int32_t ios = vz::header_records::put_name_record(unfun, header);
    if (ios == 0) {
      std::string count(4, ' ');
      put_i4(count, totlin);
      put_i4(count, maxl);
      ios = put_rec(unfun, count);
    }
    if (ios != 0) {
      write_failed(ios, unfun, errmes);
      return;
    }
    for (std::int32_t n = 1; n <= totlin; ++n) {
      if (!read_text_line(source, drtun, lldaf, n, line, errmes)) return;
      ios = put_rec(unfun, "    " + line.substr(0, width));
      if (ios != 0) {
        write_failed(ios, unfun, errmes);
        return;
      }
    }
    return;
  }
  std::string all;
  all.reserve(width * static_cast<std::size_t>(totlin));
  for (std::int32_t n = 1; n <= totlin; ++n) {
    if (!read_text_line(source, drtun, lldaf, n, line, errmes)) return;
    all += line.substr(0, width);
  }
  putcv(unfun, header, vz::text_array(all.data(), width, totlin), totlin, 1, totlin, maxl, long_name(header),
        errmes);
}

// A "4b" text on unfun into a text ('d' or 't' on drtun).
void data4b_to_text(char target, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
                    std::string_view header, bool& headfd, std::int32_t& totlin, vz::errmes_t& errmes) {
  vz::ftext<4> tmp;
  psfils(unfun, header, tmp, headfd, errmes);
  if (!headfd) return;
  std::string rec;
  std::int32_t maxl = 0;
  if (!read_count_record(unfun, rec, totlin, maxl, errmes)) return;
  if (target == 'd' && lldaf < maxl) return stop(errmes, "E-LLDAF,MAXL problem");
  for (std::int32_t n = 1; n <= totlin; ++n) {
    if (!read_line_record(unfun, maxl, rec, errmes)) return;
    if (!write_text_line(target, drtun, lldaf, n, std::string_view(rec).substr(4, static_cast<std::size_t>(maxl)),
                         errmes))
      return;
  }
}

// The character header on the Header Array file unfun into a text ('d' or 't' on drtun).
void ha_to_text(char target, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf, std::string_view header,
                bool& headfd, std::int32_t& totlin, vz::errmes_t& errmes) {
  headfd = har_files::file_has_header(unfun, header);
  if (!headfd) return;
  hahmd1(unfun, header, totlin, errmes);
  tphabasicinfo basic;
  vz_header_interface::translate_header_info(unfun, header, std::nullopt, &basic, nullptr);
  const std::int64_t len = std::max(basic.stringlength, 1);
  // Every string takes its characters on the file: a count beyond the file's size is damage.
  if (totlin < 0 || static_cast<std::int64_t>(totlin) * len > vz::ha::unit_file_size(unfun))
    return stop(errmes, "E-NSRead problem", termination::user_err_id);
  std::string work(static_cast<std::size_t>(std::max<std::int64_t>(totlin, 1) * len), ' ');
  std::int32_t nsread = 0, chl = 0;
  vz::ftext<70> lname;
  getcvn(unfun, header, vz::text_array_ref(work.data(), static_cast<std::size_t>(len), std::max(totlin, 1)),
         std::max(totlin, 1), 1, nsread, chl, lname, errmes);
  if (nsread != totlin) return stop(errmes, "E-NSRead problem");
  if (target == 'd' && lldaf < chl) return stop(errmes, "E-ChLRead is too large");
  for (std::int32_t n = 1; n <= totlin; ++n) {
    std::string_view entry = std::string_view(work).substr(static_cast<std::size_t>((n - 1) * len),
                                                           static_cast<std::size_t>(len));
    if (!write_text_line(target, drtun, lldaf, n, entry.substr(0, std::min<std::size_t>(entry.size(), mmline)), errmes))
      return;
  }
}

// The "4b" text on drtun copied record for record to the "4b" file on unfun.
void data4b_to_data4b(std::int32_t drtun, std::int32_t unfun, std::string_view header, bool& headfd,
                      std::int32_t& totlin, vz::errmes_t& errmes) {
  vzrew(drtun, errmes);
  vz::ftext<4> tmp;
  psfils(drtun, header, tmp, headfd, errmes);
  if (!headfd) return;
  std::string rec;
  std::int32_t maxl = 0;
  if (!read_count_record(drtun, rec, totlin, maxl, errmes)) return;
  std::int32_t ios = vz::header_records::put_name_record(unfun, header);
  if (ios == 0) ios = put_rec(unfun, rec);
  if (ios != 0) {
    write_failed(ios, unfun, errmes);
    return;
  }
  for (std::int32_t n = 1; n <= totlin; ++n) {
    if (!read_line_record(drtun, maxl, rec, errmes)) return;
    ios = put_rec(unfun, rec);
    if (ios != 0) {
      write_failed(ios, unfun, errmes);
      return;
    }
  }
}

}  // namespace

void vzdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, bool& headfd, std::int32_t& totlin, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDT4B");
  static constexpr std::array<std::string_view, 9> actions{"dto4b", "tto4b", "dtoha", "ttoha", "4btod",
                                                           "4btot", "hatod", "hatot", "4bto4b"};
  const std::string_view a = vz::trim_right(action);
  if (std::find(actions.begin(), actions.end(), a) == actions.end())
    return stop(errmes, "E-Unexpected ACTION: " + std::string(action));
  if (header.size() != 4) return stop(errmes, "E-HEADER problem");
  const bool direct = a == "dto4b" || a == "dtoha" || a == "4btod" || a == "hatod";
  if (direct && lldaf > mmline) return stop(errmes, "E-MMLINE is too small");
  if (a == "4bto4b") return data4b_to_data4b(drtun, unfun, header, headfd, totlin, errmes);
  if (a.substr(1, 2) == "to") return text_to_data(a[0], a.substr(3) == "4b", drtun, unfun, lldaf, header, totlin, errmes);
  const char target = a.back();
  if (a.substr(0, 2) == "4b") return data4b_to_text(target, drtun, unfun, lldaf, header, headfd, totlin, errmes);
  ha_to_text(target, drtun, unfun, lldaf, header, headfd, totlin, errmes);
}
