

#include "core/conversions.hpp"
#include "core/digit_text.hpp"
#include "core/fatal.hpp"
#include "core/fortran_format.hpp"
#include "core/io_errors.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include <algorithm>
#include <string>

using vz::core_fatal::raise;

namespace {

constexpr std::int32_t prog_err = termination::prog_err_id;

// Trimmed length of a text, at least 1.
std::size_t len_trim1(std::string_view s) { return std::max<std::size_t>(vz::trim_right(s).size(), 1); }

// Reads the first item of a text as an integer of 8 bytes; false (with the run time's message)
// when the text supplies no integer.
bool read_int8(std::string_view text, std::int64_t& v, std::string& message) {
  vz::fmt::list_reader r(text);
  std::int64_t x = 0;
  r.read(x);
  if (r.iostat() != vz::fmt::iostat_ok) {
    message = r.message();
    return false;
  }
  if (!r.supplied()) {
    message = "No integer value in the text";
    return false;
  }
  v = x;
  return true;
}

// The fatal conversion error of the integer readers.
void conversion_error(std::string_view routine, const std::string& message, vz::errmes_t& errmes) {
  raise(errmes, routine, "E-" + message, termination::user_err_id);
}

void negative_result(std::string_view routine, vz::errmes_t& errmes) {
  errmes = "E-Character is not a digit";
  peretm(routine, errmes.view());
}

template <class Real>
void read_real_twice(std::string_view ch, bool& isok, Real& value) {
  auto read = [&](Real start, Real& out) {
    out = start;
    vz::fmt::list_reader r(ch);
    r.read(out);
    return r.iostat() == vz::fmt::iostat_ok;
  };
  Real first{};
  read(Real(1), first);
  const bool ok2 = read(Real(2), value);
  if (first == Real(1) && value == Real(2))
    isok = false;
  else
    isok = ok2;
}

// Writes the decimal digits of v >= 0 (optionally grouped by commas) left-aligned into chr.
// Returns false when the field is too short (the first characters that fit are written).
bool put_digits(std::uint64_t v, bool usecomma, vz::text_field& chr, std::int32_t& length) {
  char work[32];
  int n = 0, group = 0;
  do {
    if (usecomma && group == 3) {
      work[n++] = ',';
      group = 0;
    }
    work[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
    ++group;
  } while (v != 0);
  std::string text(static_cast<std::size_t>(n), ' ');
  for (int i = 0; i < n; ++i) text[static_cast<std::size_t>(i)] = work[n - 1 - i];
  chr.assign(text);
  length = n;
  return static_cast<std::size_t>(n) <= chr.size();
}

}  // namespace

void vzchti(std::string_view char1, std::int32_t& int1, vz::errmes_t& errmes) {
  std::int64_t v = 0;
  std::string message;
  if (!read_int8(char1, v, message)) return conversion_error("VZCHTI", message, errmes);
  if (v < INT32_MIN || v > INT32_MAX) return conversion_error("VZCHTI", "Integer overflow while reading item 1", errmes);
  int1 = static_cast<std::int32_t>(v);
  if (int1 < 0) negative_result("VZCHTI", errmes);
}

void vzchti8(std::string_view char1, std::int64_t& int8, vz::errmes_t& errmes) {
  std::int64_t v = 0;
  std::string message;
  if (!read_int8(char1, v, message)) return conversion_error("VZCHTI8", message, errmes);
  int8 = v;
  if (int8 < 0) negative_result("VZCHTI8", errmes);
}

void vzchtr(std::string_view ch, bool& isok, float& value, vz::errmes_t&) { read_real_twice(ch, isok, value); }

void vzchtdbl(std::string_view ch, bool& isok, double& value, vz::errmes_t&) { read_real_twice(ch, isok, value); }

void vzctip2(std::string_view chstr, bool& alldigits, bool& okbuttoolarge, vz::text_field mess,
             std::int32_t& value, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCTIP2");
  okbuttoolarge = false;
  value = -1;
  mess.clear();
  const std::size_t n = chstr.empty() ? 0 : len_trim1(chstr);
  for (std::size_t i = 0; i < std::max<std::size_t>(n, 1); ++i) {
    const char c = i < chstr.size() ? chstr[i] : ' ';
    if (c < '0' || c > '9') {
      alldigits = false;
      mess.assign(std::string("found ") + c + " which is not a digit");
      return;
    }
  }
  alldigits = true;
  // Compare the digits with "max int" exactly (leading zeros do not count).
  std::string_view digits = chstr.substr(0, n);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  const std::string maxt = vz::core_fatal::limit_text("max int", errmes);
  const bool too_large =
      digits.size() > maxt.size() || (digits.size() == maxt.size() && digits > std::string_view(maxt));
  if (too_large) {
    okbuttoolarge = true;
    mess.assign("largest integer allowed is " + std::string(maxt));
    return;
  }
  std::int32_t v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  value = v;
}

void vzctip(std::string_view chstr, bool& isint, std::int32_t& value, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCTIP");
  std::string mess(128, ' ');
  bool alldigits = false, toolarge = false;
  vzctip2(chstr, alldigits, toolarge, mess, value, errmes);
  isint = alldigits && !toolarge;
  if (!isint) value = -1;
}

void vzcti8p(std::string_view chstr, bool& isinti8, std::int64_t& inti8, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCTI8P");
  inti8 = 0;
  isinti8 = false;
  bool all = false;
  vzalldg(chstr, all, errmes);
  if (!all) return;
  // A digit string too long for 8 bytes is not an 8-byte integer (no fatal read error).
  std::string message;
  std::int64_t v = 0;
  if (!read_int8(chstr, v, message)) return;
  inti8 = v;
  isinti8 = true;
}

void vzctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok,
              std::int64_t& number, float& singlevalue, double& doublevalue, std::int32_t& intvalue,
              vz::text_field mes, std::int32_t& errpos, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCTMRDI");
  isok = false;
  const auto tend = static_cast<std::int32_t>(len_trim1(charst));
  const std::size_t star = charst.find('*');
  const std::int32_t posst = star == std::string_view::npos ? 0 : static_cast<std::int32_t>(star) + 1;
  std::int32_t vstart = 1;
  if (posst == 0) {
    number = 1;
  } else if (posst == 1) {
    mes.assign("Expecting a (positive) integer before the \"*\".");
    errpos = 1;
    return;
  } else if (posst == tend) {
    mes.assign("Expecting a real number after the \"*\".");
    errpos = tend;
    return;
  } else {
    const std::string_view count = charst.substr(0, static_cast<std::size_t>(posst - 1));
    bool isi8 = false;
    std::int64_t n = 0;
    vzcti8p(count, isi8, n, errmes);
    if (!isi8) {
      mes.assign("Expecting a (positive) integer before \"*\" but found \"" + std::string(count) + "\".");
      errpos = 1;
      return;
    }
    number = n;
    vstart = posst + 1;
  }
  const std::string_view value = charst.substr(static_cast<std::size_t>(vstart - 1),
                                               static_cast<std::size_t>(tend - vstart + 1));
  std::string what;
  if (needinteger) {
    vzctai(value, isok, intvalue, errmes);
    what = "Expecting an integer but found \"";
  } else if (needsingle) {
    vzchtr(value, isok, singlevalue, errmes);
    what = "Expecting a single precision real number but found \"";
  } else {
    vzchtdbl(value, isok, doublevalue, errmes);
    what = "Expecting a double precision real number but found \"";
  }
  if (!isok) {
    mes.assign(what + std::string(value) + "\".");
    errpos = vstart;
  }
}

