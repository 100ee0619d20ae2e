// The equation phase of both programs on the kit's example instance, through the main program's
// set-up, the preliminary pass and the reads and formulas of the first pass: the left-hand side it
// collects against the kit's evaluation of every term in double precision (the generated terms from
// their statement in the model, the simple terms from their descriptions); its square part under the
// example closure, and under the closure after the example swap, factorised by UMFPACK without
// singularity and solved to a small residual; the sequencers' blocks and terms in the model's order
// with the counts of the submatrix report; a pass without equations, and a variable whose
// submatrices are not wanted.
#include <gtest/gtest.h>
#include <umfpack.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/vzbas1_variables.hpp"
#include "model/kvrun1.hpp"
#include "equation_support.hpp"
#include "model_test_base.hpp"
#include "agrolat_support.hpp"
#include "agrolat_terms.hpp"
#include "models/agrolat_noAdapt_ghg/equations.hpp"
#include "models/shared/equation_rows.hpp"
#include "noadapt_support.hpp"
#include "noadapt_terms.hpp"
#include "term_reference.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace md = vz::model_desc;
using vz::test::instance_values;
using vz::test::program_values;

// What UMFPACK makes of the square matrix of the rows and the endogenous columns: whether it
// factorises without a zero pivot, its estimate of the reciprocal condition number, and the largest
// residual of the solution of a random right-hand side relative to the right-hand side's size.
struct factorisation {
  bool nonsingular = false;
  double rcond = 0.0;
  double residual = 1.0;
};

factorisation factorise(const std::vector<vz::test::collected_entry>& entries, const std::vector<bool>& endogenous,
                        std::int32_t rows) {
  std::vector<int> number(endogenous.size(), -1);
  int n = 0;
  for (std::size_t c = 0; c < endogenous.size(); ++c)
    if (endogenous[c]) number[c] = n++;
  factorisation f;
  if (n != rows) return f;
  std::vector<int> ti, tj;
  std::vector<double> tx;
  for (const auto& x : entries) {
    const int c = number[static_cast<std::size_t>(x.column - 1)];
    if (c < 0) continue;
    ti.push_back(x.row - 1);
    tj.push_back(c);
    tx.push_back(x.value);
  }
  const int nz = static_cast<int>(tx.size());
  std::vector<int> ap(static_cast<std::size_t>(n) + 1), ai(static_cast<std::size_t>(nz));
  std::vector<double> ax(static_cast<std::size_t>(nz));
  if (umfpack_di_triplet_to_col(n, n, nz, ti.data(), tj.data(), tx.data(), ap.data(), ai.data(), ax.data(), nullptr) !=
      UMFPACK_OK)
    return f;
  void *sym = nullptr, *num = nullptr;
  double info[UMFPACK_INFO];
  if (umfpack_di_symbolic(n, n, ap.data(), ai.data(), ax.data(), &sym, nullptr, info) != UMFPACK_OK) return f;
  const int status = umfpack_di_numeric(ap.data(), ai.data(), ax.data(), sym, &num, nullptr, info);
  umfpack_di_free_symbolic(&sym);
  f.rcond = info[UMFPACK_RCOND];
  f.nonsingular = status == UMFPACK_OK;
  if (f.nonsingular) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> b(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n)), r;
    for (double& v : b) v = u(gen);
    umfpack_di_solve(UMFPACK_A, ap.data(), ai.data(), ax.data(), x.data(), b.data(), num, nullptr, info);
    r = b;
    for (int j = 0; j < n; ++j)
      for (int k = ap[static_cast<std::size_t>(j)]; k < ap[static_cast<std::size_t>(j) + 1]; ++k)
        r[static_cast<std::size_t>(ai[static_cast<std::size_t>(k)])] -=
            ax[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(j)];
    double worst = 0.0;
    for (const double v : r) worst = std::max(worst, std::fabs(v));
    f.residual = worst;
  }
  if (num != nullptr) umfpack_di_free_numeric(&num);
  return f;
}

// A program with its model, its example and the kit's evaluation of its generated terms; the bound
// of the relative difference between its entries and the kit's.
struct phase_case {
  const char* name;
  const vz::test::tested_program& (*program)();
  const md::instance* example;
  modelkit::generated_terms_fn terms;
  double tolerance;
};
const phase_case phase_cases[] = {
    // Single precision from single-precision data: a few units in the last place of the entry.
    {"agrolat_noAdapt_ghg", &noadapt_test::noadapt, &agrolat_noadapt_ghg_model::example,
     &modelkit::noadapt_terms::entries, 4.0e-7},
    // The land and crop terms by grid cell, from single-precision pieces that cancel, looser.
    {"agrolat", &agrolat_test::agrolat, &agrolat_model::example, &modelkit::agrolat_terms::entries, 1.0e-4},
};

