#include "model/token_records.hpp"

#include "core/io_runtime.hpp"
#include "core/termination.hpp"

void kxgtrc(std::int32_t unit, std::int64_t recno, vz::text_field record, vz::errmes_t& errmes) {
  const std::int32_t ios = vz::io::read_direct(unit, recno, record.data(), record.size());
  if (ios != 0) termination::error_stop("KXGTRC", errmes.view(), termination::read_err_id, ios, unit);
}

void kxptrc(std::int32_t unit, std::int64_t recno, std::string_view record, vz::errmes_t& errmes) {
  const std::int32_t ios = vz::io::write_direct(unit, recno, record.data(), record.size());
  if (ios != 0) termination::error_stop("KXPTRC", errmes.view(), termination::write_err_id, ios, unit);
}
