// The temporary log that records everything printed from the start of a run until the LOG file
// is known, its copy into the LOG file, temporary file names, and the banner of every run.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Opens the temporary log and makes it the log file (terminal and log), with its heading.
void vztlog(std::string_view prognv, vz::errmes_t& errmes);
// A free name "vzxx1" ... "vzx99" (else "vzxxx") followed by suffix, never equal to nothis.
void vztmn2(std::string_view suffix, std::string_view nothis, vz::text_field fname,
            vz::errmes_t& errmes);
void vztmpn(std::string_view suffix, vz::text_field fname, vz::errmes_t& errmes);
// Copies the temporary log into the file open on logun and deletes the temporary log.
void vzplog(std::int32_t logun, vz::errmes_t& errmes);
// End of the options stage: deletes the temporary log unless kptlog; tlogop becomes false.
void vztlg(bool& tlogop, bool kptlog, vz::errmes_t& errmes);
// Whether a LOG file may take this name: there is no file of the name, an empty file, or a LOG
// file of these programs (its first lines are those vzloghead writes), and it is neither the
// Command file nor the Stored-input file. Any other file would be lost to the LOG.
bool log_may_replace(std::string_view name);
// The same, and why not: the file there is not a LOG (or is an input of the run), or it could not
// be read to tell (the system's error in err: for want of a descriptor, the limit on open files).
enum class log_name_check { may, not_a_log, unreadable };
log_name_check check_log_name(std::string_view name, int& err);
// Stops the run for a LOG that may not take the name, as check_log_name found it: a file that is
// not a LOG is named so; one that could not be read for want of a descriptor names the limit on
// open files (ulimit -n) as what ran short, one that could not be read otherwise the system's
// reason.
void refuse_log_name(std::string_view routine, std::string_view name, log_name_check why, int err,
                     vz::errmes_t& errmes);
// Whether text begins as a LOG's heading: vz::log_heading::begins_as_log (core/log_heading.hpp).
// The LOG waits to replace a file that proves to be one the run reads (vz::io::set_log): it is put
// in place under the first free name "vzxx1.log" ... "vzx99.log" of its own folder instead, and
// the file at its name stays as it is. Returns that name, "" when the LOG does not wait or no name
// is free.
std::string move_log_aside();

// The heading of a log file, written to the file on unit only.
void vzloghead(std::int32_t unit, std::string_view prognv, vz::errmes_t& errmes);
// The banner: the program description and the release of the library.
void echprv(std::string_view prognv, vz::errmes_t& errmes);