class EquationPhase : public vz::test::StorageTest, public ::testing::WithParamInterface<phase_case> {
 protected:
  vz::pass_arguments pass;
  const vz::test::tested_program& program() const { return GetParam().program(); }
  const md::model& model = *GetParam().program().model;
  // The run set up, the preliminary pass, and the reads and formulas of pass 1; then its equation
  // phase (echo as in pass 1), each submatrix timed when asked.
  void first_pass_equations(bool timed = false) {
    set_up_run(program(), dir(), 1);
    preliminary_pass(program(), pass, e);
    pass_of_simulation(program(), 1, true, pass, e);
    ASSERT_EQ(e.trimmed(), "");
    kvrun1::rcpueachact = timed;
    vz::test::equation_phase(*program().program, pass, 1 << 20, e);
  }
  // The kit's left-hand side at the values the program holds now.
  std::vector<modelkit::matrix_entry> reference(std::vector<std::string>* problems = nullptr) {
    return modelkit::condensed_matrix(model, GetParam().terms, program_values(program()), problems);
  }
  // What the run wrote to its LOG so far.
  std::string the_log() {
    vz::io::flush_all();
    return read_file(vz::io::disk_path("run.log"));  // the run's view until it ends
  }
  // The name of the next record of the Auxiliary Statement file.
  std::string next_record() {
    char b[8] = {};
    std::size_t got = 0;
    vz::io::read_record(kvun1::axsun, b, sizeof b, &got);
    return std::string(b, std::min<std::size_t>(got, 4));
  }
};

