// What the library knows about the machine and the build: named integer and text constants,
// the compiler code and version, machine constants of the sparse solver, the 32-bit size test,
// the allocatable-memory probe and the start-up report lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Integer constant by key (trailing blanks of the key ignored, case respected).
void vzbnf1(std::string_view key, std::int32_t& value, vz::errmes_t& errmes);
// Text constant by key; length receives the number of significant characters.
void vzbnfc(std::string_view key, vz::text_field chst, std::int32_t& length,
            vz::errmes_t& errmes);
// Stores the short form of this build's compiler code in the run-control switches.
void vzscmp(vz::errmes_t& errmes);
// The 6-character compiler code of the short form held in the run-control switches.
void vzccmp(vz::text_field cmpile, vz::errmes_t& errmes);
// The compiler of this build and its version ("g++ 12.2.0 64 bit"); the compiler code that the
// files carry is vzccmp's.
void vzccver(vz::text_field compilerversionstring, vz::errmes_t& errmes);
// Machine constants in single and double precision, inum 1..5.
float fd05a(std::int32_t inum);
double fd05ad(std::int32_t inum);
// Whether an allocation of totalsizebytes is too large for a 32-bit build.
void vztoobigtoa(std::int64_t totalsizebytes, std::string_view datatp1, bool& sizetoobig,
                 std::int64_t& maxsizeallowed, vz::errmes_t& errmes);
// Probes and reports the memory that can still be allocated (megabytes).
void vzhmem(std::string_view text, float& rmbyte, vz::errmes_t& errmes);
// Start-up report lines.
void vz_echo_omp_info(vz::errmes_t& errmes);
// The line with the date and the commit of this build.
void vz_echo_svn_rev();
void vzeopsys(vz::errmes_t& errmes);

namespace vz::memory_probe {

// Where the probe gets its blocks: get returns nullptr when the request is refused.
struct block_source {
  std::function<void*(std::size_t bytes)> get;
  std::function<void(void*)> put;
};
// The process heap, without touching the memory obtained.
block_source heap();
// The largest number of reals of chprl bytes that could be allocated as four equal blocks.
// Returns false (with errmes set) only when the search ends inconsistently.
bool largest_allocatable(const block_source& src, std::int32_t chprl, std::int32_t& reals,
                         vz::errmes_t& errmes);
// The source the memory report uses (the heap unless a test installs another).
block_source& current_source();

}  // namespace vz::memory_probe
