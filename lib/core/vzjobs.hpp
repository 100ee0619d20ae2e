// Operating-system layer of the run library: the program's own path, the current directory,
// file and directory existence, waiting, background jobs, the operating system's caption, the
// meaning of an input/output status and the operating-system name.
//
// A background job is started directly from its program path and argument vector (no shell sees
// the words); the launcher keeps the process and can tell when it has ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

namespace vzjobs {

void vzgetprogrampathname(vz::text_field thisprogrampathname, bool& fullnamefoundok,
                          bool& relativenamefoundok);
void vzgetcurrentdirectory(vz::text_field currentdirectoryname, bool& foundok);
void vzfileexists(std::string_view thisfile, bool& knowresult, bool& fileexists);
void vzdirexists(std::string_view thisdir, bool& knowresult, bool& direxists);
// Waits the milliseconds rounded to whole seconds, at least one second.
void vzsleep(std::int32_t waitmilliseconds);
// Starts argv[0] with the arguments argv in directory workdir (the current one when blank).
// Returns 0, or -1 when the job could not be started; processhandle identifies the job for
// vzisjobdone, threadhandle is 0. With output_file not empty, what the job prints goes to that
// file instead of the terminal.
std::int32_t vzlaunchjob(const std::vector<std::string>& argv, std::string_view workdir,
                         std::int32_t visibility, std::int32_t& threadhandle,
                         std::int32_t& processhandle, const std::string& output_file = {});
// A new empty file of the system's temporary folder, unique to the process, for what a job prints
// (empty when none can be made).
std::string new_job_output_file();
// The text of such a file; the file is removed.
std::string take_job_output(const std::string& file);
// 1 when the job has ended (exitcode its exit code), 0 while it runs; waits up to waitms for it.
std::int32_t vzisjobdone(std::int32_t threadhandle, std::int32_t processhandle,
                         std::int32_t waitms, std::int32_t& exitcode, vz::errmes_t& errmes);
// Hook called with each file name about to be opened or copied; does nothing in this build.
void ic_filename(std::string_view fname);
// The operating system's caption, 128 characters.
vz::ftext<128> vzosversionwmic();

void reset();

}  // namespace vzjobs

// Writes the meaning of an input/output status value (or the run time's last open message).
void vztios(std::int32_t iostat);
// The name of the operating system whose rules apply ("unix" or "windows"), into opsys.
void vzwopsys(vz::text_field opsys, vz::errmes_t& errmes);
// The current thread number as the run library counts it: always 0.
std::int32_t vzthreadnum();
