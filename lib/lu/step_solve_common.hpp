// What both step solve drivers do alike in a pass: the argument tables of the condensed
// variables, the progress lines, the left-hand side read from the Equations file or re-read from
// the Equations work file, the comparison of the pass's solution with the previous pass, and the
// shocks of the first pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "lu/column_sort.hpp"
#include "lu/step_solve_args.hpp"

namespace vz::step_solve {

// dxinc1::cvcnin and cvcstn of the condensed variables (status "c", in model order) from the
// model's variable tables; a table beyond dxinc1::dcvcsn stops the run ("E-DCVCSN error").
void condensed_argument_tables(vz::errmes_t& errmes);

// Message pieces: an integer, a real in the default form and in F12.2; a manual reference. (The
// message itself goes through vz_output::say, a stop through termination::stop.)
using vz_output::say;
using termination::stop;
std::string num(std::int32_t v);
std::string real(float v);
std::string fixed2(float t);
void reference(const char* id, const char* old);

// The whole extent of an array as a span.
template <class T>
std::span<T> all(vz::farray<T>& a) {
  return std::span<T>(a.data(), static_cast<std::size_t>(a.size()));
}
// The cumulative and subtotal columns (mmnrow x (mmsbt + 1)), the multi-step solutions and the
// steps of calculations 1 to 3.
vz::fview<float> cumcol_view();
vz::fview<float> mstsol_view();
std::span<const std::int32_t> calculation_steps();

// Sorts the first nz entries of the nonzero arrays into column order over ncol columns, with the
// column starts in colptr and every entry's column number written back into eqcol; with kept, the
// same through the order it keeps for the passes after (the same entry for entry).
void sort_by_column(std::int32_t nz, std::int32_t ncol, vz::kept_column_sort* kept = nullptr);
// The kept orders of the pass's left-hand side and of its transpose (given back when a run starts).
vz::kept_column_sort& lhs_sort();
vz::kept_column_sort& transposed_lhs_sort();
// The right-hand sides of the pass (cumulative and subtotal columns) from the shocks.
void make_rhs(const step_solve_args& a, vz::errmes_t& errmes);

// Where the factors and the unfactorised LHS stand for the solve: the family, the first positions
// of the LHS copy in eqcoef/eqcol and in eqrow (1 for MA48), its entries.
struct lhs_layout {
  bool use48 = true;
  std::int32_t lhscst = 1, lhsrst = 1, lhsnz = 0;
};
// The solve of every right-hand side of the pass into dxinc5::cumcol (and, at the first pass, the
// first passes of the other calculations into mstsol).
void solve_all(const step_solve_args& a, const lhs_layout& lhs, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
               vz::fview<std::int32_t> info, vz::errmes_t& errmes);
// The memory report after the nonzero arrays grew.
void memory_report(bool autacc, bool use48, vz::errmes_t& errmes);

// The stored LHS of the Equations file (with the run's sizes set or checked), and the stored
// equation matrix re-read from the Equations work file (strhnz records of a value, a row and a
// column), sorted by column.
void read_equations_file(std::string_view routine, vz::errmes_t& errmes);
void reread_equations_work_file(std::string_view routine, std::int32_t strhnz, vz::errmes_t& errmes);
// The LHS when the nonzero arrays already hold it alone (sorted by column when sort), checked for
// empty and all-zero rows and columns; false when the pass ends (lhsing set, errmes the message).
// classic: the classic driver's wording.
bool organised_lhs(std::string_view routine, bool classic, bool first_of_run, bool sort, std::int32_t& lhsnz,
                   vz::errmes_t& errmes);
// The LHS assembled from the whole equation matrix; false when the pass ends.
bool assembled_lhs(std::string_view routine, const step_solve_args& a, std::int32_t& lhsnz, vz::errmes_t& errmes);
// The number of entries of the endogenous columns of the whole equation matrix (column order).
std::int32_t lhs_entries();

// The head of the old LU file at the first pass of the run (family and count of its factors),
// after the checks that the pass may take its factorisation from it.
void lu_file_head(std::string_view routine, bool& luse48, std::int32_t& lunzf, vz::errmes_t& errmes);

// True when this pass's factorisation is the last of the run as planned: the last pass of the
// last calculation of the last subinterval, without automatic accuracy or a complementarity run
// (whose later passes cannot be told in advance). What is kept only for a later factorisation
// or solve may then be given back.
bool last_factorisation_of_run(const step_solve_args& a);

// The pass's sums, the comparison with the previous pass (the variation warning) and the Newton
// report; prevas becomes this pass's sum.
void pass_summary(step_solve_args& a, vz::errmes_t& errmes);
// The shocks of the first pass read again for the next pass.
void first_pass_shocks(const step_solve_args& a, vz::errmes_t& errmes);

}  // namespace vz::step_solve
