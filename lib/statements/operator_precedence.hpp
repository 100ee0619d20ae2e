// Operators of the expression rewrite: their precedence, the copy of an operator's token records
// onto the operator-word stack, and the one-record operator codes and named lengths of the
// expression processor.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"

// The precedence number of an operator code (6 characters, blank padded); a smaller number binds
// more tightly. An unknown code stops the run (-1000 when the stop returns).
std::int32_t kxprec(std::string_view op, vz::errmes_t& errmes);

// Copies the token records stpos .. nxtpos-1 of the operator just pushed on the operator stack
// (from the direct-access file on rdunit, or from element stpos ... of rdarr when rdunit is 0)
// onto the operator-word stack, and records their number for that operator.
void kxpsop(std::int32_t rdunit, std::int32_t rddim, const vz::text_array& rdarr, std::int32_t stpos,
            std::int32_t nxtpos, vz::errmes_t& errmes);

// One-record codes that stand, inside a rewritten expression, for an operator or a constant. No
// token record can equal any of them (no token begins with "#"), and they differ from one another.
namespace lengths {
inline const vz::ftext<4> andop{"#AND"};
inline const vz::ftext<4> bceop{"#BCE"};
inline const vz::ftext<4> bcoop{"#BCO"};
inline const vz::ftext<4> eceop{"#ECE"};
inline const vz::ftext<4> ecoop{"#ECO"};
inline const vz::ftext<4> esuop{"#ESU"};
inline const vz::ftext<4> lbop{"#(  "};
inline const vz::ftext<4> rbop{"#)  "};
inline const vz::ftext<4> divop{"#/  "};
inline const vz::ftext<4> starop{"#*  "};
inline const vz::ftext<4> rnop{"#RN "};
inline const vz::ftext<4> rconepointzero{"#1.0"};
inline const vz::ftext<4> rconenopointzero{"#1  "};
// Their significant lengths, in records.
inline constexpr std::int32_t landop = 1, lbceop = 1, lbcoop = 1, leceop = 1, lecoop = 1, lesuop = 1, llbop = 1,
                              lrbop = 1, ldivop = 1, lstarop = 1, lrnop = 1, lrconepointzero = 1,
                              lrconenopointzero = 1;

// Lengths of the expression processor: operator code and token record; names of sets,
// coefficients, elements (12), variables (15) and equations (20); long element names (40) ...
inline constexpr std::int32_t llop = 6, llrec = 4, llrecm = 3, llint = 6, llnt = 9, llstsz = 9, llsynt = 2,
                              mxllrc = 20, mmhdim = 7, mmind = 7, llcstp = 1, llstelst = 1, llin = 12, llst = 12,
                              llcs = 12, llvc = 15, lleq = 20, llabel = 80, llrc = 24, llfan = 40, llfln = 20,
                              llvclevc = 16, llvcstat = 1, llstel = 12, lenlongsetelt = 40, lenfunctionname = 12,
                              llfltyp = 3, lligtp = 2, llistm = 6, llsubtotaldesc = 77, llverbaldesc = 79,
                              llzdrc = 20, llcsvcst = 15, llvctp = 1;
}  // namespace lengths
