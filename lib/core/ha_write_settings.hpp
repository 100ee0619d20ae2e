// Settings of the Header Array writers that the start-up options and the creation information
// set and the Header Array layer reads. reset_options() and reset_creation_info() return them to
// these start values.
#pragma once

#include "core/ftext.hpp"

namespace vzbas1_variables {
// Header Array files may be written in sparse form; their reads and writes are echoed.
inline bool writesparseha = true;
// The share of zeros above which a Header Array is stored sparse.
inline float sparsehamaxfraction = 0.4f;
inline bool echosparseheaderreadswrites = false;
// When version-2 and version-3 header arrays are written: 'y' when needed, 'a' always, 'n' never.
inline char writehav2char = 'n';
inline char writehav3char = 'y';
// Whether character-vector header writes are reported.
inline bool putcv_write_log_report = true;
// The 4 leading characters of the second creation record of an unformatted file.
inline vz::ftext<4> tfilpb;
// How the Environment and LU files, the Solution file and the Equations file are written: "ha"
// as Header Array files, "4b" as the older sequential records.
inline vz::ftext<2> programenvfilewritetype{"ha"};
inline vz::ftext<2> programslfilewritetype{"ha"};
inline vz::ftext<2> programeqfilewritetype{"ha"};
}  // namespace vzbas1_variables
