#include "lu/new_entry_position.hpp"

#include <cstdlib>
#include <string>

#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "memory/dxinc5.hpp"

namespace {
using i32 = std::int32_t;
i32& at(std::span<i32> v, i32 k) { return v[static_cast<std::size_t>(k - 1)]; }
}  // namespace

void kvsim3pm2(i32 permutedrow, i32 permutedcol, i32 totrow, i32 blockskipiww, vz::ftext<20>& posstring,
               i32& diagblocknumber, i32& diagblocksize, vz::errmes_t& /*errmes*/) {
  auto& iww = dxinc5::iww;
  diagblocknumber = diagblocksize = -1;
  const i32 first = std::abs(iww(blockskipiww + permutedrow));
  if (permutedcol < first) {
    posstring = "below";
  } else if (permutedcol <= iww(blockskipiww + totrow + permutedrow)) {
    posstring = "in";
    diagblocknumber = iww(blockskipiww + 2 * totrow + permutedrow);
    diagblocksize = iww(blockskipiww + 3 * totrow + permutedrow);
  } else {
    posstring = "above";
  }
}

void kvsim3pm1(i32 thisrow, i32 permutedcol, i32 totrow, i32 blockskipiww, vz::ftext<20>& posstring,
               i32& numnewabovediag, i32& numnewindiag, i32& numnewbelowdiag, std::span<i32> numnewincol,
               std::span<i32> numnewindiagpermcol, std::span<i32> numnewoffdiagpermcol, i32 /*numdiagblocks*/,
               std::span<i32> newfoundindiagblock, vz::errmes_t& errmes) {
  auto& iww = dxinc5::iww;
  auto& ikeep1 = dxinc5::ikeep1;
  const i32 permutedrow = ikeep1(thisrow);
  ++at(numnewincol, ikeep1(totrow + permutedcol));
  i32 number = -1, size = -1;
  kvsim3pm2(permutedrow, permutedcol, totrow, blockskipiww, posstring, number, size, errmes);
  std::string description(vz::trim_right(posstring.view()));
  if (posstring == "below") {
    ++numnewbelowdiag;
  } else if (posstring == "above") {
    ++numnewabovediag;
    ++at(numnewoffdiagpermcol, permutedcol);
  } else if (posstring == "in") {
    ++numnewindiag;
    ++at(numnewindiagpermcol, permutedcol);
    ++at(newfoundindiagblock, iww(blockskipiww + 2 * totrow + permutedrow));
    description = permutedcol == permutedrow ? "in (on " : permutedcol > permutedrow ? "in (above " : "in (below ";
    description += iww(blockskipiww + permutedrow) < 0 ? "diag in triangular)" : "diagonal)";
  } else {
    errmes = "E-Unexpected PosString: " + std::string(posstring.view());
    termination::error_stop("KVSIM3PM1", errmes.view(), termination::prog_err_id);
    return;
  }
  if (kvdebg::debg(147) != 0) {
    vz_output::vz_to_out('t', 0, " This entry would be in row ", m_str::str_from_int(permutedrow), " and col ",
                         m_str::str_from_int(permutedcol), " of permuted matrix.");
    vz_output::vz_to_out('t', 0, " This entry would be ", description, " diagonal blocks in permuted matrix.");
    if (posstring == "in")
      vz_output::vz_to_out('t', 0, " This is diagonal block number ", m_str::str_from_int(number), ", of size ",
                           m_str::str_from_int(size), ".");
  }
}
