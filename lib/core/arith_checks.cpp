#include "core/arith_checks.hpp"

#include <algorithm>
#include <cfenv>
#include <cstring>
#include <string>

#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/m_ieee.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"

namespace {

constexpr int problem_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
constexpr std::int32_t warnings_shown = 20;

void append_problem(std::string& desc, std::string_view what) {
  if (!vz::trim_right(desc).empty()) desc = std::string(vz::trim_right(desc)) + ", ";
  desc += what;
}

}  // namespace

void vzaprb(bool reset, bool& isprob, vz::text_field prbdsc, vz::errmes_t&) {
  m_ieee::testflag();
  const auto& f = m_ieee::flags;
  if (!f[0] && !f[1] && !f[2]) {
    isprob = false;
    return;
  }
  isprob = true;
  if (reset) m_ieee::reset_ieee();
  std::string desc;
  if (f[0]) append_problem(desc, "arithmetic overflow");
  if (f[1]) append_problem(desc, "division by zero");
  if (f[2]) append_problem(desc, "invalid operation");
  prbdsc.assign(desc);
}

void vzapw3(bool callkvier, std::int32_t axtun, bool whilecompletingupdate,
            std::int32_t updatecsno, std::string_view prbln1, std::string_view prbln2,
            bool stopiffindandfatal, bool& foundonehereandfatal, vz::errmes_t& errmes) {
  namespace v = vzbas1_variables;
  foundonehereandfatal = false;
  // The usual path: nothing happened.
  if (std::fetestexcept(problem_flags) == 0 && v::intarithproblem == 0) return;

  VZ_ROUTINE("VZAPW3");
  vz::ftext<78> desc;
  bool isprob = false;
  vzaprb(true, isprob, desc, errmes);
  if (v::intarithproblem != 0) {
    if (isprob) {
      desc = std::string(desc.trimmed()) + ", integer overflow";
    } else {
      desc = "integer overflow";
      isprob = true;
    }
  }
  if (!isprob) return;
  ++v::numberarithmeticproblemsfound;
  const bool fatal = v::arithmeticproblemfatal;

  if (fatal || v::numberarithmeticproblemsfound <= warnings_shown) {
    if (fatal && callkvier) {
      vz_output::vz_to_out_1('t', 0,
                             "\\\\n    Arithmetic error report\\\\n    -----------------------");
    }
    vz_output::vz_to_out('t', 0,
                         fatal ? "\\\\n %% Have encountered the following arithmetic problem(s)"
                               : "\\\\n %%WARNING. Have encountered the following arithmetic "
                                 "problem(s)",
                         "\\\\n   ", desc.trimmed());
    if (!callkvier) {
      vz_output::vz_to_out('t', 0, " This problem occurred \\\\b ", vz::trim_right(prbln1));
      if (!vz::trim_right(prbln2).empty()) {
        vz_output::vz_to_out('t', 0, " ", vz::trim_right(prbln2));
      }
      if (vz::arith_hooks::manual_reference != nullptr) {
        vz::arith_hooks::manual_reference(
            "vzd9.7.4", "[See section 7.4 of VZD-9 about arithmetic problems.]", errmes);
      }
    }
  }

  if (fatal) {
    foundonehereandfatal = true;
    if (!stopiffindandfatal) return;
    if (callkvier && vz::arith_hooks::arithmetic_error_report != nullptr) {
      if (whilecompletingupdate) {
        vz::arith_hooks::arithmetic_error_report(-120, updatecsno, errmes);
      } else {
        vz::arith_hooks::arithmetic_error_report(-100, axtun, errmes);
      }
    }
    errmes = "E-Arithmetic problem - " + desc.str();
    termination::error_stop("VZAPW3", errmes.view(), termination::user_err_id);
    return;
  }
  termination::vzwrn("in", 1, "arithmetic problem");
  errmes = "W-Arithmetic problem - " + desc.str();
}

void vzaprw(std::string_view prbln1, std::string_view prbln2, vz::errmes_t& errmes) {
  bool found = false;
  vzapw3(false, 0, false, 0, prbln1, prbln2, vzbas1_variables::arithmeticproblemfatal, found,
         errmes);
}

void vzaprw2(bool callkvier, std::int32_t axtun, bool whilecompletingupdate,
             std::int32_t updatecsno, std::string_view prbln1, std::string_view prbln2,
             vz::errmes_t& errmes) {
  bool found = false;
  vzapw3(callkvier, axtun, whilecompletingupdate, updatecsno, prbln1, prbln2,
         vzbas1_variables::arithmeticproblemfatal, found, errmes);
}

void vzapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZAPW2");
  vzapw3(false, 0, false, 0, prbln1, prbln2, stopiffindandfatal, foundonehereandfatal, errmes);
}

void vzapsc(bool stopiffindandfatal, std::int32_t vcno, std::int32_t cmpno,
            std::string_view mesln1, std::string_view mesln2, std::int32_t mmnvc,
            std::int32_t numvc, const vz::text_array& vcnam, std::span<const std::int32_t> vcnind,
            std::int32_t dvcstn, std::span<const std::int32_t> vcstn, std::int32_t mmnst,
            const vz::text_array& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const vz::text_array& stel,
            std::span<const float>, std::string_view, bool, bool& foundonehereandfatal,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZAPSC");
  foundonehereandfatal = false;
  vz::ftext<128> desc;
  bool isprob = false;
  vzaprb(false, isprob, desc, errmes);
  if (!isprob) return;
  vz::ftext<128> component;
  std::int32_t len = 0;
  vzcta2(vcno, cmpno, mmnvc, numvc, vcnam, vcnind, dvcstn, vcstn, mmnst, stelst, ssz, elad, mmel,
         stel, ",", true, component, len, errmes);
  const vz::ftext<128> line2(std::string(mesln2) + " " +
                             std::string(component.view().substr(0, static_cast<std::size_t>(
                                                                        std::max(len, 0)))) +
                             ".");
  vzapw2(mesln1, line2.view(), stopiffindandfatal, foundonehereandfatal, errmes);
}

void vzeqr7(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
            std::int32_t d6, std::int32_t d7, const float* arr1, float* arr2, vz::errmes_t&) {
  VZ_ROUTINE("VZEQR7");
  std::int64_t n = 1;
  for (std::int32_t d : {d1, d2, d3, d4, d5, d6, d7}) n *= d > 0 ? d : 0;
  // Block by block, a block that already holds the values is left as it is: a copy of zeros into
  // fresh storage (a variable the run only carries) leaves its zero pages untouched.
  constexpr std::int64_t block = 1024;
  for (std::int64_t i = 0; i < n; i += block) {
    const std::int64_t m = std::min(block, n - i);
    if (std::memcmp(arr2 + i, arr1 + i, static_cast<std::size_t>(m) * sizeof(float)) == 0) continue;
    for (std::int64_t j = i; j < i + m; ++j) arr2[j] = arr1[j];
  }
}

namespace vz::unchecked_run {

namespace {
constexpr int problem_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}

bool may_start() { return std::fetestexcept(problem_flags) == 0 && vzbas1_variables::intarithproblem == 0; }

bool kept() {
  if (std::fetestexcept(problem_flags) == 0) return true;
  std::feclearexcept(problem_flags);
  return false;
}

}  // namespace vz::unchecked_run
