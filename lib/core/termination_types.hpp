// The clean-up list of registered files and the list of active error contexts, which decide
// what a fatal error does beyond printing its message.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "core/ftext.hpp"

namespace termination_types {

// One registered file: its unit, name, a short description and its fate at a fatal stop.
struct file_termination {
  std::int32_t unit_nr = 0;
  vz::ftext<80> fname;
  vz::ftext<50> file_description;
  vz::ftext<10> faction;
};

// Registered files in registration order (the same unit may appear more than once).
inline std::list<file_termination> file_list;

// The start-up's temporary log while it stands in for a LOG file that no one has named yet: its
// unit (0 when there is none) and its full path. The end of the run deletes it, whichever way
// the run ends, unless it holds the only copy of what a silent run printed.
inline std::int32_t temporary_log_unit = 0;
inline std::string temporary_log_path;

// Active error contexts, one key per activation in activation order.
inline bool extra_output_created = false;
inline std::vector<std::string> extra_output;

void add_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname);
// Gives the first entry with the unit a new description and fate.
void set_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction);
// Removes the first entry with the unit; nothing when there is none.
void delete_file_handle(std::int32_t unit_nr);
void print_file_handles();
void destroy_file_termination_type();

void activate_error_handling(std::string_view rname);
// Removes the oldest key equal to rname (letter case ignored).
void deactivate_error_handling(std::string_view rname);
// Size of the context list; -1 before the first activation.
std::int32_t extra_output_size();

void reset();

}  // namespace termination_types
