#include "headerarray/ha_4b.hpp"

#include <algorithm>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

#include "core/consistency_checks.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/dup_headers.hpp"
#include "headerarray/ha_block_common.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_records.hpp"

namespace {

constexpr std::int32_t prog = termination::prog_err_id;
constexpr std::int32_t user = termination::user_err_id;

bool is_e(const vz::errmes_t& e) { return !e.view().empty() && e.view()[0] == 'E'; }

template <class T>
void add(std::string& s, T v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  s.append(b, sizeof(T));
}

template <class T>
T take(const std::string& s, std::size_t at) {
  T v{};
  if (at + sizeof(T) <= s.size()) std::memcpy(&v, s.data() + at, sizeof(T));
  return v;
}

using vz::header_records::get_rec;
using vz::header_records::put_rec;
using vz::header_records::stream_unit;

// The last element an array of `total` values from arrst on takes (a count from the file, so in
// 8 bytes; a sum past the 4-byte range is shown as the largest 4-byte value, which no array
// holds).
std::int32_t last_of(std::int32_t total, std::int32_t arrst) {
  const std::int64_t last = std::int64_t{total} + arrst - 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(last, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// A failed coded check stops the routine.
bool failed(std::string_view routine, vz::errmes_t& errmes) {
  if (!is_e(errmes)) return false;
  termination::error_stop(routine, errmes.view(), user);
  return true;
}

void io_failure(std::string_view routine, std::int32_t ios, std::int32_t unit, vz::errmes_t& errmes,
                std::string_view msg_read = {}, std::string_view msg_eof = {}) {
  if (ios < 0) {
    termination::error_stop(routine, msg_eof.empty() ? errmes.view() : msg_eof, termination::end_in_read_err_id,
                            std::nullopt, unit);
  } else {
    termination::error_stop(routine, msg_read.empty() ? errmes.view() : msg_read, termination::read_err_id, ios, unit);
  }
}

// A count read from the file that the receiving array cannot hold: the file is not one the reader
// can take (a damaged count, or a file made for something else). A user's error naming the file,
// never the check of a program parameter.
void array_too_large(std::string_view routine, std::int32_t unit, std::int32_t need, std::int32_t room,
                     std::string_view dimnam) {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  std::string what = "\\\\n %% An array on file '" + q.name + "' holds " + std::to_string(need) +
                     " values where at most " + std::to_string(room) + " are expected";
  if (!vz::trim_right(dimnam).empty()) what += " (" + std::string(vz::trim_right(dimnam)) + ")";
  vz_output::vz_to_out_1('t', 0, what + ".\\\\n   The file is damaged or was not written for this use.");
  termination::error_stop(routine, "E-Array on file larger than expected", user);
}

// Records of an array on file that do not fit together: a user's error naming the file, stopped
// with `message`.
void damaged_array(std::string_view routine, std::int32_t unit, std::string_view what,
                   std::string_view message = "E-Damaged array on file") {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  vz_output::vz_to_out_1('t', 0, "\\\\n %% An array on file '" + q.name + "' is damaged: " + std::string(what) + ".");
  termination::error_stop(routine, message, user);
}

void write_array(std::string_view routine, std::int32_t unit, std::int32_t dimarr, const char* base, std::size_t es,
                 std::int32_t arrst, std::int32_t total, std::int64_t per, std::string_view prefix,
                 vz::errmes_t& errmes) {
  if (total > 0) {
    tstlei(1, arrst, "E 1 110", errmes);
    if (failed(routine, errmes)) return;
    tstlei(arrst, dimarr, "E 1 120", errmes);
    if (failed(routine, errmes)) return;
  }
  tstlei(0, total, "E 1 130", errmes);
  if (failed(routine, errmes)) return;
  if (total > 0) {
    tstlei(arrst + total - 1, dimarr, "E 1 140", errmes);
    if (failed(routine, errmes)) return;
  }
  tstlei(1, static_cast<std::int32_t>(std::min<std::int64_t>(per, 2147483647)), "E 1 150", errmes);
  if (failed(routine, errmes)) return;
  std::int32_t nrec = total == 0 ? 1 : static_cast<std::int32_t>((total - 1) / per + 1);
  std::int32_t nhere = static_cast<std::int32_t>(std::min<std::int64_t>(per, total));
  std::int64_t q = arrst;
  std::int64_t left = total;
  for (;;) {
    std::string p(prefix);
    add(p, nrec);
    add(p, total);
    add(p, nhere);
    if (nhere > 0) p.append(base + (q - 1) * static_cast<std::int64_t>(es), static_cast<std::size_t>(nhere) * es);
    const std::int32_t ios = put_rec(unit, p);
    if (ios > 0) {
      termination::error_stop(routine, errmes.view(), termination::write_err_id, ios, unit);
      return;
    }
    --nrec;
    left -= nhere;
    if (left < 1) {
      tsteqi(nrec, 0, "E 4 210", errmes);
      failed(routine, errmes);
      return;
    }
    q += nhere;
    nhere = static_cast<std::int32_t>(std::min<std::int64_t>(per, left));
  }
}

// Copies len bytes, leaving out the pieces of whole zeros: for a destination that holds zeros
// already, whose untouched pages then stay untouched.
void copy_nonzero_pieces(char* to, const char* from, std::size_t len) {
  constexpr std::size_t piece = 4096;
  static const char zeros[piece] = {};
  for (std::size_t at = 0; at < len; at += piece) {
    const std::size_t c = std::min(piece, len - at);
    if (std::memcmp(from + at, zeros, c) != 0) std::memcpy(to + at, from + at, c);
  }
}

// Reads the next array (into_zeros: into storage that holds zeros, see copy_nonzero_pieces).
// dimnam empty: the room check is the coded "E 3 240". With `lentor` > 0
// the strings on file are lentor characters long and go into the first lentor of each element.
void read_array(std::string_view routine, std::int32_t unit, std::int32_t dimarr, std::string_view dimnam,
                bool by_name, char* base, std::size_t es, std::int32_t arrst, std::int32_t& total, bool has_prefix,
                std::string_view filpb, vz::text_field* tfilpb, vz::errmes_t& errmes, bool into_zeros = false) {
  tstlei(1, arrst, "E 1 110", errmes);
  if (failed(routine, errmes)) return;
  tstlei(arrst, dimarr, "E 1 120", errmes);
  if (failed(routine, errmes)) return;
  const std::size_t P = has_prefix ? filpb.size() : 0;
  if (has_prefix) {
    tsteqi(static_cast<std::int32_t>(filpb.size()), static_cast<std::int32_t>(tfilpb->size()), "E 1 130", errmes);
    if (failed(routine, errmes)) return;
  }
  std::int64_t q = arrst;
  std::int64_t sum = 0;
  std::int32_t prev = 0;
  bool first = true;
  std::string rec;
  for (;;) {
    bool fr = true;
    const std::int32_t ios = get_rec(unit, rec, fr);
    if (ios != 0) {
      io_failure(routine, ios, unit, errmes);
      return;
    }
    if (rec.size() < P + 12) {
      termination::error_stop(routine, "E-Record too short for an array record", termination::read_err_id,
                              std::nullopt, unit);
      return;
    }
    if (has_prefix) tfilpb->assign(std::string_view(rec.data(), P));
    const auto nrec = take<std::int32_t>(rec, P);
    const auto rtotal = take<std::int32_t>(rec, P + 4);
    const auto nhere = take<std::int32_t>(rec, P + 8);
    const std::int64_t fit = std::max<std::int64_t>(0, std::min<std::int64_t>(nhere, dimarr - q + 1));
    const std::size_t avail = (rec.size() - P - 12) / std::max<std::size_t>(es, 1);
    const std::int64_t k = std::min<std::int64_t>(fit, static_cast<std::int64_t>(avail));
    if (k > 0) {
      char* const to = base + (q - 1) * static_cast<std::int64_t>(es);
      const char* const from = rec.data() + P + 12;
      const std::size_t len = static_cast<std::size_t>(k) * es;
      if (into_zeros) {
        copy_nonzero_pieces(to, from, len);
      } else {
        std::memcpy(to, from, len);
      }
    }
    if (nhere < 0) return damaged_array(routine, unit, "a negative count of values in a record");
    if (nhere > rtotal) return damaged_array(routine, unit, "a record with more values than the whole array");
    if (static_cast<std::int64_t>(avail) < nhere) {
      termination::error_stop(routine, "E-Record too short for its values", termination::read_err_id, std::nullopt, unit);
      return;
    }
    if (has_prefix && std::string_view(rec.data(), P) != filpb)
      return damaged_array(routine, unit, "a record without its leading blanks");
    if (first) {
      total = rtotal;
      if (by_name) {
        if (last_of(total, arrst) > dimarr) return array_too_large(routine, unit, last_of(total, arrst), dimarr, dimnam);
      } else if (last_of(total, arrst) > dimarr) {
        return array_too_large(routine, unit, last_of(total, arrst), dimarr, "");
      }
      first = false;
    } else if (std::int64_t{nrec} != std::int64_t{prev} - 1) {
      return damaged_array(routine, unit, "records of the array missing or out of order");
    }
    if (rtotal != total) return damaged_array(routine, unit, "records that disagree on the size of the array");
    sum += nhere;
    q += nhere;
    prev = nrec;
    if (nrec <= 1) break;
  }
  if (sum != total) return damaged_array(routine, unit, "fewer or more values than the array's size");
}

const char* bytes(const void* p) { return static_cast<const char*>(p); }
char* bytes(void* p) { return static_cast<char*>(p); }

}  // namespace

void wr1i1b(std::int32_t unit, std::int32_t dimarr, const std::int32_t* arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, vz::errmes_t& errmes) {
  write_array("WR1I1B", unit, dimarr, bytes(arr), 4, arrst, total, mrecl - 4, filpb, errmes);
}
void wr1r1b(std::int32_t unit, std::int32_t dimarr, const float* arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, vz::errmes_t& errmes) {
  write_array("WR1R1B", unit, dimarr, bytes(arr), 4, arrst, total, mrecl - 4, filpb, errmes);
}
void wr1c1b(std::int32_t unit, std::int32_t dimarr, const char* arr, std::int32_t len, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, vz::errmes_t& errmes) {
  write_array("WR1C1B", unit, dimarr, arr, static_cast<std::size_t>(len), arrst, total, (mrecl - 4) / std::max(len, 1),
              filpb, errmes);
}
void wr1i1(std::int32_t unit, std::int32_t dimarr, const std::int32_t* arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, vz::errmes_t& errmes) {
  write_array("WR1I1 ", unit, dimarr, bytes(arr), 4, arrst, total, mrecl - 3, "", errmes);
}
void wr1r1(std::int32_t unit, std::int32_t dimarr, const float* arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, vz::errmes_t& errmes) {
  write_array("WR1R1 ", unit, dimarr, bytes(arr), 4, arrst, total, mrecl - 3, "", errmes);
}
void wr1c1(std::int32_t unit, std::int32_t dimarr, const char* arr, std::int32_t len, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, vz::errmes_t& errmes) {
  write_array("WR1C1 ", unit, dimarr, arr, static_cast<std::size_t>(len), arrst, total, (mrecl - 3) / std::max(len, 1),
              "", errmes);
}

void r1i1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::int32_t* arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, vz::text_field tfilpb, vz::errmes_t& errmes) {
  read_array("R1I1BD", unit, dimarr, dimnam, true, bytes(arr), 4, arrst, total, true, filpb, &tfilpb, errmes);
}
void r1r1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, float* arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, vz::text_field tfilpb, vz::errmes_t& errmes) {
  read_array("R1R1BD", unit, dimarr, dimnam, true, bytes(arr), 4, arrst, total, true, filpb, &tfilpb, errmes);
}
void r1c1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, char* arr, std::int32_t len,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, vz::text_field tfilpb,
            vz::errmes_t& errmes) {
  read_array("R1C1BD", unit, dimarr, dimnam, true, arr, static_cast<std::size_t>(len), arrst, total, true, filpb,
             &tfilpb, errmes);
}
void rd1i1b(std::int32_t unit, std::int32_t dimarr, std::int32_t* arr, std::int32_t arrst, std::int32_t& total,
            std::string_view filpb, vz::text_field tfilpb, vz::errmes_t& errmes) {
  read_array("RD1I1B", unit, dimarr, "", false, bytes(arr), 4, arrst, total, true, filpb, &tfilpb, errmes);
}
void rd1i1(std::int32_t unit, std::int32_t dimarr, std::int32_t* arr, std::int32_t arrst, std::int32_t& total,
           vz::errmes_t& errmes) {
  read_array("RD1I1 ", unit, dimarr, "", false, bytes(arr), 4, arrst, total, false, "", nullptr, errmes);
}
void rd1r1(std::int32_t unit, std::int32_t dimarr, float* arr, std::int32_t arrst, std::int32_t& total,
           vz::errmes_t& errmes) {
  read_array("RD1R1 ", unit, dimarr, "", false, bytes(arr), 4, arrst, total, false, "", nullptr, errmes);
}
void rd1i1_into_zeros(std::int32_t unit, std::int32_t dimarr, std::int32_t* arr, std::int32_t arrst,
                      std::int32_t& total, vz::errmes_t& errmes) {
  read_array("RD1I1 ", unit, dimarr, "", false, bytes(arr), 4, arrst, total, false, "", nullptr, errmes, true);
}
void rd1r1_into_zeros(std::int32_t unit, std::int32_t dimarr, float* arr, std::int32_t arrst,
                      std::int32_t& total, vz::errmes_t& errmes) {
  read_array("RD1R1 ", unit, dimarr, "", false, bytes(arr), 4, arrst, total, false, "", nullptr, errmes, true);
}
void rd1c1(std::int32_t unit, std::int32_t dimarr, char* arr, std::int32_t len, std::int32_t arrst,
           std::int32_t& total, vz::errmes_t& errmes) {
  read_array("RD1C1 ", unit, dimarr, "", false, arr, static_cast<std::size_t>(len), arrst, total, false, "", nullptr,
             errmes);
}

