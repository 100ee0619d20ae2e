// The frame of the generated formula routines of the model programs.
//
// Every formula routine computes one coefficient and runs in the same frame: the timing of the
// action, its label on the call-information stack, the action record that an arithmetic-error
// report reads, the checks for floating-point problems before and after the statement, the
// statement's DOIG switch, the division and logarithm rules with their first-failure record, the
// zero-divide summary and the arithmetic-error report. A routine gives only its facts (a
// formula_site) and its loops, which use the guards of the frame for every division and
// logarithm. The set formulas, which build a subset of a set from a condition, run in a frame of
// their own kind (set_formula_frame).
//
// Precision: the routines keep single-precision (float) arithmetic where the model's rules say so
// and go to double exactly where they say so; the guards take and return double.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/farray.hpp"
#include "core/vz_callinfo.hpp"
#include "models/shared/action_support.hpp"

namespace vz::generated {

// The facts of one formula routine that its frame needs.
struct formula_site {
  std::int32_t routine = 0;  // the routine's number (s00007: 7), also its action number
  std::int32_t ig = 0;       // the statement's instruction group
  std::int32_t line = 0;     // its line in the KAV file; 0: introduced during condensation
  std::string_view name;     // the coefficient computed (a set formula: the set built)
  index_list indices;        // the indices a failure records
  // The routine receives the ZERODIVIDE defaults (it divides by a coefficient or an expression)
  // and so reports the zero divisions it made after its loops.
  bool zerodivide = false;
};

// What the sequencer hands to a formula routine besides the model tables: the unit of the
// Auxiliary Table file, the DOIG switch of its instruction group, and the error buffer.
struct formula_call {
  std::int32_t axtun;
  char doig;
  vz::errmes_t& errmes;
};

using formula_routine = void (*)(const formula_call& call);

// The error codes the guards record.
inline constexpr std::int32_t strict_division_code = 2;
inline constexpr std::int32_t nonzero_by_zero_code = 4;
inline constexpr std::int32_t logarithm_code = 32;

// The frame of one call of a formula routine: constructed on entry (timing, label, action record,
// the check before the statement), then the loops (only when active()), then finish() (summary,
// timing, report, the check after the statement); the label goes when the frame does.
class formula_frame {
 public:
  formula_frame(const formula_site& site, const formula_call& call);
  formula_frame(const formula_frame&) = delete;
  formula_frame& operator=(const formula_frame&) = delete;

  // The DOIG switch lets the statement be carried out.
  bool active() const { return call_.doig != 'n'; }

  // A strict division (ordinal divno in the formula): a divisor of +0 or -0 gives 1.0, and the first
  // failure of the call is recorded with code 2 (the numerator and divisor rounded to single
  // precision, the indices `at` in the site's order). A NaN divisor is divided by.
  template <class... I>
  double strict(double num, double den, std::int32_t divno, I... at) {
    if (den != 0.0) [[likely]]
      return num / den;
    division_failed(strict_division_code, num, den, divno, {static_cast<std::int32_t>(at)...});
    return 1.0;
  }
  // A division under a ZERODIVIDE default: zero over zero gives the default in force and is
  // counted; a nonzero (or NaN) numerator over zero gives 1.0 and records code 4.
  template <class... I>
  double zero_default(double num, double den, std::int32_t divno, I... at) {
    if (den != 0.0) [[likely]]
      return num / den;
    if (num == 0.0) return zero_by_zero();
    division_failed(nonzero_by_zero_code, num, den, divno, {static_cast<std::int32_t>(at)...});
    return 1.0;
  }
  // A guarded natural logarithm (ordinal logno in the formula): an argument not above zero (a NaN
  // passes) is recorded with code 32 and reported at once, the first time in the call only; the
  // logarithm of the argument is taken all the same.
  template <class... I>
  double log(double x, std::int32_t logno, I... at) {
    if (x <= 0.0) [[unlikely]]
      logarithm_failed(x, logno, {static_cast<std::int32_t>(at)...});
    return std::log(x);
  }

  // After the loops: the zero-divide summary and the action's time when the pass echoes, the
  // arithmetic-error report of a recorded failure, the check after the statement.
  void finish();

  std::int32_t error_code() const { return ier_; }
  std::int32_t zero_by_zero_count() const { return nzdz_; }

 private:
  double start_timing();
  double zero_by_zero();
  void division_failed(std::int32_t code, double num, double den, std::int32_t divno,
                       std::initializer_list<std::int32_t> at);
  void logarithm_failed(double x, std::int32_t logno, std::initializer_list<std::int32_t> at);

  const formula_site& site_;
  formula_call call_;
  std::int32_t ier_ = 0;
  std::int32_t nzdz_ = 0;
  bool reported_ = false;  // the recorded failure has been reported already
  double start_ = 0.0;
  vz::ftext<32> label_;
  vz::ftext<120> where_;
  std::string_view where_text_;
  std::optional<vz::routine_scope> scope_;
};

// Runs a formula routine: the frame around body(frame), which holds the loops.
template <class Body>
void run_formula(const formula_site& site, const formula_call& call, Body&& body) {
  formula_frame f(site, call);
  if (f.active()) body(f);
  f.finish();
}

// The facts of one set-formula routine: it tells, for every element of a big set, whether the
// element's value of a set mapping is the one element of a compared subset, and writes the answers
// (1 or 0) into the subset-map store at the place of the subset mapping of the set it builds, for
// the SET statement after it to turn into the set.
struct set_formula_site {
  std::int32_t routine = 0;
  std::int32_t ig = 0;
  std::int32_t line = 0;
  std::string_view name;     // the set built
  std::int32_t big_set = 0;  // the set whose elements are tested
  std::int32_t written = 0;  // the subset mapping whose place receives the answers
  std::int32_t compared = 0; // the subset mapping of the one element compared with
};

// Runs a set-formula routine over the values of the set mapping. The answers are written only in
// the passes in which the SET statement after the routine builds its set (the preliminary pass;
// post-simulation pass 2 for a set of the post-simulation part); in any other pass the store stays
// as it is, so that the sets built earlier and the maps after them keep their positions.
void run_set_formula(const set_formula_site& site, const formula_call& call, vz::fview<std::int32_t> mapping);

}  // namespace vz::generated
