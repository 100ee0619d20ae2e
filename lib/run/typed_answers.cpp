#include "run/typed_answers.hpp"

#include <algorithm>
#include <string>

#include "run/answers.hpp"
#include "core/consistency_checks.hpp"
#include "core/conversions.hpp"
#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "run/line_scan.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace {

using vz_output::say;

std::string num(std::int64_t v) { return std::to_string(v); }

std::string with_commas(std::int64_t v) {
  vz::ftext<40> t;
  std::int32_t l = 0;
  vz::errmes_t e;
  vzpi8tc(v, true, t, l, e);
  return std::string(t.trimmed());
}

void internal(std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop("VZINRDIA", errmes.view(), termination::prog_err_id);
}

// Free-format values of a text file, across lines.
template <class T>
void read_free(std::int32_t readun, T* arr, std::int64_t st, std::int64_t number,
               std::int64_t jump, bool& doneok) {
  std::string first;
  std::int32_t ios = vz::io::read_line(readun, first);
  std::int32_t status = ios;
  if (ios == 0) {
    vz::fmt::list_reader r(first, [readun](std::string& l) { return vz::io::read_line(readun, l) == 0; });
    for (std::int64_t k = 0; k < number && status == 0; ++k) status = r.read(arr[st - 1 + k * jump]);
  }
  if (status == 0) {
    doneok = true;
    return;
  }
  doneok = false;
  say(status == vz::io::ios_end_of_file
          ? "\\\\n  End of file reached unexpectedly while reading data from a text file."
          : "\\\\n  There was an error reading data from a text file.");
}

}  // namespace

