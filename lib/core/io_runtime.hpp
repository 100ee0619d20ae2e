// I/O run time: numbered units connected to files.
//
// Forms of file:
//   - formatted sequential: text lines, each ended by '\n' (a final line without one is read too;
//     a '\r' before the line end is dropped on reading);
//   - unformatted sequential: records, each framed by its length in bytes as a 4-byte
//     little-endian integer before and after the record's bytes;
//   - stream: unformatted bytes addressed by 1-based byte position;
//   - direct access: fixed-length records addressed by 1-based record number.
//
// Every operation returns an I/O status ("IOSTAT"): 0 success, -1 end of file, -2 end of record,
// a positive code (the constants below) for an error. After a failure, last_message() holds the
// run time's text for it. Nothing here stops the run or prints; callers decide.
//
// Files written whole or not at all. A file that is created, replaced or written to is never
// written in place: its bytes go to a temporary file beside it (made with O_EXCL, mode 0666 less
// the umask), and the temporary is renamed over the name when the file is published. Until then
// the earlier file of that name is untouched; a link at the name is replaced, never written
// through. Within the process the name stands for the temporary: opening, inquiring and removing
// by name see the process's own version ("the run's view"). A file is published
//   - when it is closed (the default, and for files in a hand-over folder, which another process
//     reads while this one runs);
//   - after begin_run(), at the end of the run when it ends without error (finish_outputs); a run
//     that fails removes its temporaries and leaves every earlier file as it was;
//   - at any end, for the run's records that a failure needs (the report file): set_publish;
//   - at once, for the LOG, which is then written at its name (set_log).
// A name that exists and is not a regular file (folder, device, named pipe, socket) is refused as
// an output. Every file that is created or replaced is first put to the gate (core/file_gate.hpp):
// a new, replaced or missing file opened for writing, a file claimed in place, the first write to
// a file the process did not make, reserve_output, copy_file and write_file; a name it refuses
// gives ios_refused (when the gate does not stop the run itself). Removing a file that the process did not make only removes it from the run's view
// (allow_removal makes a removal real). A write, flush or close that fails is remembered: a run
// whose output could not be written never ends without error (write_failure).
//
// The folders of the process's files. A folder is held (by a descriptor) from the first file the
// process makes in it, and the run's current folder from begin_run(): a name in a held folder
// means the same file for the rest of the run, however the folder is reached (a relative name, an
// absolute path, a link), and the process's own files there (temporaries, claimed work files) are
// made, put in place and removed in that folder wherever it goes. A held folder that is no
// longer at its path (moved away, or replaced by another folder or a link) takes no new file and
// publishes none: the operation fails with ios_folder_moved, a shortage (see below), and the
// end of the run removes the temporaries it holds.
//
// Hot path: reads are served from one large buffer per unit; a request at least as large as the
// buffer goes straight from the file into the caller's memory. Look-up of a unit is a table index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vz::io {

// ---- I/O status codes -------------------------------------------------------------------------
inline constexpr std::int32_t ios_ok = 0;
inline constexpr std::int32_t ios_end_of_file = -1;    // "end-of-file condition occurred"
inline constexpr std::int32_t ios_end_of_record = -2;  // end of record in a non-advancing read
inline constexpr std::int32_t ios_os_error = 5000;     // the operating system refused (see message)
inline constexpr std::int32_t ios_wrong_form = 5001;   // formatted read from unformatted or reverse
inline constexpr std::int32_t ios_bad_specifier = 5002;   // bad open specifiers, record number...
inline constexpr std::int32_t ios_not_connected = 5003;   // no file connected to the unit
inline constexpr std::int32_t ios_already_open = 5004;    // file connected to another unit
inline constexpr std::int32_t ios_bad_unit = 5005;        // negative unit number
inline constexpr std::int32_t ios_file_not_found = 5006;  // status old on a missing file
inline constexpr std::int32_t ios_bad_action = 5007;      // read on write-only, write on read-only
inline constexpr std::int32_t ios_past_endfile = 5008;    // read after the end of file was reached
inline constexpr std::int32_t ios_file_exists = 5009;     // status new on an existing file
inline constexpr std::int32_t ios_bad_operation = 5010;   // operation not defined for the access
inline constexpr std::int32_t ios_record_too_long = 5015; // write longer than the record length
inline constexpr std::int32_t ios_short_record = 5016;    // read more data than the record holds
inline constexpr std::int32_t ios_corrupt_record = 5017;  // unformatted record framing is broken
inline constexpr std::int32_t ios_disk_full = 5018;       // no space left (or quota exceeded)
inline constexpr std::int32_t ios_not_regular = 5019;     // an output name that is no regular file
inline constexpr std::int32_t ios_replaces_log = 5020;    // an output would replace the LOG file
inline constexpr std::int32_t ios_refused = 5021;         // the gate (file_gate) refuses the new file
inline constexpr std::int32_t ios_file_too_large = 5022;  // the limit on a file's size (ulimit -f)
inline constexpr std::int32_t ios_no_descriptor = 5023;   // too many open files (ulimit -n)
inline constexpr std::int32_t ios_folder_moved = 5024;    // the folder of the run's file moved away

