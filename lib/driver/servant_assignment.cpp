#include "driver/servant_assignment.hpp"

#include <algorithm>

namespace kvprog {

std::array<bool, 4> servant_calculations(std::int32_t n, std::int32_t servants, bool debg145) {
  std::array<bool, 4> by_servant{};
  n = std::clamp(n, 1, 3);
  if (servants == 1) {
    std::int32_t k = n;
    if (debg145) k = n == 2 ? 1 : 2;
    by_servant[static_cast<std::size_t>(k)] = true;
  } else if (servants >= 2) {
    // The master keeps the other calculation.
    const std::int32_t first = debg145 ? 1 : 2;
    for (std::int32_t k = first; k <= std::min(first + 1, n); ++k) by_servant[static_cast<std::size_t>(k)] = true;
  }
  return by_servant;
}

}  // namespace kvprog
