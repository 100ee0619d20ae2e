#include "lu/matrix_compare.hpp"

#include "core/io_errors.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

void kvcsp(std::int32_t nrow, std::int32_t, std::int32_t nz1, const float* coef1, const std::int32_t* row1,
           const std::int32_t* colpt1, std::int32_t, std::int32_t nz2, const float* coef2,
           const std::int32_t* row2, const std::int32_t* colpt2, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCSP");
  using i32 = std::int32_t;
  constexpr i32 maxerrors = 20;
  auto fail = [&](const char* text) {
    errmes = text;
    termination::error_stop("KVCSP", errmes.view(), termination::prog_err_id);
    peret("KVCSP");
  };
  if (nz1 < nz2) return fail("E-NZ problem");
  // Column j of a matrix: entries colpt(j) .. end(j) - 1 (1-based).
  auto end = [nrow](const i32* colpt, i32 nz, i32 j) { return j < nrow ? colpt[j] : nz + 1; };
  auto real = [](float v) { return m_str::str_from_re(v); };
  auto num = [](i32 v) { return m_str::str_from_int(v); };
  i32 errors = 0;
  for (i32 j = 1; j <= nrow; ++j) {
    for (i32 k1 = colpt1[j - 1]; k1 < end(colpt1, nz1, j); ++k1) {
      const float v1 = coef1[k1 - 1];
      if (v1 == 0.0F) continue;
      const i32 r = row1[k1 - 1];
      bool confirmed = false;
      for (i32 k2 = colpt2[j - 1]; k2 < end(colpt2, nz2, j) && !confirmed; ++k2) {
        if (row2[k2 - 1] != r) continue;
        const float v2 = coef2[k2 - 1];
        if (v2 == v1) {
          confirmed = true;
          continue;
        }
        vz_output::vz_to_out('t', 0, "\\\\n Entry number ", num(k1),
                             " in matrix 1 has a different value  in matrix 2.\\\\n This entry is equal to ", real(v1),
                             " in matrix 1 but to ", real(v2), " in matrix 2.");
        vz_output::vz_to_out('t', 0, " This entry is in row ", num(r), " and column ", num(j), " of both matrices.");
        if (++errors >= maxerrors) return fail("E-Matrices not equal");
      }
      if (confirmed) continue;
      vz_output::vz_to_out('t', 0, "\\\\n Entry number ", num(k1), " in matrix 1 is not in matrix 2.\\\\n This entry is equal to ",
                           real(v1), ".");
      vz_output::vz_to_out('t', 0, " This entry is in row ", num(r), " and column ", num(j), " of matrix 1.");
      if (++errors >= maxerrors) return fail("E-Matrices not equal");
    }
  }
  if (errors > 0) fail("E-Matrices not equal");
}
