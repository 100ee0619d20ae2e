// What the routines of the multi-step solution share: the naming tables of the result-variable
// list (the condensed and backsolved variables) for the arithmetic checks and the messages, the
// component lists of the CND Work file, the int32 records of the ENS and PNS work files, and the
// 4-byte array form of a slot's results on those files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/arith_checks.hpp"
#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/text_array.hpp"

namespace multistep {

// The whole of a module array as a span (empty when it is not allocated).
template <class T>
std::span<const T> all(const vz::farray<T>& a) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(a.size() > 0 ? a.size() : 0));
}

// The result-variable list with the set and element tables, as the naming routines take them.
struct naming {
  std::int32_t mmnbvc = 0, numbvc = 0;
  vz::text_array bvcnam, bvctp;
  std::span<const std::int32_t> bvcnin, bvcncp;
  std::int32_t dbvcsn = 0;
  std::span<const std::int32_t> bvcstn;
  std::int32_t mmnst = 0;
  vz::text_array stelst;
  std::span<const std::int32_t> ssz, elad;
  std::int32_t mmel = 0;
  vz::text_array stel;
};
naming result_naming();

// The change type ('p', 'c', 'n' ...) of result variable b.
char change_type(std::int32_t b);
// The sum of the component counts of the result-variable list.
std::int32_t result_components();

// The arithmetic-problem check for component cmpno of result variable b (the component named in
// the report); true when the problem found is fatal.
bool component_check(std::int32_t b, std::int32_t cmpno, std::string_view line1, std::string_view line2,
                     vz::errmes_t& errmes);
// Runs of components worked out without a look at the floating-point problem flags after each one
// (core/arith_checks.hpp).
namespace unchecked_run = vz::unchecked_run;

// The name of component cmpno of result variable b, elements separated by "," (at most 128
// characters).
std::string component_name(std::int32_t b, std::int32_t cmpno, vz::errmes_t& errmes);

// A component list of the CND Work file: per result variable the number of its listed components
// (all of them when equal to its size) and the numbers of the partly listed ones.
struct component_list {
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> list;
  std::int32_t total = 0;
};
// Reads list `header` ("CMND" or "SLXR", list-length name dimname, capacity at least max(1,
// capacity)) from the CND Work file, which it opens and closes again (kept). A file that cannot be
// opened stops with "E-Unable to open CND Work file" (15500). False after a stop that returned.
bool read_cnd_list(const char* routine, std::string_view header, std::string_view dimname, std::int32_t capacity,
                   component_list& out, vz::errmes_t& errmes);

// A record of four blanks followed by the given int32 values; a failed write stops (23600).
bool put_ints(const char* routine, std::int32_t unit, std::initializer_list<std::int32_t> values,
              vz::errmes_t& errmes);
// The int32 values after the four characters of the next record (as many as `values` holds); the
// end of the file stops with 23500, a read error or a short record with 23700.
bool get_ints(const char* routine, std::int32_t unit, std::span<std::int32_t> values, vz::errmes_t& errmes);
// values(1..n) as one array of the "4b" form (blank prefix, record limit "mmrlr").
void put_reals(std::int32_t unit, const float* values, std::int32_t n, vz::errmes_t& errmes);
// The next such array into values(1..dim); its count in n. The dimension is named dimname.
void get_reals(std::int32_t unit, float* values, std::int32_t dim, std::string_view dimname, std::int32_t& n,
               vz::errmes_t& errmes);

// A real or an integer in the default text form of messages (no blanks around it).
std::string real_text(double v);
std::string int_text(std::int32_t v);

// The view of slot s of calculation c of mstsol as a pointer to its first value.
float* mstsol_column(std::int32_t s, std::int32_t c);

}  // namespace multistep
