// The team of the parallel residual loops of the transposed MA48 solve and the residual check:
// the run's default team for a large matrix, fewer threads for a smaller one and none for a
// small one. A parallel region costs more than the loop it would share out when the matrix is
// small, and on a machine whose cores are busy its waiting threads take the processor from the
// thread that does the work: the refinement of every step of a transposed run paid that many
// times over. Each equation is still summed by one thread in storage order, so the results do
// not depend on the team.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdint>

namespace vz::lu_parallel {

// Stored entries that make one thread's share worth a thread of its own (tests lower it to run
// small matrices on several threads).
inline std::int64_t entries_per_thread = 250000;

inline int residual_team(std::int64_t entries) {
  const std::int64_t want = entries / std::max<std::int64_t>(entries_per_thread, 1);
  return static_cast<int>(std::clamp<std::int64_t>(want, 1, std::max(omp_get_max_threads(), 1)));
}

}  // namespace vz::lu_parallel
