#include "core/io_runtime.hpp"
#include "core/vzjobs.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "core/os_files.hpp"
#include "core/os_process.hpp"
#include "core/os_seam.hpp"
#include "core/run_cause.hpp"
#include "core/state.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"

namespace vzjobs {
namespace {

// Jobs started by this process, by their handle.
std::map<std::int32_t, std::unique_ptr<vz::os::child_process>>& jobs() {
  static std::map<std::int32_t, std::unique_ptr<vz::os::child_process>> j;
  return j;
}
std::int32_t next_handle = 1;

const bool registered = vz::state::register_reset(&reset);

void nul_to_blank(vz::text_field f) {
  for (std::size_t i = 0; i < f.size(); ++i)
    if (f.data()[i] == '\0') f.data()[i] = ' ';
}

}  // namespace

void reset() {
  jobs().clear();
  next_handle = 1;
}

void vzgetprogrampathname(vz::text_field thisprogrampathname, bool& fullnamefoundok,
                          bool& relativenamefoundok) {
  relativenamefoundok = false;
  const auto p = vz::os::program_path();
  fullnamefoundok = p && !p->empty() && p->size() <= thisprogrampathname.size();
  if (!fullnamefoundok) {
    thisprogrampathname.clear();
    return;
  }
  thisprogrampathname.assign(*p);
  nul_to_blank(thisprogrampathname);
}

void vzgetcurrentdirectory(vz::text_field currentdirectoryname, bool& foundok) {
  const auto d = vz::os::current_directory();
  foundok = d && d->size() <= currentdirectoryname.size();
  if (!foundok) {
    currentdirectoryname.clear();
    return;
  }
  currentdirectoryname.assign(*d);
  nul_to_blank(currentdirectoryname);
}

void vzfileexists(std::string_view thisfile, bool& knowresult, bool& fileexists) {
  knowresult = true;
  std::string_view n = vz::trim_right(thisfile);
  if (n.empty()) n = " ";
  fileexists = vz::os::file_exists(n);
}

void vzdirexists(std::string_view thisdir, bool& knowresult, bool& direxists) {
  knowresult = true;
  std::string_view n = vz::trim_right(thisdir);
  if (n.empty()) n = " ";
  direxists = vz::os::directory_exists(n);
}

void vzsleep(std::int32_t waitmilliseconds) {
  double seconds = std::round(waitmilliseconds / 1000.0);
  if (seconds <= 0) seconds = 1;
  vz::os::sleep_seconds(seconds);
}

std::int32_t vzlaunchjob(const std::vector<std::string>& argv, std::string_view workdir,
                         std::int32_t, std::int32_t& threadhandle, std::int32_t& processhandle,
                         const std::string& output_file) {
  threadhandle = 0;
  processhandle = 0;
  if (argv.empty()) return -1;
  auto child = std::make_unique<vz::os::child_process>(argv[0], argv,
                                                       std::string(vz::trim_right(workdir)), output_file);
  if (!child->started()) return -1;
  processhandle = next_handle++;
  jobs()[processhandle] = std::move(child);
  return 0;
}

std::string new_job_output_file() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  std::string name = (folder / "vzjobXXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  ::close(fd);
  return name;
}

std::string take_job_output(const std::string& file) {
  std::string text;
  if (file.empty()) return text;
  if (std::FILE* in = std::fopen(file.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    std::fclose(in);
  }
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return text;
}

std::int32_t vzisjobdone(std::int32_t, std::int32_t processhandle, std::int32_t waitms,
                         std::int32_t& exitcode, vz::errmes_t&) {
  exitcode = 0;
  const auto it = jobs().find(processhandle);
  if (it == jobs().end()) return 0;
  vz::os::child_process& c = *it->second;
  if (!c.ended() && waitms > 0) {
    vz::os::sleep_seconds(waitms / 1000.0);
    if (!c.ended()) return 0;
  } else if (!c.exit_code()) {
    return 0;
  }
  exitcode = c.exit_code().value_or(0);
  return 1;
}

void ic_filename(std::string_view) {}

vz::ftext<128> vzosversionwmic() {
  const auto c = vz::os::system_caption();
  return vz::ftext<128>(c ? std::string_view(*c) : std::string_view("Unknwon/ Error retrieving info"));
}

}  // namespace vzjobs

void vztios(std::int32_t iostat) {
  std::string_view text = vz::trim_right(vzbas1_variables::iomsgstring.view());
  // A full disk is named with the file that could not be written.
  if (iostat == vz::io::ios_disk_full && !vz::io::write_failure().empty()) text = vz::io::write_failure();
  // So is every other shortage, with what ran short.
  if (iostat != vz::io::ios_disk_full && vz::io::is_shortage(iostat) && !vz::io::shortage_cause().empty())
    text = vz::io::shortage_cause();
  if (text.empty()) {
    switch (iostat) {
      case 5001: text = "Tried formatted or unf read from opposite file type"; break;
      case 5008: text = "Tried to read past end-of-file record"; break;
      case 5016: text = "Attempted to read more data than exists in a record"; break;
      case -2: text = "end-of-record condition occurred (?nonadvancing read?)"; break;
      case -1: text = "end-of-file condition occurred"; break;
      default: return;
    }
  }
  vz_output::vz_to_out_1('t', 0, " ");
  vz_output::vz_to_out_1('t', 0, "%% C++ run-time error message");
  vz_output::vz_to_out_1('t', 0, text);
  vz_output::vz_to_out_1('t', 0, " ");
  // The run time's own text is the message of the error that follows.
  vz::run_cause::set(text);
}

void vzwopsys(vz::text_field opsys, vz::errmes_t&) { opsys.assign(vz::os::system_name()); }

std::int32_t vzthreadnum() { return 0; }
