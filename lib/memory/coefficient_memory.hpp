// Coefficient memory during a pass: every coefficient allocated once after the preliminary pass
// (kvalanpc), one still unallocated allocated just before its read or formula (kvchmembefig);
// in the low-memory data manipulation of a data-only job, coefficients freed after the last
// instruction group that needs them (kvchmemaftig), in the minimum-memory mode kept on a scratch
// file of their own between uses; and the re-sizing of the formula-evaluation stacks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

// For every coefficient that is not post-simulation-only: with doalloc, allocate and initialise
// it unless it is allocated; without, initialise it again (it must be allocated).
void kvalanpcv2(bool doalloc, bool doinit, vz::errmes_t& errmes);
void kvalanpc(vz::errmes_t& errmes);  // kvalanpcv2(true, true)
// Frees every allocated coefficient.
void kvdaac(vz::errmes_t& errmes);
// Before instruction group thisigno (a read, formula or set formula).
void kvchmembefig(std::int32_t thisigno, vz::errmes_t& errmes);
// After instruction group thisigno (formula, set formula, backsolve, update, read, write, display).
void kvchmemaftig(std::int32_t thisigno, vz::errmes_t& errmes);
// The formula vector length set to the largest non-post-simulation set when that has at most 100
// elements, and the formula-evaluation stacks allocated again at it.
void kvchmmtog(vz::errmes_t& errmes);

namespace vz::mem {

// What the coefficient memory needs of the layers above it, registered by them at start-up:
// the range test of a coefficient's values before it is freed (kvpcuv with the moment "s"; false
// when the test failed), the write of its values to the SLC file for the CVL file (kvwcuvv "cs"
// to the SLC file, as the header and with the long name given), and the scratch file of a
// coefficient in minimum-memory mode (kvrwcsscr: "w" write, "r" read back).
struct coefficient_memory_hooks {
  bool (*range_test)(std::int32_t csno, vz::errmes_t& errmes) = nullptr;
  void (*write_values)(std::int32_t csno, std::string_view header, std::string_view longname,
                       vz::errmes_t& errmes) = nullptr;
  void (*scratch)(std::string_view action, std::int32_t csno, vz::errmes_t& errmes) = nullptr;
};
inline coefficient_memory_hooks coefficient_hooks;

// The name of the scratch file of coefficient csno in the minimum-memory mode: its trimmed name
// (at least its first character) with every character that is not a letter, a digit, "_" or "@"
// replaced by "_", followed by ".har". The name of a coefficient never leaves the folder.
std::string scratch_file_name(std::int32_t csno);

}  // namespace vz::mem
