#include "memory/allocation_budget.hpp"

#include <map>
#include <vector>

#include "core/state.hpp"

namespace vz::mem {

namespace {

std::vector<std::function<std::int64_t()>>& module_arrays() {
  static std::vector<std::function<std::int64_t()>> v;
  return v;
}
std::map<std::size_t, std::function<std::int64_t()>>& live() {
  static std::map<std::size_t, std::function<std::int64_t()>> m;
  return m;
}
std::size_t next_id = 1;

const bool registered = vz::state::register_reset(&reset);

}  // namespace

void reset() { budget_bytes = -1; }

std::int64_t held_bytes() {
  std::int64_t held = 0;
  for (const auto& f : module_arrays()) held += f();
  for (const auto& [id, f] : live()) held += f();
  return held;
}

bool track_bytes(std::function<std::int64_t()> bytes) {
  module_arrays().push_back(std::move(bytes));
  return true;
}

bool within_budget(std::int64_t bytes, std::int64_t replaced) {
  if (budget_bytes < 0) return true;
  return held_bytes() - replaced + bytes <= budget_bytes;
}

std::size_t add_live(std::function<std::int64_t()> bytes) {
  const std::size_t id = next_id++;
  live().emplace(id, std::move(bytes));
  return id;
}

void drop_live(std::size_t id) { live().erase(id); }

}  // namespace vz::mem
