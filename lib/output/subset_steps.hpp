// Subset steps of a block: for every argument whose chosen set is a subset of its declared set,
// the chain of declared subset relations that leads from the chosen set up to the declared set,
// and where each relation's map of positions lies.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/errmes.hpp"

// nssmap[i]: the steps of argument i + 1 (positive for a non-intertemporal chosen set, negative
// for an intertemporal one, 0 for the declared set or a fixed element); ssdecn: the relation of
// every step, argument after argument; ssmpsk: per step the 0-based start of the relation's map in
// the map store (positive arguments) or the relation itself (negative arguments).
struct subset_steps {
  static constexpr std::int32_t capacity = 60;
  std::array<std::int32_t, 15> nssmap{};
  std::array<std::int32_t, capacity> ssdecn{};
  std::array<std::int64_t, capacity> ssmpsk{};
};

// The map store and the offsets of intertemporal subsets: a positive step maps position p to
// ssmp[p + ssmpsk - 1] (ssmp from position 1), a negative step to p + ssios[relation - 1].
struct subset_maps {
  std::span<const std::int64_t> ssmp;
  std::span<const std::int64_t> ssios;
};
// The model's (dxinc6::ssmp, kxkvcom1::ssios).
subset_maps model_subset_maps();

// The steps of the nind arguments (chosen sets localargsetno, fixed elements localargeltno,
// declared sets fullargsetno), through the first localnumsstouse relations of the model tables.
void parse_subsets(std::int32_t nind, subset_steps& steps, bool ignorepostsimss, std::int32_t localnumsstouse,
                   const std::array<std::int32_t, 15>& localargeltno, const std::array<std::int32_t, 15>& localargsetno,
                   const std::array<std::int32_t, 15>& fullargsetno, vz::errmes_t& errmes);

// Position p of argument i (0-based) in its chosen set walked up its steps to the declared set;
// first: the argument's first step in the lists.
std::int64_t step_up(const subset_steps& steps, const subset_maps& maps, std::int32_t i, std::int32_t first,
                     std::int64_t p);
