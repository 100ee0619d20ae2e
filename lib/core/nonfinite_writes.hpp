// Values that are not finite numbers (NaN or an infinity) written to the run's Header Array
// files: counted by the writers, reported at the end of the run, which they make end with an
// error. A result or an updated value that is not a number is never handed over as a good run's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vz::nonfinite_writes {

inline std::int64_t count = 0;  // values written so far
inline std::string first_file, first_header;

// n values that are not finite numbers written to header of file.
void note(std::string_view file, std::string_view header, std::int64_t n);

void reset();

}  // namespace vz::nonfinite_writes
