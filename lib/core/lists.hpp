// Growable lists of strings, integers and references to 32-character names.
//
// Items are numbered from 1. A list variable starts "never created" (size -1); create_... gives
// it a capacity (default 20) and a name (default "UKNOWN"). When an item is added to a full list
// the capacity doubles; lists never shrink. Misuse (a list never created, a position out of
// range, top or pop of an empty integer or name list) ends the run as an internal error.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ftext.hpp"
#include "core/m_str.hpp"

namespace vz_list_str {

struct list_str {
  // One slot per unit of capacity; each used slot holds a separately owned item, so growing
  // moves only the slots.
  std::vector<std::unique_ptr<m_str::str>> list_p;
  std::int32_t list_size = -1;
  m_str::str list_name;
};

list_str create_list_str(std::optional<std::int32_t> volume = std::nullopt,
                         std::optional<std::string_view> lname = std::nullopt);
std::int32_t list_str_size(const list_str& list);
void list_str_append(list_str& list, const m_str::str& val);
void list_str_insert(list_str& list, const m_str::str& val, std::int32_t pos);
m_str::str list_str_get(const list_str& list, std::int32_t pos);
void list_str_set(list_str& list, const m_str::str& val, std::int32_t pos);
void list_str_delete(list_str& list, std::int32_t pos);
// The last item (a copy), or the empty string for an empty list.
m_str::str list_str_top(const list_str& list);
// The last item, removed; the empty string and no change for an empty list.
m_str::str list_str_pop(list_str& list);
void list_str_clear(list_str& list);
// The items in order, separated by the one character sep.
m_str::str join_list_str(const list_str& list, char sep);
void list_str_destroy(list_str& list);

}  // namespace vz_list_str

namespace vz_list_int {

struct list_int {
  std::vector<std::int32_t> list_p;  // one slot per unit of capacity
  std::int32_t list_size = -1;
  m_str::str list_name;
};

list_int create_list_int(std::optional<std::int32_t> volume = std::nullopt,
                         std::optional<std::string_view> lname = std::nullopt);
std::int32_t list_int_size(const list_int& list);
void list_int_append(list_int& list, std::int32_t val);
void list_int_insert(list_int& list, std::int32_t val, std::int32_t pos);
std::int32_t list_int_get(const list_int& list, std::int32_t pos);
void list_int_set(list_int& list, std::int32_t val, std::int32_t pos);
void list_int_delete(list_int& list, std::int32_t pos);
std::int32_t list_int_top(const list_int& list);
std::int32_t list_int_pop(list_int& list);
void list_int_clear(list_int& list);
void list_int_destroy(list_int& list);

}  // namespace vz_list_int

namespace vz_list_ch32 {

using ch32 = vz::ftext<32>;

// Holds references to texts that the caller owns: the list never copies or frees them.
struct list_ch32 {
  std::vector<ch32*> list_p;  // one slot per unit of capacity
  std::int32_t list_size = -1;
  m_str::str list_name;
  std::int32_t list_vol = 0;  // the capacity
};

list_ch32 create_list_ch32(std::optional<std::int32_t> volume = std::nullopt,
                           std::optional<std::string_view> lname = std::nullopt);
std::int32_t list_ch32_size(const list_ch32& list);
void list_ch32_append(list_ch32& list, ch32& val);
void list_ch32_insert(list_ch32& list, ch32& val, std::int32_t pos);
ch32& list_ch32_get(const list_ch32& list, std::int32_t pos);
void list_ch32_set(list_ch32& list, ch32& val, std::int32_t pos);
void list_ch32_delete(list_ch32& list, std::int32_t pos);
ch32& list_ch32_top(const list_ch32& list);
ch32& list_ch32_pop(list_ch32& list);
void list_ch32_clear(list_ch32& list);
void list_ch32_destroy(list_ch32& list);

}  // namespace vz_list_ch32
