// Pieces that several parsers of the extra statements share: the start of an ALL quantifier, a
// set name turned into a set number, and the location clause (FROM or TO, FILE and a logical
// file, HEADER and LONGNAME, or TERMINAL) parsed one token per call. Also the quantifier index
// stack of a statement and the index table of the extra statements.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"
#include "statements/statement_state.hpp"

namespace vz::statements {

// The quantifier indices of one statement (at most 7), entries 1..tpinsk: the index name, its
// number in the index table and the set it ranges over.
struct index_stack {
  static constexpr std::int32_t mminsk = 7;
  std::int32_t tpinsk = 0;
  std::array<vz::ftext<12>, mminsk + 1> inisk;
  std::array<std::int32_t, mminsk + 1> innisk{};
  std::array<std::int32_t, mminsk + 1> stnisk{};
};

// Index names of the extra statements: the same name always has the same number.
struct index_table {
  vz::farray<vz::ftext<12>> innam;
  std::int32_t numin = 0;
  std::int32_t mmnin = 0;
};

// The token records of one statement (the compiled form the parsers append while no error has been
// found; in a model program they are only counted against their capacity, named "MMREC").
struct token_records {
  explicit token_records(std::int32_t capacity);
  std::vector<vz::ftext<4>> rec;
  std::int32_t mmrec = 0;
  std::int32_t tprec = 0;
  // One token of kind kind with the integer value and the text.
  void put(std::string_view kind, std::int32_t value, std::string_view text, vz::errmes_t& errmes);
  // The token of an index (number index, no offset).
  void put_index(std::int32_t index, vz::errmes_t& errmes);
};

// The number of arguments of coefficient ("c") or variable ("v") number no, and the set over which
// its argument k ranges.
std::int32_t declared_count(char which, std::int32_t no);
std::int32_t declared_set(char which, std::int32_t no, std::int32_t k);

// Whether set a is set b or a subset of it through the subset relations (those of the
// post-simulation part ignored while kxsdec::currentpostsim is "n"); the search's work list of 200
// entries is named dname in its overflow report.
bool subset_of(std::int32_t a, std::int32_t b, std::string_view dname, vz::errmes_t& errmes);

}  // namespace vz::statements

// Whether the next nmchrq (1..3) tokens are the first ones of "(", ALL, ","; the tokens are
// consumed (callers save and restore the position around the call). syer after a token error.
void kxsiq(std::int32_t nmchrq, bool& syer, bool& answer, const vz::statements::xstatement& st, vz::errmes_t& errmes);

// The number of the set named token (0 and " Unknown set." when there is none; a post-simulation
// set outside a post-simulation statement is reported). With a stack, the result also goes to
// stnisk(tpinsk) (-1 for an unknown set).
void kxsmst(std::string_view token, std::int32_t sttok, vz::statements::index_stack* stack, std::int32_t& setno,
            const vz::statements::xstatement& st, vz::errmes_t& errmes);

// One token of a location clause of kind loctp ("r" read, "w" write, "S" write of all sets) in
// substate subst (1 at the start). fileno: the logical file (-1 the terminal, 0 unknown); header
// and lname the quoted header and long name. done: the clause is complete; syer: a syntax error
// was reported; tkproc false: the token was not consumed and belongs to the caller.
void kxsloc(char loctp, std::int32_t& subst, const vz::statements::xtoken& tk, bool hdreq, std::int32_t& fileno,
            vz::ftext<4>& header, vz::text_field lname, bool& done, bool& syer, bool& tkproc,
            const vz::statements::xstatement& st, vz::errmes_t& errmes);
