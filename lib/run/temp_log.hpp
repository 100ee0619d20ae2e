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
// Whether the LOG file of the command line may take this name: there is no file of the name, or an
// empty one, or a LOG file of the suite (its heading says so), and it is neither the Command file
// nor the Stored-input file of the command line. Any other file would be lost to the LOG.
bool log_may_replace(std::string_view name);

// The heading of a log file, written to the file on unit only.
void vzloghead(std::int32_t unit, std::string_view prognv, vz::errmes_t& errmes);
// The banner: the program description and the release of the library.
void echprv(std::string_view prognv, vz::errmes_t& errmes);
