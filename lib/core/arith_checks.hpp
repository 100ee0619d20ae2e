// Arithmetic-problem checks: whether a floating-point problem (overflow, division by zero,
// invalid operation) or an integer overflow has happened, counted, reported in fixed wording,
// and either fatal or turned into a warning.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// The manual reference that a problem report ends with (reference key, and the text shown
// without the table). The manual reference table lies above this layer and registers it at
// static initialisation.
namespace vz::arith_hooks {
using manual_reference_fn = void (*)(std::string_view manrefid, std::string_view oldmess,
                                     vz::errmes_t& errmes);
inline manual_reference_fn manual_reference = nullptr;
// The arithmetic-error report of the statement being carried out (code ier; the Auxiliary Table
// unit, or for code -120 the coefficient whose update was being completed). The formula support
// lies above this layer and registers it at static initialisation; without it the check stops
// with its own message only.
using arithmetic_error_report_fn = void (*)(std::int32_t ier, std::int32_t axtun, vz::errmes_t& errmes);
inline arithmetic_error_report_fn arithmetic_error_report = nullptr;
}  // namespace vz::arith_hooks

// Reads the floating-point flags; when one is set, describes the problems (and clears the
// flags if reset).
void vzaprb(bool reset, bool& isprob, vz::text_field prbdsc, vz::errmes_t& errmes);
// The check and report.
void vzapw3(bool callkvier, std::int32_t axtun, bool whilecompletingupdate,
            std::int32_t updatecsno, std::string_view prbln1, std::string_view prbln2,
            bool stopiffindandfatal, bool& foundonehereandfatal, vz::errmes_t& errmes);
// The check before a formula is calculated.
void vzaprw(std::string_view prbln1, std::string_view prbln2, vz::errmes_t& errmes);
// The check after a formula, backsolve or update statement.
void vzaprw2(bool callkvier, std::int32_t axtun, bool whilecompletingupdate,
             std::int32_t updatecsno, std::string_view prbln1, std::string_view prbln2,
             vz::errmes_t& errmes);
// The check of library routines, which decide themselves whether to stop.
void vzapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, vz::errmes_t& errmes);
// The check for one component cmpno of variable vcno while solutions are combined; the
// component is named from the variable and set tables. aprres, sep and addquo are not used.
void vzapsc(bool stopiffindandfatal, std::int32_t vcno, std::int32_t cmpno,
            std::string_view mesln1, std::string_view mesln2, std::int32_t mmnvc,
            std::int32_t numvc, const vz::text_array& vcnam, std::span<const std::int32_t> vcnind,
            std::int32_t dvcstn, std::span<const std::int32_t> vcstn, std::int32_t mmnst,
            const vz::text_array& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const vz::text_array& stel,
            std::span<const float> aprres, std::string_view sep, bool addquo,
            bool& foundonehereandfatal, vz::errmes_t& errmes);
// Runs of components worked out without a look at the floating-point problem flags (overflow,
// division by zero, invalid operation) after each of them. A run is kept when it raised no flag;
// otherwise its results are dropped and it is done again component by component with the checks,
// which then report at the component that raises the flag, just as if no run had been tried. The
// usual run raises nothing and costs two looks at the flags instead of several per component.
namespace vz::unchecked_run {
// The components of a run.
inline constexpr std::int32_t length = 512;
// True when a run may start: no problem flag is up and no integer problem is pending, so that the
// checks of its components would find only what the run raises itself.
bool may_start();
// True when the run raised no problem flag. Otherwise the flags are cleared, as they were when the
// run started, for the run to be done again with its checks.
bool kept();
}  // namespace vz::unchecked_run

// Copies the whole single-precision array arr1 (d1 x ... x d7) into arr2 of the same shape.
void vzeqr7(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
            std::int32_t d6, std::int32_t d7, const float* arr1, float* arr2,
            vz::errmes_t& errmes);
