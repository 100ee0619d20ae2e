// What the writers and readers of the model-description headers share: the two write types
// ("ha": Header Array headers with long names; "4b": a record holding the header's name followed
// by blocks of data records), the record limits of the "4b" form, the name record and its write
// failure, the blocks of one kind of value, the post-simulation filter of the sets, and the stop
// with a message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"

namespace vz::model_headers {

// Sets errmes to text and stops in the name of routine; false, for `return` in a reader.
bool stop(const char* routine, vz::errmes_t& errmes, const std::string& text,
          std::int32_t code = termination::prog_err_id);

// The write type's first two characters: true with is4b set for "ha" or "4b"; otherwise stops
// with "E-Unexpected WriteType:" followed by the type, and false.
bool write_type(const char* routine, std::string_view writetype, bool& is4b, vz::errmes_t& errmes);
// The read type of the file on unit: the caller's (first two characters) when known, else found
// from the file's marker. True with is4b set for "ha" or "4b"; otherwise stops with `unexpected`
// followed by the type, and false.
bool read_type(const char* routine, std::int32_t unit, bool knowreadtype, std::string_view readtype,
               vz::ftext<2>& rt, bool& is4b, vz::errmes_t& errmes,
               std::string_view unexpected = "E-Unexpected ReadType:");

// The record limits of the "4b" form, in values: integers and reals ("mmrli"), characters
// ("mmrlch").
struct record_limits {
  std::int32_t mmrli = 0;
  std::int32_t mmrlch = 0;
};
record_limits limits(vz::errmes_t& errmes);

// The record holding a header's name. A failed write stops as a write error (the status and the
// unit), then with code 15500; false.
bool name_record(const char* routine, std::int32_t unit, std::string_view name, vz::errmes_t& errmes);

// Blocks of data records with a blank prefix: values first .. first + count - 1 of an array of
// `capacity` values.
void int_block(std::int32_t unit, std::span<const std::int32_t> values, std::int32_t capacity, std::int32_t first,
               std::int32_t count, const record_limits& lim, vz::errmes_t& errmes);
void char_block(std::int32_t unit, const vz::text_array& values, std::int32_t capacity, std::int32_t first,
                std::int32_t count, const record_limits& lim, vz::errmes_t& errmes);

// The entries `which` (1-based) of a text array laid end to end, max(1, n) entries (blanks when
// there are none), ready to be written as one array.
std::string gathered(const vz::text_array& values, const std::vector<std::int32_t>& which);
std::vector<std::int32_t> gathered(std::span<const std::int32_t> values, const std::vector<std::int32_t>& which);

// A long name blank-padded or cut to 70 characters.
std::string long_name(std::string_view text);

// The sets that a writer of the model description keeps. Only when the caller knows the
// post-simulation sets and asks to ignore them are they left out: `filtered` is then true when
// at least one set is a post-simulation set, and `kept` holds the numbers of the ordinary sets in
// order; otherwise `kept` holds every set. Codes other than "y" and "n" stop ("E-Unexpected
// STPostsim value:"), as does a table shorter than the number of sets ("E-DimSTPostsim error").
struct set_filter {
  bool filtered = false;
  std::vector<std::int32_t> kept;
};
bool postsim_sets(const char* routine, bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim,
                  const vz::text_array& stpostsim, std::int32_t numst, set_filter& filter, vz::errmes_t& errmes);

}  // namespace vz::model_headers
