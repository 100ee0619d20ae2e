#include "run/list_writers.hpp"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "core/conversions.hpp"
#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

constexpr std::size_t line_length = 256;

std::string digits(std::int64_t v) { return std::to_string(v); }

// Places s from column col (1-based) of line, widening the line with blanks as needed, never
// past the line length.
void place(std::string& line, std::size_t col, std::string_view s) {
  if (col > line_length) return;
  const std::size_t n = std::min(s.size(), line_length - col + 1);
  if (line.size() < col - 1 + n) line.resize(col - 1 + n, ' ');
  line.replace(col - 1, n, s.substr(0, n));
}

// Element name at position pos of the store, or an internal stop when the tables disagree.
bool element_name(const listing_sets& sets, std::int64_t pos, std::string_view& name, vz::errmes_t& errmes) {
  if (pos < 1 || pos > sets.stel.size()) {
    termination::stop("VZOARDIE", "E-Element position outside the element names", termination::prog_err_id, errmes);
    return false;
  }
  name = sets.stel(pos);
  return true;
}

bool known(const listing_sets& sets, std::int32_t set) {
  return set >= 1 && set <= sets.stelst.size() && !sets.stelst(set).empty() && sets.stelst(set)[0] == 'k';
}

}  // namespace

void vzoardie(char act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray, const float* singlearray,
              bool usedoublearray, std::int64_t dimdoublearray, const double* doublearray, bool useintarray,
              std::int64_t dimintarray, const std::int32_t* intarray, std::int64_t start, std::int64_t number,
              std::int64_t jump, bool addlab, bool usesei, bool begmat, char chrow, char chcol, std::int32_t setnor,
              std::int32_t elnor, std::int32_t setnoc, const listing_sets& sets, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZOARDIE");
  if (int(usesinglearray) + int(usedoublearray) + int(useintarray) != 1)
    return termination::stop("VZOARDIE", "E-Problem with logicals", termination::prog_err_id, errmes);

  std::int64_t ncol = 5;
  bool knower = false, knowec = false;
  std::int64_t elskr = 0, elskc = 0;
  if (addlab) {
    if (setnor < 0 || setnoc < 0) return termination::stop("VZOARDIE", "E-Bad SETNO", termination::prog_err_id, errmes);
    ncol = 4;
  }
  if (usesei) {
    knower = known(sets, setnor);
    if (knower) elskr = sets.elad[setnor - 1] - 1;
    knowec = known(sets, setnoc);
    if (knowec) elskc = sets.elad[setnoc - 1] - 1;
  }

  const std::int64_t finish = start + (number - 1) * jump;
  const std::int64_t capacity = usesinglearray ? dimsinglearray : usedoublearray ? dimdoublearray : dimintarray;
  if (finish > capacity || start < 1) {
    vz_output::vz_to_out('t', 0, "START=", digits(start), ", FINISH=", digits(finish));
    if (usesinglearray) {
      vz_output::vz_to_out('t', 0, "DimSingleArray=", digits(capacity));
      return termination::stop("VZOARDIE", "E-Bounds problem, SingleArray case", termination::prog_err_id, errmes);
    }
    if (usedoublearray) {
      vz_output::vz_to_out('t', 0, "DimDoubleArray=", digits(capacity));
      return termination::stop("VZOARDIE", "E-Bounds problem, DoubleArray case", termination::prog_err_id, errmes);
    }
    vz_output::vz_to_out('t', 0, "DimIntArray=", digits(capacity));
    return termination::stop("VZOARDIE", "E-Bounds problem, IntArray case", termination::prog_err_id, errmes);
  }

  const bool to_terminal = act == 't' || act == 'b' || (act == 'u' && unit == 0);
  const bool to_file = act == 'f' || act == 'b' || (act == 'u' && unit != 0);
  const std::int64_t lines = (number - 1) / ncol + 1;
  const std::int32_t label_width = useintarray ? 11 : 15;
  static const vz::fmt::edit_desc single_form = [] {
    vz::fmt::edit_desc d;
    vz::fmt::parse_desc("1PG15.8E2", d);
    return d;
  }();
  static const vz::fmt::edit_desc double_form = [] {
    vz::fmt::edit_desc d;
    vz::fmt::parse_desc("1PG20.11E3", d);
    return d;
  }();

  std::int64_t first = start;
  std::string labels, values, field;
  for (std::int64_t line = 1; line <= lines; ++line) {
    const std::int64_t nvals = line < lines ? ncol : number - ncol * (lines - 1);
    // Column labels.
    const bool want_labels = addlab && setnoc >= 1 && (number > ncol || begmat);
    labels.clear();
    if (want_labels) {
      std::size_t next = 0;
      if (chcol != ' ') {
        labels = std::string("! %") + chcol + "=";
      } else {
        labels = "!  ";
      }
      if (knowec) {
        if (chcol == ' ') labels += ' ';
        next = labels.size() + 1;
        for (std::int64_t j = 1; j <= nvals; ++j) {
          std::string_view name;
          if (!element_name(sets, elskc + j, name, errmes)) return;
          place(labels, next, name);
          const std::size_t trimmed = std::max<std::size_t>(vz::trim_right(name).size(), 1);
          next += std::max<std::size_t>(static_cast<std::size_t>(label_width), trimmed) + 1;
        }
      } else {
        if (chcol != ' ') labels += ' ';
        for (std::int64_t j = 1; j <= nvals; ++j) {
          if (j == 2) labels += "   ";
          if (j > 2) labels += "    ";
          vz::ftext<20> number_text;
          std::int32_t l = 0;
          vzpi8tc(elskc + j, false, number_text, l, errmes);
          vz::ftext<12> centred;
          vzptcs("c", number_text.view().substr(0, static_cast<std::size_t>(l)), centred, errmes);
          labels += centred.view();
        }
      }
      if (labels.size() > line_length) labels.resize(line_length);
    }
    // Values.
    values.clear();
    for (std::int64_t j = 0; j < nvals; ++j) {
      const std::int64_t at = first + j * jump - 1;
      if (usesinglearray) {
        field.clear();
        vz::fmt::append_real(field, static_cast<double>(singlearray[at]), single_form);
        values += field;
        values += ' ';
      } else if (usedoublearray) {
        field.clear();
        vz::fmt::append_real(field, doublearray[at], double_form);
        values += field;
        values += ' ';
      } else {
        values += "  ";
        values += std::to_string(intarray[at]);
      }
    }
    // Row label on the first line.
    if (line == 1 && addlab && setnor >= 1) {
      std::size_t col = 0;
      if (usesinglearray) col = static_cast<std::size_t>(16 * nvals);
      if (usedoublearray) col = static_cast<std::size_t>(21 * nvals);
      if (useintarray) col = values.size() + 2;
      if (col == 0) col = 1;
      std::string head = std::string("! %") + chrow + "=";
      place(values, col, head);
      const std::size_t name_col = col + head.size();
      if (name_col <= line_length) {
        std::string row_name;
        if (knower) {
          std::string_view name;
          if (!element_name(sets, elskr + elnor, name, errmes)) return;
          row_name = std::string(vz::trim_right(name));
        } else {
          vz::ftext<20> number_text;
          std::int32_t l = 0;
          vzpi8tc(elnor, false, number_text, l, errmes);
          row_name = std::string(number_text.view().substr(0, static_cast<std::size_t>(l)));
        }
        const std::size_t room = line_length - name_col + 1;
        if (row_name.size() > room && room > 2) {
          std::string shortened(room, ' ');
          vz::text_field f(shortened.data(), shortened.size());
          vzptcs("l", row_name, f, errmes);
          row_name = shortened;
        }
        values.resize(name_col - 1, ' ');
        place(values, name_col, row_name);
      }
    }
    if (values.size() > line_length) values.resize(line_length);
    // Output.
    auto write = [&](char mode, std::int32_t u) {
      if (line == 1 && want_labels) vz_output::vz_to_out_1(mode, u, " ");
      if (want_labels) vz_output::vz_to_out_1(mode, u, vz::trim_right(labels));
      vz_output::vz_to_out_1(mode, u, vz::trim_right(values));
    };
    if (to_terminal) write('t', 0);
    if (to_file) write('f', unit);
    first += ncol * jump;
    if (addlab) elskc += ncol;
  }
}

