// Indexer: a walk over part of an n-dimensional array stored as one flat column-major sequence.
// It walks a start and count in each dimension, or the positions of a map, and reports how long
// the runs of consecutive elements are so that whole runs can be moved at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace indexing_types {

// One walk level.
struct index_sub {
  enum class kind : std::int8_t { plain, mapped, final_level };
  std::int64_t increment = 0;       // stride of this level's dimension
  std::int64_t full_decrement = 0;  // subtracted from the position when the level starts over
  std::vector<std::int64_t> it_map;  // mapped level: position steps (entry 1 is 0)
  std::int64_t pos = 2;              // number of the level's next element
  std::int64_t dim_size = 0;         // elements walked by this level
  kind step = kind::plain;
};

// Positions of one dimension to visit, in visiting order.
struct mappings {
  bool allocated = false;
  std::vector<std::int64_t> map;
};

class indexer {
 public:
  std::int32_t ref_count = 1;
  std::int32_t ndim = 0;
  std::int64_t initial_offset = 1;
  std::int32_t nmemcontdim = 0;
  std::int64_t nmemcontel = 1;
  std::int64_t nitertot = 0;
  std::vector<std::int64_t> dims;
  std::vector<index_sub> inds;  // ndim + 1 levels, level k at inds[k - 1]
  std::vector<std::int64_t> increments;
  std::int64_t offset = 1;  // the current 1-based position
  bool at_end = false;
  // Smallest and largest position the walk visits (when it visits any).
  std::int64_t min_pos = 1;
  std::int64_t max_pos = 1;

  index_sub& level(std::int32_t k) { return inds[static_cast<std::size_t>(k - 1)]; }
  const index_sub& level(std::int32_t k) const { return inds[static_cast<std::size_t>(k - 1)]; }

  // One step of level k (1-based), carrying into the following levels.
  void do_increment(std::int32_t k) {
    index_sub& s = inds[static_cast<std::size_t>(k - 1)];
    if (s.step == index_sub::kind::final_level) {
      at_end = true;
      return;
    }
    if (s.pos > s.dim_size) {
      do_increment(k + 1);
      offset -= s.full_decrement;
      s.pos = 1;
    }
    offset += s.step == index_sub::kind::plain ? s.increment
                                               : s.it_map[static_cast<std::size_t>(s.pos - 1)];
    ++s.pos;
  }

  // Whether every position of the walk lies within an array of n elements.
  bool within(std::int64_t n) const { return nitertot <= 0 || (min_pos >= 1 && max_pos <= n); }
};

// Makes d (released first when set) a new indexer over an array of extents dims: for each
// dimension the walk starts at offset(k) and takes ntodo(k) indices, unless maps_in(k) holds a
// map, which then gives the indices. loop_order gives the dimension walked by each level (level 1
// fastest); vec_offset shifts every position by vec_offset - 1.
void indexer_init(indexer*& d, std::span<const std::int32_t> dims,
                  std::span<const std::int32_t> offset, std::span<const std::int32_t> ntodo,
                  const std::vector<mappings>* maps_in = nullptr,
                  std::span<const std::int32_t> loop_order = {},
                  std::optional<std::int64_t> vec_offset = std::nullopt);

// Back to the first element.
void indexer_restart(indexer* d);
// d_out (released first when set) becomes another holder of d_in.
void indexer_retain(indexer*& d_out, indexer* d_in);
// Gives back one count; frees the indexer at 0. d becomes null.
void indexer_release(indexer*& d);
// Gives a walk back when it goes out of scope, on every way out of the scope (a stop on a damaged
// file that returns to its caller among them).
struct held_indexer {
  indexer*& p;
  ~held_indexer() { indexer_release(p); }
};

// Turns the subset mappings of a selection into the maps and start offsets indexer_init takes.
// Arrays are 1-based in meaning and 0-based in storage: ssdecn[0] is the first subset number;
// ssmpst and ssios are indexed by subset number (entry 0 unused).
void process_mapping(std::int32_t acdim, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> stposarray,
                     std::span<const std::int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::vector<std::int64_t>& offset);

// Walks the indexer by runs: f(first position, run length) for each run of consecutive
// positions (whole leading levels at a time, or single elements), then restarts it.
template <class F>
void for_each_run(indexer& ix, F&& f) {
  const bool runs = ix.nmemcontdim > 0;
  const std::int64_t len = runs ? ix.nmemcontel : 1;
  const std::int32_t lvl = runs ? ix.nmemcontdim + 1 : 1;
  while (!ix.at_end) {
    if (!f(ix.offset, len)) break;
    ix.do_increment(lvl);
  }
  indexer_restart(&ix);
}

// for_each_run with longer runs where the walk has them: the level after the whole ones
// continues their runs when it is unmapped and its elements lie one run apart (a first dimension
// walked in part, such as the first n elements of a longer array). For the users that only take
// the values of the walk in its order (the writers and the counts of what they write).
template <class F>
void for_each_long_run(indexer& ix, F&& f) {
  std::int64_t len = ix.nmemcontdim > 0 ? ix.nmemcontel : 1;
  std::int32_t lvl = ix.nmemcontdim + 1;
  if (lvl <= ix.ndim) {
    const index_sub& next = ix.level(lvl);
    if (next.step == index_sub::kind::plain && next.increment == len && next.dim_size > 0) {
      len *= next.dim_size;
      ++lvl;
    }
  }
  while (!ix.at_end) {
    if (!f(ix.offset, len)) break;
    ix.do_increment(lvl);
  }
  indexer_restart(&ix);
}

}  // namespace indexing_types
