// The allocate / grow / release contract, checked once over every allocator of the model tables,
// stores and stacks, by the allocator's kind: the markers of new entries, a second first
// allocation, growth keeping entries 1..old capacity or dropping them, the fallback to the
// minimum size, and the release of arrays that were never allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/state.hpp"
#include "core/termination_types.hpp"
#include "member_access.hpp"
#include "model_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::tables::allocator_entry;
using vz::tables::family;
using vz::tables::kind;
using vz::test::visit_member;

class FamilyContract : public vz::test::ModelTest {
 protected:

  static void call(const allocator_entry& a, std::string_view action, std::int64_t desval, std::int64_t minval,
                   vz::errmes_t& e) {
    a.call(action, desval, minval, e);
  }

  // Every array of f is allocated for capacity cap and holds its marker in every entry.
  static void expect_fresh(const family& f, std::int64_t cap) {
    EXPECT_EQ(f.capacity(), cap);
    for (std::size_t i = 0; i < f.size(); ++i) {
      SCOPED_TRACE("member " + std::to_string(i + 1));
      const bool known = visit_member(f[i], [&](auto& c) {
        ASSERT_TRUE(c.allocated());
        ASSERT_EQ(vz::test::rows_of(c), std::max<std::int64_t>(cap + c.extra_rows(), 0));
        for (std::int64_t k = 1; k <= vz::test::cols_of(c); ++k)
          for (std::int64_t r = 1; r <= vz::test::rows_of(c); ++r)
            ASSERT_TRUE(vz::test::same(vz::test::entry(c, r, k), c.fill())) << "row " << r << " column " << k;
      });
      EXPECT_TRUE(known) << "member of an unknown type";
    }
  }

  // Every entry of every array of f gets the sample of its row and column.
  static void scribble(const family& f) {
    for (std::size_t i = 0; i < f.size(); ++i)
      visit_member(f[i], [&](auto& c) {
        using T = std::remove_reference_t<decltype(c.fill())>;
        for (std::int64_t k = 1; k <= vz::test::cols_of(c); ++k)
          for (std::int64_t r = 1; r <= vz::test::rows_of(c); ++r)
            vz::test::entry(c, r, k) = vz::test::sample<std::remove_const_t<T>>(100 * r + k);
      });
  }

  // Capacity cap, rows 1..keep (plus the extra rows) hold their samples, the others the marker.
  static void expect_kept(const family& f, std::int64_t cap, std::int64_t keep) {
    EXPECT_EQ(f.capacity(), cap);
    for (std::size_t i = 0; i < f.size(); ++i) {
      SCOPED_TRACE("member " + std::to_string(i + 1));
      visit_member(f[i], [&](auto& c) {
        using T = std::remove_const_t<std::remove_reference_t<decltype(c.fill())>>;
        ASSERT_EQ(vz::test::rows_of(c), cap + c.extra_rows());
        for (std::int64_t k = 1; k <= vz::test::cols_of(c); ++k)
          for (std::int64_t r = 1; r <= vz::test::rows_of(c); ++r) {
            const bool kept = r <= keep + c.extra_rows();
            ASSERT_TRUE(vz::test::same(vz::test::entry(c, r, k), kept ? vz::test::sample<T>(100 * r + k) : c.fill()))
                << "row " << r << " column " << k << (kept ? " kept" : " new");
          }
      });
    }
  }

  static std::int64_t widest(const family& f) {
    std::int64_t w = 1;
    for (std::size_t i = 0; i < f.size(); ++i) visit_member(f[i], [&](auto& c) { w = std::max(w, vz::test::cols_of(c)); });
    return w;
  }

  void fresh_start() { restart(); }

  // A second first allocation stops the run with the allocation report of status 5014.
  void expect_second_first_allocation_refused(const allocator_entry& a) {
    EXPECT_EQ(exit_code_of([&] { call(a, "p", 3, 3, e); }), 1);
    EXPECT_TRUE(said("%% Trying to allocate something already allocated.")) << out();
    EXPECT_TRUE(said("(IOSTAT value is 5014.)")) << out();
  }

