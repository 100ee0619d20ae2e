// The hand-over of submatrix entries to the nonzero store: rows of a generated submatrix routine,
// and the simple terms of the tiny model as the model kit writes them on the Auxiliary Statement
// file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "aux_files.hpp"
#include "core/io_runtime.hpp"
#include "core/state.hpp"
#include "descriptions.hpp"
#include "formulas/submatrix_handover.hpp"
#include "memory/kvmnz.hpp"
#include "memory/nonzero_collection.hpp"
#include "memory/simple_terms.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
using entry = std::tuple<std::int32_t, std::int32_t, float>;  // row, column, value

class SubmatrixHandover : public vz::test::VzTest {
 protected:
  vz::errmes_t e;
  std::unique_ptr<vz::storage::table_storage> storage;
  static constexpr std::array<vz::storage::array_row, 4> rows{
      {{1, 'r', 2, {2, 1}}, {2, 'r', 1, {1}}, {3, 'r', 2, {2, 1}}, {4, 'r', 0, {}}}};

  void store(std::int32_t capacity) {
    kvmnz::eqcoef.allocate({vz::fdim(capacity)});
    kvmnz::eqrow.allocate({vz::fdim(capacity)});
    kvmnz::eqcol.allocate({vz::fdim(capacity)});
    kvmnz::minmmnz = capacity;
    kvmnz::eqnz = 0;
  }
  std::vector<entry> stored() const {
    std::vector<entry> v;
    for (std::int32_t k = 1; k <= std::min(kvmnz::eqnz, kvmnz::minmmnz); ++k)
      v.emplace_back(kvmnz::eqrow(k), kvmnz::eqcol(k), kvmnz::eqcoef(k));
    return v;
  }
  // The tables of the tiny model that the terms use: REG (3), COM (2); VALUE(COM,REG) = 10 c + r,
  // TOTAL(REG) = r, SHARE, ELAS = 0.5; p_VALUE(COM,REG) from column 1, p_TOTAL(REG) from 7,
  // p_PRICE(COM,REG) from 10; E_TOTAL(REG) rows 1-3, E_PRICE(COM,REG) rows 4-9.
  void tiny_tables() {
    allst("p", 3, e);
    numst = 2;
    ssz(1) = 3;
    ssz(2) = 2;
    allcs(4, e);
    numcs = 4;
    const std::int32_t nind[] = {2, 1, 2, 0};
    for (std::int32_t c = 1; c <= 4; ++c) {
      cstp(c) = "r";
      csnind(c) = nind[c - 1];
      for (std::int32_t k = 1; k <= 7; ++k) csdim(c, k) = 1;
    }
    csdim(1, 1) = csdim(3, 1) = 2;
    csdim(1, 2) = csdim(3, 2) = 3;
    csdim(2, 1) = 3;
    csstn.allocate({vz::fdim(5)});
    const std::int32_t flat[] = {2, 1, 1, 2, 1}, first[] = {1, 3, 4, 6};
    for (std::int32_t k = 1; k <= 5; ++k) csstn(k) = flat[k - 1];
    for (std::int32_t c = 1; c <= 4; ++c) csstnp(c) = first[c - 1];
    storage = std::make_unique<vz::storage::table_storage>(rows, std::span<const vz::storage::array_row>{},
                                                           std::span<const vz::storage::array_row>{});
    vz::storage::register_model_storage(storage.get());
    for (std::int32_t c = 1; c <= 4; ++c) kval1c(c, e);
    const auto put = [&](std::int32_t c, const std::vector<float>& v) {
      auto& f = storage->coefficients();
      const auto view = f.array(f.find(c)).view<float>();
      ASSERT_EQ(view.size(), static_cast<std::int64_t>(v.size()));
      std::copy(v.begin(), v.end(), view.data());
    };
    put(1, {11, 21, 12, 22, 13, 23});
    put(2, {1, 2, 3});
    put(4, {0.5F});
    allvc(4, e);
    numvc = 3;
    const std::int32_t vn[] = {2, 1, 2}, cb[] = {0, 6, 9};
    for (std::int32_t v = 1; v <= 3; ++v) {
      vcnind(v) = vn[v - 1];
      colbf(v) = cb[v - 1];
      smnd(v) = "y";
      for (std::int32_t k = 1; k <= 7; ++k) vcdim(v, k) = 1;
    }
    vcdim(1, 1) = vcdim(3, 1) = 2;
    vcdim(1, 2) = vcdim(3, 2) = 3;
    vcdim(2, 1) = 3;
    alleq(3, e);
    numeq = 2;
    rowbf(1) = 0;
    rowbf(2) = 3;
  }
  // The tiny model's Auxiliary Statement file open at its first simple term; spoil may change the
  // file's bytes first.
  std::int32_t terms_file(const std::function<void(std::string&)>& spoil = {}) {
    const auto* k = modelkit::find_model("tiny");
    EXPECT_NE(k, nullptr);
    EXPECT_EQ(modelkit::write_aux_files(*k->model, (dir() / "tiny").string()), "");
    if (spoil) {
      std::string b = vz::test::slurp_file(dir() / "tiny.axs");
      spoil(b);
      std::ofstream(dir() / "tiny.axs", std::ios::binary) << b;
    }
    constexpr std::int32_t unit = 77;
    const std::string path = (dir() / "tiny.axs").string();
    vz::io::open_spec how;
    how.file = path;
    how.status = vz::io::status_t::old_file;
    how.form = vz::io::form_t::unformatted;
    EXPECT_EQ(vz::io::open(unit, how), 0);
    for (;;) {
      char b[8] = {};
      std::size_t got = 0;
      const std::int32_t ios = vz::io::read_record(unit, b, sizeof b, &got);
      if (ios != 0 && ios != vz::io::ios_short_record) break;
      if (got == 4 && std::string(b, 4) == "BEQS") break;
    }
    return unit;
  }
};

