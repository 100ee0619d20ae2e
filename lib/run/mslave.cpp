#include "run/mslave.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "core/file_names.hpp"
#include "files/file_suffix.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "run/open_files.hpp"
#include "core/os_files.hpp"
#include "run/run_helpers.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzjobs.hpp"

namespace mslave {
void reset() {
  maxnumberslaves = 3;
  numberslaves = 0;
  slavekmstsl.fill(0);
  dokmstslbyslave.fill(false);
  doingkmstslbyslave.fill(false);
  ismaster = isslave = false;
  masterusesvzisjobdone = true;
  createslavestandarderrorfile = true;
  mastercmffile.clear();
  for (name_t* n : {&slaveswkshortname, &slavepwkshortname, &slavesbtshortname, &slavebcvshortname,
                    &slaveiwkshortname, &slaveensshortname, &slavepnsshortname, &thisslaveworkdir,
                    &thisslavelogfile, &thisslavesetinfofile, &thisslaveslcinfofile,
                    &thisslavetopsolfile, &thisslavejobinfofile, &thisslaveoutputfile,
                    &thisslaveswkfile, &thisslavepwkfile, &thisslavesbtfile, &thisslavebcvfile,
                    &thisslaveiwkfile, &thisslaveensfile, &thisslavepnsfile, &thisslaverunningfile,
                    &thisslavefinishedfile, &thisslavecmffile, &thisslavestopfile,
                    &thisslavemasterstopfile, &thisslavexsfile, &thisslavextfile})
    n->clear();
  for (slots_t* s : {&slaveworkdir, &slavesetinfofile, &slaveslcinfofile, &slavetopsolfile,
                     &slaveoutputfile, &slavejobinfofile, &slavelogfile, &slavecmffile, &slavexsfile,
                     &slavextfile, &slavestopfile, &masterstopfile, &slavefinishedfile,
                     &slaverunningfile, &slavestandarderrorfile, &slaveswkfile, &slavepwkfile,
                     &slavesbtfile, &slavebcvfile, &slaveiwkfile, &slaveensfile, &slavepnsfile,
                     &slavelureusefile})
    for (auto& n : *s) n.clear();
  thisslavekmstsl = thisslaveksint = thisslaveksinta = 0;
  mslave_methods::slaveprocesshandle.fill(0);
  mslave_methods::slavethreadhandle.fill(0);
  mslave_methods::madeworkdir.fill(false);
  mslave_methods::reset_base_names();
}
namespace {
const bool registered = vz::state::register_reset(&reset);

bool begins_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The last step of a servant's run end: the Servant Finished file.
void writeslavefinishedfile(std::string& errmes) {
  using termination::error_stop;
  using termination::user_err_id;
  using termination::write_err_id;
  std::int32_t unit = 0;
  vz::errmes_t e;
  vzuni2("new", unit, "SLFIN ", e);
  bool openok = false;
  opflpn(unit, mslave::thisslavefinishedfile.view(), "new", "formatted", openok);
  if (!openok) {
    // Nothing can be written to a file that did not open.
    if (!begins_with(errmes, "E"))
      error_stop("WriteSlaveFinishFile", "E-Could not open Servant Finished file", user_err_id);
    vzunit("end", unit, e);
    return;
  }
  const std::int32_t ios = vz::io::write_line(unit, "Finished");
  if (ios != 0) error_stop("WriteSlaveFinishFile", errmes, write_err_id, ios, unit);
  clseq(unit, "keep", e);
  vzunit("end", unit, e);
}

// A servant's fatal error or updated values out of range: the Master Stop file tells the master
// why the servant stopped.
void master_stop_file(std::string_view stop_reason, std::string_view message) { kvcmsf(stop_reason, message); }

void servant_run_finished(std::string& errmes) {
  if (mslave::isslave) writeslavefinishedfile(errmes);
}
const bool run_finished_registered =
    (termination::servant_hooks::run_finished = &servant_run_finished, true);
const bool master_stop_registered = (termination::servant_hooks::master_stop = &master_stop_file, true);
}  // namespace
}  // namespace mslave