// The run time's text for a status ("" for 0). The texts of 5001, 5008, 5016, -1 and -2 are the
// ones the system prints when no other message is available.
std::string_view status_text(std::int32_t iostat);
// The message of the last failed operation (an OS text where the OS refused); "" after success
// of open. Other operations leave it unchanged when they succeed.
const std::string& last_message();

// ---- Connection -------------------------------------------------------------------------------
enum class status_t { old_file, new_file, replace, scratch, unknown };
enum class access_t { sequential, stream, direct };
enum class form_t { formatted, unformatted };
// readwrite_or_read: read and write when allowed, otherwise read only (the default of OPEN).
enum class action_t { readwrite_or_read, read, write, readwrite };
enum class position_t { asis, rewind, append };
enum class close_t { keep, remove };  // "keep" / "delete"

struct open_spec {
  std::string_view file;  // the file name (trailing blanks are ignored); ignored for scratch
  status_t status = status_t::unknown;
  access_t access = access_t::sequential;
  form_t form = form_t::formatted;
  action_t action = action_t::readwrite_or_read;
  position_t position = position_t::asis;
  // direct access: the record length in bytes (required, > 0); formatted sequential: the
  // longest line that may be written (0 or less: no limit); otherwise ignored.
  std::int64_t recl = 0;
  // A new file (status new_file) made at its own name at once, exclusively, and written in place:
  // the name is the process's claim on it (a work file whose name no other run may take while
  // this one holds it). It is never published; closing it with close_t::remove removes it.
  bool claim = false;
};

// Connects the unit to the file. A unit already connected is closed (keep) first. A file already
// connected to another unit gives ios_already_open.
std::int32_t open(std::int32_t unit, const open_spec& how);
// Disconnects the unit, keeping or deleting the file (a scratch file is always deleted).
// Closing a unit that is not connected is no error. When buffered output cannot be written,
// the unit stays connected (so that the close can be tried again) and the error is returned.
std::int32_t close(std::int32_t unit, close_t fate = close_t::keep);
// Disconnects the unit and takes back the file it made or replaced, as though it never had: its
// temporary is removed and the name stands again for what is on disk (an earlier file, untouched,
// or none); a new file of its own that it had put in place is removed. For a file whose writer is
// withdrawn before it is of use (a deselected option's file).
std::int32_t withdraw(std::int32_t unit);
bool is_open(std::int32_t unit);
// Writes buffered output of the unit (or of every unit) to the file.
std::int32_t flush(std::int32_t unit);
std::int32_t flush_all();
// Closes every unit (keep; scratch files are deleted).
void close_all();
// The module reset: every unit closed, every file still waiting for the end of the run removed,
// the run's settings forgotten.
void reset();

// ---- Inquiry ----------------------------------------------------------------------------------
struct inquiry {
  bool exists = false;   // by name: the file exists; by unit: the unit number is valid
  bool opened = false;   // a file is connected (to the unit / to some unit)
  std::int32_t unit = -1;  // by name: the unit the file is connected to, -1 when none
  std::string name;      // the connected file's name as given on open ("" when none or scratch)
  // Where the bytes of the connected file (or, by name, of the run's view of the file) are on
  // disk now: a temporary until the file is published ("" when none or scratch).
  std::string path;
  std::int64_t size = -1;  // file size in bytes, -1 when unknown
  std::string access = "UNDEFINED";  // "SEQUENTIAL", "STREAM", "DIRECT"
  std::string form = "UNDEFINED";    // "FORMATTED", "UNFORMATTED"
  std::string action = "UNDEFINED";  // "READ", "WRITE", "READWRITE"
  std::int64_t recl = 0;             // record length of a direct-access or limited unit
  std::int64_t pos = 0;              // 1-based position of the next byte (stream), 0 otherwise
  std::int64_t nextrec = 0;          // direct access: the next record number
  // The status the file was opened with: "OLD", "NEW", "REPLACE", "SCRATCH", "UNKNOWN".
  std::string open_status = "UNDEFINED";
};
std::int32_t inquire_unit(std::int32_t unit, inquiry& result);
std::int32_t inquire_file(std::string_view file, inquiry& result);
// The unit the named file is connected to, or -1.
std::int32_t unit_of_file(std::string_view file);

