// How well a computed solution satisfies the linearised equations of one step: residuals, sums
// of absolute terms and their ratios, with warnings about equations not satisfied accurately and
// the whole simulation's largest ratios; and the debug check of a scaled solve against the
// unscaled problem.
#pragma once

#include <cstdint>
#include <vector>
#include <string_view>

#include "core/errmes.hpp"
#include "core/zeroed_allocator.hpp"
#include "core/farray.hpp"
#include "core/state.hpp"

// The number of "not satisfied very accurately" warnings of the run.
namespace pzwens {
inline std::int32_t nwens = 0;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace pzwens

// The left-hand side comes from the MA48 factor arrays (use48: coefor/rowor are A and IRN, keep
// the MA48 KEEP; with ludecomposetranspose the factors are those of the transposed matrix), from
// the records after header lhhead on unit lhsun (uwflhs), or from an in-memory copy: values and
// columns at coefor(lhsst ..), color(lhsst ..), rows at rowor(1 ..), lhsnz entries.
// On return resid = rhs - A.soln, lhsval the row sums (double), lhsabv the sums of absolute
// terms, mxsleq per equation the largest of 0 and the solution values of its variables;
// sumresidrat and maxresidrat the sum and largest of the residual ratios. With warn, badly
// satisfied equations are reported, counted in pzwens::nwens, and the whole-simulation maxima
// (kvbas1::maxresidrat1wholesim ..) raised.
void pzrsid(std::int32_t neq, std::int32_t lhsst, std::int32_t& lhsnz, bool warn, std::string_view cldesc,
            std::int32_t dimcor, vz::fview<float> coefor, std::int32_t dimcolor, vz::fview<std::int32_t> color,
            std::int32_t dimror, vz::fview<std::int32_t> rowor, vz::fview<float> rhs, vz::fview<float> soln,
            vz::fview<float> resid, bool uwflhs, std::int32_t lhsun, bool lhblnk, std::string_view lhhead,
            vz::fview<double> lhsval, vz::fview<float> lhsabv, vz::fview<float> mxsleq, std::int32_t debg10,
            bool use48, std::int32_t dkeep, vz::fview<std::int32_t> keep, bool ludecomposetranspose,
            double& sumresidrat, double& maxresidrat, vz::errmes_t& errmes, struct pzrsid_work* work = nullptr);
// The sums of the permuted rows of the MA48 factors (not transposed) before they go back to the
// equations' order: a caller that checks several solutions with the same factors keeps them from
// one check to the next. A caller that reads only the residuals and the ratios clears
// equation_sums: lhsval, lhsabv and mxsleq are then not written (at the order of a large pass,
// lhsval alone is 8 bytes an equation at the peak of the solve), and the left-hand side is
// taken once, at the first check, into a copy by equations that the later checks read in turn:
// each equation's sums are then worked out where its residual is, in registers, instead of
// being scattered over the rows column by column. Such a caller keeps the factors (the matrix
// values, their rows and KEEP) unchanged for as long as it passes the same record. A caller
// that sets keep_sources keeps the record over new factors too, calling new_factors() when they
// come: the next check then takes the new values into the copy it has, in place, when the
// pattern is the copy's (the same parts of KEEP and every term's entry still in its equation's
// permuted row, so that a fresh copy would be the same term for term), and takes a fresh copy
// otherwise.
struct pzrsid_work {
  // One permuted row's three sums side by side, so that adding a term touches one place.
  struct row {
    double val;
    float abv, mxs;
  };
  std::vector<row> rows;
  bool equation_sums = true;
  // The copy by equations: equation i's terms are terms[start[i-1] .. start[i]-1], in the order
  // in which the walk over the permuted columns meets them, so that every sum adds the same terms
  // in the same order. Empty until the first check needs it.
  struct term {
    std::int32_t col;  // the variable's number
    float val;
  };
  std::vector<std::int32_t, vz::zeroed_allocator<std::int32_t>> start;
  std::vector<term, vz::zeroed_allocator<term>> terms;
  // With keep_sources, the copy also records where each term is in the factor arrays
  // (source[q]: the position of terms[q]) and the parts of KEEP that placed it.
  bool keep_sources = false;
  std::vector<std::int32_t, vz::zeroed_allocator<std::int32_t>> source;
  std::vector<std::int32_t> keep;
  // Set by new_factors(): the copy's values (and perhaps its pattern) are those of earlier
  // factors.
  bool stale = false;
  std::int32_t copies_taken = 0;  // fresh copies taken into this record
  void new_factors() { stale = true; }
};

// The same check of the unscaled problem: the left-hand side copy and rhs are divided by the row
// and column scale factors, pzrsid runs with warnings, and the copy is multiplied back (rhs is
// left divided).
void pzrsos(std::int32_t neq, std::int32_t lhsst, std::int32_t& lhsnz, bool warn, std::string_view cldesc,
            std::int32_t dimcor, vz::fview<float> coefor, std::int32_t dimcolor, vz::fview<std::int32_t> color,
            std::int32_t dimror, vz::fview<std::int32_t> rowor, vz::fview<float> rhs, vz::fview<float> soln,
            vz::fview<float> resid, bool uwflhs, std::int32_t lhsun, bool lhblnk, std::string_view lhhead,
            vz::fview<double> lhsval, vz::fview<float> lhsabv, vz::fview<float> mxsleq, std::int32_t debg10,
            bool use48, std::int32_t dkeep, vz::fview<std::int32_t> keep, std::int32_t mmnrow,
            vz::fview<float> rscal, vz::fview<float> cscal, bool ludecomposetranspose, vz::errmes_t& errmes);
