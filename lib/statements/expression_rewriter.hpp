// The expression rewriter: the stored expression of one compiled statement (a formula, update,
// backsolve, submatrix or equation) rebuilt from its token records by an operator-precedence parse
// on the expression stacks. Each token pushes an operand, pushes an operator, or makes stacked
// operators be reduced (binary and unary operators, bracketed constructs, function calls); each
// reduction leaves one value whose records spell the combined expression, with brackets where the
// reading needs them. When the statement's end token has been reduced one value remains.
//
// The arithmetic-error report uses it to locate the failing operation: the operations of the
// failing kind are counted in the order in which they are reduced (inner before outer, left before
// right among equals), and at the one with the recorded ordinal the rewrite stops and tells where
// the operation's operands lie on the value-word stack.
//
// The statement is read from a copy of its records, so the growing value stack never overwrites
// records still to be read. The model compiler's own checks of arguments and sets, its fix mode
// and integer value types are not part of this system: a call asking for them is refused.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "statements/token_args.hpp"

namespace vz::statements {

// The search for a failing operation: with findaritherrorexp, the operation of kind aritherrortype
// with the ordinal given for that kind; what was found comes back in errorfound, errorexpend,
// lenerrorexp1 and lenerrorexp2.
struct failing_operation {
  bool findaritherrorexp = false;
  std::string_view aritherrortype;
  std::int32_t errordivno = 0, errorpowerno = 0, errorlog10no = 0, errorlogeno = 0, errorsqrtno = 0,
               errorlognormalno = 0, errorcumlognormalno = 0;
  bool& errorfound;
  std::int32_t& errorexpend;
  std::int32_t& lenerrorexp1;
  std::int32_t& lenerrorexp2;
};

}  // namespace vz::statements

// caller "kvdx" (a model program) or "kavro" (the model compiler); igtype "fm", "ud", "bs", "sm"
// ("eq" for the model compiler). The records rdst .. rdend of the statement are on the
// direct-access file on rdunit, or (rdunit 0) elements of the value-word stack. vkeep: the keep
// character ("k" kept, "o" omitted) of each variable. The rewritten expression starts above record
// veskip of the value-word stack (anxst; anxend its last record, quantifiers left out); inskip
// entries of the index stacks lie below this statement's; nquant: its ALL quantifiers.
// With search.findaritherrorexp, search.aritherrortype ("divz", "power", "log10", "loge", "sqrt",
// "logn", "clogn") and the ordinal of that kind locate the failing operation: errorfound;
// errorexpend, the last record of its operands; lenerrorexp1 and lenerrorexp2, the records of its
// first and second operand (for a function: 0, and those of its argument). The model tables come
// from tables. A division by a known zero sets isdvbz
// (fatal with dzfat) and ends the rewrite.
void kxrwov2(std::string_view caller, std::int32_t igno, std::string_view igtype, std::int32_t rdunit,
             bool checkargsareasexpected, std::string_view checkfixaction, std::int32_t rdst, std::int32_t rdend,
             std::int32_t nvar, std::string_view vkeep, bool dzfat, bool& isdvbz, std::int32_t veskip,
             std::int32_t& anxst, std::int32_t& anxend, std::int32_t inskip, std::int32_t& nquant,
             const vz::statements::token_tables& tables, bool useintvt, const vz::statements::failing_operation& search,
             vz::errmes_t& errmes);