void xmrcbd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, char* arr, std::int32_t len,
            std::int32_t arrst, std::int32_t lentor, std::int32_t& total, std::string_view filpb,
            vz::text_field tfilpb, vz::errmes_t& errmes) {
  constexpr const char* routine = "XMRCBD";
  auto stop = [&](std::string_view m) { termination::error_stop(routine, m, user); };
  if (arrst <= 0) return stop("Header Corrupted: Array start too small");
  if (filpb.size() != tfilpb.size()) return stop("Header Corrupted: Wrong size for fill string");
  if (lentor < 0) return stop("Header Corrupted: String length too small");
  if (dimarr > 0 && len < lentor) {
    vz_output::vz_to_out_1('t', 0, "\\\\n  **STOP because of attempt to read  more characters from unit " +
                                       std::to_string(unit) +
                                       "\\\\n   than there is room for in the receiving character variables.");
    vz_output::vz_to_out_1('t', 0, "    LENTOREAD = " + std::to_string(lentor));
    vz_output::vz_to_out_1('t', 0, "    LEN(ARR(1)) = " + std::to_string(len));
    return stop("E-ATTEMPT TO READ TOO MANY CHARACTERS");
  }
  const std::size_t P = filpb.size();
  std::int64_t q = arrst;
  std::int64_t sum = 0;
  std::int32_t prev = 0;
  bool first = true;
  std::string rec;
  for (;;) {
    bool fr = true;
    const std::int32_t ios = get_rec(unit, rec, fr);
    if (ios != 0) return io_failure(routine, ios, unit, errmes, "E--READ ERROR", "E--END OF FILE DURING READ");
    if (!fr) return stop("Header Corrupted: record length do not match [1]");
    if (rec.size() < P + 12) return stop("Header Corrupted: NHERE too small");
    tfilpb.assign(std::string_view(rec.data(), P));
    const auto nrec = take<std::int32_t>(rec, P);
    const auto rtotal = take<std::int32_t>(rec, P + 4);
    const auto nhere = take<std::int32_t>(rec, P + 8);
    if (nhere < 0) return stop("Header Corrupted: NHERE too small");
    if (rtotal < nhere || rec.size() < P + 12 + static_cast<std::size_t>(nhere) * static_cast<std::size_t>(lentor))
      return stop("Header Corrupted: NHERE too large");
    const std::int64_t fit = std::max<std::int64_t>(0, std::min<std::int64_t>(nhere, dimarr - q + 1));
    for (std::int64_t k = 0; k < fit; ++k)
      std::memcpy(arr + (q - 1 + k) * len, rec.data() + P + 12 + k * lentor, static_cast<std::size_t>(lentor));
    if (std::string_view(rec.data(), P) != filpb) return stop("Header Corrupted: Non blanks at start");
    if (first) {
      total = rtotal;
      if (last_of(total, arrst) > dimarr) return array_too_large(routine, unit, last_of(total, arrst), dimarr, dimnam);
      first = false;
    } else if (std::int64_t{prev} != std::int64_t{nrec} + 1) {
      return stop("Header Corrupted: Records missing");
    }
    if (rtotal != total) return stop("Header Corrupted: Different number of entries");
    sum += nhere;
    q += nhere;
    prev = nrec;
    if (nrec <= 1) break;
  }
  if (sum != total) stop("Header Corrupted: Not enough data in Header");
}

