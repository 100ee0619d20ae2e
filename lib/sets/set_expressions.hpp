// Set expressions: other sets and single elements combined with union ("u"), intersection ("i"),
// disjoint union ("+"), complement ("-") and relative complement ("\"), with brackets, all
// operators of one precedence applied from left to right. The coded expression of each set is
// held in kvbas1 (set numbers, operator codes -1 .. -7, singletons -20 - k); kvstexp evaluates one
// on kvbas1's stacks and leaves the new set's elements on the element stack; kvstexp1 rebuilds
// the text of a piece of an expression for the messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

// caller "kv" (the set builder: elements from the element-name store, sizes ssz) or "kx" (the
// parser of extra SET statements: elements from the set-element work file on eltun, sizes
// stszub). doelements: return the elements (and for "kx" write them to the work file at the
// set's positions); justdosize: the size only ("+" and "-" only). A failed disjoint union or
// complement is explained; "kv" then stops the run, "kx" gets doneok false and errortype
// "disj union" or "set comp" back after the statement parser's semantic error has been reported
// (statement rdlno, token sttok of Command-file statement cmdnum when extras).
void kvstexp(std::string_view caller, std::int32_t setno, std::int32_t eltun, bool doelements, bool justdosize,
             std::int32_t infun, bool extras, std::int32_t rdlno, std::int32_t sttok, std::int32_t cmdnum, bool& doneok,
             vz::text_field errortype, std::int32_t& setsize, std::int32_t& neweltstart, vz::errmes_t& errmes);

// The text of the codes startpos .. endpos of the expression that begins at
// wholeexpressionstartpos (set names, operator characters, quoted singletons, no blanks);
// isset when the piece is one set.
void kvstexp1(std::int32_t wholeexpressionstartpos, std::int32_t setsingletonarrayskipthisexp, std::int32_t startpos,
              std::int32_t endpos, std::int32_t mmnst, const vz::farray<vz::ftext<12>>& stnam, bool& isset,
              vz::text_field thisexpression, vz::errmes_t& errmes);

// The statement parser of extra SET statements reports a semantic error of its statement through
// this hook, which it registers at static initialisation (the parser lies above this layer).
namespace set_expression_hooks {
using semantic_error_fn = void (*)(std::int32_t selno, std::int32_t secpos, std::int32_t cmdnum, bool extras,
                                   vz::errmes_t& errmes);
inline semantic_error_fn semantic_error = nullptr;
}  // namespace set_expression_hooks
