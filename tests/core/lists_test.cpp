// Growable lists: growth, insertion and deletion order, and the stops on misuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/lists.hpp"
#include "stop_cases.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz_list_str;
using namespace vz_list_int;
using namespace vz_list_ch32;
using vz::test::VzTest;

class Lists : public vz::test::StopTest {
 protected:
  std::vector<std::string> items(const list_str& l) {
    std::vector<std::string> r;
    for (std::int32_t i = 1; i <= list_str_size(l); ++i) r.push_back(list_str_get(l, i).chars());
    return r;
  }
  std::vector<std::int32_t> items(const list_int& l) {
    std::vector<std::int32_t> r;
    for (std::int32_t i = 1; i <= list_int_size(l); ++i) r.push_back(list_int_get(l, i));
    return r;
  }
};

TEST_F(Lists, DefaultCapacityDoublesOnTheTwentyFirstAppend) {
  list_str s = create_list_str();
  list_int n = create_list_int();
  vz::ftext<32> names[21];
  list_ch32 c = create_list_ch32();
  EXPECT_EQ(s.list_name.chars(), "UKNOWN");
  EXPECT_EQ(s.list_p.size(), 20u);
  for (int i = 1; i <= 21; ++i) {
    list_str_append(s, m_str::str_from_int(i));
    list_int_append(n, i * 10);
    list_ch32_append(c, names[i - 1]);
  }
  EXPECT_EQ(s.list_p.size(), 40u);
  EXPECT_EQ(n.list_p.size(), 40u);
  EXPECT_EQ(c.list_vol, 40);
  EXPECT_EQ(list_str_size(s), 21);
  for (int i = 1; i <= 21; ++i) {
    EXPECT_EQ(list_str_get(s, i).chars(), std::to_string(i));
    EXPECT_EQ(list_int_get(n, i), i * 10);
    EXPECT_EQ(&list_ch32_get(c, i), &names[i - 1]);
  }
}