void skarb(std::int32_t unit, std::int32_t nskip, std::string_view filpb, vz::text_field tfilpb, vz::errmes_t& errmes) {
  constexpr const char* routine = "SKARB ";
  // The caller's arguments are checked as the program's own; what the records hold is the file's,
  // so a record that breaks the layout is a damaged file (the user's error), not the program's.
  auto stop = [&](std::string_view m) { termination::error_stop(routine, m, prog); };
  auto corrupt = [&](std::string_view m) { damaged_array(routine, unit, "its records do not make up an array", m); };
  if (filpb.size() != tfilpb.size()) return stop("File size is wrong");
  if (nskip < 1) return stop("E-NSKIP must be at least 1");
  const bool stream = stream_unit(unit);
  const std::size_t P = filpb.size();
  std::string rec;
  auto next = [&](bool& ok) {
    bool fr = true;
    const std::int32_t ios = get_rec(unit, rec, fr);
    ok = ios == 0 && rec.size() >= P + 4;
    if (ios != 0) io_failure(routine, ios, unit, errmes);
    else if (!ok) corrupt("Header Corrupted: Non blank at start");
    if (ok) tfilpb.assign(std::string_view(rec.data(), P));
  };
  for (std::int32_t a = 0; a < nskip; ++a) {
    bool ok = false;
    next(ok);
    if (!ok) return;
    if (std::string_view(rec.data(), P) != filpb)
      return corrupt("Header Corrupted: Non blank at start:" + std::string(rec.data(), P));
    const auto nrec = take<std::int32_t>(rec, P);
    if (nrec == 1) continue;
    if (nrec == -1 && !stream) return corrupt("E-V3-Header not allowed on 4B file");
    if (nrec < -1) return corrupt("E-Unexpected negative NREC");
    if (nrec == -1) {
      next(ok);
      if (!ok) return;
      auto k8 = take<std::int64_t>(rec, P);
      if (k8 < 1) return corrupt("E-Expect NRECI8 to be at least 1");
      while (k8 > 1) {
        next(ok);
        if (!ok) return;
        const auto c = take<std::int64_t>(rec, P);
        if (c != k8 - 1) return corrupt("E-Expect KRECI8 to decrease by 1 [1]");
        k8 = c;
      }
      continue;
    }
    std::int32_t prev = nrec;
    for (std::int32_t r = 0; r < nrec - 1; ++r) {
      next(ok);
      if (!ok) return;
      if (std::string_view(rec.data(), P) != filpb) return corrupt("Header Corrupted: Non blank at start");
      const auto c = take<std::int32_t>(rec, P);
      if (c != prev - 1) return corrupt("E-Records-left counter does not fall by one");
      prev = c;
    }
    if (nrec != 0 && prev != 1) return corrupt("E-Last record's counter is not 1");
  }
}