namespace {

template <class T>
void list_4byte(char act, std::int32_t unit, std::int32_t dim, const T* array, std::int32_t start,
                std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat, char chrow, char chcol,
                std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, std::int32_t mmnst,
                const vz::text_array& stelst, const std::int32_t* elad, std::int32_t mmel,
                const vz::text_array& stel, vz::errmes_t& errmes) {
  std::vector<std::int64_t> elad8(static_cast<std::size_t>(std::max(mmnst, 0)));
  for (std::int32_t s = 0; s < mmnst; ++s) elad8[static_cast<std::size_t>(s)] = elad[s];
  const listing_sets sets{mmnst, stelst, elad8.data(), mmel, stel};
  const float one_single = 0.0F;
  const double one_double = 0.0;
  const std::int32_t one_int = 0;
  if constexpr (std::is_same_v<T, float>) {
    vzoardie(act, unit, true, dim, array, false, 1, &one_double, false, 1, &one_int, start, number, jump, addlab,
             usesei, begmat, chrow, chcol, setnor, elnor, setnoc, sets, errmes);
  } else {
    vzoardie(act, unit, false, 1, &one_single, false, 1, &one_double, true, dim, array, start, number, jump, addlab,
             usesei, begmat, chrow, chcol, setnor, elnor, setnoc, sets, errmes);
  }
}

// The one-entry set tables of the plain listings.
const listing_sets& no_sets() {
  static const vz::ftext<1> status{"u"};
  static const vz::ftext<12> name;
  static const std::int64_t address = 1;
  static const listing_sets sets{1, vz::text_array(status.data(), 1, 1), &address, 1,
                                 vz::text_array(name.data(), 12, 1)};
  return sets;
}

}  // namespace

