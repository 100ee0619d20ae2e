#include "command/scratch_dir.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/os_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "model/kvbas1.hpp"
#include "run/command_line.hpp"

void kvfindscrdir(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVFindScrDir");
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  if (!iscmdf) return;
  const std::string_view name = vzbas1_variables::cmdfil.view();
  const std::size_t dot = name.rfind('.');
  // The Command file's name without its suffix and trailing blanks (one blank for none).
  std::string root(vz::trim_right(dot == std::string_view::npos ? name : name.substr(0, dot)));
  if (root.empty()) root.push_back(' ');
  kvbas1::progscratchdir = root + "-xxvzxxx";
}

namespace scratch_dir {

namespace fs = std::filesystem;

namespace {
bool made_here = false;
std::vector<std::string> written;
}  // namespace

void make(vz::errmes_t& errmes) {
  const std::string dir(kvbas1::progscratchdir.trimmed());
  std::error_code ec;
  if (dir.empty() || fs::is_directory(dir, ec)) return;
  // Through the folder maker of the operating-system layer, which puts the name to the gate of new
  // files first.
  std::string why;
  if (vz::os::make_directory(dir, &why)) {
    made_here = true;
    return;
  }
  vz_output::vz_to_out('t', 0, "\\\\n %% Unable to make the scratch directory \"", dir, "\" (", why, ")");
  errmes = "E-Unable to make directory";
  termination::error_stop("KVMKSCRDIR", errmes.view(), termination::user_err_id);
}

std::string file(std::string_view name) {
  const std::string path = (fs::path(std::string(kvbas1::progscratchdir.trimmed())) / std::string(name)).string();
  for (const std::string& w : written)
    if (w == path) return path;
  written.push_back(path);
  return path;
}

bool empty_out() {
  bool ok = true;
  std::error_code ec;
  for (const std::string& w : written) {
    if (fs::exists(w, ec) && !fs::remove(w, ec)) ok = false;
  }
  written.clear();
  const std::string dir(kvbas1::progscratchdir.trimmed());
  if (made_here && !dir.empty() && fs::is_directory(dir, ec) && fs::is_empty(dir, ec)) {
    if (!fs::remove(dir, ec)) ok = false;
    made_here = false;
  }
  return ok;
}

void reset() {
  made_here = false;
  written.clear();
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace scratch_dir
