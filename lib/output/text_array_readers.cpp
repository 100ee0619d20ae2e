#include "output/text_array_readers.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "output/size_lists.hpp"
#include "run/answers.hpp"
#include "run/typed_answers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";
constexpr std::int32_t max_string_length = 4096;

// The list-directed record read of a spreadsheet row: count values into target[start - 1],
// target[start - 1 + step] ..., from the next line of the file on. Values are separated by
// commas, semicolons or blanks (a tab counts as a blank). False after the message of a read
// error or of the end of the file.
template <class T>
bool record_read(std::int32_t unit, T* target, std::int64_t start, std::int64_t count, std::int64_t step) {
  auto clean = [](std::string& l) {
    for (char& c : l) {
      if (c == ';') c = ',';
      if (c == '\t') c = ' ';
    }
  };
  std::string first;
  std::int32_t status = vz::io::read_line(unit, first);
  if (status == 0) {
    clean(first);
    vz::fmt::list_reader r(first, [unit, &clean](std::string& l) {
      if (vz::io::read_line(unit, l) != 0) return false;
      clean(l);
      return true;
    });
    for (std::int64_t k = 0; k < count && status == 0; ++k) status = r.read(target[start - 1 + k * step]);
  }
  if (status == 0) return true;
  vz_output::vz_to_out('t', 0, nl,
                       status == vz::io::ios_end_of_file
                           ? "  End of file reached unexpectedly while reading data from a text file."
                           : "  There was an error reading data from a text file.");
  return false;
}

struct targets {
  bool single, dbl, ints, chars;
  std::int64_t nsingle, ndouble, nint;
  float* s;
  double* d;
  std::int32_t* i;
  std::int64_t maxnumstrings;
  std::int32_t lenstringsinmemory, charstpos, lenstringstoread;
  char* c;
};

// One group of values through the input routines of the terminal and of text files.
bool read_group(std::int32_t unit, const targets& t, std::int64_t start, std::int64_t count, std::int64_t step,
                vz::errmes_t& errmes) {
  bool doneok = false;
  if (t.single || t.dbl) {
    vzinrda(unit, "vz", t.single, t.nsingle, t.s, t.dbl && !t.single, t.ndouble, t.d, start, count, step, doneok,
            errmes);
  } else if (t.ints) {
    vzini3(unit, "vz", t.nint, t.i, start, count, step, doneok, errmes);
  } else if (t.chars) {
    vzinca(unit, "vz", t.maxnumstrings, start, count, step, t.lenstringsinmemory, t.charstpos, t.lenstringstoread,
           doneok, errmes, t.c);
  }
  return doneok;
}

bool record_group(std::int32_t unit, const targets& t, std::int64_t start, std::int64_t count, std::int64_t step) {
  if (t.single) return record_read(unit, t.s, start, count, step);
  if (t.dbl) return record_read(unit, t.d, start, count, step);
  if (t.ints) return record_read(unit, t.i, start, count, step);
  return true;
}

// The terminal prompt of one group: " Please input the (1-3, 2) entries."
void prompt(std::int32_t rddim, std::span<const std::int32_t> starts, std::span<const std::int32_t> sizes,
            vz::errmes_t& errmes) {
  vz::ftext<110> list;
  std::int32_t l = 0;
  vzcpsz2(rddim, 15, starts, sizes, list, l, errmes);
  vz_output::vz_to_out('t', 0, nl, " Please input the ", list.view().substr(0, static_cast<std::size_t>(l)), " entries.");
}

// The walk shared by both readers: groups in the order of the option over the dimensions
// 1..ndims of rdsz; group(start, count, step, starts, sizes) reads one group.
template <class Group>
bool walk(std::string_view order, std::int32_t ndims, std::span<const std::int32_t> rdsz, Group&& group) {
  std::vector<std::int32_t> index(static_cast<std::size_t>(ndims), 1);
  const std::int64_t slices = ndims >= 3 ? saturated_product(rdsz.subspan(2, static_cast<std::size_t>(ndims - 2))) : 1;
  const std::int64_t n1 = rdsz[0], n2 = ndims >= 2 ? rdsz[1] : 1;
  std::vector<std::int32_t> starts(15, 1), sizes(15, 1);
  std::int64_t offset = 0;
  for (std::int64_t s = 0; s < slices; ++s) {
    std::int64_t rest = s;
    for (std::int32_t k = 3; k <= ndims; ++k) {
      const std::int64_t n = rdsz[static_cast<std::size_t>(k - 1)];
      index[static_cast<std::size_t>(k - 1)] = static_cast<std::int32_t>(rest % n) + 1;
      rest /= n;
      starts[static_cast<std::size_t>(k - 1)] = index[static_cast<std::size_t>(k - 1)];
    }
    if (order == "col") {
      for (std::int64_t j = 1; j <= n2; ++j) {
        starts[0] = 1;
        sizes[0] = static_cast<std::int32_t>(n1);
        starts[1] = static_cast<std::int32_t>(j);
        sizes[1] = 1;
        if (!group(offset + 1, n1, 1, starts, sizes)) return false;
        offset += n1;
      }
    } else {
      for (std::int64_t i = 1; i <= n1; ++i) {
        starts[0] = static_cast<std::int32_t>(i);
        sizes[0] = 1;
        starts[1] = 1;
        sizes[1] = static_cast<std::int32_t>(n2);
        if (!group(offset + i, n2, n1, starts, sizes)) return false;
      }
      offset += n1 * n2;
    }
  }
  return true;
}

}  // namespace

