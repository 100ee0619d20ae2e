#include "core/termination_types.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/internal_stop.hpp"
#include "core/state.hpp"

namespace termination_types {
namespace {

const bool registered = vz::state::register_reset(&reset);

bool same_key(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

std::list<file_termination>::iterator find_unit(std::int32_t unit_nr) {
  return std::find_if(file_list.begin(), file_list.end(),
                      [unit_nr](const file_termination& f) { return f.unit_nr == unit_nr; });
}

}  // namespace

void add_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname) {
  file_termination f;
  f.unit_nr = unit_nr;
  f.fname = fname;
  f.file_description = description;
  f.faction = faction;
  file_list.push_back(f);
}

void set_file_handle(std::int32_t unit_nr, std::string_view description,
                     std::string_view faction) {
  auto it = find_unit(unit_nr);
  if (it == file_list.end()) {
    vz::write_free_format_line("Unit Number " + vz::free_format_int(unit_nr) +
                               " with description " + std::string(description) + " not in list");
    return;
  }
  it->file_description = description;
  it->faction = faction;
}

void delete_file_handle(std::int32_t unit_nr) {
  auto it = find_unit(unit_nr);
  if (it != file_list.end()) file_list.erase(it);
}

void print_file_handles() {
  for (const file_termination& f : file_list) {
    vz::write_free_format_line(vz::free_format_int(f.unit_nr) + " " + f.file_description.str() +
                               f.faction.str());
  }
}

void destroy_file_termination_type() { file_list.clear(); }

void activate_error_handling(std::string_view rname) {
  if (!extra_output_created) {
    extra_output.reserve(10);
    extra_output_created = true;
  }
  extra_output.emplace_back(rname);
}

void deactivate_error_handling(std::string_view rname) {
  auto it = std::find_if(extra_output.begin(), extra_output.end(),
                         [rname](const std::string& k) { return same_key(k, rname); });
  if (it != extra_output.end()) extra_output.erase(it);
}

std::int32_t extra_output_size() {
  return extra_output_created ? static_cast<std::int32_t>(extra_output.size()) : -1;
}

void reset() {
  file_list.clear();
  temporary_log_unit = 0;
  temporary_log_path.clear();
  extra_output.clear();
  extra_output_created = false;
}

}  // namespace termination_types