// ---- Write-style markers -----------------------------------------------------------------------

void vzflwt(std::string_view action, std::int32_t thisunit, vz::text_field thisfilewritetype, vz::errmes_t& errmes) {
  constexpr const char* routine = "VZFLWT";
  if (action != "wr" && action != "rd") {
    termination::error_stop(routine, "E-Unexpected ACTION:" + std::string(action), prog);
    return;
  }
  if (action == "wr") {
    std::string type(thisfilewritetype.view().substr(0, std::min<std::size_t>(2, thisfilewritetype.size())));
    type.resize(2, ' ');
    // A type that could not be read back is refused before the marker is written.
    if (type != "ha" && type != "4b") {
      termination::error_stop(routine, "E-Unexpected WriteType:" + type, prog);
      return;
    }
    vzbas1_variables::putcv_write_log_report = false;
    if (type != "4b") {
      putcv(thisunit, "XXWT", vz::text_array(type.data(), 2, 1), 1, 1, 1, 2, "How this file is written - ha or 4b",
            errmes);
    } else {
      const std::int32_t ios = put_rec(thisunit, "XXWT");
      if (ios > 0) {
        vzbas1_variables::putcv_write_log_report = true;
        termination::error_stop(routine, errmes.view(), termination::write_err_id, ios, thisunit);
        return;
      }
      wr1c1b(thisunit, 1, type.data(), 2, 1, 1, 6, "    ", errmes);
    }
    vzbas1_variables::putcv_write_log_report = true;
    return;
  }
  vzrew(thisunit, errmes);
  const bool stream = stream_unit(thisunit);
  std::int32_t count = 0;
  std::string found = "4b";
  std::string rec;
  for (;;) {
    std::int64_t at = 0;
    if (stream) vz::io::get_pos(thisunit, at);
    bool fr = true;
    const std::int32_t ios = get_rec(thisunit, rec, fr);
    if (ios < 0) break;
    if (ios > 0) {
      termination::error_stop(routine, errmes.view(), termination::read_err_id, ios, thisunit);
      return;
    }
    if (!fr) {
      termination::error_stop(routine, "Mismatch in records length", termination::user_err_id);
      return;
    }
    if (rec.size() < 4 || rec.substr(0, 4) == "    ") continue;
    ++count;
    if (rec.substr(0, 4) == "XXWT") {
      // The marker's value: after the type record of a Header Array header, or at once in the
      // older layout.
      std::int64_t vat = 0;
      if (stream) vz::io::get_pos(thisunit, vat);
      const std::int32_t ios2 = get_rec(thisunit, rec, fr);
      if (ios2 != 0) {
        io_failure(routine, ios2, thisunit, errmes);
        return;
      }
      if (!fr) {
        termination::error_stop(routine, "Mismatch in records length", termination::user_err_id);
        return;
      }
      std::int32_t lentor = 2;
      if (rec.size() == 92) {
        lentor = take<std::int32_t>(rec, 88);
      } else if (stream) {
        vz::io::set_pos(thisunit, vat);
      } else {
        vz::io::backspace(thisunit);
      }
      // The marker is two characters: room for more than a record can hold is never needed, and a
      // longer length from a damaged file is refused by the reader below.
      constexpr std::int32_t longest_string = 29996;
      std::vector<char> val(static_cast<std::size_t>(std::clamp(lentor, 2, longest_string)), ' ');
      std::int32_t total = 0;
      if (stream) {
        xmrcbd(thisunit, 1, " ", val.data(), static_cast<std::int32_t>(val.size()), 1, lentor, total, "    ",
               vzbas1_variables::tfilpb, errmes);
      } else {
        r1c1bd(thisunit, 1, "XXWT", val.data(), static_cast<std::int32_t>(val.size()), 1, total, "    ",
               vzbas1_variables::tfilpb, errmes);
      }
      found = std::string(val.data(), 2);
      break;
    }
    if (count > 5) break;
  }
  thisfilewritetype.assign(found);
  if (found == "4b") {
    vzrew(thisunit, errmes);
    return;
  }
  // The marker comes from the file: a value this system never writes means a damaged or foreign
  // file, which is the user's to mend, not a fault of the program.
  if (found != "ha") {
    termination::error_stop(routine, "E-Unexpected WriteType:" + found, termination::user_err_id);
    return;
  }
  vzrew(thisunit, errmes);
}

