// The call-information stack: every routine pushes its name on entry and pops it on exit.
//
// Without "--trace=" on the command line only the name stack is kept (a depth counter, one
// 32-character copy and one identity store per push; one identity comparison per pop). With
// "--trace=<level>" every push and pop whose level is at most that level is also timed in
// processor milliseconds per caller-callee pair; print_time_summary() then prints the
// "TIMING INFORMATION" table and writes "test.callgraph".
//
// The command line is read through set_command_line(): the program start-up hands over its
// arguments (without the program name) before init_callinfo() scans them; tests feed them in
// the same way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dicts.hpp"
#include "core/ftext.hpp"
#include "core/lists.hpp"
#include "core/stop_signals.hpp"

namespace vz_callinfo {

inline constexpr std::int32_t max_stack_depth = 1000;

struct callinfo {
  vz_dict_str_int::dict_str_int routine_id_dict;  // routine name -> identifier 1, 2, ...
  vz_list_str::list_str id_to_name_list;          // identifier -> routine name
  std::array<vz::ftext<32>, max_stack_depth> stack_name;  // position p at index p-1
  std::array<const char*, max_stack_depth> stack_addr;    // identity of each pushed name text
  std::int32_t stack_ptr = 0;
  vz_list_ch32::list_ch32 callstack;
  // (callee, caller) -> (calls, self ms, inclusive ms, largest self ms of one call)
  vz_dict_ivec_ivec::dict_ivec_ivec accum_info;
  vz_list_int::list_int timestack;     // processor ms at each timed push
  vz_list_int::list_int ex_timestack;  // start of the self time of each timed routine
  bool trace = false;
  std::int32_t tr_mx_depth = 0;
  float time_limit = 0.0f;
  std::int32_t info_limit = 0;
};

inline callinfo cinfo;

// The process arguments (without the program name) that init_callinfo() scans for "--trace=".
void set_command_line(std::vector<std::string> args);

void init_callinfo(float time_limit, bool trace, std::int32_t max_trace_depth);
// The highest level a routine pushes with: a trace level above it would trace nothing more.
inline constexpr std::int32_t max_trace_level = 4;
// The level of a command-line word "--trace=<level>": the characters after "=" as a whole number
// from 1 to max_trace_level; nothing when the word is not of that form (init_callinfo passes such
// a word over; the start-up refuses it). The trace lines go to the LOG file when the run has one
// and to the terminal when it has none.
std::optional<std::int32_t> trace_level(std::string_view word);
// The file of the call graph that print_time_summary writes in the folder the run starts in.
inline constexpr std::string_view callgraph_file = "test.callgraph";
// Whether the run writes it: a run traced by "--trace=<level>".
bool writes_callgraph();
void print_callstack(std::optional<std::string_view> reporting_routine = std::nullopt);
void print_time_summary();
void destroy_callinfo();
// Back to the start state (registered with the state registry).
void reset();

namespace detail {
[[noreturn]] void stack_overflow();
void push_timed(std::string_view name);
// True when the pop goes ahead (the same characters in another text object); false while an
// exception unwinds (tests), when the stack is left for the state reset; else the mismatch stop.
bool check_pop(std::string_view name);
void pop_timed(std::string_view name, std::int32_t depth);
}  // namespace detail

inline void callinfo_push(std::string_view name, std::int32_t level = 1) {
  if (vz::stop_signals::pending != 0) [[unlikely]]
    vz::stop_signals::act();
  callinfo& c = cinfo;
  if (c.stack_ptr >= max_stack_depth) [[unlikely]]
    detail::stack_overflow();
  c.stack_name[c.stack_ptr].assign(name);
  c.stack_addr[c.stack_ptr] = name.data();
  ++c.stack_ptr;
  if (level <= c.info_limit) [[unlikely]]
    detail::push_timed(name);
}

// `name` must be the text that was pushed. A different text with the same characters is
// accepted; any other name is the mismatch stop.
inline void callinfo_pop(std::string_view name, std::int32_t level = 1) {
  callinfo& c = cinfo;
  if (c.stack_ptr == 0 || c.stack_addr[c.stack_ptr - 1] != name.data()) [[unlikely]] {
    if (!detail::check_pop(name)) return;
  }
  --c.stack_ptr;
  if (level <= c.info_limit) [[unlikely]]
    detail::pop_timed(name, c.stack_ptr + 1);
}

}  // namespace vz_callinfo

namespace vz {

// Pushes on construction and pops on every way out of the scope, an unwinding exception (a
// test's ProcessExit) included.
class routine_scope {
 public:
  explicit routine_scope(std::string_view name, std::int32_t level = 1) : name_(name), level_(level) {
    vz_callinfo::callinfo_push(name_, level_);
  }
  // A mismatch found by the pop ends the process; in tests that end is an exception.
  ~routine_scope() noexcept(false) { vz_callinfo::callinfo_pop(name_, level_); }
  routine_scope(const routine_scope&) = delete;
  routine_scope& operator=(const routine_scope&) = delete;

 private:
  std::string_view name_;
  std::int32_t level_;
};

}  // namespace vz

#define VZ_ROUTINE_CAT2(a, b) a##b
#define VZ_ROUTINE_CAT(a, b) VZ_ROUTINE_CAT2(a, b)
// VZ_ROUTINE("NAME"): the routine's entry on the call-information stack for its whole body.
#define VZ_ROUTINE(...) ::vz::routine_scope VZ_ROUTINE_CAT(vz_routine_scope_, __LINE__)(__VA_ARGS__)