// ---- Files the process writes ------------------------------------------------------------------
enum class publish_t { at_close, at_success, at_any_end };
// From now on new outputs wait for the end of the run (at_success). Idempotent.
void begin_run();
bool run_begun();
// When the file open on the unit is published (it must be a file this process writes).
void set_publish(std::int32_t unit, publish_t when);
// The same for the named file, open or closed, while it waits to be published (nothing otherwise).
void set_publish_file(std::string_view file, publish_t when);
// The unit holds the run's LOG: put in place at once and written at its name from then on, so
// that it can be followed while the run goes and is kept at any end (one whose folder refuses its
// temporary is put in place at the end, whatever the end); no other output may take its name
// (ios_replaces_log). In a run (begin_run), a LOG that would replace a file standing at its name
// waits under its temporary name, the earlier file untouched, until release_log() or the end of
// the run, whatever the end: until the run has made sure that the file is none it reads.
void set_log(std::int32_t unit);
// Whether the LOG waits to replace an earlier file (set_log).
bool log_waits();
// A LOG that waits is put in place now.
void release_log();
// The LOG that waits is put in place at `other` instead, a name in its own folder where no file
// stands (ios_file_exists otherwise); the earlier file at its own name stays as it is.
std::int32_t move_log(std::string_view other);
// Whether the unit holds the file set_log made the LOG (until that unit is closed).
bool is_log(std::int32_t unit);
// Files made in this folder (or below it) are published when closed: it is where this process and
// another exchange files while both run.
void hand_over_folder(std::string_view folder);
// The close of the unit with close_t::remove removes the file even when this process did not
// make it (a file the user named for removal).
void allow_removal(std::int32_t unit);
// Whether the name may be written as an output: ios_not_regular (a folder, device, named pipe or
// socket stands there, or the name ends in a folder), ios_replaces_log, or an error for a name too
// long; ios_ok otherwise.
std::int32_t check_output_name(std::string_view file);
// Where the run's view of the named file is on disk (its temporary while unpublished, else the
// name itself), for a reader outside the run time or another process.
std::string disk_path(std::string_view file);
// Removes the named file from the run's view: the process's own version is deleted; a file the
// process did not make stays on disk. A file connected to a unit is closed first.
std::int32_t remove_file(std::string_view file);
// Whether the run's view holds a file of this name.
bool exists(std::string_view file);
// An empty output of the run's, not connected to a unit, for another process to fill: the path
// to hand to it. The output is published like any other of the run.
std::int32_t reserve_output(std::string_view file, std::string& path);
// Copies a file (the run's view of from) to a new output to; the output is closed (and published
// as the rules say) when the copy is complete.
std::int32_t copy_file(std::string_view from, std::string_view to);
// Writes bytes as the whole of a new output file, closed (and published as the rules say) at once.
std::int32_t write_file(std::string_view file, std::string_view bytes);
// The end of the run: publishes every file waiting for it when success, else removes them
// (files published at any end are published all the same). Open units are flushed; their files
// stay connected. A file that was written with an error is never published: success then turns
// into failure. Returns what happened, for the run's LOG.
struct finish_report {
  bool success = true;                   // false when asked so or when a write or publish failed
  std::vector<std::string> published;    // final names
  std::vector<std::string> kept_earlier; // results not published whose earlier file is unchanged
  std::vector<std::string> not_made;     // results not published with no earlier file
  std::vector<std::string> failures;     // messages: writes that failed, publishing that failed
};
finish_report finish_outputs(bool success);
// The message of the first write, flush or close that failed ("" when none did).
const std::string& write_failure();
// A shortage: a failure that comes of the machine or of the limits the run was started with, not
// of the run: the disk full (or the quota), the limit on the size of a file reached (ulimit -f;
// the process must ignore SIGXFSZ for a write to fail so), no descriptor left for a file to open
// (ulimit -n, or the system's limit), a folder that holds files the run made moved away or
// replaced while it goes. The status of each (ios_disk_full, ios_file_too_large,
// ios_no_descriptor, ios_folder_moved) is one that a caller never retries.
enum class shortage_t { none, disk_full, file_size, descriptors, folder_moved };
bool is_shortage(std::int32_t iostat);
// The first shortage the run met, and what it was: the file and, for a full disk, the disk, for a
// limit the limit, for a folder the folder ("" and none before any).
shortage_t shortage();
const std::string& shortage_cause();
// Test seam: every write to a file fails with the error err once `bytes` more bytes have been
// written (bytes < 0: never), as on a disk that fills up. A run reads the same from the
// environment variable VZ_TEST_FAIL_WRITES_AFTER (a number of bytes) when it begins.
void fail_writes_after(std::int64_t bytes, int err);