TEST_P(EquationPhase, TheLeftHandSideIsTheKitsEvaluationOfEveryTerm) {
  first_pass_equations();
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(vzbas1_variables::numberarithmeticproblemsfound, 0);
  std::vector<std::string> problems;
  const auto ref = reference(&problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  auto got = vz::test::collected();
  std::sort(got.begin(), got.end());
  // Every entry at its own place (the program hands on no zero and no entry twice).
  ASSERT_EQ(got.size(), ref.size());
  double scale = 0.0;
  for (const auto& r : ref) scale = std::max(scale, std::fabs(r.value));
  for (std::size_t k = 0; k < ref.size(); ++k) {
    ASSERT_EQ(got[k].row, ref[k].row) << k;
    ASSERT_EQ(got[k].column, ref[k].column) << k;
    EXPECT_NEAR(got[k].value, ref[k].value, GetParam().tolerance * std::max(std::fabs(ref[k].value), 1.0e-3 * scale))
        << "row " << ref[k].row << ", column " << ref[k].column;
  }
  const auto layout = modelkit::layout_of(model, program_values(program()));
  EXPECT_EQ(dxinc1::totrow, layout.total_rows);
  EXPECT_EQ(dxinc1::totcol, layout.total_columns);
}

TEST_P(EquationPhase, TheSquarePartFactorisesUnderTheExampleClosureAndItsSwap) {
  first_pass_equations();
  const auto got = vz::test::collected();
  const instance_values v = program_values(program());
  const auto& example = *GetParam().example;
  const auto swapped = modelkit::swapped_closure(example.exogenous, example.swap_out, example.swap_in);
  struct closure {
    const char* name;
    std::vector<std::string_view> exogenous;
  };
  for (const closure& c : {closure{"example", {example.exogenous.begin(), example.exogenous.end()}},
                           closure{"after the swap", swapped}}) {
    SCOPED_TRACE(c.name);
    const auto f = factorise(got, modelkit::endogenous_columns(model, v, c.exogenous), dxinc1::totrow);
    EXPECT_TRUE(f.nonsingular);
    EXPECT_GT(f.rcond, 1.0e-8);
    EXPECT_LT(f.residual, 1.0e-9);
  }
}

TEST_P(EquationPhase, BlocksAndTermsRunInTheModelsOrderWithTheirCounts) {
  first_pass_equations(true);
  // After the four sequencers every simple term's records have been read.
  EXPECT_EQ(next_record(), "BBSL");
  // The echo: one line per block of the condensed system, in the order of its places, and one per
  // term in the model's order of terms.
  std::ostringstream expected;
  for (const auto& q : model.equations) {
    if (q.status != md::eq_status::condensed) continue;
    expected << "E " << q.name << "\n";
    for (const auto& t : model.terms)
      if (t.equation == q.number) expected << "S " << model.variables[static_cast<std::size_t>(t.variable - 1)].name << "\n";
  }
  std::ostringstream seen;
  const std::string log = the_log();
  const auto start = log.find("[Starting KVCSM2W submatrices]");
  ASSERT_NE(start, std::string::npos);
  std::istringstream lines(log.substr(start));
  // The name between the quotes after a line's text.
  const auto named = [](const std::string& line, std::string_view text) {
    const auto at = line.find(text);
    if (at == std::string::npos) return std::string();
    const auto from = at + text.size();
    return line.substr(from, line.rfind('\'') - from);
  };
  for (std::string line; std::getline(lines, line);) {
    if (const auto e = named(line, " Equation '"); !e.empty()) seen << "E " << e << "\n";
    if (const auto v = named(line, "    Submatrix for variable '"); !v.empty()) seen << "S " << v << "\n";
  }
  EXPECT_EQ(seen.str(), expected.str());
  // Each generated term's time, under its variable and equation (the clock of the test stands still).
  EXPECT_NE(log.find("Submat. Var \"p_AOCROPgl\" eq \"E_QCROPm\""), std::string::npos);
  EXPECT_NE(log.find("Submat. Var \"p_QSCROPr\" eq \"E_QXTR_CROPrx\""), std::string::npos);
  // The submatrix report: every term's cell holds the count of its nonzeros, every other cell -1.
  const instance_values v = program_values(program());
  std::map<std::pair<std::int32_t, std::int32_t>, float> cells;
  std::size_t simple = 0;
  for (const auto& t : model.terms) {
    const auto n = t.generated ? GetParam().terms(t.number, v, nullptr).size()
                               : modelkit::simple_term_entries(model.simple_terms[simple++], v).size();
    const auto q = model.equations[static_cast<std::size_t>(t.equation - 1)].place;
    cells[{q, vz::generated::condensed_variable_place(model, t.variable)}] = static_cast<float>(n);
  }
  for (std::int32_t q = 1; q <= kxkvcom1::numceq; ++q)
    for (std::int32_t w = 1; w <= dxinc1::numcvc; ++w) {
      const auto it = cells.find({q, w});
      EXPECT_EQ(kxkvcom1::ceqrinfo(q, w), it == cells.end() ? -1.0F : it->second) << q << ", " << w;
    }
}

TEST_P(EquationPhase, APassWithoutEquationsReadsEveryTermAndComputesNone) {
  set_up_run(program(), dir(), 1);
  preliminary_pass(program(), pass, e);
  pass_of_simulation(program(), 1, true, pass, e);
  pass.doeq = false;
  vz::test::equation_phase(*program().program, pass, 1000, e);
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(kvmnz::eqnz, 0);
  EXPECT_EQ(next_record(), "BBSL");
  for (std::int32_t q = 1; q <= kxkvcom1::numceq; ++q)
    for (std::int32_t w = 1; w <= dxinc1::numcvc; ++w) ASSERT_EQ(kxkvcom1::ceqrinfo(q, w), -1.0F);
  const std::string log = the_log();
  EXPECT_EQ(log.find(" Equation '"), std::string::npos);
  EXPECT_EQ(log.find("Submatrix for variable"), std::string::npos);
}

TEST_P(EquationPhase, AVariableWhoseSubmatricesAreNotWantedHasNoEntries) {
  set_up_run(program(), dir(), 1);
  preliminary_pass(program(), pass, e);
  pass_of_simulation(program(), 1, true, pass, e);
  vz::test::condensed_layout(e);
  vz::test::equation_phase_flags(1 << 20, e);
  // p_VCONS: its generated terms and its simple term
  std::int32_t vcons = 0;
  for (const auto& x : model.variables)
    if (x.name == "p_VCONS") vcons = x.number;
  ASSERT_NE(vcons, 0);
  kxkvcom1::smnd(vcons) = "n";
  vz::ftext<4> tmp;
  posfil(kvun1::axsun, "BEQS", tmp, e);
  for (const auto s : program().program->equations) s(pass, e);
  EXPECT_EQ(e.trimmed(), "");
  const std::int32_t first = kxkvcom1::colbf(vcons) + 1, last = kxkvcom1::colbf(vcons) + kxkvcom1::ncp(vcons);
  std::size_t others = 0;
  for (const auto& x : vz::test::collected()) {
    EXPECT_FALSE(x.column >= first && x.column <= last) << x.row;
    ++others;
  }
  std::size_t expected = 0;
  for (const auto& r : reference())
    if (r.column < first || r.column > last) ++expected;
  EXPECT_EQ(others, expected);
  // The cells of p_VCONS's terms keep -1.
  const std::int32_t w = vz::generated::condensed_variable_place(model, vcons);
  for (const auto& t : model.terms)
    if (t.variable == vcons) {
      EXPECT_EQ(kxkvcom1::ceqrinfo(model.equations[static_cast<std::size_t>(t.equation - 1)].place, w), -1.0F)
          << t.number;
    }
  EXPECT_EQ(next_record(), "BBSL");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EquationPhase, ::testing::ValuesIn(phase_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace VZ_TEST_FILE
}  // namespace
