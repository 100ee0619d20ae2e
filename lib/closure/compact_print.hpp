// Compact printing of component numbers: runs of three or more consecutive numbers as a range
// "m - n", other numbers one by one, items separated by ", ", on lines of limited width (a line
// followed by another ends with ","); and the listing of a whole component list.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Prints entries nignor + 1 .. nignor + total of comp (declared length ndim) on unit (0: the
// terminal) on lines of at most min(maxwid, 200) characters, each after one blank.
void prcmp(std::int32_t unit, std::int32_t ndim, std::span<const std::int32_t> comp, std::int32_t total,
           std::int32_t nignor, std::int32_t maxwid, vz::errmes_t& errmes);
// Fills one line from entry nignor + 1: actwid characters used, ndone entries placed.
void prcmpc(std::int32_t ndim, std::span<const std::int32_t> comp, std::int32_t total, std::int32_t nignor,
            std::int32_t maxwid, std::string& line, std::int32_t& actwid, std::int32_t& ndone, vz::errmes_t& errmes);
// Places the run comp(stseq .. endseq) on the line: newdn entries placed, isroom whether all.
void prseqc(std::span<const std::int32_t> comp, std::int32_t stseq, std::int32_t endseq, std::int32_t width,
            std::int32_t& chleft, std::string& line, std::int32_t& newdn, bool& isroom, vz::errmes_t& errmes);
// Places the range "num1 - num2".
void prdshc(std::int32_t num1, std::int32_t num2, std::int32_t width, std::int32_t& chleft, std::string& line,
            bool& isroom, vz::errmes_t& errmes);
// Places one number, after ", " when which is 1 and the line is not empty.
void prnumc(std::int32_t number, std::int32_t which, std::int32_t width, std::int32_t& chleft, std::string& line,
            bool& isroom, vz::errmes_t& errmes);
// Lists the component list (numcom, totlis, list) of the variables var (components len1) on
// unit, under the description descri, numbers on lines of llinew characters.
void whichc(std::int32_t unit, std::int32_t nvar, const vz::text_array& var, std::span<const std::int32_t> len1,
            std::span<const std::int32_t> numcom, std::int32_t mmlist, std::int32_t totlis,
            std::span<const std::int32_t> list, std::string_view descri, std::int32_t llinew, vz::errmes_t& errmes);
