// Creation information: where a file came from (program, library release, time and date),
// written into every new file in the layout of its kind and read back (and echoed) from existing
// files; the release text; time-date stamp records; recognising a Header Array file opened as
// a byte stream. The duplicate-header policy of new Header Array files (dup_headers) comes with it.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/dup_headers.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/state.hpp"
#include "core/text_field.hpp"

// ftype: "header", "formatted", "unformatted" or "print" (any case, whole word).
void wrcref(std::int32_t unit, std::string_view prognv, std::string_view ftype,
            vz::errmes_t& errmes);
void rcrepw(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun,
            vz::errmes_t& errmes);
// "<ORVANTE Release 12.0.002   December 2018>"; also records the release number 120002.
void relinf(vz::text_field releas, vz::errmes_t& errmes);
void wrtmdt(std::int32_t outun, std::string_view filtyp, std::string_view tmdate,
            std::string_view header, std::string_view lname, vz::errmes_t& errmes);
void rdtmdt(std::int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found,
            vz::text_field tmdate, vz::text_field lname, vz::errmes_t& errmes);
void setishaifmaybe(std::int32_t thisunit, std::string_view thisfilename, vz::errmes_t& errmes);
