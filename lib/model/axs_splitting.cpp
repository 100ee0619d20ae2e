#include "model/axs_splitting.hpp"

#include <cstring>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/other_compiler.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "model/kxkvcom1.hpp"

namespace axs_splitting {
namespace {

using namespace vz_list_int;

const bool registered = vz::state::register_reset(&reset);

constexpr std::string_view routine = "split_axs_loops";

void bad_read(std::int32_t ios, std::int32_t unit) {
  termination::error_stop(routine, "Bad Read in axs file", termination::read_err_id, ios, unit);
}

// Reads exactly n bytes; false after a report (the end of the file counts as a bad read here).
bool read_exactly(std::int32_t unit, void* data, std::size_t n) {
  std::size_t got = 0;
  const std::int32_t ios = vz::io::read_bytes(unit, data, n, &got);
  if (ios == 0 && got == n) return true;
  bad_read(ios != 0 ? ios : vz::io::ios_end_of_file, unit);
  return false;
}

bool write_all(std::int32_t unit, const void* data, std::size_t n) {
  const std::int32_t ios = vz::io::write_bytes(unit, data, n);
  if (ios == 0) return true;
  termination::error_stop(routine, "E-Unable to write a loop section", termination::write_err_id, ios, unit);
  return false;
}

// A framed record: length, bytes, length.
bool write_record(std::int32_t unit, std::int32_t length, const char* bytes, std::size_t n) {
  return write_all(unit, &length, 4) && write_all(unit, bytes, n) && write_all(unit, &length, 4);
}

// A new temporary section file on a free unit, opened as a byte stream: the file is made on the
// unit (never an existing one) and written through it.
bool open_section(std::int32_t& unit, vz::errmes_t& errmes) {
  vzunit("new", unit, errmes);
  vz::ftext<512> name;
  if (!vzlahtmn_unit("taxs", unit, name, errmes)) return false;
  termination_types::add_file_handle(unit, "AXS split", "delete", name.trimmed());
  return true;
}

}  // namespace

void reset() {
  if (unit_list.list_size >= 0) list_int_destroy(unit_list);
  unit_list = list_int{};
}

void split_axs_loops(std::int32_t axsun, std::string_view axsfile) {
  vz::errmes_t errmes;
  reset();
  unit_list = create_list_int(20, "unit_list");
  list_int stack = create_list_int(20, "unit_stack");

  std::int32_t acrecl = 0;
  bool opened = false;
  opseq(axsun, axsfile, "old", "stream", 0, acrecl, opened, errmes);
  if (!opened) {
    errmes = "E-Unable to open essential file " + std::string(vz::trim_right(axsfile));
    termination::error_stop(routine, errmes.view(), termination::user_err_id);
    return;
  }
  std::int32_t current = 0;
  if (!open_section(current, errmes)) return;
  list_int_append(unit_list, current);
  list_int_append(stack, current);

  std::vector<char> buffer(static_cast<std::size_t>(copy_buffer_length));
  for (;;) {
    std::int32_t n = 0;
    std::size_t got = 0;
    const std::int32_t ios = vz::io::read_bytes(axsun, &n, 4, &got);
    if (got == 0 && ios == vz::io::ios_end_of_file) break;
    if (ios != 0 || got != 4) return bad_read(ios != 0 ? ios : vz::io::ios_end_of_file, axsun);
    // A record the copy buffer cannot hold (or a length that is no length) is refused.
    if (n < 0 || n > copy_buffer_length) return bad_read(vz::io::ios_corrupt_record, axsun);
    std::int32_t trailing = 0;
    if (!read_exactly(axsun, buffer.data(), static_cast<std::size_t>(n)) || !read_exactly(axsun, &trailing, 4)) return;
    if (trailing != n) return bad_read(vz::io::ios_corrupt_record, axsun);
    if (!write_record(current, trailing, buffer.data(), static_cast<std::size_t>(n))) return;
    if (n != 11 || std::memcmp(buffer.data() + 4, "lp", 2) != 0) continue;
    // A loop record: blanks (4), kind "lp" (2), instruction group (4), "b" begin or "e" end.
    if (buffer[10] == 'b') {
      if (!open_section(current, errmes)) return;
      if (!write_record(current, trailing, buffer.data(), 11)) return;
      list_int_append(unit_list, current);
      list_int_append(stack, current);
    } else if (buffer[10] == 'e') {
      list_int_pop(stack);
      current = list_int_top(stack);
    }
  }

  for (std::int32_t k = 1; k <= list_int_size(unit_list); ++k) {
    std::int32_t u = list_int_get(unit_list, k);
    if (k == 1) {
      clfile(u, "delete", errmes);  // the statements outside loops are not kept
      continue;
    }
    vz::io::inquiry q;
    vz::io::inquire_unit(u, q);
    const std::string name = q.name;
    clfile(u, "keep", errmes);
    opseq(u, name, "old", "unformatted", 0, acrecl, opened, errmes);
    if (!opened) {
      errmes = "E-Unable to open essential file " + name;
      termination::error_stop(routine, errmes.view(), termination::user_err_id);
      return;
    }
    vzuni2("tempcopy", u, "      ", errmes);
    termination_types::set_file_handle(u, "AXS split", "delete");
  }
  list_int_set(unit_list, axsun, 1);
  clfile(axsun, "keep", errmes);
  list_int_destroy(stack);
}

void assign_loop_axs_files(std::int32_t numloop) {
  list_int stack = create_list_int(20, "unit_stack");
  std::int32_t k = 1;
  std::int32_t current = list_int_get(unit_list, 1);
  list_int_append(stack, current);
  for (std::int32_t i = 1; i <= numloop; ++i) {
    kxkvcom1::tploopig& loop = kxkvcom1::loopigarray(i);
    if (loop.beginendtype == "b") {
      current = list_int_get(unit_list, ++k);
      list_int_append(stack, current);
    } else if (loop.beginendtype == "e") {
      list_int_pop(stack);
      current = list_int_top(stack);
    }
    loop.switch_axsun = current;
  }
  if (list_int_size(stack) != 1)
    termination::error_stop("assign_loop_axs_files", "Stack not done", termination::prog_err_id);
  list_int_destroy(stack);
}

}  // namespace axs_splitting
