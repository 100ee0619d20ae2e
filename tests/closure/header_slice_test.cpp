// The slice of a labelled real header at one element: found in whichever dimension labels it,
// read in the header's order, and the reasons a slice is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/header_slice.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "ha_out.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using dims = std::vector<modelkit::ha_out::dimension>;

std::vector<std::string> names(const std::string& stem, int n) {
  std::vector<std::string> v;
  for (int k = 1; k <= n; ++k) v.push_back(stem + std::to_string(k));
  return v;
}

class HeaderSlice : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);
    // "ABC": 4 x 5 x 6 values 1000 i + 100 j + k over A, B, C ("C2" is an element of C);
    // "AA": 3 x 3 over A and A; "INTS": integers; "PLAIN": reals without labels.
    std::vector<float> abc;
    for (int k = 1; k <= 6; ++k)
      for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 4; ++i) abc.push_back(static_cast<float>(1000 * i + 100 * j + k));
    modelkit::ha_out o(77, "s.har");
    o.reals("ABC", abc, dims{{"A", names("a", 4)}, {"B", names("b", 5)}, {"C", names("C", 6)}}, "ABC", "three sets");
    o.reals("AA", std::vector<float>(9, 1.0F), dims{{"A", names("a", 3)}, {"A", names("a", 3)}}, "AA", "twice A");
    o.ints("INTS", {1, 2, 3}, "integers");
    o.close();
    ASSERT_TRUE(o.error().empty()) << o.error();
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, "s.har", "old", "header", ok, e);
    ASSERT_TRUE(ok);
  }
  struct result {
    bool ok = false, noroom = false;
    std::string mes;
    std::int32_t dim = 0;
    std::vector<std::int32_t> nels = std::vector<std::int32_t>(15, -1);
  };
  result slice(const std::string& header, const std::string& element, std::int32_t dimarr = 200,
               std::int32_t arrst = 1, std::int32_t known = 0, std::int32_t maxdim = 15) {
    result r;
    r.dim = known;
    vz::ftext<80> mes;
    vz::ftext<70> lname;
    vz::errmes_t e;
    values.assign(200, -1.0F);
    gtrslc(unit, header, element, r.dim, known > 0, values, dimarr, arrst, r.nels, maxdim, lname, r.ok, r.noroom,
           mes, e);
    r.mes = std::string(mes.trimmed());
    return r;
  }
  std::int32_t unit = 0;
  std::vector<float> values;
};

TEST_F(HeaderSlice, ElementOfTheThirdDimensionInAnotherCase) {
  const result r = slice("ABC", "c2");
  ASSERT_TRUE(r.ok) << r.mes;
  EXPECT_EQ(r.dim, 3);
  EXPECT_EQ(r.nels, (std::vector<std::int32_t>{4, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  std::size_t p = 0;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(values[p++], static_cast<float>(1000 * i + 100 * j + 2));
  EXPECT_FLOAT_EQ(values[20], -1.0F);
}

TEST_F(HeaderSlice, SliceOfTheFirstDimensionFromAStartPosition) {
  const result r = slice("ABC", "A3", 200, 11);
  ASSERT_TRUE(r.ok) << r.mes;
  EXPECT_EQ(r.dim, 1);
  EXPECT_EQ(r.nels[0], 1);
  EXPECT_EQ(r.nels[1], 5);
  EXPECT_EQ(r.nels[2], 6);
  EXPECT_FLOAT_EQ(values[9], -1.0F);
  EXPECT_FLOAT_EQ(values[10], 3101.0F);
  EXPECT_FLOAT_EQ(values[11], 3201.0F);
  EXPECT_FLOAT_EQ(values[10 + 29], 3506.0F);
}

TEST_F(HeaderSlice, Refusals) {
  struct row {
    const char* header;
    const char* element;
    std::int32_t known, maxdim;
    const char* mes;
  };
  const row rows[] = {
      {"AA", "a2", 0, 15, "Found two slice elements in header."},
      {"INTS", "a1", 0, 15, "Header must be numeric and contain full set and element labelling"},
      {"ABC", "c2", 1, 15, "Slice element not found in header \"ABC\"."},
      {"ABC", "d1", 0, 15, "Slice element not found in header \"ABC\"."},
      {"ABC", "c2", 4, 15, "Slice dimension 4 is not one of the header's 3 dimensions"},
      {"ABC", "c2", 0, 2, "Header has 3 dimensions, more than the 2 a slice may have"},
  };
  for (const row& w : rows) {
    const result r = slice(w.header, w.element, 200, 1, w.known, w.maxdim);
    EXPECT_FALSE(r.ok) << w.header << " " << w.element;
    EXPECT_FALSE(r.noroom);
    EXPECT_EQ(r.mes, " " + std::string(w.mes));
    EXPECT_EQ(r.nels[0], -1);
    EXPECT_FLOAT_EQ(values[0], -1.0F);
  }
}

TEST_F(HeaderSlice, NoRoomReadsNothing) {
  const result r = slice("ABC", "c2", 25, 10);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.noroom);
  EXPECT_EQ(r.mes, "");
  EXPECT_FLOAT_EQ(values[9], -1.0F);
  EXPECT_EQ(r.dim, 3);
  EXPECT_EQ(r.nels, (std::vector<std::int32_t>{4, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  // Exactly enough room.
  EXPECT_TRUE(slice("ABC", "c2", 29, 10).ok);
}

}  // namespace VZ_TEST_FILE
}  // namespace
