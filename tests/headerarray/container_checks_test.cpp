// Data containers, nonzero counts, the dimension and type checks, and the reference-counted
// dictionaries of the header index.
#include <gtest/gtest.h>

#include <cmath>

#include "headerarray/data_container_types.hpp"
#include "headerarray/har_data_blocks.hpp"
#include "headerarray/header_checks.hpp"
#include "headerarray/ref_dict.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

using namespace data_container_types;

class Container : public HaTest {};

TEST_F(Container, RealArrayWithDimensionsWalksItWhole) {
  std::vector<float> a(12, 0.0f);
  for (int i = 0; i < 8; ++i) a[static_cast<std::size_t>(i)] = 1.0f;
  data_container c;
  data_args args;
  args.rdat = view(a);
  args.data_dim = std::vector<std::int32_t>{3, 4};
  set_data(c, args);
  EXPECT_EQ(c.thisdata, 'r');
  EXPECT_EQ(positions(c.index).size(), 12u);
  EXPECT_EQ(positions(c.index).back(), 12);
  EXPECT_EQ(c.index->nmemcontdim, 2);
  EXPECT_EQ(c.index->nmemcontel, 12);
  compute_data_sparsity(c);
  EXPECT_EQ(c.nnon_zero, 8);
  EXPECT_FLOAT_EQ(c.sparsity, 1.0f - 8.0f / 12.0f);
}

TEST_F(Container, SparsityInSinglePrecision) {
  std::vector<double> a{1, 0, 2, 0, 3, 0, 4, 0, 5, 6};
  data_container c;
  data_args args;
  args.ddat = view(a);
  args.data_dim = std::vector<std::int32_t>{10};
  set_data(c, args);
  compute_data_sparsity(c);
  EXPECT_EQ(c.nnon_zero, 6);
  EXPECT_EQ(c.sparsity, 0.39999998f);
  data_container e;
  std::vector<double> none;
  args.ddat = view(none);
  args.data_dim = std::vector<std::int32_t>{0};
  set_data(e, args);
  compute_data_sparsity(e);
  EXPECT_EQ(e.sparsity, 0.0f);
}

TEST_F(Container, CharacterStringsAndTheirLength) {
  std::string text = "abcdefgh        ABCDEFGH12345678xxxxxxxx";
  std::vector<char> ch(text.begin(), text.end());
  data_container c;
  data_args args;
  args.cdat = view(ch);
  args.data_dim = std::vector<std::int32_t>{5};
  args.c_len = 8;
  set_data(c, args);
  EXPECT_EQ(c.thisdata, 'c');
  EXPECT_EQ(c.index->nmemcontdim, 2);
  EXPECT_EQ(c.index->nmemcontel, 40);
  compute_data_sparsity(c);
  EXPECT_EQ(c.nnon_zero, 4);
  EXPECT_EQ(c.c_len, 8);
  // Its copy owns 5 strings of 8 characters.
  data_container copy;
  copy_data_if_possible(c, copy);
  EXPECT_EQ(copy.thisdata, 'c');
  EXPECT_EQ(copy.c_len, 8);
  EXPECT_EQ(copy.nnon_zero, 4);
  ch[0] = 'Z';
  EXPECT_EQ(copy.c_dat(1), 'a');
}

TEST_F(Container, StringCopyAndLongestLength) {
  std::vector<m_str::str> s{m_str::str("abcde"), m_str::str(""), m_str::str("   ")};
  data_container c;
  data_args args;
  args.strdat = view(s);
  args.data_dim = std::vector<std::int32_t>{3};
  set_data(c, args);
  compute_data_sparsity(c);
  EXPECT_EQ(c.nnon_zero, 2);
  EXPECT_EQ(c.c_len, 5);
  data_container copy;
  copy_data_if_possible(c, copy);
  EXPECT_TRUE(copy.should_release);
  EXPECT_EQ(copy.str_dat(1).chars(), "abcde");
  EXPECT_EQ(copy.c_len, 5);
}

