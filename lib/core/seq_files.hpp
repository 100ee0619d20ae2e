// Sequential files: opening with retries and a write test, closing with keep or delete,
// positioning at the end, rewinding, backspacing, and appending a text file to an open one.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"

// Outcome of the last opseq call.
namespace oseq {
// Why the last try failed: 0 none recorded, 1 old file not connected / not rewound / not
// closed, 3 the write test of a new file failed, 4 the old file does not exist, 22 the file was
// written by another compiler.
inline std::int32_t omess = 0;
inline std::int32_t openiostat = 0;
inline bool openiostatset = false;
inline bool inqerr = false;
void reset();
}  // namespace oseq

// status: "old", "new", "wro", "nwk"; form: "formatted", "unformatted", "stream" (any case,
// exactly that length). dsrecl: wanted record length of a formatted file (0 or less: none).
void opseq(std::int32_t unit, std::string_view fname, std::string_view status,
           std::string_view form, std::int32_t dsrecl, std::int32_t& acrecl, bool& openok,
           vz::errmes_t& errmes);
// The Header Array index of a unit lives above the sequential files; the Header Array layer
// registers this at static initialisation, and clseq calls it to forget a unit's index.
namespace vz::seq_hooks {
using forget_index_fn = void (*)(std::int32_t unit);
inline forget_index_fn forget_header_index = nullptr;
}  // namespace vz::seq_hooks

// Rewinds, forgets the Header Array index, closes ("keep" or "delete") and clears the Header
// Array mark. The unit stays handed out in the pool.
void clseq(std::int32_t unit, std::string_view status, vz::errmes_t& errmes);
// The closing step itself: a temporary copy is always deleted; the file is deregistered.
void clfile(std::int32_t unit, std::string_view status, vz::errmes_t& errmes);
// Positions the file after its last record; ftype "header", "formatted" or "unformatted".
void endseq(std::int32_t unit, std::string_view ftype, bool& endok, vz::errmes_t& errmes);
void vzrew(std::int32_t unit, vz::errmes_t& errmes);
void vzbsp(std::int32_t unit, std::int32_t ntimes, vz::errmes_t& errmes);
// Copies every line of a text file onto the end of the file open on appendtounit.
void vzaptf(std::int32_t appendtounit, std::string_view appendfilename, vz::errmes_t& errmes);
