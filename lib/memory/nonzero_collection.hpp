// The collection of submatrix nonzeros: one row of a generated submatrix (or of a simple term)
// into the nonzero arrays while they have room, the rest to the Equations work file; with the
// closure applied while collecting (dxinc1::fmrhsc) only the left-hand-side components are kept,
// under their left-hand-side columns, and the shocked components' contributions go to the
// right-hand sides.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/checks.hpp"
#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "model/dxinc1.hpp"

namespace vz::mem {
// The general path of kvanz2 (the closure applied, a row that may not fit, shock entries copied):
// the n entries x(c) of row r one by one through the entry sink.
void collect_row(std::int32_t n, const float* x, const std::int32_t* c, std::int32_t r, std::int32_t mmnz,
                 vz::farray<float>& eqcoef, vz::farray<std::int32_t>& eqrow, vz::farray<std::int32_t>& eqcol,
                 std::int32_t ncolbf, std::int32_t& totnz, std::int32_t dim2, vz::farray<float>& cumcol,
                 std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
                 vz::errmes_t& errmes);
// dxinc5::newterr(r) = x.
void newton_term(std::int32_t r, float x);
}  // namespace vz::mem

// Row `row` of a submatrix: the nz entries ent(1..nz) in components icn(1..nz) of the variable,
// the block after nrowbf rows and the variable after ncolbf columns. mmnz is the capacity of the
// arrays (kvmnz::minmmnz, or a thread's), totnz the pass's count (kvmnz::eqnz), smnz the
// submatrix's; cumcol the right-hand sides with leading dimension dim2 (dxinc5::mmnrow). An entry
// exactly zero is skipped unless dxinc1::kzc. rhsnz counts the right-hand-side entries; with
// strhs the shocked entries are also written to unit ewkun (strhnz counts them); with
// calcnewterrsubmatrix and a single entry, that entry is the row's Newton error term
// (dxinc5::newterr). On return nz is 0.
inline void kvanz2(std::int32_t mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
            std::span<const std::int32_t> icn, std::int32_t mmnz, vz::farray<float>& eqcoef,
            vz::farray<std::int32_t>& eqrow, vz::farray<std::int32_t>& eqcol, std::int32_t nrowbf,
            std::int32_t ncolbf, std::int32_t& totnz, std::int32_t& smnz, std::int32_t dim2,
            vz::farray<float>& cumcol, std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs,
            std::int32_t& strhnz, bool calcnewterrsubmatrix, vz::errmes_t& errmes) {
  (void)mment;
  const std::int32_t r = nrowbf + row;
  if (calcnewterrsubmatrix && nz == 1) vz::mem::newton_term(r, ent[0]);
  const std::int32_t before = totnz;
  const std::int32_t n = nz;
  const float* x = ent.data();
  const std::int32_t* c = icn.data();
  if (!dxinc1::fmrhsc && !strhs && n >= 0 && before <= mmnz - n) {
    // The common case, in one pass: the whole matrix, no shock entries to copy, room for the row.
    const bool keepzeros = dxinc1::kzc;
    float* coef = eqcoef.data() + before;
    std::int32_t* rows = eqrow.data() + before;
    std::int32_t* cols = eqcol.data() + before;
    std::int32_t j = 0;
    for (std::int32_t k = 0; k < n; ++k) {
      if (x[k] == 0.0F && !keepzeros) continue;
      coef[j] = x[k];
      rows[j] = r;
      cols[j] = ncolbf + c[k];
      ++j;
    }
    totnz = before + j;
  } else {
    vz::mem::collect_row(n, x, c, r, mmnz, eqcoef, eqrow, eqcol, ncolbf, totnz, dim2, cumcol, kstep, rhsnz, ewkun,
                         strhs, strhnz, errmes);
  }
  smnz += totnz - before;
  nz = 0;
}

// The stop when a count of nonzeros would pass the largest integer: descstring "eqlhs" (the whole
// matrix) or "lhs" (the left-hand side).
void kvnztl(std::string_view descstring, vz::errmes_t& errmes);

