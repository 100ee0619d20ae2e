#include "lu/ma50_dense.hpp"

#include <cblas.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

#include "core/clocks.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "lu/blas_buffer.hpp"
#include "lu/dense_product.hpp"

namespace tsgemmcpu {
void reset() { totalsgemmcpu = 0.0f; }
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace tsgemmcpu

namespace {

// The kernel variants share one frame; they differ in how a column is brought up to date,
// over which columns rows are interchanged, and whether row K of U is updated at a pivot.
enum class level { one, two, three };

void check_sizes(const char* name, std::int32_t m, std::int32_t n, std::int64_t lda,
                 const vz::fview<float>& a, const vz::fview<std::int32_t>& ipiv) {
  if (m < 1 || n < 1) return;
  if (lda < m || a.size() < lda * (n - 1) + m || ipiv.size() < n) {
    termination::error_stop(name, "E-Dense block does not fit its arrays",
                            termination::prog_err_id);
  }
}

// The row interchanges of the blocked factorisation over the columns of the earlier blocks,
// applied once at its end. The blocks start at the columns STARTS and the last one ends at
// column LAST; the columns of a block receive, in order, the interchanges IPIV of every later
// block. Going from the last block back, the interchanges of each block are added to one
// permutation of the rows (SRC(t) the row whose entry ends in row t, POS its inverse), the
// interchanges of all the blocks after the current one, which then moves the entries of every
// column of the current block through one column-long buffer (rows the permutation leaves in
// place are copied back unchanged): the same moves as the interchanges one after the other, so
// the same values. Nothing reads these columns between a block's end and the end of
// the factorisation: the pivots, the triangular solves and the update read the columns of the
// current block and those to come only.
void interchange_done_columns(std::int32_t m, float* a, std::int64_t lda, const std::int32_t* ipiv,
                              const std::vector<std::int32_t>& starts, std::int32_t last) {
  if (starts.size() < 2) return;
  std::vector<std::int32_t> src(static_cast<std::size_t>(m)), pos(static_cast<std::size_t>(m));
  for (std::int32_t t = 0; t < m; ++t) src[t] = pos[t] = t;
  std::vector<float> buf(static_cast<std::size_t>(m));
  for (std::size_t b = starts.size() - 1; b >= 1; --b) {
    // Fold in the interchanges of block B (0-based rows LO..HI), the last one first: the
    // composition applies the earliest interchange first.
    const std::int32_t lo = starts[b] - 1;
    const std::int32_t hi = (b + 1 < starts.size()) ? starts[b + 1] - 2 : last - 1;
    for (std::int32_t i = hi; i >= lo; --i) {
      const std::int32_t r = ipiv[i] - 1;
      if (r == i) continue;
      const std::int32_t ti = pos[i], tr = pos[r];
      src[ti] = r;
      src[tr] = i;
      pos[i] = tr;
      pos[r] = ti;
    }
    // Every interchange from block B on involves rows LO and below only.
    const std::int32_t* from = src.data() + lo;
    float* moved = buf.data();
    const std::int32_t len = m - lo;
    // The entries of a column are taken in no order the processor can foresee, so the next
    // column's rows are fetched, in order, while this one is moved.
    for (std::int64_t c = starts[b - 1]; c < starts[b]; ++c) {
      float* col = a + (c - 1) * lda;
      const float* next = c + 1 < starts[b] ? col + lda + lo : nullptr;
      for (std::int32_t s0 = 0; s0 < len; s0 += 16) {
        if (next != nullptr) __builtin_prefetch(next + s0);
        for (std::int32_t s = s0, e = std::min(len, s0 + 16); s < e; ++s) moved[s] = col[from[s]];
      }
      std::copy(moved, moved + len, col + lo);
    }
  }
}

void dense_lu(level lv, const char* name, std::int32_t m, std::int32_t n, vz::fview<float> av,
              std::int32_t lda_in, std::int32_t nb, float pivtol, vz::fview<std::int32_t> ipivv,
              std::int32_t& rank) {
  const std::int32_t lda = std::max(lda_in, 0);
  rank = 0;
  if (n < 1) return;
  check_sizes(name, m, n, lda, av, ipivv);
  // The Level 2 and 3 routines of the library need its work buffer.
  if (lv != level::one) vz::blas_buffer::ensure();
  float* a = av.data();
  std::int32_t* ipiv = ipivv.data();
  // 1-based element (i, j) of A and of IPIV.
  auto A = [&](std::int64_t i, std::int64_t j) -> float& { return a[(i - 1) + (j - 1) * lda]; };
  auto IPIV = [&](std::int64_t k) -> std::int32_t& { return ipiv[k - 1]; };

  std::int32_t k = 1;
  std::int32_t jj = 1;
  std::int32_t j2 = std::min(n, std::max(nb, 1));
  // The first column of every completed block that chose pivots (level three): the columns of
  // the earlier blocks receive a block's interchanges only once the factorisation is done.
  std::vector<std::int32_t> block_starts;

  for (std::int32_t j = 1; j <= n; ++j) {
    bool accepted = false;
    if (k <= m) {
      // Bring column K up to date with the pivots already chosen.
      if (lv == level::one) {
        for (std::int32_t i = 1; i <= k - 1 && i < m; ++i)
          cblas_saxpy(m - i, -A(i, k), &A(i + 1, i), 1, &A(i + 1, k), 1);
      } else {
        const std::int32_t first = (lv == level::two) ? 1 : jj;
        if (k > first)
          cblas_sgemv(CblasColMajor, CblasNoTrans, m - k + 1, k - first, -1.0f, &A(k, first),
                      lda, &A(first, k), 1, 1.0f, &A(k, k), 1);
      }
      const std::int32_t r =
          k + static_cast<std::int32_t>(cblas_isamax(m - k + 1, &A(k, k), 1));
      IPIV(k) = r;
      if (std::fabs(A(r, k)) > pivtol) {
        if (r != k) {
          if (lv == level::three)
            cblas_sswap(j2 - jj + 1, &A(k, jj), lda, &A(r, jj), lda);
          else
            cblas_sswap(n + k - j, &A(k, 1), lda, &A(r, 1), lda);
        }
        if (k < m) cblas_sscal(m - k, 1.0f / A(k, k), &A(k + 1, k), 1);
        if (lv == level::two && k < n && k > 1) {
          cblas_sgemv(CblasColMajor, CblasTrans, k - 1, n - k, -1.0f, &A(1, k + 1), lda,
                      &A(k, 1), lda, 1.0f, &A(k, k + 1), lda);
        } else if (lv == level::three && k < j2 && k > jj) {
          cblas_sgemv(CblasColMajor, CblasTrans, k - jj, j2 - k, -1.0f, &A(jj, k + 1), lda,
                      &A(k, jj), lda, 1.0f, &A(k, k + 1), lda);
        }
        ++k;
        accepted = true;
      } else {
        for (std::int32_t i = k; i <= m; ++i) A(i, k) = 0.0f;
      }
    }
    if (!accepted) {
      const std::int32_t p = n - j + k;
      if (j < n) cblas_sswap(m, &A(1, k), 1, &A(1, p), 1);
      IPIV(p) = -k;
      if (lv == level::three) {
        if (j2 >= p) {
          --j2;
        } else {
          // The column brought in missed the work of this block so far.
          for (std::int32_t i = jj; i <= k - 1; ++i) {
            const std::int32_t r = IPIV(i);
            if (r != i) std::swap(A(i, k), A(r, k));
          }
          if (k - 1 >= jj)
            cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, k - jj, &A(jj, jj),
                        lda, &A(jj, k), 1);
        }
      }
    }
    if (lv == level::three && k > j2) {
      // Block complete: its interchanges reach the columns to come, then the update. The
      // columns of the earlier blocks (1..JJ-1) are not read again by this factorisation, so
      // they receive the interchanges of all later blocks at once at the end.
      const std::int32_t active_end = n + k - j - 1;
      // Applied eight columns at a time, every interchange in order on those columns, so that
      // the columns stay in cache (the same moves as one row interchange after the other). The
      // rows interchanged lie anywhere in a column: while one group of columns is worked, the
      // entries the same interchanges reach in the group eight on (64 columns on) are fetched
      // ahead.
      auto interchange = [&](std::int32_t c1, std::int32_t c2) {
        constexpr std::int32_t chunk = 8;
        for (std::int32_t c0 = c1; c0 <= c2; c0 += chunk) {
          const std::int32_t ce = std::min(c2, c0 + chunk - 1);
          const std::int32_t ahead = std::min(c2 + 1, c0 + 8 * chunk);
          const std::int32_t ahead_end = std::min(c2, ahead + chunk - 1);
          for (std::int32_t i = jj; i <= j2; ++i) {
            const std::int32_t r = IPIV(i);
            if (r == i) continue;
            for (std::int32_t c = ahead; c <= ahead_end; ++c) __builtin_prefetch(&A(r, c), 1, 3);
            for (std::int32_t c = c0; c <= ce; ++c) std::swap(A(i, c), A(r, c));
          }
        }
      };
      if (j2 >= jj) block_starts.push_back(jj);
      if (active_end > j2) interchange(j2 + 1, active_end);
      if (j < n && j2 >= jj) {
        cblas_strsm(CblasColMajor, CblasLeft, CblasLower, CblasNoTrans, CblasUnit, j2 - jj + 1,
                    n - j, 1.0f, &A(jj, jj), lda, &A(jj, j2 + 1), lda);
        if (j2 < m) {
          vz::errmes_t e;
          float t0 = 0.0f, t1 = 0.0f;
          vzcpu(t0, e);
          vz::dense_product::subtract(m - j2, n - j, j2 - jj + 1, &A(j2 + 1, jj), &A(jj, j2 + 1),
                                      &A(j2 + 1, j2 + 1), lda);
          e.clear();
          vzcpu(t1, e);
          tsgemmcpu::totalsgemmcpu += t1 - t0;
        }
      }
      jj = j2 + 1;
      j2 = std::min(j2 + std::max(nb, 1), active_end);
    }
  }
  rank = k - 1;
  if (lv == level::three) interchange_done_columns(m, a, lda, ipiv, block_starts, rank);
}

}  // namespace