// ---- Positioning (sequential and stream) -------------------------------------------------------
std::int32_t rewind(std::int32_t unit);
// Steps back one record (sequential only). At the start of the file nothing happens. After the
// end of file was reached, it steps back over the end of file only.
std::int32_t backspace(std::int32_t unit);
// Ends the file at the current position (sequential and stream).
std::int32_t endfile(std::int32_t unit);

// ---- Formatted sequential ---------------------------------------------------------------------
std::int32_t write_line(std::int32_t unit, std::string_view line);
// Reads the next line without its line end. At the end of the file: ios_end_of_file (line empty).
std::int32_t read_line(std::int32_t unit, std::string& line);

// ---- Unformatted sequential -------------------------------------------------------------------
// Writes one record holding n bytes.
std::int32_t write_record(std::int32_t unit, const void* data, std::size_t n);
// Reads the next record into data: n bytes at most are wanted. A record longer than n is read in
// part and the rest skipped; a record shorter than n gives ios_short_record after copying what
// it holds. got (optional) receives the number of bytes copied, record_length the full length.
std::int32_t read_record(std::int32_t unit, void* data, std::size_t n, std::size_t* got = nullptr,
                         std::int64_t* record_length = nullptr);
// Writes or reads count records of n bytes each, their data one after another. A record of
// another length met by read_records is read as read_record reads it and ends the reading
// (ios_short_record for a shorter one, ios_record_too_long for a longer one); done (optional)
// receives the number of whole records read.
std::int32_t write_records(std::int32_t unit, const void* data, std::size_t n, std::size_t count);
std::int32_t read_records(std::int32_t unit, void* data, std::size_t n, std::size_t count,
                          std::size_t* done = nullptr);
// Skips the next record.
std::int32_t skip_record(std::int32_t unit);
// The length of the next record without moving (ios_end_of_file at the end).
std::int32_t peek_record_length(std::int32_t unit, std::int64_t& length);

// A record built or read item by item (one WRITE or READ with several items):
//   begin_write_record, write_item..., end_write_record
//   begin_read_record(length), read_item..., end_read_record
std::int32_t begin_write_record(std::int32_t unit);
std::int32_t write_item(std::int32_t unit, const void* data, std::size_t n);
std::int32_t end_write_record(std::int32_t unit);
std::int32_t begin_read_record(std::int32_t unit, std::int64_t* length = nullptr);
// Reads n bytes of the current record; more than it still holds gives ios_short_record.
std::int32_t read_item(std::int32_t unit, void* data, std::size_t n);
// Skips what is left of the record and checks its closing length.
std::int32_t end_read_record(std::int32_t unit);

// ---- Stream -----------------------------------------------------------------------------------
// Reads n bytes from the current position. Fewer at the end of the file: ios_end_of_file, with
// got (optional) the number read.
std::int32_t read_bytes(std::int32_t unit, void* data, std::size_t n, std::size_t* got = nullptr);
std::int32_t write_bytes(std::int32_t unit, const void* data, std::size_t n);
// 1-based byte positions: the next byte read or written.
std::int32_t set_pos(std::int32_t unit, std::int64_t pos);
std::int32_t get_pos(std::int32_t unit, std::int64_t& pos);
inline std::int32_t read_bytes_at(std::int32_t unit, std::int64_t pos, void* data, std::size_t n,
                                  std::size_t* got = nullptr) {
  const std::int32_t s = set_pos(unit, pos);
  return s != 0 ? s : read_bytes(unit, data, n, got);
}
// One place of a scatter read.
struct byte_piece {
  void* data;
  std::size_t n;
};
// Reads the next bytes into the places in turn, as read_bytes would read them into the places
// laid end to end. Bytes the unit does not already hold in its buffer go straight from the file
// into the places, in one transfer for all of them. Fewer at the end of the file:
// ios_end_of_file, with got (optional) the number read.
std::int32_t read_bytes_scatter(std::int32_t unit, const byte_piece* pieces, std::size_t count,
                                std::size_t* got = nullptr);
inline std::int32_t write_bytes_at(std::int32_t unit, std::int64_t pos, const void* data,
                                   std::size_t n) {
  const std::int32_t s = set_pos(unit, pos);
  return s != 0 ? s : write_bytes(unit, data, n);
}

// ---- Direct access ----------------------------------------------------------------------------
// Record rec (1-based) from n bytes (n <= recl); the rest of the record is filled with zero
// bytes (unformatted) or blanks (formatted).
std::int32_t write_direct(std::int32_t unit, std::int64_t rec, const void* data, std::size_t n);
// The first n bytes (n <= recl) of record rec; a record beyond the end gives ios_end_of_file.
std::int32_t read_direct(std::int32_t unit, std::int64_t rec, void* data, std::size_t n);

}  // namespace vz::io