void vzinrdia(std::int32_t readun, std::string_view style, bool usesinglearray,
              std::int64_t dimsinglearray, float* singlearray, bool usedoublearray,
              std::int64_t dimdoublearray, double* doublearray, bool useintarray,
              std::int64_t dimintarray, std::int32_t* intarray, std::int64_t st,
              std::int64_t number, std::int64_t jump, bool& doneok, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINRDIA");
  doneok = false;
  if (int(usesinglearray) + int(usedoublearray) + int(useintarray) != 1)
    return internal("E-Problem with logicals", errmes);
  const bool vz_style = style == "vz";
  if (!vz_style && style != "ft") return internal("E-Unexpected STYLE", errmes);
  if (!vz_style && readun == 0) return internal("E-Bad terminal STYLE", errmes);
  if (st < 1 || number < 0 || jump < 1) return internal("E-ST/NUMBER/JUMP problem", errmes);
  const std::int64_t dim = usesinglearray ? dimsinglearray : usedoublearray ? dimdoublearray : dimintarray;
  if (dim < (number - 1) * jump + st) {
    const char* name = usesinglearray ? "DimSingleArray" : usedoublearray ? "DimDoubleArray" : "DimIntArray";
    vz_output::vz_to_out('t', 0, "ST=", num(st), ", NUMBER=", num(number));
    vz_output::vz_to_out('t', 0, name, "=", num(dim), ", JUMP=", num(jump));
    return internal("E-" + std::string(name) + " problem", errmes);
  }
  bool isrec = false;
  vzrec(isrec, errmes);

  if (!vz_style) {
    if (usesinglearray) read_free(readun, singlearray, st, number, jump, doneok);
    if (usedoublearray) read_free(readun, doublearray, st, number, jump, doneok);
    if (useintarray) read_free(readun, intarray, st, number, jump, doneok);
    return;
  }

  const std::string bad_item_message =
      useintarray ? "Expecting one or more integers."
      : usesinglearray ? "Expecting one or more single precision real numbers."
                       : "Expecting one or more double precision real numbers.";
  std::int64_t nsofar = 0;
  vz::ftext<510> work;
  std::int32_t lastend = 0;
  std::int32_t laststart = 0;
  std::int32_t word_start = 0, word_end = 0;

  // Shows the line (or the word) with "?" under column col, then the message.
  auto show = [&](std::int32_t col, std::string_view message) {
    const std::string_view l = work.trimmed();
    if (readun == 0 || (col <= 78 && l.size() <= 79)) {
      vz_output::vz_to_out('t', 0, "\\\\n ", l);
      std::string marker(static_cast<std::size_t>(col), ' ');
      for (std::int32_t i = 1; i < col; ++i)
        if (work.at(static_cast<std::size_t>(i)) == '\t') marker[static_cast<std::size_t>(i - 1)] = '\t';
      marker[static_cast<std::size_t>(col - 1)] = '?';
      vz_output::vz_to_out('t', 0, " ", vz::trim_right(marker));
    } else {
      const std::string_view w = work.sub(static_cast<std::size_t>(word_start), static_cast<std::size_t>(word_end));
      vz_output::vz_to_out('t', 0, "\\\\n ", w);
      vz_output::vz_to_out('t', 0, " ", std::string(w.size() - 1, ' '), "?");
    }
    vz_output::vz_to_out('t', 0, " ", message);
  };
  // After an error: stop, give up (text file) or ask again (terminal). True to ask again.
  auto after_error = [&]() {
    if (!isrec) {
      termination::error_stop("VZINRDIA", errmes.view(), termination::inp_non_recov_err_id);
      return false;
    }
    if (readun != 0) {
      doneok = false;
      return false;
    }
    if (number == 1) {
      say("\\\\n Please input the number again.");
    } else {
      vz_output::vz_to_out('t', 0, "\\\\n Please input the ", num(number), " numbers again.");
    }
    nsofar = 0;
    return true;
  };

  for (;;) {
    if (nsofar == number) {
      doneok = true;
      return;
    }
    if (nsofar > number) {
      word_start = laststart;
      word_end = lastend;
      show(lastend, "Expecting " + with_commas(number) + " numbers but found (at least) " +
                        with_commas(nsofar) + ".");
      if (!after_error()) return;
      continue;
    }
    vzinc2(readun, work, doneok, errmes);
    if (!doneok) return;
    doneok = false;
    if (!vz::trim_right(work.sub(501, 510)).empty()) {
      if (readun != 0) say("\\\\n (Reading real data from a text file.)");
      say(" %% Line is too long. Line length should not exceed 500.");
      vz_output::vz_to_out('t', 0, " Positions 1 to 70 in this line are \\\\n '",
                           vz::trim_right(work.sub(1, 70)), "'");
      vz_output::vz_to_out('t', 0, " Positions 460 to 510 in this line are \\\\n '",
                           vz::trim_right(work.sub(460, 510)), "'");
      if (!after_error()) return;
      continue;
    }
    bool found = false;
    vzgnw2(work.view(), 1, true, ",", found, word_start, word_end, errmes);
    bool failed = false;
    while (found) {
      const std::string_view w = work.sub(static_cast<std::size_t>(word_start), static_cast<std::size_t>(word_end));
      bool isok = false;
      std::int64_t count = 1;
      float sv = 0;
      double dv = 0;
      std::int32_t iv = 0;
      vz::ftext<200> mes;
      std::int32_t errpos = 0;
      vzctmrdi(w, usesinglearray, useintarray, isok, count, sv, dv, iv, mes, errpos, errmes);
      if (!isok) {
        show(word_start + errpos - 1, bad_item_message);
        failed = true;
        break;
      }
      const std::int64_t store = std::min(count, number - nsofar);
      for (std::int64_t k = 0; k < store; ++k) {
        const std::int64_t at = st - 1 + (nsofar + k) * jump;
        if (usesinglearray) singlearray[at] = sv;
        if (usedoublearray) doublearray[at] = dv;
        if (useintarray) intarray[at] = iv;
      }
      nsofar += count;
      laststart = word_start;
      lastend = word_end;
      vzgnw2(work.view(), word_end + 1, true, ",", found, word_start, word_end, errmes);
      if (found && word_start == word_end && work.at(static_cast<std::size_t>(word_start)) == ',')
        vzgnw2(work.view(), word_end + 1, true, ",", found, word_start, word_end, errmes);
    }
    if (failed && !after_error()) return;
  }
}

