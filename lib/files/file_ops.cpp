#include "files/file_ops.hpp"

#include <string>

#include "core/file_names.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "core/os_seam.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";
constexpr int delete_tries = 6;

// The file name a (possibly quoted) name stands for: trailing blanks go, and enclosing double
// quotes are taken off.
std::string plain_name(std::string_view name) {
  std::string_view n = vz::trim_right(name);
  if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
  return std::string(n);
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

void wait_one_second() { vz::os::sleep_seconds(1.0); }

}  // namespace

void vzcpfl(std::string_view infile, std::string_view outfile, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCPFL");
  if (!vz::known_system("VZCPFL", errmes)) return;
  const std::string from = plain_name(infile);
  const std::string to = plain_name(outfile);
  std::string why;
  if (vz::os::copy_file(from, to, &why)) return;
  vz_output::vz_to_out('t', 0, nl, " %% Unable to copy file ", quoted(from), nl, " to ", quoted(to),
                       " (", why, ")");
  errmes = "E-Unable to copy file";
  termination::error_stop("VZCPFL", errmes.view(), termination::user_err_id);
}

void vzmkdir(std::string_view directoryname, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZMKDIR");
  const std::string dir = plain_name(directoryname);
  std::string why;
  if (vz::os::make_directory(dir, &why)) return;
  vz_output::vz_to_out('t', 0, nl, " %% Unable to make directory ", quoted(dir), " (", why, ")");
  errmes = "E-Unable to make directory";
  termination::error_stop("VZMKDIR", errmes.view(), termination::user_err_id);
}

void vztd1fl(std::string_view thisfilename, std::string_view methodtouse, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTD1FL");
  const std::string_view method = vz::trim_right(methodtouse);
  if (method == delete_by_system) {
    if (!vz::known_system("VZTD1FL", errmes)) return;
  } else if (method != delete_by_files) {
    errmes = "E-Unexpected MethodToUse " + std::string(methodtouse);
    termination::error_stop("VZTD1FL", errmes.view(), termination::prog_err_id);
    return;
  }
  // One attempt; whether it worked is judged by the caller from the file's existence.
  const std::string_view name = vz::trim_right(thisfilename);
  if (method == delete_by_system) {
    vz::os::remove_file(name);
    return;
  }
  // Through the program's own files: open it as an existing file and close it with delete.
  std::int32_t unit = 0;
  vzuni2("new", unit, "DELFIL", errmes);
  if (vz::is_error(errmes)) return;
  vz::io::open_spec how;
  how.file = name;
  how.status = vz::io::status_t::old_file;
  how.form = vz::io::form_t::formatted;
  if (vz::io::open(unit, how) == vz::io::ios_ok) {
    vz::io::allow_removal(unit);  // a deletion asked for by name
    vz::io::close(unit, vz::io::close_t::remove);
  }
  vzuni2("end", unit, "DELFIL", errmes);
}

void vzd1fl(std::string_view thisfilename, bool fataliffail, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZD1FL");
  for (int attempt = 1; attempt <= delete_tries; ++attempt) {
    vztd1fl(thisfilename, attempt % 2 == 1 ? delete_by_system : delete_by_files, errmes);
    if (vz::is_error(errmes)) return;
    wait_one_second();
    bool exists = false;
    vzflexst(thisfilename, exists, errmes);
    if (!exists) return;
    if (attempt < delete_tries) wait_one_second();
  }
  const std::string name = quoted(vz::trim_right(thisfilename));
  if (fataliffail) {
    vz_output::vz_to_out('t', 0, nl, " %% Unable to delete file ", name);
    errmes = "E-Unable to delete file";
    termination::error_stop("VZD1FL", errmes.view(), termination::user_err_id);
    wait_one_second();
    return;
  }
  vz_output::vz_to_out('t', 0, nl, " %%WARNING. Unable to delete file ", name);
  if (errmes.blank()) errmes = "W-Unable to delete file";
}

void vzdflifex(std::string_view thisfilename, bool fataliffail, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDFLIFEX");
  bool exists = false;
  vzflexst(thisfilename, exists, errmes);
  if (exists) vzd1fl(thisfilename, fataliffail, errmes);
}

void vzdfld(std::string_view thisdirectory, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDFLD");
  if (!vz::known_system("VZDFLD", errmes)) return;
  const std::string dir = plain_name(thisdirectory);
  if (!vz::os::directory_exists(dir)) return;  // nothing to delete
  std::string why;
  if (vz::os::remove_files_in(dir, &why) == 0) return;
  vz_output::vz_to_out('t', 0, nl, " %% Unable to delete the files in directory ", quoted(dir), nl,
                       " (", why, ")");
  errmes = "E-Unable to delete file";
  termination::error_stop("VZDFLD", errmes.view(), termination::user_err_id);
}
