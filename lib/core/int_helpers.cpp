#include "core/int_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/checks.hpp"
#include "core/conversions.hpp"
#include "core/digit_text.hpp"
#include "core/fatal.hpp"
#include "core/state.hpp"
#include "core/consistency_checks.hpp"
#include "core/termination.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

using vz::core_fatal::raise;

namespace {

using vzbas1_variables::intarithproblem;

template <class T>
T& at(std::span<T> s, std::int64_t k) {
  VZ_CHECK(k >= 1 && k <= static_cast<std::int64_t>(s.size()), "array index out of bounds");
  return s[static_cast<std::size_t>(k - 1)];
}

// Integer power in 4-byte two's-complement arithmetic.
std::int32_t wrap_power(std::int32_t base, std::int32_t expo) {
  if (expo < 0) {
    if (base == 1) return 1;
    if (base == -1) return (expo % 2 == 0) ? 1 : -1;
    return 0;
  }
  std::uint32_t result = 1, b = static_cast<std::uint32_t>(base);
  for (std::uint32_t e = static_cast<std::uint32_t>(expo); e != 0; e >>= 1) {
    if (e & 1u) result *= b;
    b *= b;
  }
  return static_cast<std::int32_t>(result);
}

// real ** integer in single precision, by repeated multiplication.
float real_power(float base, std::int32_t expo) {
  float result = 1.0f, b = base;
  std::int64_t e = expo < 0 ? -static_cast<std::int64_t>(expo) : expo;
  for (; e != 0; e >>= 1) {
    if (e & 1) result *= b;
    b *= b;
  }
  return expo < 0 ? 1.0f / result : result;
}

}  // namespace

std::int64_t vzinti8(std::int32_t inti4) { return inti4; }

std::int32_t vzintop(std::string_view optype, std::int32_t int1, std::int32_t int2) {
  if (intarithproblem == 1) return 1;
  const std::string_view op = vz::trim_right(optype);
  const auto u1 = static_cast<std::uint32_t>(int1), u2 = static_cast<std::uint32_t>(int2);
  const double d1 = int1, d2 = int2;
  std::int32_t int3 = 0;
  double rs3 = 0.0;
  if (op == "+") {
    int3 = static_cast<std::int32_t>(u1 + u2);
    rs3 = d1 + d2;
  } else if (op == "-") {
    int3 = static_cast<std::int32_t>(u1 - u2);
    rs3 = d1 - d2;
  } else if (op == "*") {
    int3 = static_cast<std::int32_t>(u1 * u2);
    rs3 = d1 * d2;
  } else if (op == "^") {
    int3 = wrap_power(int1, int2);
    rs3 = std::pow(d1, d2);
  } else {
    return 1;
  }
  const double i3 = int3;
  if (rs3 - 10000.0 <= i3 && i3 <= rs3 + 10000.0) return int3;
  intarithproblem = 1;
  return 1;
}

std::int32_t vzrintop(std::string_view optype, float real1, std::int32_t int2, vz::errmes_t& errmes) {
  if (intarithproblem == 1) return 1;
  const std::string_view op = vz::trim_right(optype);
  const float r2 = static_cast<float>(int2);
  float r = 0.0f;
  if (op == "+") {
    r = real1 + r2;
  } else if (op == "-") {
    r = real1 - r2;
  } else if (op == "*") {
    r = real1 * r2;
  } else if (op == "^") {
    r = real_power(real1, int2);
  } else {
    raise(errmes, "VZRINTOP", "E-Unexpected OpType: " + std::string(optype), termination::prog_err_id);
    return 1;
  }
  std::int64_t maxint = 0, minint = 0;
  vz::core_fatal::limit_value("max int", maxint, errmes);
  if (!vz::core_fatal::limit_value("min int", minint, errmes)) {
    raise(errmes, "VZRINTOP", "E-Min Int / integer problem", termination::prog_err_id);
    return 1;
  }
  const double t = std::trunc(static_cast<double>(r));  // NaN fails both tests below
  if (t >= static_cast<double>(minint) && t <= static_cast<double>(maxint)) return static_cast<std::int32_t>(t);
  intarithproblem = 1;
  return 1;
}

void incpar(std::int32_t testva, std::int32_t parval, std::string_view parnam, vz::errmes_t& errmes) {
  if (parval >= testva) return;
  vz_output::vz_to_out('t', 0,
                       "\\\\n (Parameter problem with '" + std::string(vz::trim_right(parnam)) + "'.)\\\\n " +
                           "(Current value is ",
                       std::to_string(parval) + " but should be at least " + std::to_string(testva) + ".)\\\\n");
  raise(errmes, "INCPAR", "E-Parameter value problem", termination::prog_err_id);
}

void inttot(std::int32_t, std::int32_t n, std::span<const std::int32_t> intarr, std::int32_t& total,
            vz::errmes_t& errmes) {
  total = 0;
  tstlei(0, n, "E 1 110", errmes);
  if (n < 0) return;
  std::uint32_t sum = 0;
  for (std::int32_t i = 1; i <= n; ++i) sum += static_cast<std::uint32_t>(at(intarr, i));
  total = static_cast<std::int32_t>(sum);
}

