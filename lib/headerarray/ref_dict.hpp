// Reference-counted hash dictionary with string keys and counted references as values, the
// building block of the header index. Keys are hashed with the Jenkins one-at-a-time hash of
// their characters in lower case and compared without regard to case; a key keeps the spelling
// it was first stored with. The bucket order is part of the files written (an unordered
// dictionary lists its keys bucket by bucket, the most recently placed item of a bucket first),
// so buckets, growth and chains are exactly these, not a standard hash map.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/m_str.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"

namespace vz::ha {

// The hash of a key: the one-at-a-time hash of its case-folded characters.
inline std::int64_t key_hash(std::string_view key) { return m_str::joaat_hash_str(m_str::str(key)); }

// How a value type is counted. The default suits a type with a public ref_count that is freed
// with delete; value types that own more specialise it.
template <class V>
struct ref_traits {
  static void retain(V* v) { ++v->ref_count; }
  static void release(V*& v) {
    if (v != nullptr && --v->ref_count <= 0) delete v;
    v = nullptr;
  }
};

template <class V>
struct dict_item {
  m_str::str key;
  V* val = nullptr;
  std::int64_t hash = 0;
  dict_item* ord_prev = nullptr;
  dict_item* ord_next = nullptr;
  dict_item* next = nullptr;
};

template <class V>
struct key_val {
  m_str::str key;
  V* val = nullptr;
};

template <class V>
struct ref_dict {
  std::int32_t ref_count = 1;
  bool ordereddict = false;
  std::vector<dict_item<V>*> hash_entries;
  bool has_buckets = false;
  std::int32_t dict_size = 0;
  std::string dict_name = "UNKNOWN";
  dict_item<V>* ord_first = nullptr;
  dict_item<V>* ord_last = nullptr;
};

namespace dict_detail {

// Internal failure of a dictionary: a programming error that ends the run at once, without the
// error stop and its file clean-up, as an internal error.
[[noreturn]] inline void internal_failure(std::string_view text) {
  vz::os::write_error(std::string(text) + "\n");
  vz::process_exit(4);
}

template <class V>
dict_item<V>* find(const ref_dict<V>& d, std::string_view key, std::int64_t h) {
  if (!d.has_buckets) return nullptr;
  const auto b = static_cast<std::size_t>(h % static_cast<std::int64_t>(d.hash_entries.size()));
  for (dict_item<V>* it = d.hash_entries[b]; it != nullptr; it = it->next)
    if (it->hash == h && m_str::equals_str_char(it->key, key)) return it;
  return nullptr;
}

template <class V>
void grow(ref_dict<V>& d) {
  const std::size_t n2 = d.hash_entries.size() * 2;
  std::vector<dict_item<V>*> fresh(n2, nullptr);
  const std::int32_t before = d.dict_size;
  std::int32_t count = 0;
  for (dict_item<V>* head : d.hash_entries) {
    dict_item<V>* it = head;
    while (it != nullptr) {
      dict_item<V>* following = it->next;
      const auto b = static_cast<std::size_t>(it->hash % static_cast<std::int64_t>(n2));
      it->next = fresh[b];
      fresh[b] = it;
      ++count;
      it = following;
    }
  }
  d.hash_entries.swap(fresh);
  d.dict_size = count;
  if (count != before) internal_failure("ERROR: somehow old and new have different sizes");
}

template <class V, class F>
void each(const ref_dict<V>& d, F f) {
  if (d.ordereddict) {
    for (dict_item<V>* it = d.ord_first; it != nullptr; it = it->ord_next) f(*it);
  } else {
    for (dict_item<V>* head : d.hash_entries)
      for (dict_item<V>* it = head; it != nullptr; it = it->next) f(*it);
  }
}

}  // namespace dict_detail

template <class V>
void dict_destroy(ref_dict<V>*& d);

template <class V>
void dict_release(ref_dict<V>*& d) {
  if (d == nullptr) return;
  if (--d->ref_count <= 0) {
    dict_destroy(d);
  }
  d = nullptr;
}

// Releases what d points to, then creates a dictionary of `volume` buckets (at least 1).
template <class V>
void dict_init(ref_dict<V>*& d, std::int32_t volume = 25, std::string_view dname = "UNKNOWN",
               bool ordered = false) {
  dict_release(d);
  d = new ref_dict<V>();
  d->hash_entries.assign(static_cast<std::size_t>(volume < 1 ? 1 : volume), nullptr);
  d->has_buckets = true;
  d->dict_name = std::string(dname);
  d->ordereddict = ordered;
}

// Inserts or replaces; the dictionary takes one count of val.
template <class V>
void dict_set(ref_dict<V>* d, std::string_view key, V* val, std::int64_t hash = -1) {
  if (d == nullptr || !d->has_buckets) dict_detail::internal_failure("ERROR: dict is not initialized");
  const std::int64_t h = hash >= 0 ? hash : key_hash(key);
  if (dict_item<V>* it = dict_detail::find(*d, key, h)) {
    ref_traits<V>::retain(val);
    V* old = it->val;
    it->val = val;
    ref_traits<V>::release(old);
    return;
  }
  const auto n = static_cast<double>(d->hash_entries.size());
  if (static_cast<double>(d->dict_size) / n > static_cast<double>(0.666f) &&
      2 * d->hash_entries.size() <= 1000000)
    dict_detail::grow(*d);
  const auto b = static_cast<std::size_t>(h % static_cast<std::int64_t>(d->hash_entries.size()));
  auto* it = new dict_item<V>();
  it->key = m_str::str(key);
  ref_traits<V>::retain(val);
  it->val = val;
  it->hash = h;
  it->next = d->hash_entries[b];
  d->hash_entries[b] = it;
  ++d->dict_size;
  if (d->ordereddict) {
    it->ord_prev = d->ord_last;
    if (d->ord_last != nullptr) d->ord_last->ord_next = it;
    d->ord_last = it;
    if (d->ord_first == nullptr) d->ord_first = it;
  }
}

// val becomes a new reference to the key's value (what it held released first), or null.
template <class V>
void dict_get(ref_dict<V>* d, std::string_view key, V*& val, std::int64_t hash = -1) {
  ref_traits<V>::release(val);
  if (d == nullptr) return;
  const std::int64_t h = hash >= 0 ? hash : key_hash(key);
  if (dict_item<V>* it = dict_detail::find(*d, key, h)) {
    val = it->val;
    ref_traits<V>::retain(val);
  }
}

template <class V>
bool dict_haskey(ref_dict<V>* d, std::string_view key, std::int64_t hash = -1) {
  if (d == nullptr) return false;
  return dict_detail::find(*d, key, hash >= 0 ? hash : key_hash(key)) != nullptr;
}

template <class V>
void dict_del(ref_dict<V>* d, std::string_view key) {
  if (d == nullptr || !d->has_buckets) return;
  const std::int64_t h = key_hash(key);
  const auto b = static_cast<std::size_t>(h % static_cast<std::int64_t>(d->hash_entries.size()));
  dict_item<V>** link = &d->hash_entries[b];
  while (*link != nullptr && !((*link)->hash == h && m_str::equals_str_char((*link)->key, key)))
    link = &(*link)->next;
  dict_item<V>* it = *link;
  if (it == nullptr) return;
  if (d->ordereddict) {
    if (it->ord_prev != nullptr) it->ord_prev->ord_next = it->ord_next; else d->ord_first = it->ord_next;
    if (it->ord_next != nullptr) it->ord_next->ord_prev = it->ord_prev; else d->ord_last = it->ord_prev;
  }
  *link = it->next;
  ref_traits<V>::release(it->val);
  delete it;
  --d->dict_size;
}

template <class V>
std::int32_t dict_size(ref_dict<V>* d) {
  return d == nullptr ? 0 : d->dict_size;
}

// Copies of the keys in iteration order.
template <class V>
std::vector<m_str::str> dict_keys(ref_dict<V>* d) {
  if (d == nullptr || !d->has_buckets) dict_detail::internal_failure("ERROR: dict is not initialized");
  std::vector<m_str::str> keys;
  keys.reserve(static_cast<std::size_t>(d->dict_size));
  dict_detail::each(*d, [&](const dict_item<V>& it) { keys.push_back(it.key); });
  return keys;
}

// Key/value pairs in iteration order, each holding a new reference.
template <class V>
std::vector<key_val<V>> dict_items(ref_dict<V>* d) {
  if (d == nullptr || !d->has_buckets) dict_detail::internal_failure("ERROR: dict is not initialized");
  std::vector<key_val<V>> out;
  out.reserve(static_cast<std::size_t>(d->dict_size));
  dict_detail::each(*d, [&](const dict_item<V>& it) {
    ref_traits<V>::retain(it.val);
    out.push_back({it.key, it.val});
  });
  return out;
}

template <class V>
void dict_items_release(std::vector<key_val<V>>& pairs) {
  for (auto& p : pairs) ref_traits<V>::release(p.val);
  pairs.clear();
}

// Sets every item of dict_add into dict_in, bucket by bucket, with its stored hash.
template <class V>
void dict_extend(ref_dict<V>* dict_in, ref_dict<V>* dict_add) {
  if (dict_in == nullptr || !dict_in->has_buckets || dict_add == nullptr || !dict_add->has_buckets)
    dict_detail::internal_failure("ERROR: dict is not initialized");
  for (dict_item<V>* head : dict_add->hash_entries)
    for (dict_item<V>* it = head; it != nullptr; it = it->next) dict_set(dict_in, it->key.view(), it->val, it->hash);
}

template <class V>
void dict_clear(ref_dict<V>* d) {
  if (d == nullptr || !d->has_buckets) {
    vz::os::write_terminal(" Check the code. Tried to destroy " +
                           (d == nullptr ? std::string("UNKNOWN") : d->dict_name) +
                           " but it did not exist\n");
    return;
  }
  for (auto& head : d->hash_entries) {
    dict_item<V>* it = head;
    while (it != nullptr) {
      dict_item<V>* following = it->next;
      ref_traits<V>::release(it->val);
      delete it;
      it = following;
    }
    head = nullptr;
  }
  d->ord_first = d->ord_last = nullptr;
  d->dict_size = 0;
}

template <class V>
void dict_destroy(ref_dict<V>*& d) {
  if (d == nullptr || !d->has_buckets) {
    dict_clear(d);
    return;
  }
  dict_clear(d);
  delete d;
  d = nullptr;
}

// target (released first when set) becomes another holder of source.
template <class V>
void dict_retain(ref_dict<V>*& target, ref_dict<V>* source) {
  if (target == source) return;
  dict_release(target);
  target = source;
  if (source != nullptr) ++source->ref_count;
}

}  // namespace vz::ha