void vzctmr(std::string_view charst, bool& isok, std::int64_t& number, float& value, vz::text_field mes,
            std::int32_t& errpos, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCTMR");
  double d = 0.0;
  std::int32_t i = 0;
  vzctmrdi(charst, true, false, isok, number, value, d, i, mes, errpos, errmes);
}

void vzpitc(std::int32_t posint, vz::text_field chr, std::int32_t& length, vz::errmes_t& errmes) {
  if (posint < 0) {
    raise(errmes, "VZPITC",
          "E-At line " + std::to_string(__LINE__) + ": Negative integer not allowed in vzpitc", prog_err);
    return;
  }
  if (!put_digits(static_cast<std::uint64_t>(posint), false, chr, length))
    raise(errmes, "VZPITC", "E-At line " + std::to_string(__LINE__) + ": input character string not long enough",
          prog_err);
}

void vzpi8tc(std::int64_t posint, bool usecomma, vz::text_field chr, std::int32_t& length, vz::errmes_t& errmes) {
  if (posint < 0) {
    raise(errmes, "VZPI8TC",
          "E-At line " + std::to_string(__LINE__) + ": Negative integer not allowed in vzpitc", prog_err);
    return;
  }
  if (!put_digits(static_cast<std::uint64_t>(posint), usecomma, chr, length))
    raise(errmes, "VZPI8TC",
          "E-At line " + std::to_string(__LINE__) + ": input character string not long enough", prog_err);
}

