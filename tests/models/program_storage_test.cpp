// The arrays of both programs, every coefficient, update-change array and variable of each, through
// the library's hooks: shapes from the set sizes (also sets of size 0), the member of the pointer
// records by rank and element type, the fill with integer truncation, release and allocation again,
// and the numbers without an array. Then a few shapes the programs' generated code fixes, written
// out here once more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/termination_types.hpp"
#include "model/kvbas1.hpp"
#include "model/kvincf.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "models/agrolat/storage.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"
#include "model_test_base.hpp"
#include "tables_from_description.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
using vz::model_desc::model;

class ProgramStorage : public vz::test::StorageTest {
 protected:
  // Every value of the view equals x.
  template <class T>
  static bool all_equal(const vz::fview<T>& v, T x) {
    for (std::int64_t k = 0; k < v.size(); ++k)
      if (v.data()[k] != x) return false;
    return true;
  }

  // The extents of an array over args at the current set sizes (one element without arguments).
  static std::vector<std::int64_t> extents_of(const vz::model_desc::set_list& args) {
    std::vector<std::int64_t> ext;
    for (std::int32_t s : args) ext.push_back(std::max(ssz(s), 0));
    if (ext.empty()) ext.push_back(1);
    return ext;
  }
  template <class T>
  static void expect_shape(const vz::fview<T>& v, const std::vector<std::int64_t>& ext, const std::string& what) {
    ASSERT_EQ(v.rank(), static_cast<int>(ext.size())) << what;
    ASSERT_NE(v.data(), nullptr) << what;
    for (int d = 1; d <= v.rank(); ++d) {
      EXPECT_EQ(v.lbound(d), 1) << what;
      EXPECT_EQ(v.extent(d), ext[static_cast<std::size_t>(d - 1)]) << what << " dimension " << d;
    }
  }

  // Every coefficient of m allocated, filled, viewed and checked; then released.
  void check_coefficients(const model& m, vz::storage::table_storage& storage, const std::string& sizes) {
    kvincf::incfrl = -2.5F;
    for (std::int32_t n = 1; n <= static_cast<std::int32_t>(m.coefficients.size()); ++n) {
      const auto& c = m.coefficients[static_cast<std::size_t>(n - 1)];
      const std::string what = std::string(c.name) + " (" + std::to_string(n) + ", sets " + sizes + ")";
      kval1c(n, e);
      ASSERT_TRUE(csisallocated(n)) << what;
      const std::vector<std::int64_t> ext = extents_of(c.args);
      std::int64_t values = 1;
      for (std::int64_t x : ext) values *= x;
      EXPECT_EQ(cssize(n), values) << what;
      kvctp(n, rp, dp, ip, cp, e);
      const int member = static_cast<int>(ext.size());
      if (c.type == 'i') {
        expect_shape(ip.member(member), ext, what);
        EXPECT_TRUE(all_equal(ip.member(member), -2)) << what;
        expect_dummies(0, member);
      } else {
        expect_shape(rp.member(member), ext, what);
        EXPECT_TRUE(all_equal(rp.member(member), -2.5F)) << what;
        expect_dummies(member, 0);
      }
    }
    for (std::int32_t n = 1; n <= static_cast<std::int32_t>(m.coefficients.size()); ++n) {
      kvda1c(n, e);
      EXPECT_FALSE(csisallocated(n));
      EXPECT_FALSE(storage.coefficients().array(n).allocated());
    }
  }

  // Every number from 0 to one beyond the tables: the update-change arrays of the updated
  // coefficients in their member, and "E-Unexpected CSNO" with every member on its dummy for the
  // others (under an error context, so that each error hands back).
  void check_update_changes(const model& m, vz::storage::table_storage& storage) {
    storage.ssaluc(mmnst, ssz, e);
    termination_types::activate_error_handling("kvdxen1clos");
    std::int32_t shown = 0;
    for (std::int32_t n = 0; n <= numcs + 1; ++n) {
      e = "";
      kvutp(n, rp, dp, e);
      const bool updated = n >= 1 && n <= static_cast<std::int32_t>(m.coefficients.size()) &&
                           m.coefficients[static_cast<std::size_t>(n - 1)].updated;
      if (!updated) {
        EXPECT_EQ(e.trimmed(), "E-Unexpected CSNO") << n;
        expect_dummies(0, -1);
        continue;
      }
      ++shown;
      const auto& c = m.coefficients[static_cast<std::size_t>(n - 1)];
      EXPECT_TRUE(e.blank()) << n;
      EXPECT_TRUE(csucisallocated(n)) << n;
      const std::vector<std::int64_t> ext = extents_of(c.args);
      expect_shape(rp.member(static_cast<int>(ext.size())), ext, "update changes of " + std::string(c.name));
      expect_dummies(static_cast<int>(ext.size()), -1);
    }
    EXPECT_EQ(shown, storage.updates().size());
    termination_types::deactivate_error_handling("kvdxen1clos");
    storage.ssdauc(e);
    for (std::int32_t n = 1; n <= numcs; ++n) EXPECT_FALSE(csucisallocated(n));
    for (std::int32_t k = 1; k <= storage.updates().size(); ++k) EXPECT_FALSE(storage.updates().array(k).allocated());
  }

