// Closing newly written data files with their check for duplicate headers, the same check for a
// file opened to be read, and copying a header unchanged from one open Header Array file to
// another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

// Closes a new Header Array file ("keep" or "delete") after the duplicate-header check.
void clnwhf(std::int32_t unit, std::string_view status, vz::errmes_t& errmes);
// Closes a new data file of either write style after the duplicate-header check.
void clnw4bh4(std::int32_t unit, std::string_view status, bool ishafile, vz::errmes_t& errmes);
// Reports names that are equal apart from case among head(1..nhead) (names of `len` characters).
void duphd(std::int32_t mmhead, std::int32_t nhead, const char* head, std::int32_t len, bool& disthd,
           vz::errmes_t& errmes);
// The check of a Header Array file opened to be read, whose headers (in the order of the file) are
// names: two headers of one name (apart from case) are reported as on a new file, naming the file
// and the header, and the run's duplicate-header policy decides whether the run goes on (a file
// read is never removed). Under the policies that go on, the last header of the name is read.
void check_read_duplicates(std::int32_t unit, const std::vector<std::string>& names, vz::errmes_t& errmes);
// Copies header `header` from unit inun to the end of unit outun.
void vztrhd(std::string_view header, std::int32_t inun, std::int32_t outun, vz::errmes_t& errmes);

// Names of the headers of the file on the unit: indexed (ishafile) or read record by record; with
// counto only counted. head holds mmhead names of `len` characters.
void lsthd2(std::int32_t unit, bool counto, bool ishafile, std::int32_t mmhead, std::string_view dname, char* head,
            std::int32_t len, std::int32_t& nhead, vz::errmes_t& errmes);
