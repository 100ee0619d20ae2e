#include "core/nd_random_number.hpp"

#include <chrono>
#include <cstdio>
#include <memory>

#include "core/state.hpp"

namespace nd_random_number {
namespace {

using u64 = std::uint64_t;

std::int64_t to_signed(u64 v) { return static_cast<std::int64_t>(v); }
u64 bits(std::int64_t v) { return static_cast<u64>(v); }
// Two's-complement absolute value: the most negative value stays as it is.
std::int64_t abs2(std::int64_t v) { return v < 0 ? to_signed(u64{0} - bits(v)) : v; }
std::int64_t add_wrap(std::int64_t a, std::int64_t b) { return to_signed(bits(a) + bits(b)); }

const bool registered = vz::state::register_reset(&reset);

}  // namespace

void seed_from(std::int64_t t, std::int64_t p) {
  const u64 y = (bits(p) << 55) ^ (bits(p) << 32);
  const std::int64_t c = abs2(to_signed(bits(t) ^ (bits(t) >> 26) ^ y ^ (y >> 17)));
  s[1] = c;
  s[0] = to_signed(bits(t) ^ bits(abs2(add_wrap(c, t))));
}

void seed_random() {
  const std::int64_t t = std::chrono::steady_clock::now().time_since_epoch().count();
  auto block = std::make_unique<std::int64_t>(0);
  seed_from(t, static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(block.get())));
}

std::int64_t next_random_i8() {
  const std::int64_t a = s[0];
  const std::int64_t b = s[1];
  s[0] = b;
  const u64 x = bits(a) ^ (bits(a) << 23);
  const std::int64_t c = abs2(to_signed(x ^ bits(b) ^ (bits(b) >> 26) ^ (x >> 17)));
  s[1] = c;
  return abs2(add_wrap(b, c));
}

vz::ftext<19> random_str_ch19() {
  const std::int64_t v = next_random_i8();
  if (v < 0) return vz::ftext<19>(std::string(19, '*'));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%019lld", static_cast<long long>(v));
  return vz::ftext<19>(buf);
}

void reset() { s = {}; }

}  // namespace nd_random_number
