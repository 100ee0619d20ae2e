// The reader that lu_check and the LU benchmark use to take a program's left-hand side from the
// Equations file a run wrote, split into columns by the closure of that run's Command file. It is
// checked on a real Equations file of the tiny model's program against the closed form of the
// linearised model: the endogenous columns times the one-step answers plus the exogenous columns
// times the shocks vanish in every row. Closures it does not understand, and files it cannot
// use, are refused with a message that names them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <algorithm>
#include <vector>

#include "core/os_process.hpp"
#include "instance_files.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"
#include "tiny_answers.hpp"
#include "tools/lu_equations_reader.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::lutool::coo_matrix;

class PassMatrixReader : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    ASSERT_EQ(modelkit::write_instance(tiny_model::description, tiny_model::example, dir().string(), 1), "");
    const std::string cmf =
        "verbal description = the pass matrix ;\nfile DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n"
        "exogenous p_VALUE ;\nrest endogenous ;\nmethod = johansen ;\nsteps = 1 ;\nequations file = old ;\n"
        "shock p_VALUE = 10 20 30 40 50 60 ;\n";
    std::ofstream(dir() / "old.cmf", std::ios::binary) << cmf;
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
    vz::os::child_process child(binary.string(), {binary.string(), "-cmf", "old.cmf", "-los", "old.log"},
                                dir().string());
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.wait(), 0);
    ASSERT_TRUE(fs::exists(dir() / "old.eq4"));
  }

  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir() / name, std::ios::binary) << text;
    return (dir() / name).string();
  }
  std::string eq4() const { return (dir() / "old.eq4").string(); }
};

// Each column's product with x, added into r (1-based rows and columns).
void add_product(const coo_matrix& a, const std::vector<double>& x, std::vector<double>& r) {
  for (std::size_t k = 0; k < a.val.size(); ++k)
    r[static_cast<std::size_t>(a.row[k] - 1)] += a.val[k] * x[static_cast<std::size_t>(a.col[k] - 1)];
}

TEST_F(PassMatrixReader, ColumnsOfTheClosureSatisfyTheLinearisedModel) {
  coo_matrix endo, exo;
  std::string err;
  // The run's own closure, with a comment and upper case as a user writes them.
  const std::string run_closure = write("run.cmf", "! the run's closure\nExogenous p_VALUE ; ! shocked\nrest ENDOGENOUS ;\n");
  ASSERT_TRUE(vz::lutool::read_equations_lhs(eq4(), run_closure, endo, err)) << err;
  // The other columns: every variable but p_VALUE exogenous.
  const std::string other = write("other.cmf", "exogenous p_TOTAL p_PRICE ;\nrest endogenous ;\n");
  ASSERT_TRUE(vz::lutool::read_equations_lhs(eq4(), other, exo, err)) << err;

  const std::vector<double> x = tiny_answers::linear();
  ASSERT_EQ(endo.nrows, static_cast<std::int32_t>(x.size()));
  ASSERT_EQ(endo.ncols, endo.nrows);  // the closure makes the system square
  ASSERT_EQ(exo.nrows, endo.nrows);
  ASSERT_EQ(exo.ncols, static_cast<std::int32_t>(tiny_answers::shocks.size()));
  for (const coo_matrix* m : {&endo, &exo})
    for (std::size_t k = 0; k < m->val.size(); ++k) {
      ASSERT_GE(m->row[k], 1);
      ASSERT_LE(m->row[k], m->nrows);
    }

  std::vector<double> r(static_cast<std::size_t>(endo.nrows), 0.0), scale(r.size(), 0.0);
  add_product(endo, x, r);
  add_product(exo, tiny_answers::shocks, r);
  for (std::size_t k = 0; k < endo.val.size(); ++k)
    scale[static_cast<std::size_t>(endo.row[k] - 1)] += std::abs(endo.val[k] * x[static_cast<std::size_t>(endo.col[k] - 1)]);
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_LE(std::abs(r[i]), 1e-5 * scale[i]) << "row " << i + 1;
}