void vzflnb(std::string_view action, std::int32_t thisunit, std::int32_t& numberofblanks, vz::errmes_t& errmes) {
  if (action != "wr" && action != "rd") {
    termination::error_stop("VZFLNB", "E-Unexpected ACTION:" + std::string(action), prog);
    return;
  }
  if (action == "wr") {
    putiv(thisunit, "XXNB", &numberofblanks, 1, 1, 1, 1, "How many blanks before each non-header record on this file",
          errmes);
    return;
  }
  if (har_files::file_has_header(thisunit, "XXNB")) {
    vz::ftext<70> ln;
    getimc(thisunit, "XXNB", &numberofblanks, 1, 1, 1, 1, ln, errmes);
  } else {
    numberofblanks = 4;
  }
}

// ---- Direct-access vectors ---------------------------------------------------------------------

namespace {

bool vector_choice(std::string_view routine, bool single, std::int64_t ssize, bool dbl, std::int64_t dsize,
                   std::int64_t total, vz::errmes_t& errmes) {
  if (single == dbl) {
    errmes = "E-Error specifying logicals";
  } else if (single && ssize != total) {
    errmes = "E-Size error, single case";
  } else if (dbl && dsize != total) {
    errmes = "E-Size error, double case";
  } else {
    return true;
  }
  termination::error_stop(routine, errmes.view(), prog);
  return false;
}

}  // namespace