TEST_F(Container, IndexerGivesTheDimensions) {
  std::vector<float> a(12);
  walk w(part({4, 3}, {2, 1}, {2, 3}));
  data_container c;
  data_args args;
  args.rdat = view(a);
  args.index = w;
  set_data(c, args);
  EXPECT_EQ(c.data_dim, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(w->ref_count, 2);
  data_container_destroy(c);
  EXPECT_EQ(w->ref_count, 1);
  EXPECT_EQ(c.thisdata, ' ');
}

TEST_F(Container, MisuseStops) {
  std::vector<float> a(4);
  std::vector<char> ch(4);
  walk w(whole({4}));
  struct c {
    const char* message;
    bool index, dims, chars, clen, twice;
  };
  const std::vector<c> cases = {
      {"index and data_dim mutally exclusive", true, true, false, false, false},
      {"Need either index or data_dim", false, false, false, false, false},
      {"Character data needs character length as additional input", false, true, true, false, false},
  };
  for (const auto& k : cases) {
    clear_output();
    data_container d;
    data_args args;
    if (k.chars) {
      args.cdat = view(ch);
    } else {
      args.rdat = view(a);
    }
    if (k.index) args.index = w;
    if (k.dims) args.data_dim = std::vector<std::int32_t>{4};
    EXPECT_EQ(exit_code_of([&] { set_data(d, args); }), 4) << k.message;
    EXPECT_NE(out().find(k.message), std::string::npos) << k.message;
  }
}

TEST_F(Container, OwnedArrayIsFreedOnDestroy) {
  auto owned = std::make_shared<std::vector<logical4>>(3, 1);
  std::weak_ptr<std::vector<logical4>> watch = owned;
  data_container c;
  data_args args;
  args.ldat = view(*owned);
  args.data_dim = std::vector<std::int32_t>{3};
  args.should_release = true;
  args.owner = owned;
  owned.reset();
  set_data(c, args);
  args = data_args{};
  EXPECT_FALSE(watch.expired());
  data_container_destroy(c);
  EXPECT_TRUE(watch.expired());
}

TEST(Counts, NonzeroTestsOfEveryType) {
  std::vector<float> r{0.0f, 5.0f, -0.0f, std::nanf("")};
  walk w4(whole({4}));
  std::int64_t n = 0;
  har_data_write_r_r::compute_sparsity_r(cview(r), w4, n);
  EXPECT_EQ(n, 2);
  std::vector<logical4> l{5, 0, 1, 0};
  har_data_write_l_l::compute_sparsity_l(cview(l), w4, n);
  EXPECT_EQ(n, 2);
  std::string text = "       A" "A   ";
  std::vector<char> c(text.begin(), text.end());
  walk w43(whole({4, 3}));
  har_data_write_c_c::compute_sparsity_c(cview(c), w43, n);
  EXPECT_EQ(n, 2);
  std::vector<m_str::str> s{m_str::str(""), m_str::str("   "), m_str::str("1234567")};
  walk w3(whole({3}));
  std::int32_t longest = -1;
  har_data_write_s_c::compute_sparsity_s(cview(s), w3, n, longest);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(longest, 7);
  std::vector<std::int64_t> q{0, 1LL << 40, 0};
  har_data_write_q_q::compute_sparsity_q(cview(q), w3, n);
  EXPECT_EQ(n, 1);
  walk none(whole({0}));
  har_data_write_d_d::compute_sparsity_d(hview<const double>{}, none, n);
  EXPECT_EQ(n, 0);
}

// Dimension and type checks.
class Checks : public HaTest {};

std::vector<std::int32_t> sizes15(std::vector<std::int32_t> v) {
  v.resize(15, 1);
  return v;
}

TEST_F(Checks, Sizes) {
  struct c {
    std::vector<std::int32_t> rq, fl;
    bool perfm, szok;
    const char* expected;  // the sizes printed: expected, then found on the file
    const char* found;
  };
  const std::vector<c> cases = {
      {{}, {}, true, true, nullptr, nullptr},
      {{1, 7}, {7}, false, true, nullptr, nullptr},
      {{2, 2}, {2, 2, 1}, true, true, nullptr, nullptr},
      {{}, {1, 1}, true, true, nullptr, nullptr},
      {{3, 4}, {4, 3}, false, false, "3x4", "4x3"},
      {{}, {1, 3}, false, false, "1", "1x3"},
      {{5, 3}, {5, 4}, false, false, "5x3", "5x4"},
  };
  for (const auto& k : cases) {
    clear_output();
    bool szok = !k.szok;
    bool perfm = !k.perfm;
    vz::errmes_t errmes;
    vzchmd(sizes15(k.rq), static_cast<std::int32_t>(k.fl.size()), k.fl, szok, perfm, errmes);
    EXPECT_EQ(szok, k.szok);
    EXPECT_EQ(perfm, k.perfm);
    if (k.expected == nullptr) {
      EXPECT_EQ(out(), "");
    } else {
      EXPECT_NE(out().find(std::string("Expecting data of size ") + k.expected + " but found"),
                std::string::npos)
          << out();
      EXPECT_NE(out().find(std::string("     data of size ") + k.found + " on the file."),
                std::string::npos)
          << out();
    }
  }
  // The 8-byte form fills the file's sizes beyond its dimensions with 1.
  std::vector<std::int64_t> rq(15, 1), fl(15, 9);
  rq[0] = 6;
  fl[0] = 6;
  bool szok = false, perfm = false;
  vz::errmes_t errmes;
  vzchmdi8(rq, 1, fl, szok, perfm, errmes);
  EXPECT_TRUE(perfm);
  EXPECT_EQ(fl[14], 1);
}

TEST_F(Checks, Types) {
  bool ok = false;
  vz::errmes_t errmes;
  vzcdt2(false, "r", "d", ok, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(out(), "");
  vzcdt2(true, "r", "d", ok, errmes);
  EXPECT_FALSE(ok);
  EXPECT_NE(out().find("Expected real data but found double precision data on the file."),
            std::string::npos)
      << out();
  vzcdt("c", "c", ok, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(exit_code_of([&] { vzcdt("d", "d", ok, errmes); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected EXTP: d");
  EXPECT_EQ(exit_code_of([&] { vzcdt2(true, "i", "x", ok, errmes); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected NEWTP: x");
}

// Dictionaries.
struct counted {
  std::int32_t ref_count = 1;
  int id = 0;
};

class Dict : public HaTest {};

TEST_F(Dict, HashOfKeys) {
  EXPECT_EQ(key_hash(""), 0);
  EXPECT_EQ(key_hash("a"), 0xca2e9442LL);
  EXPECT_EQ(key_hash("ABC"), key_hash("abc"));
}

TEST_F(Dict, UnorderedKeysComeInBucketOrder) {
  ref_dict<counted>* d = nullptr;
  dict_init(d, 3, "test");
  // Keys placed by hash mod 3; within a bucket the most recent first.
  const std::vector<std::string> keys{"k0", "k1", "k2", "k3", "k4"};
  std::vector<counted*> vals;
  for (std::size_t i = 0; i < 2; ++i) {
    vals.push_back(new counted{1, static_cast<int>(i)});
    dict_set(d, keys[i], vals.back());
  }
  std::vector<std::vector<std::string>> buckets(3);
  for (std::size_t i = 0; i < 2; ++i) buckets[static_cast<std::size_t>(key_hash(keys[i]) % 3)].insert(buckets[static_cast<std::size_t>(key_hash(keys[i]) % 3)].begin(), keys[i]);
  std::vector<std::string> want;
  for (const auto& b : buckets) want.insert(want.end(), b.begin(), b.end());
  std::vector<std::string> got;
  for (const auto& k : dict_keys(d)) got.push_back(k.chars());
  EXPECT_EQ(got, want);
  for (auto* v : vals) ref_traits<counted>::release(v);
  dict_release(d);
}

TEST_F(Dict, GrowsAtTheEleventhKeyOf14Buckets) {
  ref_dict<counted>* d = nullptr;
  dict_init(d, 14, "hinfo_dict");
  for (int i = 1; i <= 11; ++i) {
    counted* v = new counted{1, i};
    dict_set(d, "000" + std::to_string(i), v);
    ref_traits<counted>::release(v);
    EXPECT_EQ(d->hash_entries.size(), i <= 10 ? 14u : 28u) << i;
  }
  // The order is the bucket order of 28: ten keys pushed on the fronts of 14 chains, moved chain by
  // chain (each from its front) onto the fronts of 28 chains, then the eleventh on its front.
  std::vector<std::vector<std::string>> small(14), large(28);
  auto key = [](int i) { return "000" + std::to_string(i); };
  for (int i = 1; i <= 10; ++i) {
    auto& chain = small[static_cast<std::size_t>(key_hash(key(i)) % 14)];
    chain.insert(chain.begin(), key(i));
  }
  for (const auto& chain : small) {
    for (const auto& k : chain) {
      auto& to = large[static_cast<std::size_t>(key_hash(k) % 28)];
      to.insert(to.begin(), k);
    }
  }
  auto& last = large[static_cast<std::size_t>(key_hash(key(11)) % 28)];
  last.insert(last.begin(), key(11));
  std::vector<std::string> want;
  for (const auto& chain : large) want.insert(want.end(), chain.begin(), chain.end());
  std::vector<std::string> insertion;
  for (int i = 1; i <= 11; ++i) insertion.push_back(key(i));
  EXPECT_NE(want, insertion);
  std::vector<std::string> got;
  for (const auto& k : dict_keys(d)) got.push_back(k.chars());
  EXPECT_EQ(got, want);
  dict_release(d);
}

TEST_F(Dict, ReplaceDeleteAndOrder) {
  ref_dict<counted>* d = nullptr;
  dict_init(d, 25, "ordered", true);
  counted* a = new counted{1, 1};
  counted* b = new counted{1, 2};
  dict_set(d, "Name", a);
  dict_set(d, "other", a);
  dict_set(d, "NAME", b);  // replaces the value; the key keeps its first spelling and place
  EXPECT_EQ(a->ref_count, 2);
  EXPECT_EQ(b->ref_count, 2);
  std::vector<std::string> got;
  for (const auto& k : dict_keys(d)) got.push_back(k.chars());
  EXPECT_EQ(got, (std::vector<std::string>{"Name", "other"}));
  counted* v = nullptr;
  dict_get(d, "name", v);
  EXPECT_EQ(v, b);
  EXPECT_EQ(b->ref_count, 3);
  ref_traits<counted>::release(v);
  EXPECT_FALSE(dict_haskey(d, "name "));
  dict_del(d, "Name");
  dict_del(d, "other");
  EXPECT_EQ(dict_size(d), 0);
  EXPECT_EQ(d->ord_first, nullptr);
  EXPECT_EQ(d->ord_last, nullptr);
  dict_set(d, "again", a);
  EXPECT_EQ(d->ord_first, d->ord_last);
  ref_dict<counted>* holder = nullptr;
  dict_retain(holder, d);
  dict_release(d);
  EXPECT_EQ(dict_size(holder), 1);
  dict_release(holder);
  EXPECT_EQ(a->ref_count, 1);
  EXPECT_EQ(b->ref_count, 1);
  ref_traits<counted>::release(a);
  ref_traits<counted>::release(b);
}

TEST_F(Dict, InternalFailuresEndTheRunAsInternalErrors) {
  ref_dict<counted> never;
  never.dict_name = "never";
  EXPECT_EQ(exit_code_of([&] { dict_keys(&never); }), 4);
  EXPECT_EQ(err(), "ERROR: dict is not initialized\n");
  dict_clear(&never);
  EXPECT_EQ(out(), " Check the code. Tried to destroy never but it did not exist\n");
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