void rdricvtx(std::int32_t actun, std::string_view dftopt, std::span<const std::int32_t> rdsz, std::int32_t rddim,
              bool readintosinglearray, std::int64_t sizesinglearray, float* singlearray, bool readintodoublearray,
              std::int64_t sizedoublearray, double* doublearray, bool readintointarray, std::int64_t sizeintarray,
              std::int32_t* intarray, bool readintochararray, std::int64_t sizechararray,
              std::int32_t lenstringsinmemory, std::int32_t charstpos, std::int32_t lenstringstoread, bool& doneok,
              vz::errmes_t& errmes, char* chararray) {
  VZ_ROUTINE("RDRICVTX");
  doneok = false;
  if (rddim >= 1) {
    const std::int64_t p = saturated_product(rdsz.first(static_cast<std::size_t>(std::min(rddim, 15))));
    if (p == 0) {
      doneok = true;
      return;
    }
  }
  const std::string order(vz::trim_right(dftopt.substr(0, std::min<std::size_t>(dftopt.size(), 3))));
  targets t{};
  t.single = readintosinglearray;
  t.dbl = !t.single && readintodoublearray;
  t.ints = !t.single && !t.dbl && readintointarray;
  t.chars = !t.single && !t.dbl && !t.ints && readintochararray;
  t.nsingle = sizesinglearray;
  t.ndouble = sizedoublearray;
  t.nint = sizeintarray;
  t.s = singlearray;
  t.d = doublearray;
  t.i = intarray;
  t.c = chararray;
  t.lenstringsinmemory = lenstringsinmemory;
  t.charstpos = charstpos;
  t.lenstringstoread = lenstringstoread;
  if (t.chars) {
    if (lenstringstoread > max_string_length)
      return termination::stop("RDRICVTX", "E-MaxStringLength is too small", termination::prog_err_id, errmes);
    if (order == "sso") {
      // The order of a read is the file's own: strings written as a spreadsheet are the file's
      // fault, not the program's.
      vz::io::inquiry q;
      if (actun != 0) vz::io::inquire_unit(actun, q);
      vz_output::vz_to_out_1('t', 0, "\\\\n %% The strings on file '" + q.name +
                                         "' are in spreadsheet order, which strings cannot be read in.");
      return termination::stop("RDRICVTX", "E-When reading strings, DFTOPT cannot be \"sso\"", termination::user_err_id,
                               errmes);
    }
    t.maxnumstrings = lenstringsinmemory > 0 ? sizechararray / lenstringsinmemory : 0;
  }
  if (actun != 0 && rddim == 1) {
    const std::int64_t rest = saturated_product(rdsz.subspan(1, 14));
    if (rest != 1) {
      vz_output::vz_to_out('t', 0, "RDSZ(2)=", std::to_string(rdsz[1]));
      return termination::stop("RDRICVTX", "E-Unexpected RDSZ(2..)", termination::prog_err_id, errmes);
    }
    if (order != "sso") {
      doneok = read_group(actun, t, 1, rdsz[0], 1, errmes);
      return;
    }
    doneok = record_group(actun, t, 1, rdsz[0], 1);
    return;
  }
  if (order == "col") {
    if (rddim > 10)
      return termination::stop("RDRICVTX", "E-Not implemented for RDDIM>10 [1]", termination::prog_err_id, errmes);
  } else if (order == "row" || order == "sso") {
    if (rddim > 10)
      return termination::stop("RDRICVTX", "E-Not implemented for RDDIM>10 [2]", termination::prog_err_id, errmes);
  } else {
    return termination::stop("RDRICVTX",
                             "E-Bad value of data format option DFTOPT on file: " + std::string(dftopt.substr(0, 3)),
                             termination::prog_err_id, errmes);
  }
  const bool ok = walk(order, 10, rdsz, [&](std::int64_t start, std::int64_t count, std::int64_t step,
                                            const std::vector<std::int32_t>& starts,
                                            const std::vector<std::int32_t>& sizes) {
    if (actun == 0) {
      prompt(std::max(rddim, 1), starts, sizes, errmes);
      read_group(0, t, start, count, step, errmes);
      return true;
    }
    if (order == "sso") return record_group(actun, t, start, count, step);
    return read_group(actun, t, start, count, step, errmes);
  });
  doneok = ok;
}