void vzoare(char act, std::int32_t unit, std::int32_t dim, const float* array, std::int32_t start,
            std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat, char chrow, char chcol,
            std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, std::int32_t mmnst,
            const vz::text_array& stelst, const std::int32_t* elad, std::int32_t mmel, const vz::text_array& stel,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZOARE");
  list_4byte(act, unit, dim, array, start, number, jump, addlab, usesei, begmat, chrow, chcol, setnor, elnor, setnoc,
             mmnst, stelst, elad, mmel, stel, errmes);
}

void vzoaie(char act, std::int32_t unit, std::int32_t dim, const std::int32_t* array, std::int32_t start,
            std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat, char chrow, char chcol,
            std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, std::int32_t mmnst,
            const vz::text_array& stelst, const std::int32_t* elad, std::int32_t mmel, const vz::text_array& stel,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZOAIE");
  list_4byte(act, unit, dim, array, start, number, jump, addlab, usesei, begmat, chrow, chcol, setnor, elnor, setnoc,
             mmnst, stelst, elad, mmel, stel, errmes);
}

void vztoac(char act, std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t start,
            std::int32_t number, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTOAC");
  const struct {
    std::int32_t n1, n2;
    const char* code;
  } checks[] = {{0, number, "E 1 110"}, {1, start, "E 1 120"}, {start + number - 1, dim, "E 1 130"}};
  for (const auto& c : checks) {
    if (c.n1 <= c.n2) continue;
    errmes = c.code;
    termination::error_stop("VZTOAC", errmes.view(), termination::user_err_id);
    return;
  }
  for (std::int32_t i = start; i < start + number; ++i) vz_output::vz_to_out_1(act, unit, vz::trim_right(array(i)));
}

void vztoai(char act, std::int32_t unit, std::int32_t dim, const std::int32_t* array, std::int32_t start,
            std::int32_t number, std::int32_t jump, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTOAI");
  const listing_sets& s = no_sets();
  const std::int32_t address = 1;
  vzoaie(act, unit, dim, array, start, number, jump, false, false, false, ' ', ' ', 0, 0, 0, 1, s.stelst, &address, 1,
         s.stel, errmes);
}

void vztoar(char act, std::int32_t unit, std::int32_t dim, const float* array, std::int32_t start,
            std::int32_t number, std::int32_t jump, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTOAR");
  const listing_sets& s = no_sets();
  const std::int32_t address = 1;
  vzoare(act, unit, dim, array, start, number, jump, false, false, false, ' ', ' ', 0, 0, 0, 1, s.stelst, &address, 1,
         s.stel, errmes);
}

void vztoardi(char act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray, const float* singlearray,
              bool usedoublearray, std::int64_t dimdoublearray, const double* doublearray, bool useintarray,
              std::int64_t dimintarray, const std::int32_t* intarray, std::int64_t start, std::int64_t number,
              std::int64_t jump, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTOARDI");
  vzoardie(act, unit, usesinglearray, dimsinglearray, singlearray, usedoublearray, dimdoublearray, doublearray,
           useintarray, dimintarray, intarray, start, number, jump, false, false, false, ' ', ' ', 0, 0, 0, no_sets(),
           errmes);
}
