// The equation system of a pass: the collected nonzeros ordered for the step solve driver, the
// Equations file written on the first step of the run, and the matrix of that file ordered,
// reported and checked.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/state.hpp"
#include "core/text_array.hpp"
#include "lu/step_solve_args.hpp"
#include "equations/zero_rows_columns.hpp"

// The step solve of a pass is the default driver's or the classic driver's; a test may put its own
// in place (called with true where the default driver would run) to see what the pass hands it.
namespace kveqb_solve {
inline std::function<void(bool defaultdriver, step_solve_args& args, vz::errmes_t& errmes)> replacement;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kveqb_solve

namespace kvoreq_state {
// The Equations file has been written in this run (it is written once).
inline bool written = false;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kvoreq_state

// The whole matrix of the condensed system (eqnz entries eqcoef, eqrow, eqcol of capacity mmnz, in
// any order, over totrow rows and totcol columns: the components of the numcvc condensed
// variables cvcnam with cvcncp components each): reported with its sizes, checked for empty rows
// and columns (rows named from the sets and blocks), sorted into column order with valid row and
// column numbers and the row and column starts in rowptr and colptr (capacities dim1 > totrow+1 and
// dim2 > totcol+1, entries totrow+1 and totcol+1 closing them), and, when svef, written as the
// Equations file on eqsun with the model identity (kpeqs set, so that the file is kept). A row
// without entries then stops the run ("E-One row is zero"), the file kept. The homogeneity check
// runs on the sorted matrix when the run asks for it.
void kvoreq(std::int32_t eqsun, std::int32_t numcvc, const vz::text_array& cvcnam, std::span<const std::int32_t> cvcncp,
            const vz::equation_matrix::set_tables& sets, const vz::equation_matrix::block_tables& blocks,
            std::int32_t totrow, std::int32_t totcol, std::int32_t eqnz, std::int32_t mmnz, std::span<float> eqcoef,
            std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol, bool svef, std::string_view prognv,
            std::int32_t dim1, std::span<std::int32_t> rowptr, std::int32_t dim2, std::span<std::int32_t> colptr,
            std::string_view model, std::int32_t vers, std::string_view modid, bool& kpeqs, vz::errmes_t& errmes);

// What the main program hands kveqb for one pass: the settings of the step and the run, and the
// arguments that go on to the step solve driver unchanged.
struct kveqb_args {
  vz::ftext<2> caller;
  vz::ftext<1> newtan;  // Newton case
  std::int32_t newtcn = 0;  // Newton count
  bool use48 = true;
  bool ssl = false;
  std::int32_t kstepa = 1, npassa = 1, ksinta = 1;  // step, pass, subinterval
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  bool scaleq = false, rustp1 = false, rhonew = false;
  std::int32_t strhnz = 0;
  bool svef = false;  // the Equations file is to be saved
  bool usenwt = false;
  bool pgdocp = false, cpdoac = false, cpalsc = false;  // all three: no levels information
  bool ludecomposetranspose = false;
  std::int32_t lhsnz1 = 0;
  float prevas = 0.0F;  // in/out: sum of absolute values of the previous pass's cumulative solution
  vz::ftext<3> keepaddingrupivcmffile;
  vz::ftext<5> modifypivotinfocmffile;
  bool likeserv1 = false, likeserv2 = false;
  vz::ftext<70> prognv;  // the program's identity text
};

// The equation system of one pass, after the equation sequencers collected its nonzeros: every
// nonzero brought into the nonzero arrays, on the first step of the run the levels information
// (header VCLE of the Solution and Equations files) and the Equations file, the matrix put in
// column order when the closure was not applied while collecting, the Newton error terms when
// asked for, then the step solve driver.
void kveqb(kveqb_args& a, vz::errmes_t& errmes);
