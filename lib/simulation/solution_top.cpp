#include "simulation/solution_top.hpp"

namespace solution_top {

std::vector<std::int32_t> start_positions(std::span<const std::int32_t> counts) {
  std::vector<std::int32_t> p(counts.size(), 0);
  std::int32_t next = 1;
  for (std::size_t v = 0; v < counts.size(); ++v) {
    if (counts[v] <= 0) continue;
    p[v] = next;
    next += counts[v];
  }
  return p;
}

char cumulative_answer(char ssl, std::int32_t subtotals) { return ssl != 'n' || subtotals > 0 ? 'b' : 'y'; }

shocks policy_closure_shocks(std::span<const std::int32_t> ncomp, std::span<const char> base,
                             std::span<const float> base_values, std::span<const char> current,
                             std::span<const float> current_values) {
  shocks s;
  std::size_t at = 0, nbase = 0, ncurrent = 0;
  auto value_of = [](std::span<const float> v, std::size_t k) { return k < v.size() ? v[k] : 0.0F; };
  for (const std::int32_t n : ncomp) {
    std::vector<std::int32_t> mine;
    for (std::int32_t c = 1; c <= n; ++c, ++at) {
      const char b = at < base.size() ? base[at] : 'n';
      const char now = at < current.size() ? current[at] : 'n';
      const float base_shock = b == 's' ? value_of(base_values, nbase++) : 0.0F;
      const float current_shock = now == 's' ? value_of(current_values, ncurrent++) : 0.0F;
      bool shocked = true;
      float value = 0.0F;
      if (b == 's' && now == 's') {
        value = 333.0F;
      } else if (b == 's' && now == 'y') {
        value = base_shock;
      } else if (b == 'n' && now == 's') {
        value = 222.0F;
      } else if (b == 'n' && now == 'y') {
        value = 111.0F;
      } else if (b == 'y' && now == 's') {
        value = current_shock;
      } else {
        shocked = false;
      }
      if (!shocked) continue;
      mine.push_back(c);
      s.values.push_back(value);
    }
    const auto count = static_cast<std::int32_t>(mine.size());
    s.counts.push_back(count);
    if (count > 0 && count < n) s.list.insert(s.list.end(), mine.begin(), mine.end());
  }
  return s;
}

}  // namespace solution_top