TEST_F(SubmatrixHandover, RowsIntoTheStore) {
  store(4);
  const std::array<float, 4> ent{1.5F, 0.0F, -2.0F, 3.0F};
  const std::array<std::int32_t, 4> icn{1, 2, 3, 4};
  struct Case {
    const char* name;
    bool keepzeros;
    std::int32_t nz, smnz_after, total_after;
    std::vector<entry> stored;
  };
  // Rows of a submatrix whose equation starts after row 10 and variable after column 20.
  const std::vector<Case> cases{
      {"a zero entry is skipped", false, 3, 2, 2, {{12, 21, 1.5F}, {12, 23, -2.0F}}},
      {"kept when zero entries are kept", true, 3, 5, 5, {{12, 21, 1.5F}, {12, 23, -2.0F}, {12, 21, 1.5F}, {12, 22, 0.0F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dxinc1::kzc = c.keepzeros;
    std::int32_t nz = c.nz, smnz = kvmnz::eqnz, rhsnz = 0, strhnz = 0;
    kvanz2w(4, nz, 2, ent, icn, 10, 20, smnz, 1, rhsnz, 0, false, strhnz, false, e);
    EXPECT_EQ(nz, 0);
    EXPECT_EQ(smnz, c.smnz_after);
    // Beyond the capacity an entry is counted, not stored.
    EXPECT_EQ(kvmnz::eqnz, c.total_after);
    EXPECT_EQ(stored(), c.stored);
  }
}

// Every simple term of the tiny model: the entries are the coefficient's values (or the constant)
// with the sign, at the rows of the equation's own indices and the columns of the variable.
TEST_F(SubmatrixHandover, SimpleTermsOfTheModelKit) {
  tiny_tables();
  store(100);
  const std::int32_t unit = terms_file();
  std::int32_t strhnz = 0;
  for (int t = 0; t < 4; ++t) kvcsm2w(true, unit, 1, false, 0, false, false, true, false, strhnz, false, 0, e);
  // Term 1: + TOTAL(r) p_TOTAL(r) in E_TOTAL(r); term 2: - VALUE(c,r) p_VALUE(c,r) summed over c;
  // term 3: + 1.0 p_PRICE(c,r) in E_PRICE(c,r); term 4: - ELAS p_VALUE(c,r).
  std::vector<entry> expected;
  for (std::int32_t r = 1; r <= 3; ++r) expected.emplace_back(r, 6 + r, static_cast<float>(r));
  for (std::int32_t c = 1; c <= 2; ++c)
    for (std::int32_t r = 1; r <= 3; ++r) expected.emplace_back(r, c + 2 * (r - 1), -static_cast<float>(10 * c + r));
  for (std::int32_t r = 1; r <= 3; ++r)
    for (std::int32_t c = 1; c <= 2; ++c) expected.emplace_back(3 + c + 2 * (r - 1), 9 + c + 2 * (r - 1), 1.0F);
  for (std::int32_t r = 1; r <= 3; ++r)
    for (std::int32_t c = 1; c <= 2; ++c) expected.emplace_back(3 + c + 2 * (r - 1), c + 2 * (r - 1), -0.5F);
  std::sort(expected.begin(), expected.end());
  auto got = stored();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  // The file is in step: the next record is no term.
  EXPECT_NE(exit_code_of([&] { kvcsm2w(true, unit, 1, false, 0, false, false, true, false, strhnz, false, 0, e); }),
            0);
  EXPECT_NE(out().find("E-Expected SF"), std::string::npos) << out();
}

// The head of a simple term's statement names its block, variable, kind and coefficient: one
// that the model does not have, or that its description does not repeat, is a damaged file (exit
// 1, the file named), never a row or column of another block or variable.
TEST_F(SubmatrixHandover, AHeadThatTheTermDoesNotHaveIsADamagedFile) {
  struct Case {
    const char* name;
    std::size_t field;  // offset in the head's data: 4 block, 8 variable, 14 coefficient
    std::int32_t value;
  };
  const std::vector<Case> cases{{"a block the model does not have", 4, 99},
                                {"a variable the model does not have", 8, 0},
                                {"a coefficient the model does not have", 14, 100000},
                                {"another block than the description's", 4, 2},
                                {"another variable than the description's", 8, 3}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      vz::state::reset_all();
      vz::throw_on_exit(true);
    }
    first = false;
    tiny_tables();
    store(100);
    const std::int32_t unit = terms_file([&](std::string& b) {
      // The first term's head: the record after the first "sf" record.
      const std::size_t sf = b.find("    sf");
      ASSERT_NE(sf, std::string::npos);
      const std::size_t head = sf + 6 + 4 + 4;  // past the record's end marker and the head's length
      ASSERT_LE(head + 18, b.size());
      std::memcpy(b.data() + head + c.field, &c.value, 4);
    });
    std::int32_t strhnz = 0;
    EXPECT_EQ(exit_code_of([&] { kvcsm2w(true, unit, 1, false, 0, false, false, true, false, strhnz, false, 0, e); }), 1);
    EXPECT_NE(out().find("is damaged."), std::string::npos) << out();
    EXPECT_EQ(kvmnz::eqnz, 0);
    vz::io::close(unit);
  }
}

// An equation not needed in this pass still reads its terms, so the next one is found.
TEST_F(SubmatrixHandover, TermsReadWhenNotNeeded) {
  tiny_tables();
  store(100);
  const std::int32_t unit = terms_file();
  std::int32_t strhnz = 0;
  for (int t = 0; t < 3; ++t) kvcsm2w(false, unit, 1, false, 0, false, false, true, false, strhnz, false, 0, e);
  EXPECT_EQ(kvmnz::eqnz, 0);
  kvcsm2w(true, unit, 1, false, 0, false, false, true, false, strhnz, false, 0, e);
  EXPECT_EQ(kvmnz::eqnz, 6);
}

}  // namespace VZ_TEST_FILE
}  // namespace
