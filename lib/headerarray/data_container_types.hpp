// Data container: the memory side of one subheader. It records which of seven element types the
// caller's array has, points at the array without copying it, knows the dimensions walked and
// whether it owns the array, and holds the nonzero count and sparsity that decide sparse storage.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/m_str.hpp"
#include "headerarray/ha_types.hpp"
#include "headerarray/indexing_types.hpp"

namespace data_container_types {

using vz::ha::hview;

struct data_container {
  char thisdata = ' ';  // r d i q l c s, v (no array), blank (empty)
  bool should_release = false;
  hview<float> r_dat;
  hview<double> d_dat;
  hview<std::int32_t> i_dat;
  hview<std::int64_t> q_dat;
  hview<vz::ha::logical4> l_dat;
  hview<char> c_dat;  // all the strings' characters one after another
  hview<m_str::str> str_dat;
  std::vector<std::int32_t> data_dim;
  bool has_data_dim = false;
  std::int32_t c_len = 0;
  indexing_types::indexer* index = nullptr;
  std::int64_t nnon_zero = 0;
  // Real values that are not finite numbers, counted with nnon_zero; -1 when not counted.
  std::int64_t nnon_finite = -1;
  float sparsity = 0.0f;
  // The array itself when the container owns it.
  std::shared_ptr<void> owned;

  data_container() = default;
  data_container(const data_container&) = delete;
  data_container& operator=(const data_container&) = delete;
  ~data_container();
};

// What set_data attaches: at most one array (the first one given is taken; its type counts even
// when it has no memory, which then holds no element), and either an indexer or dimensions.
struct data_args {
  std::optional<hview<float>> rdat;
  std::optional<hview<double>> ddat;
  std::optional<hview<std::int32_t>> idat;
  std::optional<hview<std::int64_t>> qdat;
  std::optional<hview<vz::ha::logical4>> ldat;
  std::optional<hview<char>> cdat;  // cdim strings of c_len characters, contiguous
  std::optional<hview<m_str::str>> strdat;
  std::optional<bool> should_release;
  std::optional<std::vector<std::int32_t>> data_dim;
  indexing_types::indexer* index = nullptr;
  std::optional<std::int32_t> c_len;
  // Keeps an owned array alive (with should_release true).
  std::shared_ptr<void> owner;
};

// Attaches an array to the container (stops under "set_header_data", code 15300, on misuse).
void set_data(data_container& in_data, const data_args& args);
// Empties the container: frees an owned array, releases the indexer, drops the dimensions.
void data_container_destroy(data_container& dat);
// Counts the nonzero elements and sets nnon_zero and sparsity.
void compute_data_sparsity(data_container& in_data);
// Makes dataout an owned copy of datain's data.
void copy_data_if_possible(const data_container& datain, data_container& dataout);

}  // namespace data_container_types