void r7rvtx(std::int32_t actun, std::string_view dftopt, std::span<const std::int32_t> rdsz, std::int32_t rddim,
            float* work, std::int32_t dwork, std::int32_t workst, bool& doneok, vz::errmes_t& errmes) {
  VZ_ROUTINE("R7RVTX");
  doneok = false;
  if (rddim >= 1) {
    const std::int64_t p = saturated_product(rdsz.first(static_cast<std::size_t>(std::min(rddim, 7))));
    if (p == 0) {
      doneok = true;
      return;
    }
  }
  const std::string order(vz::trim_right(dftopt.substr(0, std::min<std::size_t>(dftopt.size(), 3))));
  // Positions are counted from work(workst).
  float* base = work + (workst - 1);
  const std::int64_t capacity = static_cast<std::int64_t>(dwork) - (workst - 1);
  auto group = [&](std::int32_t unit, std::int64_t start, std::int64_t count, std::int64_t step) {
    bool ok = false;
    vzinra(unit, "vz", static_cast<std::int32_t>(capacity), base, static_cast<std::int32_t>(start),
           static_cast<std::int32_t>(count), static_cast<std::int32_t>(step), ok, errmes);
    return ok;
  };
  if (actun != 0 && rddim == 1) {
    const std::int64_t rest = saturated_product(rdsz.subspan(1, 6));
    if (rest != 1) return termination::stop("R7RVTX", "E-Unexpected RDSZ(2..7)", termination::prog_err_id, errmes);
    if (order != "sso") {
      doneok = group(actun, 1, rdsz[0], 1);
      return;
    }
    doneok = record_read(actun, base, 1, rdsz[0], 1);
    return;
  }
  if (order != "col" && order != "row" && order != "sso")
    return termination::stop("R7RVTX", "E- Bad value of data format option DFTOPT on file", termination::prog_err_id,
                             errmes);
  std::array<std::int32_t, 15> sizes15{};
  sizes15.fill(1);
  for (std::size_t k = 0; k < 7; ++k) sizes15[k] = rdsz[k];
  const bool ok = walk(order, 7, sizes15, [&](std::int64_t start, std::int64_t count, std::int64_t step,
                                              const std::vector<std::int32_t>& starts,
                                              const std::vector<std::int32_t>& sizes) {
    if (actun == 0) {
      vz::ftext<110> list;
      std::int32_t l = 0;
      vzcpsz(std::max(rddim, 1), std::span<const std::int32_t>(starts.data(), 7),
             std::span<const std::int32_t>(sizes.data(), 7), list, l, errmes);
      vz_output::vz_to_out('t', 0, nl, " Please input the ", list.view().substr(0, static_cast<std::size_t>(l)),
                           " entries.");
      group(0, start, count, step);
      return true;
    }
    if (order == "sso") return record_read(actun, base, start, count, step);
    return group(actun, start, count, step);
  });
  doneok = ok;
}

void vzinca(std::int32_t readun, std::string_view style, std::int64_t maxnumstrings, std::int64_t st,
            std::int64_t number, std::int64_t jump, std::int32_t lenstringsinmemory, std::int32_t charstpos,
            std::int32_t lenstringstoread, bool& doneok, vz::errmes_t& errmes, char* stringarray) {
  VZ_ROUTINE("VZINCA");
  if (vz::trim_right(style) != "vz")
    return termination::stop("VZINCA", "E-Unexpected STYLE: " + std::string(style), termination::prog_err_id, errmes);
  doneok = false;
  if (lenstringsinmemory < charstpos + lenstringstoread - 1 || charstpos <= 0)
    return termination::stop("VZINCA", "E-Bad string length integers", termination::prog_err_id, errmes);
  if (maxnumstrings < st + (number - 1) * jump || st <= 0)
    return termination::stop("VZINCA", "E-Not room to read strings", termination::prog_err_id, errmes);
  if (number <= 0) {
    doneok = true;
    return;
  }
  std::string text(static_cast<std::size_t>(std::max(lenstringstoread, 0)), ' ');
  for (std::int64_t k = 0; k < number; ++k) {
    vz::text_field field(text);
    vzinc2(readun, field, doneok, errmes);
    if (!doneok) return;
    const std::int64_t at = (st + k * jump - 1) * lenstringsinmemory + (charstpos - 1);
    std::copy(text.begin(), text.end(), stringarray + at);
  }
  doneok = true;
}