void vzinrda(std::int32_t readun, std::string_view style, bool usesinglearray,
             std::int64_t dimsinglearray, float* singlearray, bool usedoublearray,
             std::int64_t dimdoublearray, double* doublearray, std::int64_t st, std::int64_t number,
             std::int64_t jump, bool& doneok, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINRDA");
  std::int32_t none = 0;
  vzinrdia(readun, style, usesinglearray, dimsinglearray, singlearray, usedoublearray,
           dimdoublearray, doublearray, false, 1, &none, st, number, jump, doneok, errmes);
  if (errmes.at(1) == 'E') termination::error_stop("VZINRDA", errmes.view(), termination::user_err_id);
}

void vzinra(std::int32_t readun, std::string_view style, std::int32_t dim, float* arr,
            std::int32_t st, std::int32_t number, std::int32_t jump, bool& doneok,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINRA");
  double none = 0;
  vzinrda(readun, style, true, dim, arr, false, 1, &none, st, number, jump, doneok, errmes);
}

void vzinrl(float& real0, vz::errmes_t& errmes) {
  float one[1] = {real0};
  bool doneok = false;
  vzinra(0, "vz", 1, one, 1, 1, 1, doneok, errmes);
  if (!doneok) {
    errmes = "E-DONEOK error";
    termination::error_stop("VZINRL", errmes.view(), termination::prog_err_id);
    return;
  }
  real0 = one[0];
}

void vzini3(std::int32_t readun, std::string_view style, std::int64_t dim, std::int32_t* arr,
            std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINI3");
  float ns = 0;
  double nd = 0;
  vzinrdia(readun, style, false, 1, &ns, false, 1, &nd, true, dim, arr, st, number, jump, doneok,
           errmes);
}

void vzini2(std::int32_t readun, std::string_view style, std::int32_t dim, std::int32_t* arr,
            std::int32_t st, std::int32_t number, std::int32_t jump, bool& doneok,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINI2");
  vzini3(readun, style, dim, arr, st, number, jump, doneok, errmes);
  if (errmes.at(1) == 'E') termination::error_stop("VZINI2", errmes.view(), termination::user_err_id);
}

void vzinia(std::int32_t dim, std::int32_t* arr, std::int32_t st, std::int32_t number,
            std::int32_t jump, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINIA");
  bool doneok = false;
  vzini2(0, "vz", dim, arr, st, number, jump, doneok, errmes);
  if (!doneok) {
    errmes = "E-DONEOK problem";
    termination::error_stop("VZINIA", errmes.view(), termination::prog_err_id);
  }
}

void vzinnt(std::int32_t& value, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINNT");
  std::int32_t one[1] = {value};
  vzinia(1, one, 1, 1, 1, errmes);
  value = one[0];
}

void vzinim(std::int32_t& value, std::int32_t minval, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZINIM");
  for (;;) {
    vzinnt(value, errmes);
    if (value >= minval) return;
    vz_output::vz_to_out('t', 0, "\\\\n Your response must be greater than or equal to ", num(minval), ".");
    bool isrec = false;
    vzrec(isrec, errmes);
    if (!isrec) {
      termination::error_stop("VZINIM", errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    say(" Please enter your response again.");
  }
}

void vzbet(std::int32_t low, std::int32_t high, std::int32_t& value, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZBET");
  tstlei(low, high, "E 1 110", errmes);
  if (errmes.at(1) == 'E') {
    termination::error_stop("VZBET", errmes.view(), termination::user_err_id);
    return;
  }
  for (;;) {
    vzinnt(value, errmes);
    if (value < low) {
      vz_output::vz_to_out('t', 0, "\\\\n Your input ", num(value),
                           " is lower than expected.\\\\n  It must be at least ", num(low), ".");
    } else if (value > high) {
      vz_output::vz_to_out('t', 0, "\\\\n Your input ", num(value),
                           " is larger than expected.\\\\n  It must not be more than ", num(high), ".");
    } else {
      return;
    }
    bool isrec = false;
    vzrec(isrec, errmes);
    if (!isrec) {
      errmes = "E-INVALID INPUT IN NON-RECOVERY MODE";
      termination::error_stop("VZBET", errmes.view(), termination::user_err_id);
      return;
    }
    vz_output::vz_to_out('t', 0, "\\\\n Please input the integer again.\\\\n  (It must be between ",
                         num(low), " and ", num(high), ".)");
  }
}
