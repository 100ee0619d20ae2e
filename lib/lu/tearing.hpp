// The tearing of a pass's condensed system into singly-bordered block-diagonal (SBBD) form: one
// diagonal block per element of a tear set, the columns of the variables that link blocks in a
// border on the right; and its export beside the Solution file as an LHS file (Header Array) and
// an SBBD file (text). Works on copies: the nonzero arrays, the right-hand side and the solve that
// follows are left as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "core/errmes.hpp"

// The permutations and block pointers of a tearing (1-based contents; index 0 = entry 1).
struct tearing_result {
  std::int32_t totrow = 0, nnz = 0, numtearblocks = 0;
  std::vector<std::int32_t> cvcperm, cvcinverseperm, ceqperm, ceqinverseperm;  // totrow each
  std::vector<std::int32_t> numeqteargroup, numcolteargroup;                   // per block
  std::vector<std::int32_t> eqpointer, colpointer;                             // blocks + 1
  std::vector<std::int32_t> eqrowcopy, eqcolcopy;                              // nnz each
  std::vector<float> eqcoefcopy;
};

// Tears by the case of the Command-file statement "tear-case = <case> ;" and writes both files.
void kvtearcve(vz::errmes_t& errmes);

// Writes the LHS and SBBD files of a tearing (the copies of r are sorted by row on the way).
void kvtearout(tearing_result& r, vz::errmes_t& errmes);
