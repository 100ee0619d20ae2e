// Memory that the submatrix routines of one equations phase take one after another: the
// quantities of every grid cell and regime that a routine works out once and reads many times.
// It is obtained and backed by memory once in a phase instead of once in every routine, and given
// back when the phase ends (run_blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace vz::generated {

class phase_scratch {
 public:
  // Room for n values of T whose contents are unspecified, and a mark for each: the values whose
  // mark equals the returned generation are those the caller has worked out (none at first). The
  // room is the caller's until the next call or the end of the phase.
  template <class T>
  struct room {
    T* values;
    std::uint32_t* marks;
    std::uint32_t generation;
  };
  template <class T>
  room<T> take(std::size_t n) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                  alignof(T) <= alignof(std::max_align_t));
    if (n > bytes_ / sizeof(T)) {
      values_.reset(static_cast<unsigned char*>(obtain(n * sizeof(T))));
      bytes_ = n * sizeof(T);
    }
    if (n > marks_count_) {
      // Fresh marks read 0, which no generation is.
      marks_.reset(static_cast<std::uint32_t*>(obtain(n * sizeof(std::uint32_t))));
      marks_count_ = n;
      generation_ = 0;
    }
    if (++generation_ == 0) {
      for (std::size_t i = 0; i < marks_count_; ++i) marks_.get()[i] = 0;
      generation_ = 1;
    }
    return {reinterpret_cast<T*>(values_.get()), marks_.get(), generation_};
  }
  // Gives the memory back (the end of the phase).
  void release() {
    values_.reset();
    marks_.reset();
    bytes_ = marks_count_ = 0;
    generation_ = 0;
  }

 private:
  struct freer {
    void operator()(void* p) const { std::free(p); }
  };
  static void* obtain(std::size_t bytes) {
    void* p = std::calloc(bytes > 0 ? bytes : 1, 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  std::unique_ptr<unsigned char, freer> values_;
  std::unique_ptr<std::uint32_t, freer> marks_;
  std::size_t bytes_ = 0, marks_count_ = 0;
  std::uint32_t generation_ = 0;
};

// The scratch memory of the equations phase under way.
inline phase_scratch& equation_scratch() {
  static phase_scratch s;
  return s;
}

}  // namespace vz::generated
