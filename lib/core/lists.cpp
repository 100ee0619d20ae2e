#include "core/lists.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/internal_stop.hpp"

namespace {

constexpr std::int32_t default_volume = 20;
constexpr std::string_view default_name = "UKNOWN";

// The slot mechanics shared by the three lists: items 1..size live in slots[0..size-1], the
// vector's length is the capacity. Positions below 1 count as out of range like those above.
template <class Slot>
void make_room(std::vector<Slot>& slots, std::int32_t size) {
  if (static_cast<std::size_t>(size) < slots.size()) return;
  slots.resize(static_cast<std::size_t>(std::max(2 * size, 1)));  // moves the slots only
}

template <class Slot>
void insert_slot(std::vector<Slot>& slots, std::int32_t& size, Slot cell, std::int32_t pos) {
  make_room(slots, size);
  for (std::int32_t k = size; k >= pos; --k) slots[k] = std::move(slots[k - 1]);
  slots[pos - 1] = std::move(cell);
  ++size;
}

template <class Slot>
void delete_slot(std::vector<Slot>& slots, std::int32_t& size, std::int32_t pos) {
  for (std::int32_t k = pos; k < size; ++k) slots[k - 1] = std::move(slots[k]);
  slots[size - 1] = Slot{};
  --size;
}

template <class List>
void require_created(const List& list) {
  if (list.list_size < 0) vz::internal_stop("list is not initialized");
}

bool outside(std::int32_t pos, std::int32_t last) { return pos < 1 || pos > last; }

template <class List>
List make_list(std::optional<std::int32_t> volume, std::optional<std::string_view> lname) {
  List l;
  l.list_p.resize(static_cast<std::size_t>(std::max(volume.value_or(default_volume), 0)));
  l.list_size = 0;
  l.list_name = m_str::str(lname.value_or(default_name));
  return l;
}

// The report of a string list whose position is out of range.
void report_position(std::string_view what, const vz_list_str::list_str& list, std::int32_t pos) {
  std::string line(what);
  line += " List '";
  line += list.list_name.view();
  line += "' out of bounds at pos ";
  line += vz::free_format_int(pos);
  line += " size=";
  line += vz::free_format_int(list.list_size);
  vz::write_free_format_line(line);
}

// The one-line warning of the integer and name lists about a destroy without a list.
void warn_not_in_use() {
  vz::write_free_format_line("WARNING: list is not in use check code for destructor ");
}


// The integer and name lists share their checks and messages; only the slot type differs.
template <class List>
void sync_volume(List& list) {
  if constexpr (requires { list.list_vol; }) list.list_vol = static_cast<std::int32_t>(list.list_p.size());
}

template <class List, class Slot>
void plain_insert(List& list, Slot cell, std::int32_t pos) {
  require_created(list);
  if (outside(pos, list.list_size + 1)) vz::internal_stop("entry out of bounds");
  insert_slot(list.list_p, list.list_size, cell, pos);
  sync_volume(list);
}

template <class List>
const auto& plain_get(const List& list, std::int32_t pos) {
  require_created(list);
  if (outside(pos, list.list_size)) vz::internal_stop("list_get out of bounds");
  return list.list_p[pos - 1];
}

template <class List, class Slot>
void plain_set(List& list, Slot cell, std::int32_t pos) {
  require_created(list);
  if (outside(pos, list.list_size)) vz::internal_stop("entry out of bounds");
  list.list_p[pos - 1] = cell;
}

template <class List>
void plain_delete(List& list, std::int32_t pos) {
  require_created(list);
  if (outside(pos, list.list_size)) vz::internal_stop("entry out of bounds");
  delete_slot(list.list_p, list.list_size, pos);
}

template <class List>
const auto& plain_top(const List& list) {
  require_created(list);
  if (list.list_size == 0) vz::internal_stop("list out of bounds");
  return list.list_p[list.list_size - 1];
}

template <class List>
auto plain_pop(List& list) {
  require_created(list);
  if (list.list_size == 0) vz::internal_stop("list out of bounds");
  auto last = list.list_p[--list.list_size];
  list.list_p[list.list_size] = {};
  return last;
}

template <class List>
void plain_clear(List& list) {
  require_created(list);
  std::fill(list.list_p.begin(), list.list_p.begin() + list.list_size, typename decltype(list.list_p)::value_type{});
  list.list_size = 0;
}

template <class List>
void plain_destroy(List& list) {
  if (list.list_size < 0) {
    warn_not_in_use();
    return;
  }
  list = List{};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
namespace vz_list_str {

list_str create_list_str(std::optional<std::int32_t> volume, std::optional<std::string_view> lname) {
  return make_list<list_str>(volume, lname);
}

std::int32_t list_str_size(const list_str& list) { return list.list_size; }

void list_str_append(list_str& list, const m_str::str& val) {
  require_created(list);
  insert_slot(list.list_p, list.list_size, std::make_unique<m_str::str>(val), list.list_size + 1);
}

void list_str_insert(list_str& list, const m_str::str& val, std::int32_t pos) {
  require_created(list);
  if (outside(pos, list.list_size + 1)) {
    report_position("Insert", list, pos);
    vz::internal_stop();
  }
  insert_slot(list.list_p, list.list_size, std::make_unique<m_str::str>(val), pos);
}

m_str::str list_str_get(const list_str& list, std::int32_t pos) {
  require_created(list);
  if (outside(pos, list.list_size)) {
    report_position("Get", list, pos);
    vz::internal_stop();
  }
  return *list.list_p[pos - 1];
}

void list_str_set(list_str& list, const m_str::str& val, std::int32_t pos) {
  require_created(list);
  if (outside(pos, list.list_size)) {
    report_position("Set", list, pos);
    vz::internal_stop("entry out of bounds");
  }
  *list.list_p[pos - 1] = val;
}

void list_str_delete(list_str& list, std::int32_t pos) {
  require_created(list);
  if (outside(pos, list.list_size)) {
    report_position("Delete", list, pos);
    vz::internal_stop();
  }
  delete_slot(list.list_p, list.list_size, pos);
}

m_str::str list_str_top(const list_str& list) {
  require_created(list);
  if (list.list_size == 0) return m_str::str("");
  return *list.list_p[list.list_size - 1];
}

m_str::str list_str_pop(list_str& list) {
  require_created(list);
  if (list.list_size == 0) return m_str::str("");
  m_str::str last = std::move(*list.list_p[list.list_size - 1]);
  list.list_p[--list.list_size].reset();
  return last;
}

void list_str_clear(list_str& list) {
  require_created(list);
  for (std::int32_t k = 0; k < list.list_size; ++k) list.list_p[k].reset();
  list.list_size = 0;
}

m_str::str join_list_str(const list_str& list, char sep) {
  require_created(list);
  std::string all;
  for (std::int32_t k = 0; k < list.list_size; ++k) {
    if (k > 0) all += sep;
    all += list.list_p[k]->chars();
  }
  return m_str::str(std::move(all));
}

void list_str_destroy(list_str& list) {
  if (list.list_size < 0) return;
  list = list_str{};
}

}  // namespace vz_list_str

// ---------------------------------------------------------------------------------------------
namespace vz_list_int {

list_int create_list_int(std::optional<std::int32_t> volume, std::optional<std::string_view> lname) {
  return make_list<list_int>(volume, lname);
}

std::int32_t list_int_size(const list_int& list) { return list.list_size; }

void list_int_append(list_int& list, std::int32_t val) { plain_insert(list, val, list.list_size + 1); }
void list_int_insert(list_int& list, std::int32_t val, std::int32_t pos) { plain_insert(list, val, pos); }
std::int32_t list_int_get(const list_int& list, std::int32_t pos) { return plain_get(list, pos); }
void list_int_set(list_int& list, std::int32_t val, std::int32_t pos) { plain_set(list, val, pos); }
void list_int_delete(list_int& list, std::int32_t pos) { plain_delete(list, pos); }
std::int32_t list_int_top(const list_int& list) { return plain_top(list); }
std::int32_t list_int_pop(list_int& list) { return plain_pop(list); }
void list_int_clear(list_int& list) { plain_clear(list); }
void list_int_destroy(list_int& list) { plain_destroy(list); }

}  // namespace vz_list_int

// ---------------------------------------------------------------------------------------------
namespace vz_list_ch32 {

list_ch32 create_list_ch32(std::optional<std::int32_t> volume, std::optional<std::string_view> lname) {
  list_ch32 l = make_list<list_ch32>(volume, lname);
  sync_volume(l);
  return l;
}

std::int32_t list_ch32_size(const list_ch32& list) { return list.list_size; }

void list_ch32_append(list_ch32& list, ch32& val) { plain_insert(list, &val, list.list_size + 1); }
void list_ch32_insert(list_ch32& list, ch32& val, std::int32_t pos) { plain_insert(list, &val, pos); }
ch32& list_ch32_get(const list_ch32& list, std::int32_t pos) { return *plain_get(list, pos); }
void list_ch32_set(list_ch32& list, ch32& val, std::int32_t pos) { plain_set(list, &val, pos); }
void list_ch32_delete(list_ch32& list, std::int32_t pos) { plain_delete(list, pos); }
ch32& list_ch32_top(const list_ch32& list) { return *plain_top(list); }
ch32& list_ch32_pop(list_ch32& list) { return *plain_pop(list); }
void list_ch32_clear(list_ch32& list) { plain_clear(list); }
void list_ch32_destroy(list_ch32& list) { plain_destroy(list); }

}  // namespace vz_list_ch32
