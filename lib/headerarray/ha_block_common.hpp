// Helpers shared by the data-block writers and readers: names for messages, the unit lookup, the
// checks of a walk against the caller's array, and the skipping of a block a walk does not need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "headerarray/ha_record.hpp"
#include "headerarray/ha_stream.hpp"
#include "headerarray/indexing_types.hpp"

namespace vz::ha {

// Routine name built from a stem, two type letters and an ending: ("write_header_", 'r', 'd',
// "_full") gives "write_header_r_d_full".
std::string routine_name(std::string_view stem, char a, char b, std::string_view ending = {});

// The stream of a unit; a unit without one is reported as a failed transfer under the routine.
unit_io write_stream(std::int32_t unitnr, std::string_view caller);
unit_io read_stream(std::int32_t unitnr, std::string_view caller);

// A record limit of the platform constants ("mmrlr", "mmrli", "mmrlch").
std::int64_t record_limit(std::string_view key);

// Checks that the walk stays inside the caller's array of n elements (an internal error).
bool walk_fits(const indexing_types::indexer* ix, std::int64_t n, std::string_view caller);

// Product of the walk sizes of levels first..ndim (1 when there are none).
std::int64_t walk_size(const indexing_types::indexer& ix, std::int32_t first = 1);

// Reads over one version-3 data block (every record until the one whose count of records still
// to come is 1), so that the unit ends just after the block. Returns false on a bad record.
bool skip_block_v3(stream& s, std::string_view caller, std::int32_t unit);
// The same for the records of a version-1 real block that follow the record just read, whose
// count of records still to come was nrec.
bool skip_rest_v1(stream& s, std::int32_t nrec, std::string_view caller, std::int32_t unit);

// The three counters that follow the eight blanks of a version-3 data record.
struct v3_head {
  std::int64_t nrec = 0;
  std::int64_t count = 0;
  std::int64_t first = 0;
};

// Writes the eight blanks and the three counters at the start of a version-3 payload.
inline void put_v3_head(unsigned char* pay, std::int64_t nrec, std::int64_t count,
                        std::int64_t first) {
  std::memset(pay, ' ', 8);
  put_le(pay + 8, nrec);
  put_le(pay + 16, count);
  put_le(pay + 24, first);
}

// Tracks the record counters of a block being read: each record's count of records still to
// come must be one less than the one before, and its first position must follow the values
// already taken.
class record_sequence {
 public:
  // Returns the message of the first counter that is wrong, or empty.
  std::string_view accept(std::int64_t nrec, std::int64_t first, std::int64_t taken);
  std::int64_t last_nrec() const { return last_; }
  bool block_over() const { return last_ == 1; }
  bool started() const { return last_ != 0; }

 private:
  std::int64_t last_ = 0;
};

}  // namespace vz::ha
