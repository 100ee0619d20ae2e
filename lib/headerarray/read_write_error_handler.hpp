// Checks applied after every record read or written on a Header Array file, with the file and
// header names that their reports show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/m_str.hpp"
#include "core/termination.hpp"

namespace read_write_error_handler {

// The file and the header concerned, each in double quotes (set by set_error_info).
inline m_str::str filename{"\"\""};
inline m_str::str headname{"\"\""};

// The last record failure reported (routine, message, code), for callers whose error stop came
// back under an error context and for reports.
struct failure {
  std::string routine;
  std::string message;
  std::int32_t code = 0;
};
inline failure last_failure;

// Records the name of the file open on the unit and the header name for the reports.
void set_error_info(std::int32_t unitnr, std::string_view header);

// The code of the stops for a record that is not what a Header Array file holds there (unequal
// length fields, a prefix that is not blank, a record that the end of the file cuts, a record
// whose contents contradict themselves): the file is damaged, a user's error, and the stop keeps
// its own message ("E-Record length mismatch ", "E-Nonblank at start of record ", "E-End of file
// during read", "Found previous attempted version DL" ...). A read that the system fails keeps the
// I/O run time's code, whose report tells the unit and its status.
inline constexpr std::int32_t damaged_file_code = termination::user_err_id;

// Checks one record read: the status of the read, the two length fields around the record and
// its blank prefix (empty when there is none). On failure it prints the two report lines and
// stops: a read error with code 23700, an end of file, unequal length fields and a prefix that is
// not blank with damaged_file_code.
void check_read(std::string_view caller, std::int32_t line, std::int32_t ios, std::int32_t rec_len,
                std::int32_t rec_len1, std::string_view blanks,
                std::optional<std::int32_t> unit = std::nullopt);

// Checks one record write: a positive status prints the report and stops with code 23600.
void check_write(std::string_view caller, std::int32_t line, std::int32_t ios,
                 std::optional<std::int32_t> unit = std::nullopt);

// A record whose contents contradict themselves or the caller's array: prints the two report
// lines of a failed read and stops with the message and damaged_file_code.
void report_bad_record(std::string_view caller, std::int32_t line, std::string_view message,
                       std::optional<std::int32_t> unit = std::nullopt);

// A file whose records are sound but which holds something no Header Array file holds: as
// report_bad_record, and the cause, a sentence that names the file, is printed (after "%%") and
// becomes the cause of the run's failure.
void report_damaged_file(std::string_view caller, std::int32_t line, std::string_view message, std::string_view cause,
                         std::optional<std::int32_t> unit = std::nullopt);

// Messages for records whose framing is sound but whose contents are not.
inline constexpr std::string_view msg_length_mismatch = "E-Record length mismatch ";
inline constexpr std::string_view msg_record_count = "E-Wrong record count in data block";
inline constexpr std::string_view msg_value_count = "E-Wrong value count in data block";
inline constexpr std::string_view msg_bad_position = "E-Bad position in sparse data block";
inline constexpr std::string_view msg_long_string = "E-String too long in data block";
inline constexpr std::string_view msg_bad_dimension = "E-Negative dimension on file";
inline constexpr std::string_view msg_beyond_file = "E-Array on file larger than the file";
// Bytes after the end of a header that are not the next header (a file followed by zero bytes).
inline constexpr std::string_view msg_not_a_header = "E-Bytes after the end of a header that are not a header";

void reset();

}  // namespace read_write_error_handler