void vzaitc(std::int32_t value, vz::text_field chr, std::int32_t& length, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZAITC");
  if (value >= 0) {
    vzpitc(value, chr, length, errmes);
    return;
  }
  chr.clear();
  if (chr.size() >= 1) chr.data()[0] = '-';
  // The negation wraps as 4-byte arithmetic does: the most negative value stays negative.
  const auto negated = static_cast<std::int32_t>(static_cast<std::uint32_t>(0) - static_cast<std::uint32_t>(value));
  vz::text_field rest(chr.data() + (chr.size() >= 1 ? 1 : 0), chr.size() >= 1 ? chr.size() - 1 : 0);
  vzpitc(negated, rest, length, errmes);
  length += 1;
}

void vzi8toi4(std::int64_t inti8, std::int32_t& inti4, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZI8ToI4");
  std::int64_t maxint = 0;
  vz::core_fatal::limit_value("max int", maxint, errmes);
  if (inti8 > maxint) return raise(errmes, "VZI8ToI4", "E-IntI8 is too large", prog_err);
  if (inti8 < -maxint) return raise(errmes, "VZI8ToI4", "E-IntI8 is too small", prog_err);
  inti4 = static_cast<std::int32_t>(inti8);
}

void vzptcs2(std::string_view posch, std::string_view incs, std::string_view posellipsis,
             vz::text_field outcs, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZPTCS2");
  const auto width = static_cast<std::int32_t>(outcs.size());
  if (width <= 2) return raise(errmes, "VZPTCS2", "E-WIDTH too small", prog_err);
  const auto n1 = static_cast<std::int32_t>(incs.empty() ? 1 : len_trim1(incs));
  std::string text(incs.substr(0, std::min<std::size_t>(incs.size(), static_cast<std::size_t>(n1))));
  text.resize(static_cast<std::size_t>(n1), ' ');
  auto place = [&](std::int32_t at, std::string_view s) {  // 0-based position
    std::string all(static_cast<std::size_t>(width), ' ');
    all.replace(static_cast<std::size_t>(at), s.size(), s);
    outcs.assign(all);
  };
  if (n1 <= width) {
    const std::string_view p = vz::trim_right(posch);
    if (p == "l") {
      outcs.assign(incs);
    } else if (p == "c") {
      place((width - n1) / 2, text);
    } else if (p == "r") {
      place(width - n1, text);
    } else {
      raise(errmes, "VZPTCS2", "E-Unexpected POSCH", prog_err);
    }
    return;
  }
  const std::string_view e = vz::trim_right(posellipsis);
  const std::size_t keep = static_cast<std::size_t>(width - 2);
  if (e == "l") {
    outcs.assign(".." + text.substr(text.size() - keep));
  } else if (e == "r") {
    outcs.assign(text.substr(0, keep) + "..");
  } else if (e == "c") {
    const std::size_t a = (keep + 1) / 2, b = keep / 2;
    outcs.assign(text.substr(0, a) + ".." + text.substr(text.size() - b));
  } else if (e == "d") {
    const std::size_t p = text.find('.');
    if (p == std::string::npos || text.size() - (p + 1) <= 2) return;
    const std::size_t tail = text.size() - p;  // from the "." to the end
    if (tail > keep) {
      // No room for the ending: keep the beginning instead.
      outcs.assign(text.substr(0, keep) + "..");
      return;
    }
    outcs.assign(text.substr(0, keep - tail) + ".." + text.substr(p));
  }
}

void vzptcs(std::string_view posch, std::string_view incs, vz::text_field outcs, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZPTCS");
  vzptcs2(posch, incs, "r", outcs, errmes);
}