namespace vz::mem {

// Where the entries of a submatrix go: the step shared by the generated submatrices (kvanz2) and
// the simple terms (kvcsm2). It holds the pass's state (the arrays and their capacity, the
// Equations work file, the right-hand sides and the closure codes) and takes one entry at a time.
class entry_sink {
 public:
  entry_sink(std::int32_t capacity, vz::farray<float>& eqcoef, vz::farray<std::int32_t>& eqrow,
             vz::farray<std::int32_t>& eqcol, std::int32_t& totnz, std::int32_t dim2, vz::farray<float>& cumcol,
             std::int32_t kstep, std::int32_t ewkun, bool strhs, std::int32_t& strhnz, vz::errmes_t& errmes);

  // The whole matrix (closure not applied): entry x at row r and column c of the full system; a
  // shocked component's entry is also copied to the shock-entry file when asked.
  void whole(float x, std::int32_t r, std::int32_t c) {
    keep(x, r, c, "eqlhs");
    VZ_CHECK(!strhs_ || (c >= 1 && c <= ncodes_), "component beyond the closure codes");
    if (strhs_ && x != 0.0F && shenv_[c - 1] == 's') copy_shock(x, r, c);
  }
  // The closure applied: by the code of component c, on the left-hand side at its column, or its
  // product with the shocks into the right-hand sides. zero_shocks: a shocked entry of value 0 is
  // taken too (it contributes nothing), and its copy to the shock-entry file needs a nonzero shock.
  void closure(float x, std::int32_t r, std::int32_t c, bool zero_shocks = false) {
    VZ_CHECK(c >= 1 && c <= ncodes_, "component beyond the closure codes");
    const char code = shenv_[c - 1];
    if (code == 'n') {
      keep(x, r, lhsmap_[c - 1], "lhs");
    } else if (code == 's' && (zero_shocks || x != 0.0F)) {
      shocked(x, r, c, zero_shocks);
    }
  }
  std::int32_t rhs_entries() const { return rhs_; }
  // Writes the nonzeros that did not fit and are still held here to the Equations work file, in
  // their order: they are held in batches so that the file is written a batch at a time. Called
  // once the sink's entries are all taken; a sink given up on a stop drops what it holds.
  void flush();

 private:
  void keep(float x, std::int32_t r, std::int32_t c, std::string_view guard) {
    if (totnz_ == max_count) count_too_large(guard);
    const std::int32_t v = ++totnz_;
    if (v <= cap_) {
      coef_[v - 1] = x;
      rows_[v - 1] = r;
      cols_[v - 1] = c;
    } else if (to_file_) {
      overflow(x, r, c);
    }
  }
  void shocked(float x, std::int32_t r, std::int32_t c, bool zero_shocks);
  void copy_shock(float x, std::int32_t r, std::int32_t c);
  void overflow(float x, std::int32_t r, std::int32_t c);
  void count_too_large(std::string_view guard);
  void write_failed(std::int32_t ios, std::int32_t unit);

  static constexpr std::int32_t max_count = 2147483647;
  std::int32_t cap_;
  float* coef_;
  std::int32_t* rows_;
  std::int32_t* cols_;
  std::int32_t& totnz_;
  bool to_file_;
  const char* shenv_;
  std::int64_t ncodes_;  // components that the closure codes cover
  const std::int32_t* lhsmap_;
  std::int32_t dim2_;
  vz::farray<float>& cumcol_;
  std::int32_t kstep_;
  std::int32_t ewkun_;
  bool strhs_;
  std::int32_t& strhnz_;
  vz::errmes_t& errmes_;
  std::int32_t rhs_ = 0;
  // The records (value, row, column) of the nonzeros that did not fit, not yet written.
  static constexpr std::int32_t held_max = 512;
  std::int32_t held_ = 0;
  char held_records_[12 * held_max];
};

}  // namespace vz::mem