void wrvda(std::int32_t outunit, std::int64_t dirst, std::int64_t total, bool writesinglevector,
           std::int64_t totalsizesinglevector, const float* singlevector, bool writedoublevector,
           std::int64_t totalsizedoublevector, const double* doublevector, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRVDA");
  if (!vector_choice("WRVDA", writesinglevector, totalsizesinglevector, writedoublevector, totalsizedoublevector,
                     total, errmes))
    return;
  const std::int64_t per = vz::ha::record_limit("mmrdr") - 20;
  const std::size_t es = writesinglevector ? 4 : 8;
  const char* base = writesinglevector ? bytes(singlevector) : bytes(doublevector);
  std::int64_t krec = (total - 1) / per + 2;
  std::string r;
  add(r, krec);
  add(r, total);
  auto put = [&](std::int64_t rec) {
    const std::int32_t ios = vz::io::write_direct(outunit, rec, r.data(), r.size());
    if (ios != 0) termination::error_stop("WRVDA", errmes.view(), termination::write_err_id, ios, outunit);
    return ios == 0;
  };
  if (!put(dirst)) return;
  std::int64_t left = total;
  std::int64_t pos = 0;
  std::int64_t rec = dirst;
  do {
    --krec;
    const std::int64_t n = std::min(left, per);
    ++rec;
    r.clear();
    add(r, krec);
    add(r, static_cast<std::int32_t>(n));
    add(r, pos + 1);
    if (n > 0) r.append(base + pos * static_cast<std::int64_t>(es), static_cast<std::size_t>(n) * es);
    if (!put(rec)) return;
    left -= n;
    pos += n;
  } while (left > 0);
  if (krec != 1) {
    errmes = "E-Expect KREC=1";
    termination::error_stop("WRVDA", errmes.view(), prog);
  }
}

