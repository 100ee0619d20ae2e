#include "headerarray/read_write_error_handler.hpp"

#include <string>

#include "core/run_cause.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_stream.hpp"

namespace read_write_error_handler {

namespace {

const bool registered = vz::state::register_reset(&reset);

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void print_report(const char* verb, std::string_view caller, std::int32_t line) {
  vz_output::vz_to_out(
      't', 0,
      m_str::str(" %%Error-Encountered error while ") + m_str::str(verb) + m_str::str(" file \\\\b") +
          filename + m_str::str("\\\\b at header ") + headname);
  vz_output::vz_to_out('t', 0,
                       m_str::str("         This happened in routine ") +
                           m_str::str(trim(caller)) + m_str::str(" at line ") +
                           m_str::str_from_int(line));
}

void record_and_stop(std::string_view caller, std::string_view message, std::int32_t code,
                     std::optional<std::int32_t> ios, std::optional<std::int32_t> unit) {
  last_failure = failure{std::string(trim(caller)), std::string(message), code};
  termination::error_stop(trim(caller), message, code, ios, unit);
}

}  // namespace

void reset() {
  last_failure = failure{};
  filename = m_str::str("\"\"");
  headname = m_str::str("\"\"");
}

void set_error_info(std::int32_t unitnr, std::string_view header) {
  std::string fname;
  if (const vz::ha::unit_io io(unitnr); io.get() != nullptr) fname = io.get()->name();
  if (fname.size() > 300) fname.resize(300);
  filename = m_str::str("\"" + std::string(trim(fname)) + "\"");
  headname = m_str::str("\"" + std::string(trim(header)) + "\"");
}

void check_read(std::string_view caller, std::int32_t line, std::int32_t ios, std::int32_t rec_len,
                std::int32_t rec_len1, std::string_view blanks, std::optional<std::int32_t> unit) {
  if (ios > 0) {
    print_report("reading", caller, line);
    record_and_stop(caller, "E-Error in read", termination::read_err_id, ios, unit);
  }
  if (ios < 0) {
    print_report("reading", caller, line);
    record_and_stop(caller, "E-End of file during read", damaged_file_code, std::nullopt, unit);
  }
  if (rec_len1 != rec_len) {
    print_report("reading", caller, line);
    record_and_stop(caller, msg_length_mismatch, damaged_file_code, std::nullopt, unit);
  }
  if (blanks.find_first_not_of(' ') != std::string_view::npos) {
    print_report("reading", caller, line);
    record_and_stop(caller, "E-Nonblank at start of record ", damaged_file_code, std::nullopt, unit);
  }
}

void check_write(std::string_view caller, std::int32_t line, std::int32_t ios,
                 std::optional<std::int32_t> unit) {
  if (ios <= 0) return;
  print_report("writing", caller, line);
  record_and_stop(caller, "E-Error in write", termination::write_err_id, ios, unit);
}

void report_bad_record(std::string_view caller, std::int32_t line, std::string_view message,
                       std::optional<std::int32_t> unit) {
  print_report("reading", caller, line);
  record_and_stop(caller, message, damaged_file_code, std::nullopt, unit);
}

void report_damaged_file(std::string_view caller, std::int32_t line, std::string_view message, std::string_view cause,
                         std::optional<std::int32_t> unit) {
  print_report("reading", caller, line);
  vz_output::vz_to_out('t', 0, m_str::str("\\\\n %% ") + m_str::str(cause) + m_str::str(".\\\\n"));
  vz::run_cause::set(std::string(cause) + ".");
  record_and_stop(caller, message, damaged_file_code, std::nullopt, unit);
}

}  // namespace read_write_error_handler
