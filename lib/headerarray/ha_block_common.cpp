#include "headerarray/ha_block_common.hpp"

#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace vz::ha {

namespace rweh = read_write_error_handler;

std::string routine_name(std::string_view stem, char a, char b, std::string_view ending) {
  std::string s(stem);
  s += a;
  s += '_';
  s += b;
  s += ending;
  return s;
}

unit_io write_stream(std::int32_t unitnr, std::string_view caller) {
  unit_io io(unitnr);
  if (io.get() == nullptr) rweh::check_write(caller, 0, 1, unitnr);
  return io;
}

unit_io read_stream(std::int32_t unitnr, std::string_view caller) {
  unit_io io(unitnr);
  if (io.get() == nullptr) rweh::check_read(caller, 0, 1, 0, 0, "", unitnr);
  return io;
}

std::int64_t record_limit(std::string_view key) {
  std::int32_t v = 0;
  vz::errmes_t errmes;
  vzbnf1(key, v, errmes);
  return v;
}

bool walk_fits(const indexing_types::indexer* ix, std::int64_t n, std::string_view caller) {
  if (ix != nullptr && ix->within(n)) return true;
  termination::error_stop(caller, "E-The array does not hold every element of its walk",
                          termination::prog_err_id);
  return false;
}

std::int64_t walk_size(const indexing_types::indexer& ix, std::int32_t first) {
  std::int64_t n = 1;
  for (std::int32_t k = first; k <= ix.ndim; ++k) n *= ix.level(k).dim_size;
  return n;
}

std::string_view record_sequence::accept(std::int64_t nrec, std::int64_t first, std::int64_t taken) {
  if (nrec < 1 || (last_ != 0 && nrec != last_ - 1)) return rweh::msg_record_count;
  last_ = nrec;
  if (first != taken + 1) return rweh::msg_value_count;
  return {};
}

bool skip_block_v3(stream& s, std::string_view caller, std::int32_t unit) {
  record_buffer rb;
  std::int64_t last = 0;
  do {
    if (!rb.read(s, 8, caller, 90, unit)) return false;
    if (rb.length() < 32) {
      rweh::report_bad_record(caller, 90, rweh::msg_length_mismatch, unit);
      return false;
    }
    const auto nrec = get_le<std::int64_t>(rb.in() + 8);
    if (nrec < 1 || (last != 0 && nrec != last - 1)) {
      rweh::report_bad_record(caller, 90, rweh::msg_record_count, unit);
      return false;
    }
    last = nrec;
  } while (last != 1);
  return true;
}

bool skip_rest_v1(stream& s, std::int32_t nrec, std::string_view caller, std::int32_t unit) {
  record_buffer rb;
  std::int64_t last = nrec;
  while (last != 1) {
    if (!rb.read(s, 4, caller, 91, unit)) return false;
    if (rb.length() < 8) {
      rweh::report_bad_record(caller, 91, rweh::msg_length_mismatch, unit);
      return false;
    }
    const auto n = get_le<std::int32_t>(rb.in() + 4);
    if (n < 1 || (last > 0 && n != last - 1)) {
      rweh::report_bad_record(caller, 91, rweh::msg_record_count, unit);
      return false;
    }
    last = n;
  }
  return true;
}

}  // namespace vz::ha
