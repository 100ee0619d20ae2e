#include "core/consistency_checks.hpp"

#include <string>

#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";
constexpr std::string_view opt_break = "\\\\b";

m_str::str num(std::int32_t v) { return m_str::str_from_int(v); }

bool valid_code(std::string_view errval) { return !errval.empty() && errval.front() == 'E'; }

// The warning for a check code that does not begin with E: the caller's error check stops.
void bad_code_warning(std::string_view routine, std::string_view errval, vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, " %%WARNING in subroutine '", routine, "'", nl, "  ERRVAL is ",
                       opt_break, "'", vz::trim_right(errval), "'.");
  termination::vzwrn("in", 1);
  errmes.at(1) = 'E';
}

void fail(std::string_view routine, std::string_view errval, vz::errmes_t& errmes) {
  dcdev(errval, errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop(routine, errmes.view(), termination::prog_err_id);
  }
}

}  // namespace

void dcdev(std::string_view errval, vz::errmes_t& errmes) {
  const std::size_t l = errval.size();
  if (l == 0) return;
  if (l == 1) {
    errmes = errval;
  } else if (l <= 3) {
    errmes = std::string(errval.substr(0, 1)) + "- TYPE:" + std::string(errval.substr(1));
  } else {
    errmes = std::string(errval.substr(0, 1)) + "--TYPE:" + std::string(errval.substr(1, 2)) +
             "  POSITION:" + std::string(errval.substr(3));
  }
}

void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval,
            vz::errmes_t& errmes) {
  if (ch1.size() != ch2.size()) {
    vz_output::vz_to_out('t', 0, " %%WARNING in subroutine 'TSTEQC'", nl, "  Unequal lengths ",
                         num(static_cast<std::int32_t>(ch1.size())), " and ",
                         num(static_cast<std::int32_t>(ch2.size())), ".");
    termination::vzwrn("in", 1);
    if (!vz::is_error(errmes)) errmes = "W-Warning in TSTEQC";
  }
  if (!valid_code(errval)) {
    bad_code_warning("TSTEQC", errval, errmes);
    return;
  }
  if (vz::text_equal(ch1, ch2)) return;
  vz_output::vz_to_out('t', 0, nl, " %% Unequal character variables should have been equal.", nl,
                       "  Their values are ", opt_break, "'", vz::trim_right(ch1), "' and ",
                       opt_break, "'", vz::trim_right(ch2), "'.", nl);
  fail("TSTEQC", errval, errmes);
}

void tsteqi(std::int32_t n1, std::int32_t n2, std::string_view errval, vz::errmes_t& errmes) {
  if (!valid_code(errval)) {
    errmes = "E-invalid third argument in TSTEQI";
    termination::error_stop("TSTEQI", errmes.view(), termination::user_err_id);
  }
  if (n1 == n2) return;
  vz_output::vz_to_out('t', 0, nl, " %% Two unequal integers should have been equal.", nl,
                       "  Their values are ", num(n1), " and ", num(n2), ".", nl);
  fail("TSTEQI", errval, errmes);
}

void tstlei(std::int32_t n1, std::int32_t n2, std::string_view errval, vz::errmes_t& errmes) {
  if (!valid_code(errval)) {
    bad_code_warning("TSTLEI", errval, errmes);
    return;
  }
  if (n1 <= n2) return;
  vz_output::vz_to_out('t', 0, nl, " %% One integer with value ", num(n1), opt_break,
                       "  should not have been greater than ", num(n2), ".", nl);
  fail("TSTLEI", errval, errmes);
}
