// The coefficient-value record files of a run, all Header Array files: the Solution Coefficients
// (SLC) file, the UDC file and the temporary UDC files of the multi-step calculations, the CVL file
// of a run that does not simulate, and the AVC file of average values.
//
// Every file starts with the file head: the version header "VRNO", the set and subset tables and
// the read and coefficient tables. Each coefficient's values stand under a header named by its
// number in four digits; in post-simulation pass 1 the SLC file takes the updated values under a
// letter and three digits ("U007"), so that they do not meet the pre-simulation values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

// The header of coefficient csno's updated values on the SLC file: a letter for the thousands
// (U .. Z, [, then A .. Q, then T) and the last three digits; none from 25000 on.
std::optional<std::string> slc_updated_header(std::int32_t csno);

// The name of the temporary UDC file of multi-step calculation kmstsl: the UDC file's name without
// ".udc" (any case) followed by ".uc" and kmstsl + 4.
std::string temporary_udc_name(std::string_view udcfil, std::int32_t kmstsl);

// stssact: "all", "notstss" (no set and subset tables), "juststss" (only those) or "none" (no table
// headers). acttp: "slc" (the SLC file, or the CVL file when no SLC file is open), "udctmp", "udc",
// "avc" or "top" (only the head of the SLC or CVL file). Writes the head and the values of the
// coefficients the pass selects, and closes each file whose content is complete.
void kvwacv(std::string_view stssact, std::string_view acttp, std::int32_t udcun, std::string_view udcfil,
            std::int32_t avcun, std::int32_t kmstsl, std::int32_t numucs, bool echo1, bool fstpas, std::int32_t numcp,
            bool wrcvl, bool slcasc, vz::errmes_t& errmes);

// The average of the pre-simulation (SLC file) and post-simulation (UDC file) values of every
// model-declared coefficient that is not post-simulation, to the AVC file on avcun; closes the
// AVC file. Integer coefficients keep their pre-simulation values.
void kvwavc(std::string_view udcfil, std::int32_t avcun, std::string_view slcfil, std::int32_t numucs,
            vz::errmes_t& errmes);