namespace {
template <class T>
std::int64_t product_held(std::span<const T> sizes) {
  for (const T v : sizes)
    if (v == 0) return 0;  // an empty dimension empties the array, however large the others
  std::int64_t p = 1;
  for (const T v : sizes)
    if (__builtin_mul_overflow(p, std::int64_t{v}, &p)) return std::numeric_limits<std::int64_t>::max();
  return p;
}
}  // namespace

std::int64_t saturated_product(std::span<const std::int32_t> sizes) { return product_held(sizes); }
std::int64_t saturated_product(std::span<const std::int64_t> sizes) { return product_held(sizes); }

void intprod(std::int32_t numint, std::span<const std::int32_t> intarray, std::int32_t& intproduct,
             vz::errmes_t&) {
  VZ_ROUTINE("INTPROD");
  std::uint32_t p = 1;
  for (std::int32_t i = 1; i <= numint; ++i) p *= static_cast<std::uint32_t>(at(intarray, i));
  intproduct = static_cast<std::int32_t>(p);
}

void initch(vz::text_field chr, std::string_view ch, vz::errmes_t& errmes) {
  if (ch.size() != 1) return raise(errmes, "INITCH", "E-LEN(CH) not 1", termination::user_err_id);
  std::fill(chr.data(), chr.data() + chr.size(), ch[0]);
}

void vzisdg(char ch, bool& answer, vz::errmes_t&) {
  VZ_ROUTINE("VZSIDG");
  answer = ch >= '0' && ch <= '9';
}

void vzislt(char ch, bool& answer, vz::errmes_t&) {
  VZ_ROUTINE("VZSILT");
  answer = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

void vzistc(std::int32_t value, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZISTC");
  chr.clear();
  if (chr.size() == 0) return;
  chr.data()[0] = value < 0 ? '-' : '+';
  // |value| as 4-byte arithmetic gives it (the most negative value stays negative).
  const auto mag = static_cast<std::int32_t>(value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                                       : static_cast<std::uint32_t>(value));
  vz::text_field rest(chr.data() + 1, chr.size() - 1);
  vzpitc(mag, rest, lchar, errmes);
  lchar += 1;
}

void cntpos(std::int32_t lenvar, std::int32_t numcom, std::int32_t, std::int32_t,
            std::span<const std::int32_t> list, std::int32_t& nlistu, std::span<std::int32_t> positi) {
  if (numcom == lenvar) {
    for (std::int32_t k = 1; k <= lenvar; ++k) at(positi, k) = k;
  } else if (numcom < lenvar) {
    for (std::int32_t k = 1; k <= lenvar; ++k) at(positi, k) = 0;
    for (std::int32_t i = 1; i <= numcom; ++i) at(positi, at(list, nlistu + i)) = i;
    nlistu += numcom;
  }
}

namespace {
template <class From, class To>
void copy_convert(std::int64_t n, const From* from, To* to) {
  for (std::int64_t i = 0; i < n; ++i) to[i] = static_cast<To>(from[i]);
}
}  // namespace

void vzcrtr(std::int64_t totalsize, const float* copyfrom, float* copyto, vz::errmes_t&) {
  VZ_ROUTINE("VZCRTR");
  copy_convert(totalsize, copyfrom, copyto);
}
void vzcrtd(std::int64_t totalsize, const float* copyfrom, double* copyto, vz::errmes_t&) {
  VZ_ROUTINE("VZCRTD");
  copy_convert(totalsize, copyfrom, copyto);
}
void vzcdtr(std::int64_t totalsize, const double* copyfrom, float* copyto, vz::errmes_t&) {
  VZ_ROUTINE("VZCDTR");
  copy_convert(totalsize, copyfrom, copyto);
}
void vzcdtd(std::int64_t totalsize, const double* copyfrom, double* copyto, vz::errmes_t&) {
  VZ_ROUTINE("VZCDTD");
  copy_convert(totalsize, copyfrom, copyto);
}

void vzlstc(std::int32_t lunit, std::int32_t llwid, vz::text_field line, bool isnew, std::int32_t newval,
            bool& islast, std::int32_t& last, std::int32_t& rngst, std::int32_t& curend, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZLSTC");
  const std::int32_t actwid = std::min<std::int32_t>(llwid, static_cast<std::int32_t>(line.size()));
  if (isnew) {
    if (islast && newval == last + 1) {
      last = newval;
    } else if (islast) {
      vzlspr(lunit, line, actwid, curend, rngst, last, false, errmes);
      rngst = last = newval;
    } else {
      islast = true;
      rngst = last = newval;
      curend = 0;
    }
  } else if (islast) {
    vzlspr(lunit, line, actwid, curend, rngst, last, true, errmes);
    islast = false;
  }
}
