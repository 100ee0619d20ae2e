#include "closure/save_files.hpp"

#include <string>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/names.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "run/answers.hpp"
#include "run/open_files.hpp"

namespace vz::header_records {
namespace {

using vz_output::say;

// The name as it will be opened: the suffix added unless the name ends with it (any case).
std::string with_suffix(std::string_view name, std::string_view suffix) {
  const std::string_view n = vz::trim_right(name), s = vz::trim_right(suffix);
  if (n.size() >= s.size() && vz::equal_ignoring_case(n.substr(n.size() - s.size()), s)) return std::string(n);
  return std::string(n) + std::string(s);
}

}  // namespace

bool file_in_use(std::string_view name) {
  vz::io::inquiry q;
  if (vz::io::inquire_file(vz::trim_right(name), q) != 0) return false;
  return q.opened;
}

void open_new_for_saving(std::int32_t unit, std::string_view ftype, std::string_view suffix, std::string_view known,
                         vz::text_field fname, bool& openok, bool& refused, vz::errmes_t& errmes) {
  openok = false;
  refused = false;
  const bool ask = vz::trim_right(known).empty();
  for (;;) {
    vz::ftext<512> typed;
    if (ask) {
      say("\\\\n Input the full name (excluding suffix) of this file.");
      say("  (The suffix '" + std::string(vz::trim_right(suffix)) + "' will be appended automatically to your input.)");
      vzincs(typed, errmes);
      if (typed.at(1) == ' ') {
        say(" Filenames should not begin with a blank character.");
        typed.clear();
      }
    } else {
      typed = known;
    }
    if (!typed.blank()) {
      const std::string name = with_suffix(typed.view(), suffix);
      fname.assign(name);
      if (file_in_use(name)) {
        say("\\\\n %% Cannot save to the file '" + name + "'.\\\\n  That file is in use in this run and would be lost.");
        refused = true;
        return;
      }
      opflps(unit, "new", ftype, name, suffix, fname, openok, errmes);
      if (openok || !ask) return;
    }
    bool isrec = false;
    vzrec(isrec, errmes);
    if (!isrec) return;
    bool tryag = false;
    vzdfnm(tryag, errmes);
    if (!tryag) return;
  }
}

}  // namespace vz::header_records
