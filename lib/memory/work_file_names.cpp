#include "memory/work_file_names.hpp"

#include <map>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "run/temp_log.hpp"

namespace vz::mem {

namespace {

std::map<std::int32_t, std::string>& owned() {
  static std::map<std::int32_t, std::string> m;
  return m;
}

void at_exit() { remove_owned(); }
const bool cleanup_registered = vz::register_exit_cleanup(&at_exit);
const bool reset_registered = vz::state::register_reset(&remove_owned);

bool open_exclusive(std::int32_t unit, std::string_view name) {
  vz::io::open_spec how;
  how.file = name;
  how.status = vz::io::status_t::new_file;
  how.claim = true;  // the name is the run's while it holds the file
  how.form = vz::io::form_t::unformatted;
  how.access = vz::io::access_t::sequential;
  return vz::io::open(unit, how) == 0;
}

}  // namespace

bool claim_work_file(std::int32_t unit, std::string_view preferred, std::string_view suffix, std::string& taken) {
  const std::string first(vz::trim_right(preferred));
  if (!first.empty() && open_exclusive(unit, first)) {
    taken = first;
    own(unit, taken);
    return true;
  }
  vz::ftext<30> name, previous;
  vz::errmes_t e;
  for (int attempt = 1; attempt <= 200; ++attempt) {
    vztmn2(suffix, previous.blank() ? std::string_view(" ") : previous.trimmed(), name, e);
    if (open_exclusive(unit, name.trimmed())) {
      taken = std::string(name.trimmed());
      own(unit, taken);
      return true;
    }
    previous = name;
  }
  return false;
}

void own(std::int32_t unit, std::string_view name) { owned()[unit] = std::string(name); }

void release(std::int32_t unit) { owned().erase(unit); }

void remove_owned() {
  // Only the run's own versions go: a file of the name that the run did not make stays.
  for (const auto& [unit, name] : owned()) {
    if (vz::io::is_open(unit)) vz::io::close(unit, vz::io::close_t::remove);
    vz::io::remove_file(name);
  }
  owned().clear();
}

}  // namespace vz::mem
