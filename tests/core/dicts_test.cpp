// Hash dictionaries: item order, growth, case-insensitive keys, and the stops on misuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/dicts.hpp"
#include "stop_cases.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz_dict_str_int;
using namespace vz_dict_ivec_ivec;
using vz::test::VzTest;
using ivec = std::vector<std::int32_t>;

class Dicts : public vz::test::StopTest {};

std::vector<std::pair<std::string, std::int32_t>> items_of(const dict_str_int& d) {
  std::vector<str_int_key_val> kv;
  dict_str_int_items(d, kv);
  std::vector<std::pair<std::string, std::int32_t>> r;
  for (const auto& p : kv) r.emplace_back(p.key.chars(), p.val);
  return r;
}

TEST_F(Dicts, ItemOrderFollowsBucketsAndChains) {
  // Golden order worked out from the layout: 2 buckets doubled three times to 16; within a
  // bucket the newest key comes first until a growth reverses the chain.
  dict_str_int d = vz_dict_str_int::create_dict(2, "order");
  const char* keys[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  for (int i = 0; i < 8; ++i) dict_str_int_set(d, keys[i], i + 1);
  dict_str_int_del(d, "gamma");
  dict_str_int_set(d, "BETA", 20);
  EXPECT_EQ(d.hash_entries.size(), 16u);
  EXPECT_EQ(dict_str_int_size(d), 7);
  const std::vector<std::pair<std::string, std::int32_t>> want = {
      {"theta", 8}, {"beta", 20}, {"eta", 7}, {"alpha", 1}, {"delta", 4}, {"epsilon", 5}, {"zeta", 6}};
  EXPECT_EQ(items_of(d), want);
}

TEST_F(Dicts, VectorItemOrder) {
  dict_ivec_ivec d = vz_dict_ivec_ivec::create_dict(2, 4, 3, "pairs");
  for (int i = 1; i <= 6; ++i) dict_ivec_ivec_set(d, ivec{i, i + 1}, ivec{i, -i, 0, i * i});
  dict_ivec_ivec_del(d, ivec{3, 4});
  std::vector<ivec_ivec_key_val> kv;
  dict_ivec_ivec_items(d, kv);
  EXPECT_EQ(out(), "");  // nothing on the terminal
  EXPECT_EQ(d.hash_entries.size(), 12u);
  const std::vector<std::pair<ivec, ivec>> want = {
      {{1, 2}, {1, -1, 0, 1}}, {{4, 5}, {4, -4, 0, 16}}, {{2, 3}, {2, -2, 0, 4}},
      {{6, 7}, {6, -6, 0, 36}}, {{5, 6}, {5, -5, 0, 25}}};
  ASSERT_EQ(kv.size(), want.size());
  for (std::size_t i = 0; i < kv.size(); ++i) {
    EXPECT_EQ(kv[i].key, want[i].first) << i;
    EXPECT_EQ(kv[i].val, want[i].second) << i;
  }
}

TEST_F(Dicts, GrowthThresholds) {
  struct Case {
    std::int32_t volume;
    int keys_before;      // keys added without growth
    std::size_t grown_to;  // bucket count after one more distinct key
  };
  // 14/20 = 0.7 exceeds 0.666, 13/20 = 0.65 does not; 2/3 = 0.6667 already exceeds it.
  const std::vector<Case> cases = {{20, 14, 40}, {3, 2, 6}, {25, 17, 50}, {1, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    dict_str_int d = vz_dict_str_int::create_dict(c.volume);
    for (int i = 0; i < c.keys_before; ++i) dict_str_int_set(d, m_str::str_from_int(i), i);
    EXPECT_EQ(d.hash_entries.size(), static_cast<std::size_t>(c.volume));
    dict_str_int_set(d, "0", 99);  // an existing key never grows the table
    EXPECT_EQ(d.hash_entries.size(), static_cast<std::size_t>(c.volume));
    EXPECT_EQ(dict_str_int_size(d), c.keys_before);
    dict_str_int_set(d, "new", 1);
    EXPECT_EQ(d.hash_entries.size(), c.grown_to);
    for (int i = 1; i < c.keys_before; ++i) EXPECT_EQ(dict_str_int_get(d, m_str::str_from_int(i)), i);
    EXPECT_EQ(dict_str_int_get(d, "0"), 99);
  }
}

TEST_F(Dicts, NoGrowthBeyondAMillionBuckets) {
  dict_ivec_ivec d = vz_dict_ivec_ivec::create_dict(1, 1, 500001);
  for (int i = 0; i < 340000; ++i) dict_ivec_ivec_set(d, ivec{i}, ivec{i});
  EXPECT_EQ(d.hash_entries.size(), 500001u);
  EXPECT_EQ(dict_ivec_ivec_size(d), 340000);
  EXPECT_EQ(dict_ivec_ivec_get(d, ivec{339999}), ivec{339999});
}

TEST_F(Dicts, KeysIgnoreCaseAndDefaultsDoNotAdd) {
  dict_str_int d = vz_dict_str_int::create_dict();
  EXPECT_EQ(d.dict_name.chars(), "UNKNOWN");
  EXPECT_EQ(d.hash_entries.size(), 25u);
  dict_str_int_set(d, "Accuracy", 1);
  dict_str_int_set(d, "accuracy", 2);
  EXPECT_EQ(dict_str_int_size(d), 1);
  EXPECT_EQ(dict_str_int_get(d, "ACCURACY"), 2);
  EXPECT_TRUE(dict_str_int_haskey(d, "aCCuracy"));
  EXPECT_FALSE(dict_str_int_haskey(d, "accuracy "));
  EXPECT_EQ(dict_str_int_get(d, "missing", -5), -5);
  EXPECT_FALSE(dict_str_int_haskey(d, "missing"));
  EXPECT_EQ(dict_str_int_size(d), 1);
  dict_str_int_del(d, "missing");  // nothing happens
  dict_str_int_del(d, "ACCURACY");
  EXPECT_EQ(dict_str_int_size(d), 0);
  EXPECT_TRUE(items_of(d).empty());
}

TEST_F(Dicts, VectorKeysAreOrdered) {
  EXPECT_EQ(ivec_hash(ivec{}), 0);
  EXPECT_EQ(ivec_hash(ivec{1, 2}), 1166838264);
  EXPECT_EQ(ivec_hash(ivec{2, 1}), 2016013842);
  EXPECT_EQ(ivec_hash(ivec{-1}), 2925896852);  // the element's 32-bit pattern in one step
  dict_ivec_ivec d = vz_dict_ivec_ivec::create_dict(2, 3);
  dict_ivec_ivec_set(d, ivec{1, 2}, ivec{1, 1, 1});
  dict_ivec_ivec_set(d, ivec{2, 1}, ivec{2, 2, 2});
  EXPECT_EQ(dict_ivec_ivec_size(d), 2);
  EXPECT_EQ(dict_ivec_ivec_get(d, ivec{2, 1}), (ivec{2, 2, 2}));
  EXPECT_EQ(dict_ivec_ivec_get(d, ivec{9, 9}, 7), (ivec{7, 7, 7}));
  EXPECT_FALSE(dict_ivec_ivec_haskey(d, ivec{9, 9}));
  dict_ivec_ivec_set(d, ivec{1, 2}, ivec{5, 6, 7});
  EXPECT_EQ(dict_ivec_ivec_size(d), 2);
  EXPECT_EQ(dict_ivec_ivec_get(d, ivec{1, 2}), (ivec{5, 6, 7}));
}

TEST_F(Dicts, LifeCycle) {
  dict_str_int never;
  EXPECT_EQ(dict_str_int_size(never), 1);
  dict_str_int_destroy(never);
  EXPECT_EQ(out(), " Check the code. Tried to destroy  but it did not exist\n");
  dict_str_int d = vz_dict_str_int::create_dict(5, "WARNINGS");
  dict_str_int_set(d, "general", 3);
  dict_str_int_destroy(d);
  clear_output();
  dict_str_int_destroy(d);
  EXPECT_EQ(out(), " Check the code. Tried to destroy  but it did not exist\n");
  d = vz_dict_str_int::create_dict(5, "again");
  EXPECT_EQ(dict_str_int_size(d), 0);
  dict_ivec_ivec e = vz_dict_ivec_ivec::create_dict(1, 1);
  std::vector<ivec_ivec_key_val> kv;
  clear_output();
  dict_ivec_ivec_items(e, kv);
  EXPECT_TRUE(kv.empty());
  EXPECT_EQ(out(), "");
}

TEST_F(Dicts, MisuseStops) {
  const std::string key_stop = "STOP ERROR: key not in dict, check before use with the haskey function or provide default\n";
  const std::vector<vz::test::stop_case> cases = {
      {"absent string key", [] { auto d = vz_dict_str_int::create_dict(); dict_str_int_get(d, "Missing Key"); },
       " KEY ERROR: Missing Key\n", key_stop},
      {"absent vector key", [] { auto d = vz_dict_ivec_ivec::create_dict(2, 1); dict_ivec_ivec_get(d, ivec{1, -2}); },
       " KEY ERROR:            1          -2\n", key_stop},
      {"items never created", [] { dict_str_int d; std::vector<str_int_key_val> kv; dict_str_int_items(d, kv); },
       "", "STOP ERROR: dict is not initialized\n"},
      {"vector items never created", [] { dict_ivec_ivec d; std::vector<ivec_ivec_key_val> kv; dict_ivec_ivec_items(d, kv); },
       "", "STOP ERROR: dict is not initialized\n"},
      {"set never created", [] { dict_str_int d; dict_str_int_set(d, "k", 1); },
       "", "STOP ERROR: dict is not initialized\n"},
  };
  expect_stops(cases);
}

}  // namespace VZ_TEST_FILE
}  // namespace
