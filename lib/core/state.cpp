#include "core/state.hpp"

#include <algorithm>
#include <vector>

namespace vz::state {
namespace {
std::vector<reset_fn>& registry() {
  static std::vector<reset_fn> r;
  return r;
}
}  // namespace

bool register_reset(reset_fn fn) {
  auto& r = registry();
  if (std::find(r.begin(), r.end(), fn) == r.end()) r.push_back(fn);
  return true;
}

void reset_all() {
  for (reset_fn fn : registry()) fn();
}

}  // namespace vz::state