  // The same for the variables.
  void check_variables(const model& m, vz::storage::table_storage& storage) {
    storage.ssalvc(mmnst, ssz, e);
    termination_types::activate_error_handling("kvdxen1clos");
    std::int32_t shown = 0;
    for (std::int32_t n = 0; n <= numvc + 1; ++n) {
      e = "";
      kvvtp(n, rp, dp, ip, cp, e);
      const bool stored = n >= 1 && n <= numvc && m.variables[static_cast<std::size_t>(n - 1)].array;
      if (!stored) {
        EXPECT_EQ(e.trimmed(), "E-Unexpected VCNO") << n;
        expect_dummies(0, 0);
        continue;
      }
      ++shown;
      const auto& v = m.variables[static_cast<std::size_t>(n - 1)];
      EXPECT_TRUE(e.blank()) << n;
      const std::vector<std::int64_t> ext = extents_of(v.args);
      expect_shape(rp.member(static_cast<int>(ext.size())), ext, "variable " + std::string(v.name));
      expect_dummies(static_cast<int>(ext.size()), 0);
    }
    EXPECT_EQ(shown, storage.variables().size());
    termination_types::deactivate_error_handling("kvdxen1clos");
    storage.ssdavc(e);
    for (std::int32_t k = 1; k <= storage.variables().size(); ++k) EXPECT_FALSE(storage.variables().array(k).allocated());
  }

