#include "core/sorting.hpp"

#include <algorithm>
#include <utility>

#include "core/checks.hpp"
#include "core/vz_callinfo.hpp"

namespace {

// The sort over list[1..n] and order[1..n] (1-based views of the caller's arrays).
template <class T>
class partition_sort {
 public:
  partition_sort(T* list, std::int32_t* order) : list_(list - 1), order_(order - 1) {}

  void quick_sort_1(std::int32_t left, std::int32_t right) {
    if (right < left + 6) {
      interchange_sort(left, right);
      return;
    }
    const T reference = list_[(left + right) / 2];
    std::int32_t i = left - 1;
    std::int32_t j = right + 1;
    for (;;) {
      // "Until list(i) >= reference" and "until list(j) <= reference"; written as the negated
      // strict tests so that a key that compares with nothing (NaN) still stops the scans.
      do ++i; while (list_[i] < reference);
      do --j; while (list_[j] > reference);
      if (i < j) {
        swap(i, j);
      } else {
        if (i == j) ++i;
        break;
      }
    }
    if (left < j) quick_sort_1(left, j);
    if (i < right) quick_sort_1(i, right);
  }

  void interchange_sort(std::int32_t left, std::int32_t right) {
    for (std::int32_t i = left; i <= right - 1; ++i)
      for (std::int32_t j = i + 1; j <= right; ++j)
        if (list_[i] > list_[j]) swap(i, j);
  }

 private:
  void swap(std::int32_t i, std::int32_t j) {
    std::swap(list_[i], list_[j]);
    std::swap(order_[i], order_[j]);
  }

  T* list_;
  std::int32_t* order_;
};

template <class T>
void sort_with_order(std::int32_t n, bool rankdown, std::span<T> list, std::span<std::int32_t> order) {
  if (n <= 0) return;
  VZ_CHECK(list.size() >= static_cast<std::size_t>(n) && order.size() >= static_cast<std::size_t>(n),
           "sort arrays shorter than the number to sort");
  for (std::int32_t i = 0; i < n; ++i) order[i] = i + 1;
  partition_sort<T>(list.data(), order.data()).quick_sort_1(1, n);
  if (rankdown) {
    for (std::int32_t i = 0; i < n / 2; ++i) {
      std::swap(list[i], list[n - 1 - i]);
      std::swap(order[i], order[n - 1 - i]);
    }
  }
}

}  // namespace

void vzqsort(std::int32_t numbertosort, bool rankdown, std::span<float> list, std::span<std::int32_t> order) {
  sort_with_order(numbertosort, rankdown, list, order);
}

void vzqsorti8(std::int32_t numbertosort, bool rankdown, std::span<std::int64_t> list,
               std::span<std::int32_t> order) {
  sort_with_order(numbertosort, rankdown, list, order);
}

void vzrank(std::int32_t numbertorank, bool rankdown, std::span<const float> rankingvalues,
            std::span<float> rankedvalues, std::span<std::int32_t> rankedorder2origorder,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZRANK");
  if (numbertorank > 0) {
    VZ_CHECK(rankingvalues.size() >= static_cast<std::size_t>(numbertorank) &&
                 rankedvalues.size() >= static_cast<std::size_t>(numbertorank),
             "rank arrays shorter than the number to rank");
    std::copy_n(rankingvalues.begin(), numbertorank, rankedvalues.begin());
  }
  vzqsort(numbertorank, rankdown, rankedvalues, rankedorder2origorder);
}
