// The single way out of a run: fatal errors, warnings and the end of the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

namespace termination {

inline constexpr std::int32_t prog_err_id = 15300;
inline constexpr std::int32_t user_err_id = 15500;
inline constexpr std::int32_t inp_non_recov_err_id = 17000;
inline constexpr std::int32_t int_write_err_id = 23200;
inline constexpr std::int32_t end_in_read_err_id = 23500;
inline constexpr std::int32_t write_err_id = 23600;
inline constexpr std::int32_t read_err_id = 23700;
inline constexpr std::int32_t alloc_err_id = 24200;
inline constexpr std::int32_t dealloc_err_id = 24300;

// Reports a fatal error. Returns only where an active error context or recovery mode (code
// 17000) hands the error back to the caller; otherwise ends the run. After such a return the
// stopping flag is as it was before the call.
void error_stop(std::string_view caller, std::string_view errmes, std::int32_t error_type,
                std::optional<std::int32_t> iostatus = std::nullopt,
                std::optional<std::int32_t> unit_nr = std::nullopt);

// The error stop of every routine: the error buffer takes message (as much as it holds), and the
// whole message is reported as routine's fatal error with the error code (error_stop). Returns
// where error_stop returns; the caller then finds the message in errmes.
void stop(std::string_view routine, std::string_view message, std::int32_t code, vz::errmes_t& errmes,
          std::optional<std::int32_t> iostatus = std::nullopt, std::optional<std::int32_t> unit_nr = std::nullopt);

// The end of every run: summaries, file clean-up, and the exit code
// (4 after an internal error, 2 for a message beginning "E2", 1 any other error, 0 otherwise).
[[noreturn]] void vzstop(vz::errmes_t& errmes);

// Whether the end of the run (the summaries, the file clean-up and the exit) has begun.
bool run_is_ending();

// Warning counter by category: action "in" adds, "st" sets.
void vzwrn(std::string_view action, std::int32_t counter, std::string_view wtype = "general");

// The two-line form of a fatal error (after a line holding one blank).
void print_original_err_format(std::string_view caller, std::string_view errmes);

void reset();

// The run's LOG, or the start-up's temporary log that stands in for it, cannot be written (a write
// to it failed: a full disk): from now on the run prints to the terminal alone; the end of the run
// removes the file, and a failed run says on the standard error stream why it failed.
void log_not_written(std::int32_t unit);

// Where the end of a silent run that stopped before the LOG named on its command line was open puts
// the temporary log it keeps, the only copy of what the run printed: the layer that knows the LOG's
// name registers it at static initialisation. Given the temporary log's path, it returns the name
// the file now has, "" when it stays where it is.
namespace log_hooks {
using place_fn = std::string (*)(const std::string& path);
inline place_fn place_temporary_log = nullptr;
}  // namespace log_hooks

// What a servant adds to a fatal error and to the end of its run: the Master Stop file with the
// error's message (while the "IsSlave" error context is active), and, last of all, the Servant
// Finished file (run_finished does nothing in a run that is not a servant). The servant files
// lie above this layer and register both at static initialisation.
namespace servant_hooks {
using master_stop_fn = void (*)(std::string_view stop_reason, std::string_view message);
using run_finished_fn = void (*)(std::string& errmes);
inline master_stop_fn master_stop = nullptr;
inline run_finished_fn run_finished = nullptr;
}  // namespace servant_hooks

}  // namespace termination
