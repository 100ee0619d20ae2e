#include "lu/pivot_records.hpp"

#include "core/io_runtime.hpp"
#include "core/termination.hpp"

namespace pivot_records {

bool read(std::int32_t unit, std::string_view routine, vz::ftext<4>& name, std::initializer_list<std::int32_t*> ints,
          vz::errmes_t& errmes) {
  std::int32_t ios = vz::io::begin_read_record(unit);
  if (ios == 0) ios = vz::io::read_item(unit, name.data(), 4);
  for (std::int32_t* v : ints)
    if (ios == 0) ios = vz::io::read_item(unit, v, sizeof(std::int32_t));
  if (ios == 0) ios = vz::io::end_read_record(unit);
  if (ios == 0) return true;
  const bool eof = ios == vz::io::ios_end_of_file;
  errmes = eof ? "E-End of file on the pivot work file" : "E-Error reading the pivot work file";
  termination::error_stop(routine, errmes.view(), eof ? termination::end_in_read_err_id : termination::read_err_id,
                          ios, unit);
  return false;
}

bool write_name(std::int32_t unit, std::string_view routine, std::string_view name, vz::errmes_t& errmes) {
  const vz::ftext<4> text(name);
  const std::int32_t ios = vz::io::write_record(unit, text.data(), 4);
  if (ios == 0) return true;
  errmes = "E-Error writing the pivot work file";
  termination::error_stop(routine, errmes.view(), termination::write_err_id, ios, unit);
  return false;
}

}  // namespace pivot_records
