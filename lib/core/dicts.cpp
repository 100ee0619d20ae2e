#include "core/dicts.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/internal_stop.hpp"
#include "core/os_seam.hpp"
#include "core/vz_output.hpp"

namespace {

constexpr std::int32_t default_volume = 25;
constexpr std::string_view default_name = "UNKNOWN";
constexpr std::int64_t max_buckets = 1000000;
// The load above which the table doubles: 0.666 in single precision, compared in double.
constexpr double max_load = static_cast<double>(0.666f);

// Frees the chains one item at a time (no recursion through the links).
template <class Item>
void free_chains(std::vector<std::unique_ptr<Item>>& heads) {
  for (auto& head : heads) {
    std::unique_ptr<Item> p = std::move(head);
    while (p) p = std::move(p->next);
  }
  heads.clear();
}

template <class Dict>
void require_created(const Dict& d) {
  if (!d.created) vz::internal_stop("ERROR: dict is not initialized");
}

template <class Dict>
void make_empty(Dict& d, std::optional<std::int32_t> volume, std::optional<std::string_view> dname) {
  // A volume below 1 would leave no bucket to hash into; such a table starts with one.
  const std::int32_t b = std::max(volume.value_or(default_volume), 1);
  d.hash_entries.resize(static_cast<std::size_t>(b));
  d.dict_size = 0;
  d.dict_name = m_str::str(dname.value_or(default_name));
  d.created = true;
}

inline std::size_t bucket_of(std::int64_t hash, std::size_t buckets) {
  return static_cast<std::size_t>(static_cast<std::uint64_t>(hash) % buckets);
}

// The item of the key, or null. The hash is compared before the key.
template <class Dict, class Key, class Eq>
auto* find_item(const Dict& d, std::int64_t hash, const Key& key, Eq eq) {
  auto* p = d.hash_entries[bucket_of(hash, d.hash_entries.size())].get();
  while (p != nullptr && !(p->hash == hash && eq(p->key, key))) p = p->next.get();
  return p;
}

// Doubles the bucket array, moving every item to the head of its new bucket in the order of
// the old buckets and chains.
template <class Dict>
void change_volume(Dict& d, std::size_t new_buckets) {
  using Item = typename std::remove_reference_t<decltype(*d.hash_entries.front())>;
  std::vector<std::unique_ptr<Item>> fresh(new_buckets);
  std::int64_t moved = 0;
  for (auto& head : d.hash_entries) {
    while (head) {
      std::unique_ptr<Item> item = std::move(head);
      head = std::move(item->next);
      auto& target = fresh[bucket_of(item->hash, new_buckets)];
      item->next = std::move(target);
      target = std::move(item);
      ++moved;
    }
  }
  if (moved != d.dict_size) vz::internal_stop("ERROR: somehow old and new have different sizes");
  d.hash_entries = std::move(fresh);
}

// Adds an item known to be absent: the growth check comes first, then the item goes to the
// head of its chain.
template <class Dict, class Item>
void add_item(Dict& d, std::unique_ptr<Item> item) {
  const auto b = static_cast<std::int64_t>(d.hash_entries.size());
  if (static_cast<double>(d.dict_size) / static_cast<double>(b) > max_load && 2 * b <= max_buckets)
    change_volume(d, static_cast<std::size_t>(2 * b));
  auto& head = d.hash_entries[bucket_of(item->hash, d.hash_entries.size())];
  item->next = std::move(head);
  head = std::move(item);
  ++d.dict_size;
}

template <class Dict, class Key, class Eq>
void delete_item(Dict& d, std::int64_t hash, const Key& key, Eq eq) {
  auto* link = &d.hash_entries[bucket_of(hash, d.hash_entries.size())];
  while (*link && !((*link)->hash == hash && eq((*link)->key, key))) link = &(*link)->next;
  if (!*link) return;
  auto gone = std::move(*link);
  *link = std::move(gone->next);
  --d.dict_size;
}

// Visits the items in item order: buckets in order, each chain from its head.
template <class Dict, class F>
void for_each_item(const Dict& d, F f) {
  for (const auto& head : d.hash_entries)
    for (const auto* p = head.get(); p != nullptr; p = p->next.get()) f(*p);
}

template <class Dict>
void destroy(Dict& d) {
  if (!d.created) {
    const std::string_view name = d.dict_name.initialised() ? d.dict_name.view() : std::string_view{};
    vz_output::vz_to_out('t', 0, "Check the code. Tried to destroy ", name, " but it did not exist");
    return;
  }
  free_chains(d.hash_entries);
  m_str::str_destroy(d.dict_name);
  d.created = false;
}

[[noreturn]] void key_error(std::string_view key_text) {
  std::string line = "KEY ERROR: ";
  line += key_text;
  vz::write_free_format_line(line);
  vz::internal_stop("ERROR: key not in dict, check before use with the haskey function or provide default");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
namespace vz_dict_str_int {
namespace {
bool same_key(const m_str::str& a, const m_str::str& b) { return m_str::equals(a, b); }
}  // namespace

dict_str_int& dict_str_int::operator=(dict_str_int&& o) noexcept {
  if (this != &o) {
    free_chains(hash_entries);
    hash_entries = std::move(o.hash_entries);
    dict_size = o.dict_size;
    dict_name = std::move(o.dict_name);
    created = o.created;
  }
  return *this;
}
dict_str_int::~dict_str_int() { free_chains(hash_entries); }

dict_str_int create_dict(std::optional<std::int32_t> volume, std::optional<std::string_view> dname) {
  dict_str_int d;
  make_empty(d, volume, dname);
  return d;
}

void dict_str_int_set(dict_str_int& dict, const m_str::str& key, std::int32_t val) {
  require_created(dict);
  const std::int64_t h = m_str::joaat_hash_str(key);
  if (auto* p = find_item(dict, h, key, same_key)) {
    p->val = val;
    return;
  }
  auto item = std::make_unique<dict_item>();
  item->key = key;
  item->val = val;
  item->hash = h;
  add_item(dict, std::move(item));
}

std::int32_t dict_str_int_get(const dict_str_int& dict, const m_str::str& key,
                              std::optional<std::int32_t> default_val) {
  require_created(dict);
  if (const auto* p = find_item(dict, m_str::joaat_hash_str(key), key, same_key)) return p->val;
  if (default_val) return *default_val;
  key_error(key.view());
}

bool dict_str_int_haskey(const dict_str_int& dict, const m_str::str& key) {
  require_created(dict);
  return find_item(dict, m_str::joaat_hash_str(key), key, same_key) != nullptr;
}

void dict_str_int_del(dict_str_int& dict, const m_str::str& key) {
  require_created(dict);
  delete_item(dict, m_str::joaat_hash_str(key), key, same_key);
}

std::int32_t dict_str_int_size(const dict_str_int& dict) { return static_cast<std::int32_t>(dict.dict_size); }

void dict_str_int_items(const dict_str_int& dict, std::vector<str_int_key_val>& ki_pairs) {
  require_created(dict);
  ki_pairs.clear();
  ki_pairs.reserve(static_cast<std::size_t>(dict.dict_size));
  for_each_item(dict, [&](const dict_item& it) { ki_pairs.push_back({it.key, it.val}); });
}

void dict_str_int_destroy(dict_str_int& dict) { destroy(dict); }

}  // namespace vz_dict_str_int

// ---------------------------------------------------------------------------------------------
namespace vz_dict_ivec_ivec {
namespace {
bool same_key(const std::vector<std::int32_t>& a, std::span<const std::int32_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
}  // namespace

dict_ivec_ivec& dict_ivec_ivec::operator=(dict_ivec_ivec&& o) noexcept {
  if (this != &o) {
    free_chains(hash_entries);
    hash_entries = std::move(o.hash_entries);
    dict_size = o.dict_size;
    dict_name = std::move(o.dict_name);
    key_dim = o.key_dim;
    val_dim = o.val_dim;
    created = o.created;
  }
  return *this;
}
dict_ivec_ivec::~dict_ivec_ivec() { free_chains(hash_entries); }

std::int64_t ivec_hash(std::span<const std::int32_t> key) {
  std::uint32_t h = 0;
  for (const std::int32_t e : key) h = m_str::joaat_step(h, static_cast<std::uint32_t>(e));
  return static_cast<std::int64_t>(m_str::joaat_finish(h));
}

dict_ivec_ivec create_dict(std::int32_t keydim, std::int32_t valdim, std::optional<std::int32_t> volume,
                           std::optional<std::string_view> dname) {
  dict_ivec_ivec d;
  make_empty(d, volume, dname);
  d.key_dim = keydim;
  d.val_dim = valdim;
  return d;
}

void dict_ivec_ivec_set(dict_ivec_ivec& dict, std::span<const std::int32_t> key,
                        std::span<const std::int32_t> val) {
  require_created(dict);
  const std::int64_t h = ivec_hash(key);
  if (auto* p = find_item(dict, h, key, same_key)) {
    p->val.assign(val.begin(), val.end());
    return;
  }
  auto item = std::make_unique<dict_item>();
  item->key.assign(key.begin(), key.end());
  item->val.assign(val.begin(), val.end());
  item->hash = h;
  add_item(dict, std::move(item));
}

std::vector<std::int32_t> dict_ivec_ivec_get(const dict_ivec_ivec& dict, std::span<const std::int32_t> key,
                                             std::optional<std::int32_t> default_val) {
  require_created(dict);
  if (const auto* p = find_item(dict, ivec_hash(key), key, same_key)) return p->val;
  if (default_val) return std::vector<std::int32_t>(static_cast<std::size_t>(std::max(dict.val_dim, 0)), *default_val);
  std::string text;
  for (const std::int32_t e : key) text += vz::free_format_int(e);
  key_error(text);
}

bool dict_ivec_ivec_haskey(const dict_ivec_ivec& dict, std::span<const std::int32_t> key) {
  require_created(dict);
  return find_item(dict, ivec_hash(key), key, same_key) != nullptr;
}

void dict_ivec_ivec_del(dict_ivec_ivec& dict, std::span<const std::int32_t> key) {
  require_created(dict);
  delete_item(dict, ivec_hash(key), key, same_key);
}

std::int32_t dict_ivec_ivec_size(const dict_ivec_ivec& dict) { return static_cast<std::int32_t>(dict.dict_size); }

void dict_ivec_ivec_items(const dict_ivec_ivec& dict, std::vector<ivec_ivec_key_val>& ki_pairs) {
  require_created(dict);
  // No count line on the terminal: a caller that wants the count reports it where its output goes.
  ki_pairs.clear();
  ki_pairs.reserve(static_cast<std::size_t>(dict.dict_size));
  for_each_item(dict, [&](const dict_item& it) { ki_pairs.push_back({it.key, it.val}); });
}

void dict_ivec_ivec_destroy(dict_ivec_ivec& dict) { destroy(dict); }

}  // namespace vz_dict_ivec_ivec
