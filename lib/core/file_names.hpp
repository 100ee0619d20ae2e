// File names, paths and environment: full path names, short names and suffixes, file
// existence, environment variables, the suite directory, and the current directory and
// program path recorded at start-up.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Joins a directory and a relative name into a full path name.
void vzflpn(std::string_view directoryname, std::string_view relativename,
            vz::text_field fullname, vz::errmes_t& errmes);
// The same as vzflpn.
void vzflfn(std::string_view directoryname, std::string_view shortfilename,
            vz::text_field fullfilename, vz::errmes_t& errmes);
// The part of a file name after its last directory separator.
void vzshfn(std::string_view thisfilename, vz::text_field shortfilename, vz::errmes_t& errmes);
// The suffix of a file name from its last point; blanks (length 1) when there is none.
void vzflsf(std::string_view thisfilename, vz::text_field thisfilesuffix,
            std::int32_t& lenthisfilesuffix, vz::errmes_t& errmes);
// Whether a file is connected to the unit; when none is and erroriffail, a stop of kind
// typeerroriffail ('fatal' for a user error, anything else for an internal error).
void vzflatun(std::int32_t thisunit, bool erroriffail, std::string_view typeerroriffail,
              bool& isfileattached, vz::errmes_t& errmes);
// Writes the description and the name of the unit's file to the report file, if there is one.
void vzfnrp(std::string_view fldesc, std::int32_t flunit, vz::errmes_t& errmes);
// Whether a file (not a directory) of this name exists.
void vzflexst(std::string_view filename, bool& fileexists, vz::errmes_t& errmes);
// Value of an environment variable and its length; blank and -1 when unset or blank.
void vzgetenv(std::string_view envtoget, vz::text_field env, std::int32_t& lenv,
              vz::errmes_t& errmes);
// The suite directory (environment variable VZDIR), looked up once per run.
void getvzdir(vz::text_field env, std::int32_t& lenv, vz::errmes_t& errmes);
// Records and reports the current directory and the running program's full path.
void vzpncd(vz::errmes_t& errmes);

namespace vz {
// True when the operating system is one whose path and file rules are known ("windows" or
// "unix"); otherwise stops from caller with "E-Unexpected operating system: " and the name.
bool known_system(std::string_view caller, errmes_t& errmes);
}  // namespace vz