  // Storage that cannot be had stops the run with the insufficient-memory report.
  void expect_shortage_reported(const allocator_entry& a) {
    fresh_start();
    vz::tables::entry_limit = 0;
    EXPECT_NE(exit_code_of([&] { call(a, "p", 3, 3, e); }), 0);
    EXPECT_TRUE(said("%% Unable to allocate sufficient memory.")) << out();
    vz::tables::entry_limit = std::numeric_limits<std::int64_t>::max();
  }

  void expect_release_of_nothing_refused(const allocator_entry& a, std::string_view action) {
    fresh_start();
    EXPECT_NE(exit_code_of([&] { call(a, action, 3, 3, e); }), 0);
    EXPECT_TRUE(said("%% Trying to deallocate something not allocated.")) << out();
  }

  void check_program(const allocator_entry& a) {
    fresh_start();
    call(a, "p", 3, 3, e);
    for (const family* f : a.families) expect_fresh(*f, 3);
    expect_second_first_allocation_refused(a);
    fresh_start();
    call(a, "p", 1, 1, e);  // a family that is not needed: one entry
    for (const family* f : a.families) expect_fresh(*f, 1);
    expect_shortage_reported(a);
  }

  void check_program_action(const allocator_entry& a) {
    fresh_start();
    call(a, "p", 3, 3, e);
    for (const family* f : a.families) expect_fresh(*f, 3);
    expect_second_first_allocation_refused(a);
    expect_shortage_reported(a);
  }

  void check_shared_part(const allocator_entry& a) {
    family& f = *a.families.front();
    fresh_start();
    call(a, "p", 4, 4, e);
    expect_fresh(f, 4);
    expect_second_first_allocation_refused(a);

    fresh_start();
    call(a, "p", 4, 4, e);
    scribble(f);
    call(a, "d", 9, 5, e);  // grows keeping 1..4
    expect_kept(f, 9, 4);
    scribble(f);
    call(a, "d", 9, 5, e);  // large enough already: nothing changes
    call(a, "dnc", 3, 3, e);
    expect_kept(f, 9, 9);
    call(a, "dnc", 20, 10, e);  // grows without keeping
    expect_fresh(f, 20);

    fresh_start();
    call(a, "p", 4, 4, e);
    scribble(f);
    vz::tables::entry_limit = 22 * widest(f);
    termination_types::activate_error_handling("kvdxen1clos");  // a first report, if any, returns
    call(a, "d", static_cast<std::int32_t>(22 * widest(f) + 1), 21, e);
    termination_types::deactivate_error_handling("kvdxen1clos");
    vz::tables::entry_limit = std::numeric_limits<std::int64_t>::max();
    expect_kept(f, 21, 4);
    expect_release_of_nothing_refused(a, "d");
    expect_shortage_reported(a);
  }

  void check_shared_keeping(const allocator_entry& a) {
    family& f = *a.families.front();
    fresh_start();
    call(a, "p", 4, 4, e);
    expect_fresh(f, 4);
    expect_second_first_allocation_refused(a);
    fresh_start();
    call(a, "p", 4, 4, e);
    scribble(f);
    call(a, "d", 9, 9, e);
    expect_kept(f, 9, 4);
    call(a, "dnc", 12, 12, e);
    expect_fresh(f, 12);
    expect_release_of_nothing_refused(a, "dnc");
    expect_shortage_reported(a);
  }

  void check_shared_renewing(const allocator_entry& a) {
    family& f = *a.families.front();
    fresh_start();
    call(a, "p", 4, 4, e);
    expect_fresh(f, 4);
    expect_second_first_allocation_refused(a);
    fresh_start();
    call(a, "anything", 4, 4, e);  // no action is refused
    scribble(f);
    call(a, "d", 6, 6, e);  // released and allocated again: nothing kept
    expect_fresh(f, 6);
    expect_release_of_nothing_refused(a, "d");
    expect_shortage_reported(a);
  }

