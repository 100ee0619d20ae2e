// The frame of the generated submatrix routines of the model programs.
//
// A submatrix routine computes the part of one equation block that multiplies one variable, row by
// row, and hands each row to the left-hand-side collection (kvanz2w). Every routine runs in the same
// frame: the timing of the action, its label on the call-information stack, the action record, the
// check for floating-point problems before the term, the variable's flag and the pass's equations
// flag, the echo line, the row buffer (sized for the widest row of the term, which is checked against
// its capacity), the keep rule of every entry (zero entries only when zeros are kept, never a
// column whose closure status is "x" while the closure is applied), the summing of several entries
// into one column of a row, the division guard of a dividing term (a divisor of zero gives the
// quotient 1; the first one of the call is recorded for the report), the count of the submatrix's
// nonzeros in the submatrix report, and after the rows the report and the check while calculating.
// A routine gives only its facts (a submatrix_site) and its loops (submatrix_shapes.hpp).
//
// Precision: the entries are single precision; the division guard takes and returns double.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vz_callinfo.hpp"
#include "driver/model_program.hpp"
#include "models/shared/action_support.hpp"

namespace vz::generated {

// The facts of one submatrix routine.
struct submatrix_site {
  std::int32_t routine = 0;   // the term's number (s00080: 80)
  std::int32_t ig = 0;        // the instruction group of its equation
  std::int32_t equation = 0;  // the equation's number in the model's list (e)
  std::int32_t variable = 0;  // the variable's number in the model's list (v)
  std::int32_t q = 0;         // the equation's number in the condensed system
  std::int32_t w = 0;         // the variable's number in the condensed system
  std::string_view equation_name;
  std::string_view variable_name;
  index_list indices = {};    // the indices that a failed division records (a dividing term)
};

// What an equation sequencer hands to its submatrix routines: the pass (its equations flag and the
// main program's values of the equation phase) and the error buffer.
struct equation_call {
  vz::pass_arguments& pass;
  vz::errmes_t& errmes;
};

using submatrix_routine = void (*)(const equation_call& call);

// The error code a zero divisor records.
inline constexpr std::int32_t submatrix_division_code = 2;

// The frame of one call of a submatrix routine: constructed on entry (timing, label, action record,
// the check before the term), then begin() (the flags, the echo line, the row buffer), the rows
// (entries, then row() for each), finish() (count, report, timing, check while calculating); the
// label goes when the frame does.
class submatrix_frame {
 public:
  submatrix_frame(const submatrix_site& site, const equation_call& call);
  submatrix_frame(const submatrix_frame&) = delete;
  submatrix_frame& operator=(const submatrix_frame&) = delete;

  // Whether the submatrix is computed in this pass: its variable's submatrices are wanted and the
  // pass does its equations. Then the counts start at 0, the echo line is written, the widest row
  // of the term (in entries) is checked against the row buffer (too small: an internal error), and
  // a summing term clears the last row of each column of its variable.
  bool begin(std::int64_t widest_row, bool summing);

  // A candidate entry x in column c (of the variable, from 1), put in the buffer when it is not zero
  // (or zeros are kept) and its column is not dropped by the closure.
  void entry(std::int32_t c, float x) {
    if ((x != 0.0F || kzc_) && column_kept(c)) put(c, x);
  }
  // A constant entry: never zero, so only the closure drops it.
  void constant(std::int32_t c, float x) {
    if (column_kept(c)) put(c, x);
  }
  // A summand x of row r in column c: the keep rule applies to the summand; the first summand of a
  // column in the row makes its entry, the later ones are added to it in single precision.
  void summand(std::int32_t r, std::int32_t c, float x) {
    if ((x == 0.0F && !kzc_) || !column_kept(c)) return;
    if (lrw_[c - 1] != r) {
      lrw_[c - 1] = r;
      adr_[c - 1] = nz_;
      put(c, x);
    } else {
      ent_[adr_[c - 1]] += x;
    }
  }
  // Hands row r (from 1 within the block) on with the entries in the buffer; also a row without
  // entries.
  void row(std::int32_t r);

  // A division of the term's expression, numbered divno: a divisor of zero gives 1, and the first
  // one of the call is recorded (the dividend and divisor rounded to single precision, the active
  // indices `at` in the order of the site's index list).
  template <class... I>
  double divide(double num, double den, std::int32_t divno, I... at) {
    if (den != 0.0) [[likely]]
      return num / den;
    division_failed(num, den, divno, {static_cast<std::int32_t>(at)...});
    return 1.0;
  }
  // The test of a divisor shared by several quotients: true (and the first failure of the call
  // recorded with the dividend num) when it is zero.
  template <class... I>
  bool zero_divisor(double num, double den, std::int32_t divno, I... at) {
    if (den != 0.0) [[likely]]
      return false;
    division_failed(num, den, divno, {static_cast<std::int32_t>(at)...});
    return true;
  }

  // After the rows: the count into the submatrix report, the echo of the count and the action's
  // time, the arithmetic-error report of a recorded zero divisor, the check while calculating.
  void finish();

  // Zero entries are kept in this pass (valid after begin()).
  bool keeps_zeros() const { return kzc_; }
  std::int32_t error_code() const { return ier_; }
  std::int32_t lhs_count() const { return smnz_; }
  std::int32_t rhs_count() const { return rhsnz_; }

 private:
  bool column_kept(std::int32_t c) const { return !fmrhsc_ || status_[c - 1] != 'x'; }
  void put(std::int32_t c, float x) {
    ent_[nz_] = x;
    icn_[nz_] = c;
    ++nz_;
  }
  void division_failed(double num, double den, std::int32_t divno, std::initializer_list<std::int32_t> at);

  const submatrix_site& site_;
  equation_call call_;
  double start_ = 0.0;
  std::string where_;
  vz::ftext<32> label_;
  std::optional<vz::routine_scope> scope_;
  // The pass's switches, the column status of the variable, the row buffer.
  bool kzc_ = false, fmrhsc_ = false;
  const char* status_ = nullptr;
  float* ent_ = nullptr;
  std::int32_t* icn_ = nullptr;
  std::int32_t* adr_ = nullptr;
  std::int32_t* lrw_ = nullptr;
  std::int32_t mco_ = 0;
  std::int32_t nz_ = 0;
  std::int32_t rowbf_ = 0, colbf_ = 0;
  std::int32_t smnz_ = 0, rhsnz_ = 0;
  std::int32_t ier_ = 0;
};

// The stop when value `value` of set mapping `mapping` (coefficient number) at element `position`,
// used as a column of a variable of `size` components, lies outside them: the lines that name the
// mapping, the element and the range, and the user error "E-Set mapping goes out of range".
void mapping_out_of_range(std::int32_t mapping, std::int32_t position, std::int32_t value, std::int32_t size,
                          vz::errmes_t& errmes);

// Runs a submatrix routine: the frame around body(frame), which holds the rows, when the
// submatrix is computed in this pass.
template <class Body>
void run_submatrix(const submatrix_site& site, const equation_call& call, std::int64_t widest_row, bool summing,
                   Body&& body) {
  submatrix_frame f(site, call);
  if (!f.begin(widest_row, summing)) return;
  body(f);
  f.finish();
}

}  // namespace vz::generated
