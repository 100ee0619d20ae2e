// The name of one row of an equation system.
#include "model/equation_row_names.hpp"

#include <algorithm>
#include <string>

#include "core/fatal.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

void vzeqn0(std::int32_t eqnum, bool stav, std::int32_t mmnst, std::int32_t, std::span<const std::int32_t> ssz,
            const vz::text_array& stelst, std::span<const std::int32_t> elad, bool stelav, std::int32_t mmel,
            const vz::text_array& stel, bool eqav, std::int32_t mmneq, std::int32_t numeq, const vz::text_array& eqnam,
            std::span<const std::int32_t> eqnind, const vz::text_array& eqstat, bool useqst, std::int32_t deqstn,
            std::span<const std::int32_t> eqstn, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZEQN0");
  if (!(stav && stelav && eqav)) {
    const std::string digits = std::to_string(eqnum);
    chr.assign("number " + digits);
    lchar = static_cast<std::int32_t>(7 + digits.size());
    return;
  }
  // The blocks in order; the arguments of all blocks lie end to end in eqstn.
  std::int64_t before = 0;  // rows of the blocks before
  std::int64_t first = 0;   // arguments of the blocks before
  for (std::int32_t b = 1; b <= numeq && eqnum >= 1; ++b) {
    const std::int32_t narg = eqnind[static_cast<std::size_t>(b - 1)];
    const bool counted = !useqst || vz::text_equal(eqstat(b), "c");
    if (counted) {
      std::int64_t rows = 1;
      for (std::int32_t k = 1; k <= narg; ++k) {
        const std::int32_t set = eqstn[static_cast<std::size_t>(first + k - 1)];
        rows *= std::max(ssz[static_cast<std::size_t>(set - 1)], 0);
      }
      if (eqnum <= before + rows) {
        vzcta2(b, static_cast<std::int32_t>(eqnum - before), mmneq, numeq, eqnam, eqnind, deqstn, eqstn, mmnst, stelst,
               ssz, elad, mmel, stel, ",", true, chr, lchar, errmes);
        return;
      }
      before += rows;
    }
    first += narg;
  }
  vz::core_fatal::raise(errmes, "VZEQN0", "E-EQBLNO problem no 1", termination::prog_err_id);
}