void ma50e(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, float pivtol,
           vz::fview<std::int32_t> ipiv, std::int32_t& rank) {
  dense_lu(level::one, "MA50E", m, n, a, lda, 1, pivtol, ipiv, rank);
}

void ma50f(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, float pivtol,
           vz::fview<std::int32_t> ipiv, std::int32_t& rank) {
  dense_lu(level::two, "MA50F", m, n, a, lda, 1, pivtol, ipiv, rank);
}

void ma50g(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, std::int32_t nb,
           float pivtol, vz::fview<std::int32_t> ipiv, std::int32_t& rank) {
  dense_lu(level::three, "MA50G", m, n, a, lda, nb, pivtol, ipiv, rank);
}

void ma50d(std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> ind,
           vz::fview<std::int32_t> iptr, std::int32_t n, std::int32_t& disp, bool reals) {
  if (disp <= 1) {
    disp = 1;
    return;
  }
  if (disp - 1 > ind.size() || (reals && disp - 1 > a.size()) || n > iptr.size()) {
    termination::error_stop("MA50D", "E-Storage does not fit its arrays", termination::prog_err_id);
    return;
  }
  std::int32_t* pind = ind.data();
  std::int32_t* pptr = iptr.data();
  float* pa = reals ? a.data() : nullptr;
  // Mark the start of every stored list with minus its number.
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t s = pptr[j - 1];
    if (s <= 0) continue;
    pptr[j - 1] = pind[s - 1];
    pind[s - 1] = -j;
  }
  std::int32_t kn = 0;
  for (std::int32_t k = 1; k <= disp - 1; ++k) {
    if (pind[k - 1] == 0) continue;
    ++kn;
    if (reals) pa[kn - 1] = pa[k - 1];
    if (pind[k - 1] <= 0) {
      const std::int32_t j = -pind[k - 1];
      pind[k - 1] = pptr[j - 1];
      pptr[j - 1] = kn;
    }
    pind[kn - 1] = pind[k - 1];
  }
  disp = kn + 1;
  (void)la;
}