  // The whole table test of one program: at sizes 2 to 6, then again at sizes 0 to 2 after the
  // release, and a coefficient of the tables that the program does not store.
  void check_program(const model& m, vz::storage::table_storage& storage) {
    const auto ncs = static_cast<std::int32_t>(m.coefficients.size());
    for (const auto& [first, spread, label] : {std::tuple{2, 5, "2 to 6"}, std::tuple{0, 3, "0 to 2"}}) {
      restart();
      vz::test::load_model_tables(m, vz::test::set_sizes(m, first, spread), 1);
      vz::storage::register_model_storage(&storage);
      check_coefficients(m, storage, label);
      check_update_changes(m, storage);
      check_variables(m, storage);
    }
    // Coefficient ncs + 1 is in the tables but has no array: refused, never marked.
    termination_types::activate_error_handling("kvdxen1clos");
    e = "";
    kval1c(ncs + 1, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected CSNO");
    EXPECT_FALSE(csisallocated(ncs + 1));
    e = "";
    storage.ssctp(ncs + 1, rp, dp, ip, cp, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected CSNO");
  }
};

TEST_F(ProgramStorage, EveryArrayOfAgrolat) {
  check_program(agrolat_model::description, agrolat_storage::storage());
}

TEST_F(ProgramStorage, EveryArrayOfAgrolatNoAdaptGhg) {
  check_program(agrolat_noadapt_ghg_model::description, agrolat_noadapt_ghg_storage::storage());
}

// ---- Shapes the generated code fixes, written out independently of the description ----

class FixedShapes : public vz::test::StorageTest {
 protected:
  // Set s has size 10 + s, so every extent tells its set.
  template <class Storage>
  void load(const model& m, Storage& storage) {
    std::vector<std::int32_t> sizes(m.sets.size());
    for (std::size_t s = 0; s < sizes.size(); ++s) sizes[s] = static_cast<std::int32_t>(11 + s);
    vz::test::load_model_tables(m, sizes);
    vz::storage::register_model_storage(&storage);
    storage.ssaluc(mmnst, ssz, e);
    storage.ssalvc(mmnst, ssz, e);
  }
  // Sets of the view's dimensions (extent - 10).
  template <class T>
  static std::vector<std::int64_t> sets_of(const vz::fview<T>& v) {
    std::vector<std::int64_t> sets;
    for (int d = 1; d <= v.rank(); ++d) sets.push_back(v.extent(d) - 10);
    return sets;
  }
  using sets = std::vector<std::int64_t>;
};

TEST_F(FixedShapes, Agrolat) {
  load(agrolat_model::description, agrolat_storage::storage());
  kval1c(59, e);
  kvctp(59, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(rp.prvalues3), (sets{1, 3, 14}));
  kval1c(44, e);
  kvctp(44, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(rp.prvalues2), (sets{2, 1}));
  kval1c(4, e);
  kvctp(4, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(ip.pivalues1), (sets{11}));
  kval1c(2, e);
  kvctp(2, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(rp.prvalues1), (sets{7}));
  kval1c(47, e);
  kvctp(47, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues1.size(), 1);
  kvutp(5, rp, dp, e);
  EXPECT_EQ(sets_of(rp.prvalues2), (sets{6, 7}));
  kvutp(59, rp, dp, e);
  EXPECT_EQ(sets_of(rp.prvalues3), (sets{1, 3, 14}));
  kvvtp(62, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(rp.prvalues3), (sets{1, 3, 14}));
  kvvtp(2, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(rp.prvalues2), (sets{6, 7}));
  kvvtp(202, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues1.size(), 1);
  // Numbers without an array.
  termination_types::activate_error_handling("kvdxen1clos");
  for (std::int32_t n : {1, 12, 244, 0}) {
    e = "";
    kvutp(n, rp, dp, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected CSNO") << n;
  }
  for (std::int32_t n : {1, 3, 74, 87, 0, 203}) {
    e = "";
    kvvtp(n, rp, dp, ip, cp, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected VCNO") << n;
  }
}

TEST_F(FixedShapes, AgrolatNoAdaptGhg) {
  load(agrolat_noadapt_ghg_model::description, agrolat_noadapt_ghg_storage::storage());
  for (std::int32_t n : {1, 2, 3}) {
    kval1c(n, e);
    kvctp(n, rp, dp, ip, cp, e);
    EXPECT_EQ(sets_of(ip.pivalues1), (sets{n == 3 ? 9 : 6})) << n;
  }
  kval1c(37, e);
  kvctp(37, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues1.size(), 1);
  kval1c(30, e);
  kvctp(30, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(rp.prvalues2), (sets{2, 5}));
  kvutp(33, rp, dp, e);
  EXPECT_EQ(sets_of(rp.prvalues3), (sets{1, 3, 16}));
  kvvtp(48, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(rp.prvalues3), (sets{1, 3, 16}));
  kvvtp(1, rp, dp, ip, cp, e);
  EXPECT_EQ(sets_of(rp.prvalues2), (sets{6, 7}));
  termination_types::activate_error_handling("kvdxen1clos");
  for (std::int32_t n : {11, 1, 87, 0, 90}) {
    e = "";
    kvutp(n, rp, dp, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected CSNO") << n;
  }
  for (std::int32_t n : {2, 60, 73, 0, 98}) {
    e = "";
    kvvtp(n, rp, dp, ip, cp, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected VCNO") << n;
  }
}

// The generated code reaches the same arrays by number, with their element types.
TEST_F(FixedShapes, TheProgramsCodeSeesTheArraysTheLibrarySees) {
  auto& arrays = agrolat_storage::storage();
  load(agrolat_model::description, arrays);
  kval1c(4, e);
  kval1c(59, e);
  static_assert(std::is_same_v<decltype(arrays.c<4>()), vz::fview<std::int32_t>>);
  static_assert(std::is_same_v<decltype(arrays.c<59>()), vz::fview<float>>);
  arrays.c<59>()(2, 3, 1) = 1.25F;
  kvctp(59, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues3(2, 3, 1), 1.25F);
  arrays.c<4>()(5) = 17;
  kvctp(4, rp, dp, ip, cp, e);
  EXPECT_EQ(ip.pivalues1(5), 17);
  arrays.u<5>()(1, 2) = 0.5F;
  kvutp(5, rp, dp, e);
  EXPECT_EQ(rp.prvalues2(1, 2), 0.5F);
  arrays.v<62>()(1, 1, 1) = 4.0F;
  kvvtp(62, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.prvalues3(1, 1, 1), 4.0F);
  kvda1c(59, e);
  EXPECT_EQ(arrays.c<59>().data(), nullptr);
}

}  // namespace VZ_TEST_FILE
}  // namespace