TEST_F(Lists, InsertDeleteSetKeepOrder) {
  list_str s = create_list_str(2, "names");
  list_str_append(s, "b");
  list_str_insert(s, "d", 2);  // at size + 1: same as append
  list_str_insert(s, "a", 1);  // grows from 2 to 4 and shifts every item up
  list_str_insert(s, "c", 3);
  EXPECT_EQ(items(s), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(s.list_p.size(), 4u);
  list_str_delete(s, 2);
  list_str_set(s, "C", 2);
  EXPECT_EQ(items(s), (std::vector<std::string>{"a", "C", "d"}));
  EXPECT_EQ(s.list_p.size(), 4u);  // never shrinks

  list_int n = create_list_int(1);
  list_int_append(n, 2);
  list_int_insert(n, 1, 1);
  list_int_insert(n, 3, 3);
  list_int_delete(n, 2);
  list_int_set(n, 7, 1);
  EXPECT_EQ(items(n), (std::vector<std::int32_t>{7, 3}));
  EXPECT_EQ(list_int_top(n), 3);
  EXPECT_EQ(list_int_pop(n), 3);
  EXPECT_EQ(list_int_pop(n), 7);
  EXPECT_EQ(list_int_size(n), 0);
}

TEST_F(Lists, StringTopPopClearAndJoin) {
  list_str s = create_list_str(3, "things");
  EXPECT_EQ(list_str_pop(s).chars(), "");
  EXPECT_TRUE(list_str_pop(s).initialised());
  EXPECT_EQ(list_str_top(s).chars(), "");
  EXPECT_EQ(list_str_size(s), 0);
  EXPECT_EQ(join_list_str(s, ',').chars(), "");
  list_str_append(s, "a");
  EXPECT_EQ(join_list_str(s, ',').chars(), "a");
  list_str_append(s, "b");
  list_str_append(s, "c");
  EXPECT_EQ(join_list_str(s, ',').chars(), "a,b,c");
  EXPECT_EQ(list_str_top(s).chars(), "c");
  EXPECT_EQ(list_str_pop(s).chars(), "c");
  EXPECT_EQ(list_str_size(s), 2);
  list_str_clear(s);
  EXPECT_EQ(list_str_size(s), 0);
  EXPECT_EQ(s.list_name.chars(), "things");
  EXPECT_EQ(s.list_p.size(), 3u);
  list_str_append(s, "again");
  EXPECT_EQ(items(s), (std::vector<std::string>{"again"}));
}

TEST_F(Lists, StoredStringsAreCopies) {
  list_str s = create_list_str();
  m_str::str v("one");
  list_str_append(s, v);
  v.raw() = "two";
  EXPECT_EQ(list_str_get(s, 1).chars(), "one");
}

TEST_F(Lists, NameListHoldsTheCallersTexts) {
  list_ch32 c = create_list_ch32(4, "callstack");
  vz::ftext<32> a = "FIRST", b = "SECOND";
  list_ch32_append(c, a);
  list_ch32_insert(c, b, 1);
  a = "CHANGED";
  EXPECT_EQ(list_ch32_get(c, 2).trimmed(), "CHANGED");
  EXPECT_EQ(&list_ch32_top(c), &a);
  EXPECT_EQ(&list_ch32_pop(c), &a);
  list_ch32_set(c, a, 1);
  EXPECT_EQ(&list_ch32_get(c, 1), &a);
  list_ch32_delete(c, 1);
  EXPECT_EQ(list_ch32_size(c), 0);
  list_ch32_append(c, b);
  list_ch32_clear(c);
  EXPECT_EQ(list_ch32_size(c), 0);
  list_ch32_destroy(c);
  EXPECT_EQ(list_ch32_size(c), -1);
  EXPECT_EQ(c.list_vol, 0);
}

TEST_F(Lists, NeverCreatedAndDestroyed) {
  list_str s;
  list_int n;
  list_ch32 c;
  EXPECT_EQ(list_str_size(s), -1);
  EXPECT_EQ(list_int_size(n), -1);
  EXPECT_EQ(list_ch32_size(c), -1);
  list_str_destroy(s);
  EXPECT_EQ(out(), "");
  list_int_destroy(n);
  list_ch32_destroy(c);
  EXPECT_EQ(out(), " WARNING: list is not in use check code for destructor \n"
                   " WARNING: list is not in use check code for destructor \n");
  s = create_list_str();
  list_str_append(s, "x");
  list_str_destroy(s);
  EXPECT_EQ(list_str_size(s), -1);
  n = create_list_int();
  list_int_destroy(n);
  EXPECT_EQ(list_int_size(n), -1);
}

TEST_F(Lists, MisuseStopsAsInternalError) {
  vz::ftext<32> t;
  const std::vector<vz::test::stop_case> cases = {
      {"str never created", [] { list_str l; list_str_append(l, "x"); }, "", "STOP list is not initialized\n"},
      {"int never created", [] { list_int l; list_int_top(l); }, "", "STOP list is not initialized\n"},
      {"ch32 never created", [] { list_ch32 l; list_ch32_clear(l); }, "", "STOP list is not initialized\n"},
      {"str get", [] { auto l = create_list_str(5, "abc"); list_str_get(l, 1); },
       " Get List 'abc' out of bounds at pos            1 size=           0\n", ""},
      {"str delete", [] { auto l = create_list_str(); list_str_append(l, "q"); list_str_delete(l, 3); },
       " Delete List 'UKNOWN' out of bounds at pos            3 size=           1\n", ""},
      {"str insert", [] { auto l = create_list_str(); list_str_insert(l, "q", 2); },
       " Insert List 'UKNOWN' out of bounds at pos            2 size=           0\n", ""},
      {"str set", [] { auto l = create_list_str(); list_str_set(l, "q", 1); },
       " Set List 'UKNOWN' out of bounds at pos            1 size=           0\n", "STOP entry out of bounds\n"},
      {"str get below 1", [] { auto l = create_list_str(); list_str_append(l, "q"); list_str_get(l, 0); },
       " Get List 'UKNOWN' out of bounds at pos            0 size=           1\n", ""},
      {"int get", [] { auto l = create_list_int(); list_int_get(l, 1); }, "", "STOP list_get out of bounds\n"},
      {"int set", [] { auto l = create_list_int(); list_int_set(l, 1, 1); }, "", "STOP entry out of bounds\n"},
      {"int insert", [] { auto l = create_list_int(); list_int_insert(l, 1, 2); }, "", "STOP entry out of bounds\n"},
      {"int delete", [] { auto l = create_list_int(); list_int_delete(l, 1); }, "", "STOP entry out of bounds\n"},
      {"int pop empty", [] { auto l = create_list_int(); list_int_pop(l); }, "", "STOP list out of bounds\n"},
      {"int top empty", [] { auto l = create_list_int(); list_int_top(l); }, "", "STOP list out of bounds\n"},
      {"ch32 get", [] { auto l = create_list_ch32(); list_ch32_get(l, 1); }, "", "STOP list_get out of bounds\n"},
      {"ch32 insert", [&] { auto l = create_list_ch32(); list_ch32_insert(l, t, 2); }, "", "STOP entry out of bounds\n"},
      {"ch32 pop empty", [] { auto l = create_list_ch32(); list_ch32_pop(l); }, "", "STOP list out of bounds\n"},
  };
  expect_stops(cases);
}

}  // namespace VZ_TEST_FILE
}  // namespace
