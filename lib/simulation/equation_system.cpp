#include "simulation/equation_system.hpp"

#include <algorithm>
#include <string>

#include "core/ha_write_settings.hpp"
#include "core/io_errors.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/equations_file.hpp"
#include "lu/sparse_utils.hpp"
#include "model/kvbas1.hpp"
#include "simulation/homogeneity_standin.hpp"

namespace kvoreq_state {
void reset() { written = false; }
}  // namespace kvoreq_state

namespace {

// Sorts the entries into groups by key (rows or columns, 1..groups) with the values and the other
// index carried along; starts(g) is where group g begins, starts(groups + 1) = eqnz + 1, and the
// keys, which the sort leaves 0, are written again from the starts.
void group_by(std::int32_t groups, std::int32_t eqnz, std::span<float> values, std::span<std::int32_t> carried,
              std::span<std::int32_t> starts, std::span<std::int32_t> keys) {
  auto view = [](auto s) {
    return vz::fview<typename decltype(s)::element_type>(s.data(), {vz::fdim(static_cast<std::int64_t>(s.size()))});
  };
  mc20a(groups, eqnz, view(values), view(carried), view(starts), view(keys), 0);
  starts[static_cast<std::size_t>(groups)] = eqnz + 1;
  for (std::int32_t g = 1; g <= groups; ++g)
    for (std::int32_t k = starts[static_cast<std::size_t>(g - 1)]; k < starts[static_cast<std::size_t>(g)]; ++k)
      keys[static_cast<std::size_t>(k - 1)] = g;
}

}  // namespace

void kvoreq(std::int32_t eqsun, std::int32_t numcvc, const vz::text_array& cvcnam, std::span<const std::int32_t> cvcncp,
            const vz::equation_matrix::set_tables& sets, const vz::equation_matrix::block_tables& blocks,
            std::int32_t totrow, std::int32_t totcol, std::int32_t eqnz, std::int32_t mmnz, std::span<float> eqcoef,
            std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol, bool svef, std::string_view prognv,
            std::int32_t dim1, std::span<std::int32_t> rowptr, std::int32_t dim2, std::span<std::int32_t> colptr,
            std::string_view model, std::int32_t vers, std::string_view modid, bool& kpeqs, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVOREQ");
  const char* me = "KVOREQ";
  if (svef) {
    if (kvoreq_state::written) {
      errmes = "E-Equations file written twice";
      termination::error_stop(me, errmes.view(), termination::prog_err_id);
      return;
    }
    kvoreq_state::written = true;
    vz_output::vz_to_out_1('t', 0, " (Writing the Equations file.)");
  }
  vz_output::vz_to_out('t', 0, "\\\\nIn the coefficient matrix for all the equations\\\\n total number of rows is ",
                       std::to_string(totrow), ",");
  vz_output::vz_to_out('t', 0, " total number of columns is ", std::to_string(totcol),
                       ", and\\\\n total number of nonzero entries is ", std::to_string(eqnz), ".");

  // Empty rows and columns, on the matrix as collected; columns by number.
  vz::equation_matrix::column_tables cols;
  cols.mmnvar = cols.nvar = numcvc;
  cols.vnam = cvcnam;
  cols.ncomp = cvcncp;
  cols.endcmp = cvcncp;
  cols.vcarav = false;
  vz::equation_matrix::block_tables rows = blocks;
  rows.useqst = true;
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  eqrcz2(totrow, totcol, "eqs", eqnz, eqcoef, eqrow, eqcol, cols, sets, rows, dim1, dim2, rowne, rowaez, colne, colaez,
         errmes);

  // By row, then by column: within a column the entries stand in the order the second sort leaves.
  group_by(totrow, eqnz, eqcoef, eqcol, rowptr, eqrow);
  group_by(totcol, eqnz, eqcoef, eqrow, colptr, eqcol);

  if (svef) {
    wreq4(eqsun, vzbas1_variables::programeqfilewritetype.view(), model, vers, modid, numcvc, numcvc, cvcnam, cvcncp,
          totrow, mmnz, eqnz, eqcoef, eqrow, dim2 - 1, totcol, colptr, errmes);
    vziefn(0, eqsun, "Equations file is", errmes);
    kpeqs = true;
    if (rowne) {
      vz_output::vz_to_out_1('t', 0,
                             "\\\\n %% Because all entries in one or more rows of the Equations file   are zero (see "
                             "the earlier message to check which rows),");
      vz_output::vz_to_out_1('t', 0,
                             "   this file cannot be used for simulations.\\\\n  However the Equations file will be "
                             "kept to assist you in\\\\n   remedying this problem.");
      errmes = "E-One row is zero";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
  }
  if (kvbas1::homotypetocheck == 'n' || kvbas1::homotypetocheck == 'r')
    kvhomot(mmnz, eqnz, eqcoef, eqrow, prognv, errmes);
}