// Parts of a variable: a subset and a quoted element together make the whole variable
// exogenous, and a subset alone leaves the other components' columns, first, before the
// columns of the run's closure (the variable is the file's first), as the whole-variable reading
// of the other closure gives them.
TEST_F(PassMatrixReader, ClosuresNamingPartsOfVariablesTakeThoseComponents) {
  coo_matrix endo, exo, parts, food;
  std::string err;
  ASSERT_TRUE(vz::lutool::read_equations_lhs(eq4(), write("run.cmf", "exogenous p_VALUE ;\nrest endogenous ;\n"), endo, err))
      << err;
  ASSERT_TRUE(vz::lutool::read_equations_lhs(eq4(), write("other.cmf", "exogenous p_TOTAL p_PRICE ;\nrest endogenous ;\n"),
                                             exo, err))
      << err;
  ASSERT_TRUE(vz::lutool::read_equations_lhs(
      eq4(), write("parts.cmf", "exogenous p_VALUE(S@food, REG) p_VALUE(\"FIBRE\",REG) ;\nrest endogenous ;\n"), parts,
      err))
      << err;
  EXPECT_EQ(parts.ncols, endo.ncols);
  EXPECT_EQ(parts.row, endo.row);
  EXPECT_EQ(parts.col, endo.col);
  EXPECT_EQ(parts.val, endo.val);

  ASSERT_TRUE(vz::lutool::read_equations_lhs(eq4(), write("food.cmf", "exogenous p_VALUE(S@food,REG) ;\nrest endogenous ;\n"),
                                             food, err))
      << err;
  // p_VALUE(c,r), c fastest over (food, fibre): the fibre components are columns 2, 4, 6 of exo.
  const std::int32_t nfibre = tiny_answers::nreg;
  ASSERT_EQ(food.ncols, endo.ncols + nfibre);
  std::vector<std::tuple<std::int32_t, std::int32_t, double>> want, got;
  for (std::size_t k = 0; k < exo.val.size(); ++k)
    if (exo.col[k] % tiny_answers::ncom == 0) want.emplace_back(exo.col[k] / tiny_answers::ncom, exo.row[k], exo.val[k]);
  for (std::size_t k = 0; k < endo.val.size(); ++k) want.emplace_back(endo.col[k] + nfibre, endo.row[k], endo.val[k]);
  for (std::size_t k = 0; k < food.val.size(); ++k) got.emplace_back(food.col[k], food.row[k], food.val[k]);
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

TEST_F(PassMatrixReader, RefusesWhatItCannotUseAndSaysWhy) {
  struct refusal {
    std::string closure;
    std::string said;
  };
  const std::vector<refusal> cases = {
      {"exogenous p_VALUE ;\n", "no \"rest endogenous\""},
      {"exogenous p_VALUE ;\nrest exogenous ;\n", "rest exogenous"},
      {"exogenous p_VALUE(\"c1\",\"r1\") ;\nrest endogenous ;\n", "element c1 is not in set com"},
      {"exogenous p_VALUE(COM) ;\nrest endogenous ;\n", "gives 1 arguments to p_value, which has 2"},
      {"exogenous p_VALUE(REG,REG) ;\nrest endogenous ;\n", "reg is not a subset of com"},
      {"exogenous p_VALUE(NOSET,REG) ;\nrest endogenous ;\n", "set noset (argument 1 of p_value) is not"},
      {"exogenous p_VALUE(COM,) ;\nrest endogenous ;\n", "in a form not understood"},
      {"exogenous p_NOTHING(COM) ;\nrest endogenous ;\n", "p_nothing is not in"},
      {"exogenous 3 p_VALUE ;\nrest endogenous ;\n", "components by number"},
      {"exogenous p_VALUE ;\nswap p_VALUE = p_PRICE ;\nrest endogenous ;\n", "\"swap\" statements"},
      {"endogenous p_PRICE ;\nrest endogenous ;\n", "\"endogenous\" statements"},
      {"exogenous p_NOTHING ;\nrest endogenous ;\n", "p_nothing is not in"},
  };
  for (const refusal& c : cases) {
    coo_matrix a;
    std::string err;
    EXPECT_FALSE(vz::lutool::read_equations_lhs(eq4(), write("c.cmf", c.closure), a, err)) << c.closure;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.closure << " -> " << err;
  }
  coo_matrix a;
  std::string err;
  EXPECT_FALSE(vz::lutool::read_lhs_or_matrix(eq4(), "", a, err));
  EXPECT_NE(err.find("needs the Command file"), std::string::npos) << err;
  EXPECT_FALSE(vz::lutool::read_equations_lhs(eq4(), (dir() / "absent.cmf").string(), a, err));
  EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

// A header whose first dimension announces more column pointers (or nonzeros) than the whole
// file could hold is refused before anything is sized from it. The dimension follows the
// header's description record: 4 blanks, type and storage (6), description (70), the number of
// dimensions, then the first.
TEST_F(PassMatrixReader, RefusesCountsLargerThanTheFile) {
  const std::string cmf = write("c.cmf", "exogenous p_VALUE ;\nrest endogenous ;\n");
  for (const char* header : {"CPTR", "NONZ"}) {
    SCOPED_TRACE(header);
    std::ifstream in(eq4(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find(std::string(header) + "\x04");
    ASSERT_NE(at, std::string::npos);
    // Past the name record's length marks and the description record's opening one.
    const std::size_t dim = at + 4 + 4 + 4 + 4 + 6 + 70 + 4;
    ASSERT_LT(dim + 4, bytes.size());
    const std::int32_t huge = 1 << 30;
    std::memcpy(bytes.data() + dim, &huge, sizeof huge);
    const std::string damaged = write("damaged.eq4", bytes);
    coo_matrix a;
    std::string err;
    EXPECT_FALSE(vz::lutool::read_equations_lhs(damaged, cmf, a, err));
    EXPECT_NE(err.find("more than the file holds"), std::string::npos) << err;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
