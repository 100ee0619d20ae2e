// The token records of stored statements, read one token at a time.
//
// A token list lies either on a direct-access file of 4-character records (unit not 0), or in
// memory (unit 0): record n is then element n of a character array; an element longer than 4
// characters holds the record in its first 4, a shorter one is padded with blanks. A token takes
// one or more consecutive records, and its first record begins with a kind letter:
//   integers (kinds in, i*, el, st, vv, ar, rv, ln, ex, df, mp): I J i j E S V A C F e d m n;
//     the value as a sign and digits, up to 3 characters in one record, 4 to 6 in two (the first
//     record then ends with "*"); J, j and n are followed by a token "o" holding an offset;
//   operators (kind op): O and up to 3 characters, or X and the 3-letter code of a longer one;
//   texts (kinds rc, fn, hd, lg, $p): R f H L p; the text followed by three NULs, 3 characters
//     per record, further records beginning with "*".
// The readers never read a record behind maxpos, the last record they may read.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Reads the token at record stpos: its kind (2 characters), the value of an integer token, the
// operator of an op token (long operators by their full names), the offset of an index or mapping
// token that carries one, the text of a text token and its length (1 for an integer token, whose
// text is left as it was). nxtpos is the record behind the token. Text outputs of length 0 are not
// written.
void kxnxpt2(std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t stpos, std::int32_t maxpos,
             std::int32_t& nxtpos, vz::text_field tktp, std::int32_t& tkint, vz::text_field tkop, std::int32_t& tkos,
             vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
// kxnxpt2, with the integer-valued operators ISUM, IPROD, IMAXS, IMINS and BICE under their
// real-valued names RSUM, RPROD, MAXS, MINS and BCE.
void kxnxpt(std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t stpos, std::int32_t maxpos,
            std::int32_t& nxtpos, vz::text_field tktp, std::int32_t& tkint, vz::text_field tkop, std::int32_t& tkos,
            vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
// Decodes the integer token whose first record (at stpos) is in curcon; nread records (1 or 2).
void kxnxti(std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t stpos, std::int32_t maxpos,
            vz::ftext<4>& curcon, std::int32_t& tkint, std::int32_t& nread, vz::errmes_t& errmes);
// Decodes the text token whose first record (at stpos) is in curcon into chr (blank padded) and
// lchar; curcon ends holding the record behind the token (when it could be read).
void kxnxtc(std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t stpos, std::int32_t maxpos,
            vz::ftext<4>& curcon, vz::text_field chr, std::int32_t& lchar, std::int32_t& nread, vz::errmes_t& errmes);
// Walks the tokens of records start .. end and, for every token of kind sptktp, sets
// logarr(its number) to logval (numbers outside 1 .. dlog stop the run).
void kxtoix(std::int32_t expun, std::int32_t dexp, const vz::text_array& exparr, std::int32_t start, std::int32_t end,
            std::string_view sptktp, std::string_view logval, std::int32_t dlog, vz::text_array_ref logarr,
            vz::errmes_t& errmes);

namespace vz::statements {

// Record recno of a token list (unit 0: the first 4 characters of element recno of array, blank
// padded). A record outside the array stops the run under the routine's name.
vz::ftext<4> token_record(std::int32_t unit, const vz::text_array& array, std::int64_t recno, std::string_view routine,
                          vz::errmes_t& errmes);

// The real-valued name of an integer-valued operator (ISUM gives RSUM ...); others unchanged.
std::string_view real_valued_operator(std::string_view op);

}  // namespace vz::statements
