// Hash dictionaries: string to integer (keys compared without regard to case) and integer
// vector to integer vector.
//
// Separate chaining in B buckets (default 25); an item with hash h lives in bucket (h mod B)+1,
// new items go to the head of their chain. Before an item is added, the table doubles when
// size/B exceeds two thirds (0.666 in single precision) and 2B stays within 1,000,000. The
// order of items() is the bucket order, each chain from its head: it is part of what the
// programs print, so it is fixed by this layout and must not change.
//
// A dictionary variable that was never created has no buckets and reports a size of 1.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/m_str.hpp"

namespace vz_dict_str_int {

struct dict_item {
  m_str::str key;
  std::int32_t val = 0;
  std::int64_t hash = 0;
  std::unique_ptr<dict_item> next;
};

struct dict_str_int {
  std::vector<std::unique_ptr<dict_item>> hash_entries;  // bucket heads; empty until created
  std::int64_t dict_size = 1;
  m_str::str dict_name;
  bool created = false;

  dict_str_int() = default;
  dict_str_int(dict_str_int&&) noexcept = default;
  dict_str_int& operator=(dict_str_int&& o) noexcept;
  ~dict_str_int();
};

struct str_int_key_val {
  m_str::str key;
  std::int32_t val = 0;
};

dict_str_int create_dict(std::optional<std::int32_t> volume = std::nullopt,
                         std::optional<std::string_view> dname = std::nullopt);
void dict_str_int_set(dict_str_int& dict, const m_str::str& key, std::int32_t val);
// The value of key; an absent key gives default_val when given and ends the run otherwise.
std::int32_t dict_str_int_get(const dict_str_int& dict, const m_str::str& key,
                              std::optional<std::int32_t> default_val = std::nullopt);
bool dict_str_int_haskey(const dict_str_int& dict, const m_str::str& key);
void dict_str_int_del(dict_str_int& dict, const m_str::str& key);
std::int32_t dict_str_int_size(const dict_str_int& dict);
// One pair per item, in item order.
void dict_str_int_items(const dict_str_int& dict, std::vector<str_int_key_val>& ki_pairs);
void dict_str_int_destroy(dict_str_int& dict);

}  // namespace vz_dict_str_int

namespace vz_dict_ivec_ivec {

struct dict_item {
  std::vector<std::int32_t> key;
  std::vector<std::int32_t> val;
  std::int64_t hash = 0;
  std::unique_ptr<dict_item> next;
};

struct dict_ivec_ivec {
  std::vector<std::unique_ptr<dict_item>> hash_entries;
  std::int64_t dict_size = 1;
  m_str::str dict_name;
  std::int32_t key_dim = 0;
  std::int32_t val_dim = 0;
  bool created = false;

  dict_ivec_ivec() = default;
  dict_ivec_ivec(dict_ivec_ivec&&) noexcept = default;
  dict_ivec_ivec& operator=(dict_ivec_ivec&& o) noexcept;
  ~dict_ivec_ivec();
};

struct ivec_ivec_key_val {
  std::vector<std::int32_t> key;
  std::vector<std::int32_t> val;
};

// One-at-a-time hash over the elements (each its 32-bit pattern, in one step).
std::int64_t ivec_hash(std::span<const std::int32_t> key);

dict_ivec_ivec create_dict(std::int32_t keydim, std::int32_t valdim,
                           std::optional<std::int32_t> volume = std::nullopt,
                           std::optional<std::string_view> dname = std::nullopt);
void dict_ivec_ivec_set(dict_ivec_ivec& dict, std::span<const std::int32_t> key,
                        std::span<const std::int32_t> val);
// The value of key; an absent key gives val_dim copies of default_val when given and ends the
// run otherwise.
std::vector<std::int32_t> dict_ivec_ivec_get(const dict_ivec_ivec& dict,
                                             std::span<const std::int32_t> key,
                                             std::optional<std::int32_t> default_val = std::nullopt);
bool dict_ivec_ivec_haskey(const dict_ivec_ivec& dict, std::span<const std::int32_t> key);
void dict_ivec_ivec_del(dict_ivec_ivec& dict, std::span<const std::int32_t> key);
std::int32_t dict_ivec_ivec_size(const dict_ivec_ivec& dict);
// Writes the item count as a line on standard output, then one pair per item in item order.
void dict_ivec_ivec_items(const dict_ivec_ivec& dict, std::vector<ivec_ivec_key_val>& ki_pairs);
void dict_ivec_ivec_destroy(dict_ivec_ivec& dict);

}  // namespace vz_dict_ivec_ivec
