// Copying updated values into the coefficients: whole, over a READ's subset, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model_fixture.hpp"
#include "output/updated_values.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

class UpdatedValues : public vz::output_test::ModelTest {
 protected:
  std::vector<float> cu_now() const {
    const vz::fview<float> v = storage->coefficients().array(6).view<float>();
    return {v.data(), v.data() + v.size()};
  }
  std::vector<float> update_array() const {
    const vz::fview<float> v = storage->updates().array(1).view<float>();
    return {v.data(), v.data() + v.size()};
  }
};

TEST_F(UpdatedValues, WholeCoefficientTakesItsUpdatedValuesAndTheArrayStays) {
  const std::array<std::int32_t, 15> none{};
  kvutca(6, false, none, none, true, numss, e);
  EXPECT_EQ(cu_now(), cu_change);
  EXPECT_EQ(update_array(), cu_change);
}

// CU over REG read over SUB (usa, eu): only those two take their updated values.
TEST_F(UpdatedValues, ReadOverASubsetChangesOnlyTheSubset) {
  std::array<std::int32_t, 15> sets{};
  const std::array<std::int32_t, 15> elements{};
  sets[0] = 3;
  kvutca(6, true, sets, elements, false, numss, e);
  EXPECT_EQ(cu_now(), (std::vector<float>{cu[0], cu_change[1], cu_change[2]}));
}

// A fixed element (the READ names "usa", the second of REG) copies that value alone.
TEST_F(UpdatedValues, ReadOfOneElement) {
  std::array<std::int32_t, 15> sets{}, elements{};
  sets[0] = 1;
  elements[0] = 2;
  kvutca(6, true, sets, elements, false, numss, e);
  EXPECT_EQ(cu_now(), (std::vector<float>{cu[0], cu_change[1], cu[2]}));
}

TEST_F(UpdatedValues, RefusesCoefficientsThatAreNotUpdated) {
  struct Case {
    const char* what;
    std::int32_t csno;
    void (*change)();
  };
  const Case cases[] = {{"no update formula", 1, [] {}},
                        {"integer", 6, [] { cstp(6) = "i"; }},
                        {"post-simulation", 6, [] { cspostsim(6) = "y"; }}};
  for (const Case& c : cases) {
    c.change();
    const std::array<std::int32_t, 15> none{};
    EXPECT_EQ(model_stop_code([&] { kvutca(c.csno, false, none, none, true, numss, e); }), 4) << c.what;
    EXPECT_NE(out().find("E-Invalid CSNO"), std::string::npos) << c.what;
    const std::string name = c.csno == 1 ? "\"C1\"" : "\"CU\"";
    EXPECT_NE(out().find("Coefficient is " + name + " - not updated"), std::string::npos) << c.what << out();
    clear_output();
  }
}

TEST_F(UpdatedValues, CopyAllTakesEveryUpdatedCoefficient) {
  kvutcall(e);
  EXPECT_EQ(cu_now(), cu_change);
  EXPECT_NE(out().find(" [Copying all updated values for use in this pass.]"), std::string::npos);
}

TEST_F(UpdatedValues, CopyAllWithNoUpdatedCoefficientOnlySaysSo) {
  csiufm(6) = "n";
  kvutcall(e);
  EXPECT_EQ(cu_now(), cu);
  EXPECT_NE(out().find(" [Copying all updated values for use in this pass.]"), std::string::npos);
  EXPECT_FALSE(vz::is_error(e));
}

// The value writer reaches the update array through kvutp4.
TEST_F(UpdatedValues, PointerRecordsViewTheUpdateArray) {
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  kvutp4(6, rp, dp, ip, cp, e);
  EXPECT_EQ(rp.member(1).data(), storage->updates().array(1).view<float>().data());
  EXPECT_EQ(rp.member(1).size(), 3);
}

}  // namespace VZ_TEST_FILE
}  // namespace
