// The processors of the extra SET, SUBSET, TRANSFER, WRITE and DISPLAY statements, as the driver
// of the extra statements calls them: each parses its statement (reading resumes after the
// keyword), adds its results to the model tables while the statement is free of errors, and
// writes its records to the EXS file on exsun (exsuse true once it has written one).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "statements/statement_state.hpp"

void kvpest(const vz::statements::xstatement& st, std::int32_t exsun, bool& exsuse, vz::errmes_t& errmes);
void kvpess(const vz::statements::xstatement& st, std::int32_t exsun, bool& exsuse, vz::errmes_t& errmes);
void kvpetr(const vz::statements::xstatement& st, std::int32_t exsun, bool& exsuse, vz::errmes_t& errmes);
// caller "dx"; igtype "wr" (WRITE) or "ds" (DISPLAY).
void kvpe3t(std::string_view caller, std::string_view igtype, const vz::statements::xstatement& st,
            std::int32_t exsun, bool& exsuse, vz::errmes_t& errmes);

// One record of the EXS file: 4 blanks, the two-character kind and a 4-byte integer; exsuse
// becomes true. A failed write stops the run.
void put_exs_record(std::int32_t exsun, std::string_view kind, std::int32_t value, bool& exsuse,
                    vz::errmes_t& errmes);