namespace mslave_methods {
namespace {

using namespace mslave;

// (full-name array, short name) of every file the program writes in a servant directory, in
// the order the names are set.
struct slot_file {
  slots_t* full;
  const name_t* short_text;  // the work files
  std::string_view short_fixed;
};

std::vector<slot_file> slot_files() {
  return {{&slavesetinfofile, nullptr, setinfo_short},   {&slaveslcinfofile, nullptr, slcinfo_short},
          {&slavetopsolfile, nullptr, topsol_short},     {&slaveoutputfile, nullptr, output_short},
          {&slavejobinfofile, nullptr, jobinfo_short},   {&slavelogfile, nullptr, log_short},
          {&slavecmffile, nullptr, cmf_short},           {&slavexsfile, nullptr, xs_short},
          {&slavextfile, nullptr, xt_short},             {&slaveswkfile, &slaveswkshortname, {}},
          {&slavepwkfile, &slavepwkshortname, {}},       {&slavesbtfile, &slavesbtshortname, {}},
          {&slavebcvfile, &slavebcvshortname, {}},       {&slaveiwkfile, &slaveiwkshortname, {}},
          {&slavepnsfile, &slavepnsshortname, {}},       {&slaveensfile, &slaveensshortname, {}},
          {&slavestopfile, nullptr, slavestop_short},    {&masterstopfile, nullptr, masterstop_short},
          {&slavefinishedfile, nullptr, finished_short}, {&slaverunningfile, nullptr, running_short},
          {&slavestandarderrorfile, nullptr, stderror_short}, {&slavelureusefile, nullptr, lureuse_short}};
}

bool slot_ok(std::int32_t k) { return k >= 1 && k <= 3; }

// Slot k's folder and the full names of the files in it.
void slot_names(std::size_t k, const std::string& dir, vz::errmes_t& errmes) {
  slaveworkdir[k] = dir;
  for (const slot_file& f : slot_files()) {
    const std::string_view sh = f.short_text ? f.short_text->trimmed() : f.short_fixed;
    vzflfn(slaveworkdir[k].trimmed(), sh, (*f.full)[k], errmes);
  }
}

// The folder name each slot takes first (the Solution file's stem followed by "-ms" and the
// digit), before any "-2", "-3", ...
std::array<std::string, 4>& base_names() {
  static std::array<std::string, 4> b;
  return b;
}

// The run's files in the folder of slot k (one this process made), but those named in keep.
std::vector<std::string> run_files(std::size_t k, std::initializer_list<std::string_view> keep) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  if (!madeworkdir[k]) return files;
  std::error_code ec;
  for (fs::directory_iterator it(std::string(slaveworkdir[k].trimmed()), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_servant_file_name(name) || std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    std::error_code kec;
    if (it->symlink_status(kec).type() != fs::file_type::directory) files.push_back(it->path().string());
  }
  return files;
}

// Removes the run's files in a folder this process made, but those named in keep; then the folder
// when nothing is left in it. A folder that keeps files is the user's from then on: nothing later
// in the run removes them. Errors are not handed back.
void remove_run_files(std::size_t k, std::initializer_list<std::string_view> keep) {
  if (!madeworkdir[k]) return;
  for (const std::string& f : run_files(k, keep)) vz::os::remove_file(f);
  // Only an empty folder is removed.
  if (vz::os::remove_directory(slaveworkdir[k].trimmed()) || keep.size() > 0) madeworkdir[k] = false;
}

void bad_slot(std::string_view routine, vz::errmes_t& errmes) {
  errmes = "E-Unexpected KMSTSL";
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

}  // namespace

void slaveshortnames(vz::errmes_t& errmes) {
  VZ_ROUTINE("SLAVESHORTNAMES");
  auto with = [&](name_t& n, std::string_view code) {
    vz::ftext<4> suf;
    std::int32_t l = 0;
    vzsuf(code, suf, l, errmes);
    n = std::string(output_short) + std::string(suf.trimmed());
  };
  with(slaveswkshortname, "swk");
  with(slavepwkshortname, "pwk");
  with(slavesbtshortname, "sbt");
  with(slavebcvshortname, "bcv");
  with(slaveiwkshortname, "iwk");
  const std::string stem(output_short);
  slaveensshortname = stem + ".en0";
  slavepnsshortname = stem + ".pn0";
}

void masterslavefilenames(std::string_view, std::string_view solutionfilename, vz::errmes_t& errmes) {
  VZ_ROUTINE("MASTERSLAVEFILENAMES");
  vz::ftext<7> opsys;
  vzwopsys(opsys, errmes);
  if (opsys == "unix" || kvdebg::debg(204) != 0) masterusesvzisjobdone = false;
  slaveshortnames(errmes);
  vz::ftext<512> shortname;
  vzshfn(solutionfilename, shortname, errmes);
  const auto l = static_cast<std::int32_t>(std::max<std::size_t>(shortname.len_trim(), 1));
  vz::ftext<4> suf;
  std::int32_t s = 0;
  vzsuf("sln", suf, s, errmes);
  const std::string stem(shortname.view().substr(0, static_cast<std::size_t>(std::max(l - s, 0))));
  for (std::size_t k = 1; k <= 3; ++k) {
    name_t dir = stem + "-ms" + std::to_string(k);
    vzrcst(dir, " ", "@", errmes);
    base_names()[k] = std::string(dir.trimmed());
    slot_names(k, base_names()[k], errmes);
  }
}

void slavefilenames(std::int32_t thiskmstsl, vz::errmes_t& errmes) {
  VZ_ROUTINE("SLAVEFILENAMES");
  if (!slot_ok(thiskmstsl)) return bad_slot("SLAVEFILENAMES", errmes);
  const auto k = static_cast<std::size_t>(thiskmstsl);
  thisslaveworkdir = slaveworkdir[k];
  thisslavelogfile = slavelogfile[k];
  thisslavesetinfofile = slavesetinfofile[k];
  thisslaveslcinfofile = slaveslcinfofile[k];
  thisslavetopsolfile = slavetopsolfile[k];
  thisslavejobinfofile = slavejobinfofile[k];
  thisslaveoutputfile = slaveoutputfile[k];
  thisslaveswkfile = slaveswkfile[k];
  thisslavepwkfile = slavepwkfile[k];
  thisslavesbtfile = slavesbtfile[k];
  thisslavebcvfile = slavebcvfile[k];
  thisslaveiwkfile = slaveiwkfile[k];
  thisslaveensfile = slaveensfile[k];
  thisslavepnsfile = slavepnsfile[k];
  thisslavemasterstopfile = masterstopfile[k];
  thisslavestopfile = slavestopfile[k];
}

void writeslaverunningfile(vz::errmes_t& errmes) {
  VZ_ROUTINE("WriteSlaveRunningFile");
  std::int32_t unit = 0;
  vzuni2("new", unit, "SLFIN", errmes);
  bool openok = false;
  opflpn(unit, thisslaverunningfile.trimmed(), "new", "formatted", openok, errmes);
  if (!openok) {
    errmes = "E-Could not open Servant Running file";
    termination::error_stop("WriteSlaveRunningFile", errmes.view(), termination::user_err_id);
    return;
  }
  const std::int32_t ios = vz::io::write_line(unit, "Running");
  if (ios != 0) {
    termination::error_stop("WriteSlaveRunningFile", errmes.view(), termination::write_err_id, ios, unit);
    return;
  }
  clseq(unit, "keep", errmes);
  vzunit("end", unit, errmes);
}

void isslavejobrunning(std::int32_t thiskmstsl, bool& jobisrunning, vz::errmes_t& errmes) {
  VZ_ROUTINE("ISSLAVEJOBRUNNING");
  jobisrunning = false;
  if (!slot_ok(thiskmstsl)) return bad_slot("ISSLAVEJOBRUNNING", errmes);
  vzflexst(slaverunningfile[static_cast<std::size_t>(thiskmstsl)].trimmed(), jobisrunning, errmes);
}

void vzisslavejobfinished(std::int32_t thiskmstsl, bool& jobisfinished, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZISSLAVEJOBFINISHED");
  jobisfinished = false;
  if (!slot_ok(thiskmstsl)) return bad_slot("VZISSLAVEJOBFINISHED", errmes);
  const auto k = static_cast<std::size_t>(thiskmstsl);
  if (kvdebg::debg(143) != 0) {
    std::int32_t exitcode = 0;
    jobisfinished =
        vzjobs::vzisjobdone(slavethreadhandle[k], slaveprocesshandle[k], 300, exitcode, errmes) == 1;
    return;
  }
  vzflexst(slavefinishedfile[k].trimmed(), jobisfinished, errmes);
}

void makeslaveworkdir(std::int32_t thiskmstsl, vz::errmes_t& errmes) {
  VZ_ROUTINE("MAKESLAVEWORKDIR");
  if (!slot_ok(thiskmstsl)) return bad_slot("MAKESLAVEWORKDIR", errmes);
  const auto k = static_cast<std::size_t>(thiskmstsl);
  if (madeworkdir[k] && vz::os::directory_exists(slaveworkdir[k].trimmed())) return;
  madeworkdir[k] = false;
  const std::string base = base_names()[k].empty() ? std::string(slaveworkdir[k].trimmed()) : base_names()[k];
  constexpr int most_names = 99;
  for (int n = 1; n <= most_names; ++n) {
    const std::string dir = n == 1 ? base : base + "-" + std::to_string(n);
    std::string why;
    const vz::os::new_directory made = vz::os::make_new_directory(dir, &why);
    if (made == vz::os::new_directory::exists) continue;
    if (made == vz::os::new_directory::failed) {
      std::string parent = std::filesystem::path(dir).parent_path().string();
      if (parent.empty()) parent = vz::os::current_directory().value_or(".");
      vz_output::vz_to_out('t', 0, "\\\\n", " %% Unable to make directory \"", dir, "\" for servant ", std::to_string(thiskmstsl),
                           " in folder \"", parent, "\" (", why, ").");
      errmes = "E-Unable to make directory";
      termination::error_stop("MAKESLAVEWORKDIR", errmes.view(), termination::user_err_id);
      return;
    }
    madeworkdir[k] = true;
    slot_names(k, dir, errmes);
    // The master and its servant exchange files there while both run.
    vz::io::hand_over_folder(dir);
    return;
  }
  vz_output::vz_to_out('t', 0, "\\\\n %% The folder of the servant doing multi-step calculation ",
                       std::to_string(thiskmstsl), " cannot be made:\\\\n   \"", base, "\" and \"", base, "-2\" to \"",
                       base, "-", std::to_string(most_names),
                       "\" all exist.\\\\n   A run uses only servants' folders that it makes itself; remove those "
                       "that are not needed.");
  errmes = "E-No free name for a servant's folder";
  termination::error_stop("MAKESLAVEWORKDIR", errmes.view(), termination::user_err_id);
}

void reset_base_names() {
  for (std::string& b : base_names()) b.clear();
}

bool is_servant_file_name(std::string_view filename) {
  if (!filename.empty() && filename.front() == '.') filename.remove_prefix(1);  // a temporary
  return filename.starts_with("servant-") || filename.starts_with("master-");
}

void masteremptyslaveworkdir(std::int32_t thiskmstsl) {
  if (!slot_ok(thiskmstsl)) return;
  for (const std::string& f : run_files(static_cast<std::size_t>(thiskmstsl), {})) vz::os::remove_file(f);
}

void masterdeleteslaveworkfiles(std::int32_t thiskmstsl, vz::errmes_t&) {
  VZ_ROUTINE("MASTERDELETESLAVEWORKFILES");
  if (!slot_ok(thiskmstsl)) return;
  remove_run_files(static_cast<std::size_t>(thiskmstsl), {});
}

void masterkeepfailedservantfiles(std::int32_t thiskmstsl) {
  if (!slot_ok(thiskmstsl)) return;
  const auto k = static_cast<std::size_t>(thiskmstsl);
  // An empty file of what the servant printed tells nothing.
  const std::string printed(slavestandarderrorfile[k].trimmed());
  std::error_code ec;
  if (madeworkdir[k] && std::filesystem::is_regular_file(printed, ec) && std::filesystem::file_size(printed, ec) == 0 && !ec)
    vz::os::remove_file(printed);
  remove_run_files(k, {log_short, stderror_short});
}

std::string failedservantreport(std::int32_t thiskmstsl) {
  if (!slot_ok(thiskmstsl)) return {};
  const auto k = static_cast<std::size_t>(thiskmstsl);
  for (const slots_t* f : {&slavelogfile, &slavestandarderrorfile}) {
    const std::string name((*f)[k].trimmed());
    std::error_code ec;
    if (!name.empty() && std::filesystem::is_regular_file(name, ec) && std::filesystem::file_size(name, ec) > 0 && !ec)
      return name;
  }
  return {};
}

bool write_stop_file(const std::string& file, std::string_view line) {
  // Whole or not at all: the other process never reads half a line.
  return vz::io::write_file(file, std::string(line) + "\n") == vz::io::ios_ok;
}

void getservantucxfilename(std::int32_t kmstsl, std::int32_t ksint, vz::text_field filename,
                           vz::errmes_t& errmes) {
  VZ_ROUTINE("GetServantUCXFileName");
  if (kmstsl < 1 || kmstsl > 4) return bad_slot("GetServantUCXFileName", errmes);
  const std::string_view cmf(cmf_short);
  const std::string root(cmf.substr(0, cmf.find('.')));
  const std::string d1 = std::to_string(kmstsl);
  const std::string d2 = std::to_string(ksint);
  const std::string suffix = ".uc" + std::to_string(4 + kmstsl);
  // The full subinterval number: subintervals 1 and 10 to 19 must not share one file.
  const std::string name = kmstsl <= 3 ? root + "-" + d2 + "-" + d1 + suffix : root + "-" + d2 + suffix;
  // A request for multi-step calculation 4 has no servant directory: its file is in the
  // current directory.
  const std::string dir = kmstsl <= 3 ? std::string(slaveworkdir[static_cast<std::size_t>(kmstsl)].trimmed()) : "";
  if (dir.empty()) {
    filename.assign(name);
  } else {
    vzflpn(dir, name, filename, errmes);
  }
}

}  // namespace mslave_methods

void kvcmsf(std::string_view stopreason, std::string_view errmes) {
  VZ_ROUTINE("KVCMSF");
  std::string line;
  if (stopreason == "fatal") {
    line = std::string(vz::trim_right(errmes));
  } else if (stopreason == "outrange") {
    line = "outrange";
  } else {
    termination::error_stop("KVCMSF", "E-Unexpected StopReason: " + std::string(stopreason), termination::prog_err_id);
    return;
  }
  // Nothing is written (and no error raised) when the file cannot be made.
  mslave_methods::write_stop_file(std::string(mslave::thisslavemasterstopfile.trimmed()), line);
}
