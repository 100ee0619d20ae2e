#include "command/domain_marker.hpp"

#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "headerarray/har_files.hpp"

namespace domain_marker {

namespace {
std::vector<std::string> read_marked;
}

void warn_if_marked(std::int32_t unit, std::string_view file_name, std::string_view logical_name) {
  // Only the header's presence counts: what it holds is for the reader of the file (ha_dump
  // lists the reasons), so that a header of another shape under that name cannot stop the run.
  if (!har_files::file_has_header(unit, header)) return;
  vz_output::vz_to_out('t', 0, "\\\\n %%WARNING. The data file '", file_name, "' (logical name '", logical_name,
                       "') was written by a run whose results left the model's domain (header '", header,
                       "' of the file says why).");
  vz_output::vz_to_out('t', 0, "  Its values are no benchmark of the model: a simulation from them continues",
                       "\\\\n  results that the model cannot give.");
  termination::vzwrn("in", 1, "domain");
  read_marked.emplace_back(file_name);
}

const std::vector<std::string>& marked_files_read() { return read_marked; }

void reset() { read_marked.clear(); }

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace domain_marker
