// Fortran-style number editing (I, F, E, D, ES, EN, G with scale factors such as 1PG15.7E2) and
// list-directed input and output, as a Fortran run time writes and reads them.
//
// Reals are rounded correctly: the decimal text is the one nearest to the exact binary value,
// an exact tie going to the even digit. A field too narrow for its value is filled with
// asterisks. Infinity and NaN are written as "Infinity"/"Inf"/"NaN" right-justified.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vz::fmt {

// A parsed edit descriptor such as "1PG15.7E2", "F10.3", "I4.4" or "(ES12.5)".
struct edit_desc {
  enum kind_t : char { I = 'I', F = 'F', E = 'E', D = 'D', ES = 'S', EN = 'N', G = 'G' };
  kind_t kind = I;
  std::int32_t scale = 0;  // kP prefix
  std::int32_t w = 0;      // field width; 0 means "as narrow as possible" (I0, F0.d)
  std::int32_t d = -1;     // digits after the point (F, E, ...), minimum digits m of Iw.m
  std::int32_t e = -1;     // exponent digits of Ew.dEe (-1 when absent)
};

// Parses a descriptor (blanks ignored, any case, optional enclosing parentheses).
// Returns false for a text that is not a valid single numeric edit descriptor.
bool parse_desc(std::string_view text, edit_desc& out);

// Edits v by the descriptor. A descriptor that cannot be parsed, or a real descriptor used for
// an integer (and the other way round), is an internal error of the caller.
std::string edit_int(std::int64_t v, std::string_view descriptor);
std::string edit_real(double v, std::string_view descriptor);

// The exponent form without significant digits (E w.0 is outside the scale-factor range of the
// E descriptor, so the run time has none): an optional minus sign, "0.", the letter E, the
// exponent's sign and two digits (three digits and no letter beyond 99), right-justified in w;
// the exponent e is that of 0.d x 10**e with d the value's first digit, and zero is "0.E+00".
// The 0 before the point is left out when the field is one character too short for it; a field
// still too short is asterisks. Infinity and NaN are written as by E w.1.
std::string edit_exponent_only(double v, std::int32_t w);

// The same, for writers that parse once and append many values.
void append_int(std::string& out, std::int64_t v, const edit_desc& d);
void append_real(std::string& out, double v, const edit_desc& d);

// List-directed output items. Every non-character item of a record is written as one blank
// followed by its field: 4-byte integers in 11 columns, 8-byte integers in 20, logicals as T/F,
// 4-byte reals with 9 significant digits in 16 columns, 8-byte reals with 17 in 25
// (e.g. "   1.50000000    ", "  -1.49999996E-05").
std::string list_item(std::int32_t v);
std::string list_item(std::int64_t v);
std::string list_item(float v);
std::string list_item(double v);
std::string list_item(bool v);
void append_list_item(std::string& out, std::int32_t v);
void append_list_item(std::string& out, std::int64_t v);
void append_list_item(std::string& out, float v);
void append_list_item(std::string& out, double v);
void append_list_item(std::string& out, bool v);

// Status codes of a list-directed read (iostat values).
inline constexpr std::int32_t iostat_end = -1;         // "End of file"
inline constexpr std::int32_t iostat_ok = 0;
inline constexpr std::int32_t iostat_bad_value = 5010;  // bad item, overflow, bad repeat count

// List-directed reading of a sequence of records. Items are separated by blanks, a comma (with
// optional blanks around it) or the end of a record; two commas in a row give a null value
// (the variable keeps its value); "r*c" repeats c r times and "r*" gives r null values; a "/"
// ends the read leaving the remaining variables unchanged. When the records run out before a
// variable gets its item, the status is iostat_end. After an error or the end every further
// read returns the same status and changes nothing; after a "/" reads return iostat_ok.
class list_reader {
 public:
  // Reads from the one record `record` (an internal file of one record).
  explicit list_reader(std::string_view record);
  // Reads from `record`, then from the records next_record supplies (false at end of file).
  list_reader(std::string_view record, std::function<bool(std::string&)> next_record);

  std::int32_t read(std::int32_t& v);
  std::int32_t read(std::int64_t& v);
  std::int32_t read(float& v);
  std::int32_t read(double& v);
  std::int32_t read(bool& v);

  std::int32_t iostat() const { return iostat_; }
  // The run time's message for the status ("Bad integer for item 1 in list input", ...).
  const std::string& message() const { return message_; }
  // True once a "/" has ended the read.
  bool terminated() const { return slash_; }
  // Whether the last read gave its variable a value (false for a null value, after a "/",
  // at the end and after an error).
  bool supplied() const { return supplied_; }

 private:
  enum class want { integer, real, logical };
  // Finds the next item's text. Returns false when the variable gets no value (null value,
  // slash, end or error already recorded).
  bool next_item(want w, std::string_view& item);
  bool skip_blanks_and_records();
  void eat_separator();
  void fail(std::int32_t status, std::string msg);
  template <class Int>
  std::int32_t read_integer(Int& v);
  template <class Real>
  std::int32_t read_real(Real& v);

  std::string record_;
  std::size_t pos_ = 0;
  std::function<bool(std::string&)> next_record_;
  std::string repeat_value_;  // the value a pending r*c repeats
  bool repeat_null_ = false;
  std::int64_t repeat_left_ = 0;
  std::int32_t item_ = 0;
  std::int32_t iostat_ = iostat_ok;
  std::string message_;
  bool slash_ = false;
  bool supplied_ = false;
  std::string scratch_;  // the normalised text of a real item
};

// Reads the items of one text in order; stops at the first status that is not iostat_ok.
template <class... T>
std::int32_t read_list(std::string_view text, T&... items) {
  list_reader r(text);
  std::int32_t st = iostat_ok;
  ((st == iostat_ok ? (st = r.read(items)) : st), ...);
  return st;
}

}  // namespace vz::fmt