  void check_stack_group(const allocator_entry& a) {
    family& f = *a.families.front();
    fresh_start();
    call(a, "p", 0, 0, e);  // a group with no entries
    expect_fresh(f, 0);
    call(a, "d", 5, 5, e);
    expect_fresh(f, 5);
    scribble(f);
    call(a, "d", 12, 6, e);
    expect_kept(f, 12, 5);
    expect_second_first_allocation_refused(a);

    fresh_start();
    call(a, "p", 4, 4, e);
    scribble(f);
    vz::tables::entry_limit = 8 * widest(f);
    call(a, "d", 30, 8, e);  // 30 cannot be had, 8 can
    vz::tables::entry_limit = std::numeric_limits<std::int64_t>::max();
    expect_kept(f, 8, 4);
    for (const char* wrong : {"D", "dp"}) {
      fresh_start();
      EXPECT_NE(exit_code_of([&] { call(a, wrong, 3, 3, e); }), 0);
      EXPECT_TRUE(said("E-Unexpected ACTION")) << out();
    }
    expect_release_of_nothing_refused(a, "d");
    expect_shortage_reported(a);
  }

  void check_store(const allocator_entry& a) {
    family& f = *a.families.front();
    fresh_start();
    call(a, "p", 3, 3, e);
    expect_fresh(f, 3);
    expect_second_first_allocation_refused(a);
    fresh_start();
    call(a, "p", 3, 3, e);
    scribble(f);
    call(a, "d", 5, 5, e);  // allocated again without the contents
    expect_fresh(f, 5);
    expect_release_of_nothing_refused(a, "d");
    expect_shortage_reported(a);
  }
};

TEST_F(FamilyContract, EveryAllocatorKeepsTheContractOfItsKind) {
  const auto& all = vz::tables::catalogue();
  std::set<std::string> names;
  for (const allocator_entry& a : all) {
    SCOPED_TRACE(std::string(a.routine));
    names.insert(std::string(vz::trim_right(a.routine)));
    ASSERT_FALSE(a.families.empty());
    switch (a.how) {
      case kind::program: check_program(a); break;
      case kind::program_action: check_program_action(a); break;
      case kind::shared_part: check_shared_part(a); break;
      case kind::shared_keeping: check_shared_keeping(a); break;
      case kind::shared_renewing: check_shared_renewing(a); break;
      case kind::stack_group: check_stack_group(a); break;
      case kind::store: check_store(a); break;
    }
  }
  // Every family of the model tables is reached through one of its allocators.
  for (const char* n : {"KXALST", "KXALSS", "ALLST", "ALLSS", "KXKVALCS", "ALLCS", "KXKVALVC", "ALLVC", "ALLEQ",
                        "ALLEQS", "ALLUD", "ALLUDCVI", "ALLFM", "ALLIG", "ALLRIG", "KXALMF", "KVALLMF",
                        "KVALLMFVAL", "KXALFL", "KXKVALRD", "KXKVALWR", "KXALTR", "ALLFL", "KVALRD", "KVALDS",
                        // the stores and the stack groups
                        "ALLEL", "KXAIINSVSK", "ALLSSM", "ALLOIR", "KXAOPK", "KXAOEK", "KXAVTK", "KXAVEK",
                        "KXAINK", "KXAMOK", "KXANCK", "KXAVNK", "KXALBK", "KXAXVK", "KXAFSKKXRWOF", "KXAFSK",
                        "KXAFXK", "KXAGSK", "KXAGOP", "KXAGIN", "KXAGIC", "KXAGRC"})
    EXPECT_TRUE(names.count(n)) << n;
}

}  // namespace VZ_TEST_FILE
}  // namespace
