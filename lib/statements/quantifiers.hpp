// ALL quantifiers of the extra WRITE and DISPLAY statements, (all, index, set), with the index
// registered on the statement's stack and in the index table; and a bracketed list of set names
// and quoted element names that gives the arguments of a coefficient directly.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "statements/statement_parts.hpp"
#include "statements/statement_state.hpp"

namespace vz::statements {

// A list read by kxsgsea: entries 1..numargfound of argsetnumbers (a set, or 0 for an element)
// and argelementnames.
struct found_arguments {
  static constexpr std::int32_t dimarrays = 15;
  std::int32_t numargfound = 0;
  std::array<std::int32_t, dimarrays + 1> argsetnumbers{};
  std::array<vz::ftext<64>, dimarrays + 1> argelementnames;
};

}  // namespace vz::statements

// Registers the index name just read by a quantifier: checked (a letter first, at most 12
// characters, not already active), pushed on the stack ("MMINSK" when full) and found or added in
// the index table; indno its number there.
void kxsmix(std::string_view token, std::int32_t sttok, std::int32_t& indno, vz::statements::index_table& table,
            vz::statements::index_stack& stack, const vz::statements::xstatement& st, vz::errmes_t& errmes);

// One quantifier ( ALL , index , set ): the index registered (indno), the set looked up (setno,
// also on the stack), and while no error has been found the tokens ALL, the index and the set
// appended to the records. A condition (":") is refused (iscond). syer after a syntax error.
void kxsgq(bool& eof, bool& syer, std::int32_t& indno, std::int32_t& setno, bool& iscond,
           vz::statements::index_table& table, vz::statements::index_stack& stack,
           vz::statements::token_records& recs, const vz::statements::xstatement& st, vz::errmes_t& errmes);

// A list "(" item {"," item} ")" of set names and (with allowelements) quoted element names;
// sttok: the start of the last token read.
void kxsgsea(bool allowelements, std::int32_t& sttok, vz::statements::found_arguments& found, bool& syer, bool& eof,
             const vz::statements::xstatement& st, vz::errmes_t& errmes);

// Whether an index over set setno may stand for an argument declared over set exsetn as far as
// time is concerned (both intertemporal or neither; compatible element kinds); each disagreement
// is a semantic error at sttok with its explanation. indexexptype: "i" (a plain index).
void kxsitch(std::int32_t setno, std::int32_t exsetn, char indexexptype, std::string_view thisindexname,
             std::int32_t sttok, const vz::statements::xstatement& st, vz::errmes_t& errmes);
