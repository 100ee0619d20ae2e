// The mark that a run whose results left the model's domain (a levels value that changed sign,
// an extrapolation that did not converge) leaves in its updated data, and the warning of a run
// that reads such a file: data of that kind are not a base to start a simulation from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace domain_marker {

// The header of the mark: a character array of the reasons, one line each.
inline constexpr std::string_view header = "XDOM";
inline constexpr std::string_view long_name = "Results outside the model's domain: not a base for a run";

// Called for a Header Array data file the run has just opened for reading on unit: when it
// carries the mark, the run says so, with the reasons the file records, and counts a warning.
void warn_if_marked(std::int32_t unit, std::string_view file_name, std::string_view logical_name);

// The marked files the run has read, in the order it read them.
const std::vector<std::string>& marked_files_read();

void reset();

}  // namespace domain_marker
