#include "core/vz_callinfo.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/fortran_format.hpp"
#include "core/internal_stop.hpp"
#include "core/io_runtime.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"
#include "core/sorting.hpp"
#include "core/state.hpp"
#include "core/vz_output.hpp"
#include "core/termination_types.hpp"
#include "core/vzrun.hpp"

namespace vz_callinfo {
namespace {

using ivec = std::vector<std::int32_t>;

std::vector<std::string> g_command_line;

const bool registered = vz::state::register_reset(&reset);

constexpr std::int32_t callgraph_unit = 2354;

bool timing_ready() { return cinfo.routine_id_dict.created && cinfo.accum_info.created; }

// Processor time in whole milliseconds: 1000 x the single-precision seconds, rounded to the
// nearest integer with halves away from zero.
std::int32_t cpu_milliseconds() {
  const float seconds = static_cast<float>(vz::os::cpu_seconds());
  return static_cast<std::int32_t>(std::lround(1000.0f * seconds));
}

std::string_view name_at(std::int32_t pos) { return cinfo.stack_name[pos - 1].trimmed(); }

// The identifier of the nearest timed routine at or below position `from`, 0 when none.
std::int32_t find_caller(std::int32_t from) {
  for (std::int32_t pos = from; pos >= 1; --pos) {
    const m_str::str key(name_at(pos));
    if (vz_dict_str_int::dict_str_int_haskey(cinfo.routine_id_dict, key))
      return vz_dict_str_int::dict_str_int_get(cinfo.routine_id_dict, key);
  }
  return 0;
}

std::string repeated(std::string_view piece, std::int32_t n) {
  std::string r;
  for (std::int32_t i = 0; i < n; ++i) r += piece;
  return r;
}

// Seconds from milliseconds as a single-precision value, edited by the descriptor.
std::string seconds_text(std::int64_t ms, std::string_view descriptor) {
  return vz::fmt::edit_real(static_cast<double>(static_cast<float>(ms) / 1000.0f), descriptor);
}

// Where the trace lines go: into the run's LOG file whenever one is open (also one that a "log file"
// or "log only" statement of the Command file opens); in a run given its LOG on the command line
// ("-log", "-lon", "-los"), the lines before the LOG is open are kept until it is (a run that ends
// before then drops them, and so are the last lines, after the LOG is closed); in a run that has
// no LOG yet, to the terminal.
bool log_run = false;
std::vector<std::string> held_lines;
constexpr std::size_t max_held_lines = 20000;
bool writing_trace = false;

void trace_out(std::string line) {
  if (writing_trace) return;
  writing_trace = true;
  const char logch = vzrun::vzrcon.at(19);
  const std::int32_t logun = vzrun::rcni(3);
  // The run's own LOG file, not the temporary log that stands in for it at the start (whose head
  // the LOG file takes over, and which a run without a LOG file deletes).
  const bool log_open = (logch == 'l' || logch == 'b') && logun > 0 && vz::io::is_open(logun) &&
                        logun != termination_types::temporary_log_unit;
  if (log_open) {
    // The run has a LOG: the lines after it is closed at the run's end are dropped, as those of a
    // run whose LOG never opens.
    log_run = true;
    for (const std::string& held : held_lines) vz::io::write_line(logun, held);
    held_lines.clear();
    vz::io::write_line(logun, line);
  } else if (log_run) {
    if (held_lines.size() < max_held_lines) held_lines.push_back(std::move(line));
  } else {
    line += '\n';
    vz::os::write_terminal(line);
  }
  writing_trace = false;
}

std::string stripped(const std::string& s) {
  std::string r;
  for (const char ch : s)
    if (ch != ' ') r += ch;
  return r;
}

}  // namespace

std::optional<std::int32_t> trace_level(std::string_view word) {
  word = vz::trim_right(word);
  if (word.size() < 9 || word.size() > 16 || word[7] != '=') return std::nullopt;
  std::int32_t level = 0;
  for (const char ch : word.substr(8)) {
    if (ch < '0' || ch > '9') return std::nullopt;
    level = level * 10 + (ch - '0');
  }
  if (level < 1 || level > max_trace_level) return std::nullopt;
  return level;
}

void set_command_line(std::vector<std::string> args) { g_command_line = std::move(args); }

void reset() {
  cinfo = callinfo{};
  g_command_line.clear();
  log_run = false;
  held_lines.clear();
  writing_trace = false;
}

void init_callinfo(float time_limit, bool, std::int32_t max_trace_depth) {
  cinfo.routine_id_dict = vz_dict_str_int::create_dict(50, "routine_to_id");
  cinfo.id_to_name_list = vz_list_str::create_list_str(50, "id_to_name");
  cinfo.callstack = vz_list_ch32::create_list_ch32(50, "callstack");
  cinfo.accum_info = vz_dict_ivec_ivec::create_dict(2, 4, 50, "routine_to_id");
  cinfo.timestack = vz_list_int::create_list_int(50, "timestack");
  cinfo.ex_timestack = vz_list_int::create_list_int(50, "ex_timestack");
  cinfo.stack_ptr = 0;
  cinfo.trace = false;
  cinfo.info_limit = 0;
  cinfo.time_limit = time_limit;
  cinfo.tr_mx_depth = max_trace_depth;
  log_run = false;
  held_lines.clear();
  for (const std::string& arg : g_command_line) {
    const std::string_view word = std::string_view(arg).substr(0, 512);
    if (word.size() == 4 && word[0] == '-' && (word[1] | 0x20) == 'l' && (word[2] | 0x20) == 'o' &&
        ((word[3] | 0x20) == 's' || (word[3] | 0x20) == 'n' || (word[3] | 0x20) == 'g'))
      log_run = true;
    if (!word.starts_with("--trace")) continue;
    // A word that is not a trace level is refused by the start-up, once the LOG is open.
    const std::optional<std::int32_t> level = trace_level(word);
    if (!level) continue;
    cinfo.trace = true;
    cinfo.info_limit = *level;
  }
}

void destroy_callinfo() {
  vz_dict_str_int::dict_str_int_destroy(cinfo.routine_id_dict);
  vz_list_str::list_str_destroy(cinfo.id_to_name_list);
  vz_list_ch32::list_ch32_destroy(cinfo.callstack);
  vz_dict_ivec_ivec::dict_ivec_ivec_destroy(cinfo.accum_info);
  vz_list_int::list_int_destroy(cinfo.timestack);
  vz_list_int::list_int_destroy(cinfo.ex_timestack);
}

namespace detail {

void stack_overflow() {
  vz::internal_stop("ERROR: callinfo stack is full (1000 routines deep)");
}

void push_timed(std::string_view name) {
  if (!timing_ready()) return;
  const m_str::str key(vz::trim_right(name));
  const std::int32_t now = cpu_milliseconds();
  vz_list_int::list_int_append(cinfo.timestack, now);
  vz_list_int::list_int_append(cinfo.ex_timestack, now);
  std::int32_t callee;
  if (vz_dict_str_int::dict_str_int_haskey(cinfo.routine_id_dict, key)) {
    callee = vz_dict_str_int::dict_str_int_get(cinfo.routine_id_dict, key);
  } else {
    callee = vz_dict_str_int::dict_str_int_size(cinfo.routine_id_dict) + 1;
    vz_dict_str_int::dict_str_int_set(cinfo.routine_id_dict, key, callee);
    vz_list_str::list_str_append(cinfo.id_to_name_list, key);
  }
  const std::int32_t caller = find_caller(cinfo.stack_ptr - 1);
  const ivec pair = {callee, caller != 0 ? caller : callee};
  if (!vz_dict_ivec_ivec::dict_ivec_ivec_haskey(cinfo.accum_info, pair))
    vz_dict_ivec_ivec::dict_ivec_ivec_set(cinfo.accum_info, pair, ivec{0, 0, 0, 0});
  if (cinfo.trace && cinfo.stack_ptr <= cinfo.tr_mx_depth) {
    std::string line = " " + std::to_string(cinfo.stack_ptr) + " " + repeated(">>>", cinfo.stack_ptr);
    line += key.view();
    trace_out(std::move(line));
  }
}

bool check_pop(std::string_view name) {
  if (cinfo.stack_ptr > 0 && cinfo.stack_name[cinfo.stack_ptr - 1].view() == vz::ftext<32>(name).view())
    return true;  // the same characters in another text object
  if (std::uncaught_exceptions() > 0) return false;
  const std::string last = cinfo.stack_ptr > 0 ? cinfo.stack_name[cinfo.stack_ptr - 1].str() : std::string(32, ' ');
  vz_output::vz_to_out('t', 0, std::string(60, '*') + "\\\\n",
                       "ERROR:Something went wrong with the callinfo counting:\\\\n",
                       "Last Push From: " + last + "\\\\n Pop From : " + std::string(name) + "\\\\nABORT NOW\\\\n",
                       std::string(60, '*') + "\\\\n");
  print_callstack();
  vz::process_exit(1);
}

void pop_timed(std::string_view name, std::int32_t depth) {
  if (!timing_ready()) return;
  const std::int32_t now = cpu_milliseconds();
  const std::int32_t inclusive = now - vz_list_int::list_int_pop(cinfo.timestack);
  const std::int32_t self = now - vz_list_int::list_int_pop(cinfo.ex_timestack);
  const std::int32_t caller = find_caller(depth - 1);
  if (caller != 0) {
    // The caller's self time leaves out the time spent here.
    const std::int32_t n = vz_list_int::list_int_size(cinfo.ex_timestack);
    if (n > 0)
      vz_list_int::list_int_set(cinfo.ex_timestack, vz_list_int::list_int_get(cinfo.ex_timestack, n) + inclusive, n);
  }
  const m_str::str key(vz::trim_right(name));
  const std::int32_t callee = vz_dict_str_int::dict_str_int_get(cinfo.routine_id_dict, key);
  const ivec pair = {callee, caller != 0 ? caller : callee};
  ivec v = vz_dict_ivec_ivec::dict_ivec_ivec_get(cinfo.accum_info, pair);
  v[0] += 1;
  v[1] += self;
  v[2] += inclusive;
  v[3] = std::max(v[3], self);
  vz_dict_ivec_ivec::dict_ivec_ivec_set(cinfo.accum_info, pair, v);
  if (cinfo.trace && depth <= cinfo.tr_mx_depth) {
    std::string line = " " + std::to_string(depth) + " " + repeated("<<<", depth);
    line += key.view();
    line += " Time: " + stripped(seconds_text(inclusive, "F13.3")) + "/" + stripped(seconds_text(self, "F13.3"));
    trace_out(std::move(line));
  }
}

}  // namespace detail

void print_callstack(std::optional<std::string_view> reporting_routine) {
  vz_output::vz_to_out_1('t', 0, "CALLSTACK INFORMATION:\\\\n");
  for (std::int32_t pos = 1; pos <= cinfo.stack_ptr; ++pos)
    vz_output::vz_to_out('t', 0, "\\\\t", cinfo.stack_name[pos - 1]);
  if (reporting_routine) {
    const std::string_view top = cinfo.stack_ptr > 0 ? cinfo.stack_name[cinfo.stack_ptr - 1].view() : std::string_view{};
    if (!vz::text_equal(top, *reporting_routine))
      vz_output::vz_to_out('t', 0, "\\\\t", vz::trim_right(*reporting_routine));
  }
}

bool writes_callgraph() { return cinfo.info_limit > 0; }

void print_time_summary() {
  if (!timing_ready()) return;
  if (vz_dict_ivec_ivec::dict_ivec_ivec_size(cinfo.accum_info) == 0 ||
      vz_dict_str_int::dict_str_int_size(cinfo.routine_id_dict) == 0)
    return;

  // Totals per routine over all its callers.
  std::vector<vz_dict_ivec_ivec::ivec_ivec_key_val> entries;
  vz_dict_ivec_ivec::dict_ivec_ivec_items(cinfo.accum_info, entries);
  trace_out(vz::fmt::edit_int(static_cast<std::int64_t>(entries.size()), "I21"));
  const std::int32_t n = vz_dict_str_int::dict_str_int_size(cinfo.routine_id_dict);
  std::vector<std::int64_t> calls(n + 1, 0), self(n + 1, 0), inclusive(n + 1, 0), largest(n + 1, 0);
  for (const auto& e : entries) {
    const std::int32_t callee = e.key[0];
    trace_out(vz::fmt::edit_int(callee, "I12") + vz::fmt::edit_int(e.key[1], "I12"));
    calls[callee] += e.val[0];
    self[callee] += e.val[1];
    inclusive[callee] += e.val[2];
    largest[callee] = std::max<std::int64_t>(largest[callee], e.val[3]);
  }

  // Largest inclusive time first.
  std::vector<std::int64_t> ranked(inclusive.begin() + 1, inclusive.end());
  std::vector<std::int32_t> order(n);
  vzqsorti8(n, true, ranked, order);

  vz_output::vz_to_out_1('t', 0, "");
  vz_output::vz_to_out_1('t', 0, "");
  vz_output::vz_to_out('t', 0, std::string(30, '='), "         TIMING INFORMATION         ", std::string(30, '='));
  vz_output::vz_to_out('t', 0, std::string(96, '='), "\\\\n");
  vz_output::vz_to_out_1('t', 0,
                         "        SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max");
  vz_output::vz_to_out_1('t', 0, std::string(96, '-'));

  float total_self = 0.0f;
  for (std::int32_t id = 1; id <= n; ++id) total_self += static_cast<float>(self[id]) / 1000.0f;
  for (const std::int32_t id : order) {
    const float incl_s = static_cast<float>(inclusive[id]) / 1000.0f;
    if (total_self != 0.0f && cinfo.time_limit >= incl_s / total_self) break;
    const float self_s = static_cast<float>(self[id]) / 1000.0f;
    const float average = self_s / static_cast<float>(calls[id]);
    vz::ftext<31> name = vz_list_str::list_str_get(cinfo.id_to_name_list, id).view();
    std::string row = name.str();
    row += "|" + vz::fmt::edit_int(calls[id], "I12");
    row += "|" + seconds_text(inclusive[id], "F12.3");
    row += "|" + seconds_text(self[id], "F12.3");
    row += "|" + vz::fmt::edit_real(static_cast<double>(average), "F12.3");
    row += "|" + seconds_text(largest[id], "F12.3");
    vz_output::vz_to_out_1('t', 0, row);
  }
  vz_output::vz_to_out_1('t', 0, "\\\\n\\\\n");

  // The call graph in the text form of the callgrind profile format.
  vz::io::open_spec how;
  how.file = callgraph_file;
  how.status = vz::io::status_t::replace;
  if (vz::io::open(callgraph_unit, how) != vz::io::ios_ok) return;
  std::int64_t total_self_ms = 0;
  for (std::int32_t id = 1; id <= n; ++id) total_self_ms += self[id];
  const auto line = [](const std::string& text) { vz_output::vz_to_out_1('f', callgraph_unit, text); };
  line("events:Walltime");
  line("summary:" + std::to_string(total_self_ms));
  for (std::int32_t id = 1; id <= n; ++id) {
    line("fn=(" + std::to_string(id) + ") " + vz_list_str::list_str_get(cinfo.id_to_name_list, id).chars());
    line("1 " + std::to_string(self[id]));
  }
  for (const auto& e : entries) {
    if (e.key[0] == e.key[1]) continue;
    line("fn=(" + std::to_string(e.key[1]) + ")");
    line("cfn=(" + std::to_string(e.key[0]) + ")");
    line("calls=" + std::to_string(e.val[0]) + " 1");
    line("1 " + std::to_string(e.val[2]));
  }
  vz::io::close(callgraph_unit);
}

}  // namespace vz_callinfo