void rdvda(std::int32_t readunit, std::int64_t dirst, std::int64_t total, bool readsinglevector,
           std::int64_t totalsizesinglevector, float* singlevector, bool readdoublevector,
           std::int64_t totalsizedoublevector, double* doublevector, vz::errmes_t& errmes) {
  VZ_ROUTINE("RDVDA");
  if (!vector_choice("RDVDA", readsinglevector, totalsizesinglevector, readdoublevector, totalsizedoublevector, total,
                     errmes))
    return;
  const std::int64_t per = vz::ha::record_limit("mmrdr") - 20;
  const std::size_t es = readsinglevector ? 4 : 8;
  char* base = readsinglevector ? bytes(singlevector) : bytes(doublevector);
  std::vector<char> buf(20 + static_cast<std::size_t>(per) * es);
  auto get = [&](std::int64_t rec) {
    const std::int32_t ios = vz::io::read_direct(readunit, rec, buf.data(), buf.size());
    if (ios != 0) termination::error_stop("RDVDA", errmes.view(), termination::read_err_id, ios, readunit);
    return ios == 0;
  };
  auto fail = [&](std::string_view m) {
    errmes = m;
    termination::error_stop("RDVDA", errmes.view(), prog);
  };
  if (!get(dirst)) return;
  std::int64_t krec0 = 0;
  std::int64_t here = 0;
  std::memcpy(&krec0, buf.data(), 8);
  std::memcpy(&here, buf.data() + 8, 8);
  if (here != total) {
    vz_output::vz_to_out_1('t', 0, "TotalNumHere=" + std::to_string(here) + ", TotalSizeVectorToRead=" +
                                       std::to_string(total));
    return fail("E-Expect TotalNumHere=TotalSizeVectorToRead");
  }
  std::int64_t left = total;
  std::int64_t prev = krec0;
  std::int64_t rec = dirst;
  for (;;) {
    ++rec;
    if (!get(rec)) return;
    std::int64_t krec = 0;
    std::int32_t n = 0;
    std::int64_t first = 0;
    std::memcpy(&krec, buf.data(), 8);
    std::memcpy(&n, buf.data() + 8, 4);
    std::memcpy(&first, buf.data() + 12, 8);
    // Counts from the file are compared without sums that could pass the 8-byte range.
    const bool sane = n >= 0 && n <= per && first >= 1;
    const bool fits = sane && first - 1 <= total - n;  // first + n - 1 <= total
    const std::int64_t last = !sane ? 0 : fits ? first + n - 1 : total;
    if (sane && last >= first)
      std::memcpy(base + (first - 1) * static_cast<std::int64_t>(es), buf.data() + 20,
                  static_cast<std::size_t>(last - first + 1) * es);
    if (krec == std::numeric_limits<std::int64_t>::max() || prev != krec + 1)
      return fail("E-Expect KREC to decrease by 1");
    if (!fits) return fail("E-Too many numbers on the file");
    prev = krec;
    if (left == n) {
      if (krec != 1) fail("E-Expect KREC=1 at the end");
      return;
    }
    if (left < n) return fail("E-Expect NumLeft>=0");
    left -= n;
  }
}
