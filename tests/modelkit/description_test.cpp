// Each program's model description held to the figures its generated code fixes: the numbers of
// coefficients, stored variables and equation blocks, each coefficient's type, argument sets and
// update array, the stored variables and their argument sets, the blocks of the condensed
// system, the backsolves and the updates with their statement numbers. The figures are written
// out here once more, independently of the description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "descriptions.hpp"
#include "description_checks.hpp"
#include "kit_test_util.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace md = vz::model_desc;
using kit_test::numbers;

const md::model& model_of(const char* name) {
  const auto* k = modelkit::find_model(name);
  if (k == nullptr) throw "no such model";
  return *k->model;
}

template <std::size_t N>
std::vector<std::int32_t> args_of(const md::ints<N>& a) {
  return {a.begin(), a.end()};
}

std::int32_t stored(const md::model& m) {
  return static_cast<std::int32_t>(std::count_if(m.variables.begin(), m.variables.end(), [](const auto& v) { return v.array; }));
}
std::int32_t with_status(const md::model& m, md::var_status s) {
  return static_cast<std::int32_t>(std::count_if(m.variables.begin(), m.variables.end(), [&](const auto& v) { return v.status == s; }));
}
std::int32_t blocks_with(const md::model& m, md::eq_status s) {
  return static_cast<std::int32_t>(std::count_if(m.equations.begin(), m.equations.end(), [&](const auto& e) { return e.status == s; }));
}

TEST(Descriptions, KeepTheKitsRules) {
  for (const auto& k : modelkit::known_models()) {
    const auto problems = modelkit::check_description(*k.model);
    EXPECT_TRUE(problems.empty()) << k.name << ": " << (problems.empty() ? "" : problems.front());
  }
}

// A description the test can change: every table of a kit's description copied.
struct editable {
  std::vector<std::string_view> index_names;
  std::vector<md::set_def> sets;
  std::vector<md::subset_def> subsets;
  std::vector<md::file_def> files;
  std::vector<md::coefficient_def> coefficients;
  std::vector<md::variable_def> variables;
  std::vector<md::equation_def> equations;
  std::vector<md::term_def> terms;
  std::vector<md::simple_term_def> simple_terms;
  std::vector<md::formula_def> formulas;
  std::vector<md::read_def> reads;
  std::vector<md::update_def> updates;
  std::vector<md::backsolve_def> backsolves;
  std::vector<md::zerodivide_def> zerodivides;
  std::vector<md::loop_def> loops;
  std::vector<md::ig_def> igs;
  md::identity id;
  md::program_flags flags;

  explicit editable(const md::model& m)
      : index_names(m.index_names.begin(), m.index_names.end()), sets(m.sets.begin(), m.sets.end()),
        subsets(m.subsets.begin(), m.subsets.end()), files(m.files.begin(), m.files.end()),
        coefficients(m.coefficients.begin(), m.coefficients.end()), variables(m.variables.begin(), m.variables.end()),
        equations(m.equations.begin(), m.equations.end()), terms(m.terms.begin(), m.terms.end()),
        simple_terms(m.simple_terms.begin(), m.simple_terms.end()), formulas(m.formulas.begin(), m.formulas.end()),
        reads(m.reads.begin(), m.reads.end()), updates(m.updates.begin(), m.updates.end()),
        backsolves(m.backsolves.begin(), m.backsolves.end()), zerodivides(m.zerodivides.begin(), m.zerodivides.end()),
        loops(m.loops.begin(), m.loops.end()), igs(m.igs.begin(), m.igs.end()), id(m.id), flags(m.flags) {}

  md::model view() const {
    return {id,      flags,        index_names, sets,     subsets, files,      coefficients, variables, equations,
            terms,   simple_terms, formulas,    reads,    updates, backsolves, zerodivides,  loops,     igs};
  }
};

// The first entry of a table that keeps a condition.
template <class T, class F>
T& first(std::vector<T>& table, F keep) {
  const auto at = std::find_if(table.begin(), table.end(), keep);
  if (at == table.end()) throw "no entry to break";
  return *at;
}

// Broken copies of a description, each with one problem, and the words that the check must say.
struct broken {
  const char* what;
  void (*change)(editable&);
  const char* says;
};

const broken broken_copies[] = {
    {"a set numbered out of turn", [](editable& d) { d.sets[1].number = 9; }, "set 2 is numbered 9"},
    {"a coefficient name with a blank", [](editable& d) { d.coefficients[0].name = "two words"; },
     "coefficient 1 has the name \"two words\""},
    {"a variable name of 16 characters", [](editable& d) { d.variables[0].name = "abcdefghijklmnop"; },
     "variable 1 has the name"},
    {"a variable name used twice in another case",
     [](editable& d) {
       static std::string upper;
       upper = std::string(d.variables[0].name);
       for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
       d.variables[1].name = upper;
     },
     "variable 2: name"},
    {"a coefficient over a set that does not exist", [](editable& d) { d.coefficients[0].args.v[0] = 999; },
     "coefficient 1 has argument set 999"},
    {"a statement of an unknown kind", [](editable& d) { d.igs[0].type = "xx"; }, "statement 1 is of unknown kind \"xx\""},
    {"a statement pointing past its table",
     [](editable& d) { first(d.igs, [](const md::ig_def& g) { return g.type == "cs"; }).table = 9999; },
     "(\"cs\") points at 9999"},
    {"a coefficient of neither type", [](editable& d) { d.coefficients[0].type = 'x'; }, "coefficient 1 is of type x"},
    {"a read with a header of 5 characters", [](editable& d) { d.reads[0].header = "ABCDE"; },
     "read 1 names no coefficient, file or header"},
    {"a set read without a header",
     [](editable& d) { first(d.sets, [](const md::set_def& s) { return s.kind == md::set_kind::read; }).header = ""; },
     "is read without a file and a header"},
    {"a read coefficient also given by a formula",
     [](editable& d) {
       const std::int32_t c = d.reads[0].coefficient;
       first(d.formulas, [](const md::formula_def& f) { return f.coefficient != 0; }).coefficient = c;
     },
     "is read data but has 1 reads and 1 formulas"},
    {"an updated coefficient without its flag",
     [](editable& d) {
       d.coefficients[static_cast<std::size_t>(d.updates[0].coefficient - 1)].updated = false;
     },
     ": updated flag and update statements differ"},
    {"a condensed variable without stored values",
     [](editable& d) { first(d.variables, [](const md::variable_def& v) { return v.array; }).array = false; },
     ": stored values and status differ"},
    {"a variable of an unknown kind of change", [](editable& d) { d.variables[0].change = 'q'; },
     "variable 1 has the kind of change q"},
    {"an equation at the wrong place of the condensed system",
     [](editable& d) {
       first(d.equations, [](const md::equation_def& e) { return e.status == md::eq_status::condensed; }).place = 77;
     },
     "has place 77 in the condensed system"},
    {"a term of a variable that is not condensed",
     [](editable& d) {
       const auto& v = first(d.variables, [](const md::variable_def& x) { return x.status != md::var_status::condensed; });
       first(d.terms, [](const md::term_def& t) { return t.variable != 0; }).variable = v.number;
     },
     ", not a condensed one"},
    {"a backsolve without its backsolved variable",
     [](editable& d) {
       d.variables[static_cast<std::size_t>(d.backsolves[0].variable - 1)].status = md::var_status::substituted;
       d.variables[static_cast<std::size_t>(d.backsolves[0].variable - 1)].array = false;
     },
     "is not a backsolved variable with its equation"},
    {"a coefficient declared after its read",
     [](editable& d) {
       md::read_def& r = d.reads[0];
       md::ig_def& decl = first(d.igs, [&](const md::ig_def& g) { return g.type == "cs" && g.table == r.coefficient; });
       md::ig_def& read = d.igs[static_cast<std::size_t>(r.ig - 1)];
       std::swap(decl.type, read.type);
       std::swap(decl.table, read.table);
       r.ig = decl.number;
     },
     "is declared at statement"},
};

TEST(Descriptions, EachBrokenCopyIsRefusedForItsProblem) {
  const md::model& m = model_of("agrolat");
  ASSERT_TRUE(modelkit::check_description(editable(m).view()).empty());  // the copy itself keeps the rules
  for (const broken& b : broken_copies) {
    SCOPED_TRACE(b.what);
    editable d(m);
    b.change(d);
    const auto problems = modelkit::check_description(d.view());
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.find(b.says) != std::string::npos; }))
        << (problems.empty() ? std::string("no problem found") : problems.front());
  }
}

// ---- agrolat ----

// Coefficients by element type and argument sets (0: none).
struct shape_group {
  char type;
  std::vector<std::int32_t> args;
  std::int32_t count;
  const char* numbers;
};

const std::vector<shape_group> agrolat_shapes{
    {'i', {6}, 2, "1 3"},
    {'i', {11}, 1, "4"},
    {'r', {}, 45, "47 66 67 75 76 83 86 90 93 96 98 100-102 105-107 132-138 140 146-148 162 163 177 178 190-195 207-212 243"},
    {'r', {1}, 106,
     "33-35 39 41-43 48 49 57 58 61 68-74 77-82 84 85 87-89 91 92 94 95 97 104 109 114 116-121 126-131 139 "
     "141-145 153 158 159 168 173 174 179-189 196-206 213-234"},
    {'r', {3}, 2, "123 125"},
    {'r', {6}, 34, "14 15 24 25 27 246 248-253 255-262 264-275 282 283"},
    {'r', {7}, 1, "2"},
    {'r', {11}, 4, "36-38 40"},
    {'r', {14}, 2, "63 64"},
    {'r', {22}, 4, "160 161 175 176"},
    {'r', {23}, 4, "239-242"},
    {'r', {1, 7}, 3, "99 103 108"},
    {'r', {1, 14}, 3, "60 62 65"},
    {'r', {1, 22}, 16, "149-152 154-157 164-167 169-172"},
    {'r', {1, 23}, 4, "235-238"},
    {'r', {2, 1}, 8, "44-46 50 53-56"},
    {'r', {2, 5}, 2, "51 52"},
    {'r', {3, 1}, 6, "111-113 115 122 124"},
    {'r', {3, 5}, 1, "110"},
    {'r', {6, 7}, 28, "5-13 16-23 26 28-32 244 245 247 254 263"},
    {'r', {6, 11}, 6, "276-281"},
    {'r', {1, 3, 14}, 1, "59"},
};

// Coefficients with an update-change array.
const char* agrolat_updated =
    "47 66 67 83 86 90 93 96 98 100-102 105-107 132-138 140 146-148 162 163 177 178 190-195 207-212 243 "
    "33-35 41-43 48 49 61 68-74 81 82 84 85 87-89 91 92 94 95 97 104 109 116-121 126 139 142-145 158 159 "
    "173 174 179-184 196-201 213-218 224-229 123 125 36-38 160 161 175 176 239-242 99 103 108 60 "
    "149-151 155-157 164-166 170-172 235-238 44-46 50 111-113 115 122 124 5-11 29 30 59";

// Variables with value arrays, by argument sets.
struct variable_group {
  std::vector<std::int32_t> args;
  const char* numbers;
};
const std::vector<variable_group> agrolat_arrays{
    {{}, "58 65-66 89 91 93-95 98-100 118-124 126 131-133 144-145 156-157 164-169 176-181 202"},
    {{1},
     "15 28 42-44 50-54 59-60 64 67-73 88 90 97 102 107-112 117 125 127-130 140-141 152-153 158-163 170-175 "
     "182-193"},
    {{3}, "114 116"},
    {{6}, "39 41"},
    {{11}, "22 45-49"},
    {{22}, "142-143 154-155"},
    {{23}, "198-201"},
    {{1, 7}, "92 96 101"},
    {{1, 14}, "63"},
    {{1, 22}, "134-139 146-151"},
    {{1, 23}, "194-197"},
    {{2, 1}, "55-57 61"},
    {{3, 1}, "103-106 113 115"},
    {{6, 7}, "2 5 25-26 29-34 37-38"},
    {{1, 3, 14}, "62"},
};

struct named_block {
  std::int32_t number;
  const char* name;
  std::int32_t ig;
};
const std::vector<named_block> agrolat_blocks{
    {6, "E_PWATERgl", 143}, {7, "E_QLANDg", 144}, {8, "E_VLANDg", 145}, {9, "E_PLANDgl", 146},
    {10, "E_PLANDg", 147}, {11, "E_QLANDgl", 148}, {12, "E_QNLANDgl", 149}, {13, "E_QWATSGgl", 150},
    {14, "E_QWATERgl", 151}, {15, "E_PWATSGgl", 152}, {16, "E_QCROPgl", 153}, {17, "E_PNLANDgl", 154},
    {18, "E_QCROPm", 180}, {19, "E_PCROPmt", 181}, {20, "E_QCROPr", 182}, {21, "E_PCROPgl", 183},
    {22, "E_PCROPm_r", 184}, {29, "E_QCONS_mkt", 267}, {30, "E_QCRPFEED_mkt", 271}, {31, "E_QCRPFOOD_mkt", 275},
    {32, "E_P", 277}, {33, "E_QSCROP_mkt", 278}, {34, "E_PCROPr", 281}, {35, "E_PCROPr_loc", 282},
    {36, "E_PCROP", 283}, {37, "E_PCROP_QS", 287}, {38, "E_PCROP_QD", 291}, {39, "E_QCRPTRADEr", 295},
    {46, "E_TFP_LVSTOCK", 377}, {47, "E_TFP_LVSTOCKW", 381}, {48, "E_TFP_PROC_FD", 385}, {49, "E_TFP_PROC_FDW", 389},
    {50, "E_QCRPFEED", 390}, {51, "E_QNCRPFEED", 391}, {52, "E_QCRPFOOD", 392}, {53, "E_QNCRPFOOD", 393},
    {54, "E_QCONS_LIVESTOCK", 394}, {55, "E_QCONS_PRCFOOD", 395}, {56, "E_QCROPrl", 449}, {57, "E_QCROPwi", 451},
    {58, "E_QCROPwr", 453}, {60, "E_QLANDrl", 467}, {62, "E_QLANDwi", 471}, {63, "E_QLANDwr", 473},
    {67, "E_tmp_CAL_COMM", 502}, {72, "E_QPC_GRAMW", 536}, {74, "E_QPC_CALW", 544}, {75, "E_CALORIES", 548},
    {77, "E_QPC_GRAMS", 550}, {78, "E_MAL_INDEX", 561}, {79, "E_MAL_GAP_IND", 562}, {80, "E_MAL_INDEX_OECD", 563},
    {81, "E_MAL_GAP_IND_OECD", 564}, {82, "E_CALORIESW", 568}, {83, "E_MIN_CALW", 572}, {84, "E_MAL_INDEXW", 576},
    {85, "E_CALORIC_GAPW", 580}, {86, "E_MAL_COUNTW", 584}, {87, "E_MAL_GAP_INDW", 588}, {88, "E_MAL_GAPW", 592},
    {89, "E_QCRPTOT", 598}, {90, "E_QCRPTOTW", 600}, {102, "E_BMIfR", 666}, {104, "E_BMIfWa", 674},
    {106, "E_BMIfW", 682}, {111, "E_BMImR", 717}, {113, "E_BMImWa", 725}, {115, "E_BMImW", 733},
    {121, "E_MAX_CALW_f", 770}, {122, "E_OV_INDW_f", 774}, {125, "E_OV_GP_INDW_f", 786}, {126, "E_OV_GPW_f", 790},
    {132, "E_MAX_CALW_m", 827}, {133, "E_OV_INDW_m", 831}, {136, "E_OV_GP_INDW_m", 843}, {137, "E_OV_GPW_m", 847},
    {141, "E_ML_INDM", 879}, {142, "E_ML_GP_INM", 880}, {143, "E_ML_INDM_OECD", 881}, {144, "E_ML_GP_INM_OECD", 882},
    {148, "E_ML_INDF", 914}, {149, "E_ML_GP_INF", 915}, {150, "E_ML_INDF_OECD", 916}, {151, "E_ML_GP_INF_OECD", 917},
    {154, "E_QXTR_CROPrx", 943},
};

TEST(Agrolat, SizesOfTheModel) {
  const auto& m = model_of("agrolat");
  EXPECT_EQ(m.coefficients.size(), 283u);
  EXPECT_EQ(m.variables.size(), 202u);
  EXPECT_EQ(stored(m), 164);
  EXPECT_EQ(with_status(m, md::var_status::backsolved), 10);
  EXPECT_EQ(with_status(m, md::var_status::condensed), 154);
  EXPECT_EQ(blocks_with(m, md::eq_status::condensed), 138);
  EXPECT_EQ(blocks_with(m, md::eq_status::backsolve), 10);
  EXPECT_EQ(m.formulas.size(), 230u);
  EXPECT_EQ(m.reads.size(), 73u);
  EXPECT_EQ(m.updates.size(), 166u);
  EXPECT_EQ(m.igs.size(), 1280u);
  EXPECT_EQ(m.id.stamp, "at 10:16:04 on 04-NOV-2024");
}

TEST(Agrolat, EveryCoefficientHasItsTypeAndArgumentSets) {
  const auto& m = model_of("agrolat");
  std::set<std::int32_t> seen;
  for (const auto& g : agrolat_shapes) {
    const auto cs = numbers(g.numbers);
    EXPECT_EQ(static_cast<std::int32_t>(cs.size()), g.count) << g.numbers;
    for (const auto c : cs) {
      ASSERT_LE(c, 283);
      const auto& d = m.coefficients[static_cast<std::size_t>(c - 1)];
      EXPECT_EQ(d.type, g.type) << c;
      EXPECT_EQ(args_of(d.args), g.args) << c;
      EXPECT_TRUE(seen.insert(c).second) << c;
    }
  }
  EXPECT_EQ(seen.size(), 283u);
  // The three integer coefficients are set mappings.
  EXPECT_EQ(m.coefficients[0].codomain, 1);
  EXPECT_EQ(m.coefficients[2].codomain, 11);
  EXPECT_EQ(m.coefficients[3].codomain, 1);
  // Coefficients 244 to 283 come from formulas the condensation introduced.
  for (const auto& c : m.coefficients) EXPECT_EQ(c.from == md::source::condensation, c.number >= 244) << c.number;
}

TEST(Agrolat, UpdatedCoefficients) {
  const auto& m = model_of("agrolat");
  const auto list = numbers(agrolat_updated);
  const std::set<std::int32_t> want(list.begin(), list.end());
  EXPECT_EQ(list.size(), 166u);
  EXPECT_EQ(want.size(), 166u);
  for (const auto& c : m.coefficients) EXPECT_EQ(c.updated, want.count(c.number) == 1) << c.number;
  std::set<std::int32_t> by_updates;
  for (const auto& u : m.updates) by_updates.insert(u.coefficient);
  EXPECT_EQ(by_updates, want);
  // The updates in number order: the six of the model description among its statements, then
  // the automatic ones after every statement.
  const auto igs = numbers("130-135 1041-1200");
  ASSERT_EQ(igs.size(), m.updates.size());
  for (std::size_t k = 0; k < m.updates.size(); ++k) EXPECT_EQ(m.updates[k].ig, igs[k]) << k + 1;
}

TEST(Agrolat, StoredVariablesAndTheirArgumentSets) {
  const auto& m = model_of("agrolat");
  std::set<std::int32_t> seen;
  for (const auto& g : agrolat_arrays)
    for (const auto v : numbers(g.numbers)) {
      const auto& d = m.variables[static_cast<std::size_t>(v - 1)];
      EXPECT_TRUE(d.array) << v;
      EXPECT_EQ(args_of(d.args), g.args) << v;
      seen.insert(v);
    }
  EXPECT_EQ(seen.size(), 164u);
  for (const auto& v : m.variables) EXPECT_EQ(v.array, seen.count(v.number) == 1) << v.number;
}

TEST(Agrolat, EquationBlocksAndBacksolves) {
  const auto& m = model_of("agrolat");
  for (const auto& b : agrolat_blocks) {
    const auto& e = m.equations[static_cast<std::size_t>(b.number - 1)];
    EXPECT_EQ(e.name, b.name) << b.number;
    EXPECT_EQ(e.ig, b.ig) << b.number;
  }
  // Backsolves in the order of their sequencer: variable, equation.
  const std::vector<std::pair<std::int32_t, std::int32_t>> bs{{41, 7}, {39, 10}, {30, 21}, {31, 16}, {32, 9},
                                                              {29, 11}, {34, 17}, {37, 6}, {33, 12}, {38, 14}};
  ASSERT_EQ(m.backsolves.size(), bs.size());
  for (std::size_t k = 0; k < bs.size(); ++k) {
    EXPECT_EQ(m.backsolves[k].routine, 639 + static_cast<std::int32_t>(k));
    EXPECT_EQ(m.backsolves[k].variable, bs[k].first);
    EXPECT_EQ(m.backsolves[k].equation, bs[k].second);
  }
  // Generated submatrix routines are numbered after the formulas, term after term.
  EXPECT_EQ(m.terms.front().number, 231);
  EXPECT_EQ(m.terms.back().number, 638);
}

// ---- agrolat_noAdapt_ghg ----

struct coefficient_row {
  std::int32_t number;
  char type;
  std::vector<std::int32_t> args;
  bool updated;
  std::int32_t formula;  // the formula that computes it, 0 for data
};
const std::vector<coefficient_row> noadapt_coefficients{
    {1, 'i', {6}, false, 0}, {2, 'i', {6}, false, 0}, {3, 'i', {9}, false, 0}, {4, 'r', {6, 7}, true, 0},
    {5, 'r', {6, 7}, true, 0}, {6, 'r', {6, 7}, true, 3}, {7, 'r', {6, 7}, true, 0}, {8, 'r', {6, 7}, true, 0},
    {9, 'r', {6, 7}, true, 0}, {10, 'r', {6, 7}, true, 0}, {11, 'r', {6, 7}, false, 1}, {12, 'r', {6, 7}, false, 2},
    {13, 'r', {6, 7}, false, 4}, {14, 'r', {6, 7}, false, 5}, {15, 'r', {6, 7}, false, 6}, {16, 'r', {6, 7}, true, 0},
    {17, 'r', {6, 7}, false, 7}, {18, 'r', {6, 7}, false, 8}, {19, 'r', {1}, true, 10}, {20, 'r', {9}, true, 9},
    {21, 'r', {1}, true, 0}, {22, 'r', {1}, true, 0}, {23, 'r', {1}, true, 0}, {24, 'r', {2, 1}, true, 0},
    {25, 'r', {2, 1}, true, 0}, {26, 'r', {2, 1}, true, 11}, {27, 'r', {1}, true, 0}, {28, 'r', {1}, true, 0},
    {29, 'r', {2, 1}, true, 12}, {30, 'r', {2, 5}, false, 0}, {31, 'r', {2, 1}, false, 13}, {32, 'r', {2, 1}, false, 14},
    {33, 'r', {1, 3, 16}, true, 0}, {34, 'r', {1, 16}, true, 0}, {35, 'r', {1}, true, 15}, {36, 'r', {1}, true, 16},
    {37, 'r', {}, true, 17}, {38, 'r', {1}, true, 18}, {39, 'r', {1}, true, 19}, {40, 'r', {1}, true, 20},
    {41, 'r', {1}, true, 0}, {42, 'r', {1}, true, 0}, {43, 'r', {1}, true, 0}, {44, 'r', {1}, true, 0},
    {45, 'r', {1}, false, 21}, {46, 'r', {1}, false, 22}, {47, 'r', {1}, false, 23}, {48, 'r', {1}, false, 24},
    {49, 'r', {1}, true, 25}, {50, 'r', {1}, true, 27}, {51, 'r', {}, true, 31}, {52, 'r', {1}, true, 35},
    {53, 'r', {1}, true, 29}, {54, 'r', {}, true, 33}, {55, 'r', {1}, true, 37}, {56, 'r', {1}, true, 26},
    {57, 'r', {1}, true, 28}, {58, 'r', {}, true, 32}, {59, 'r', {1}, true, 36}, {60, 'r', {1}, true, 30},
    {61, 'r', {}, true, 34}, {62, 'r', {1}, true, 38}, {63, 'r', {1}, true, 39}, {64, 'r', {}, true, 40},
    {65, 'r', {1}, true, 41}, {66, 'r', {}, true, 42}, {67, 'r', {1, 7}, true, 43}, {68, 'r', {}, true, 44},
    {69, 'r', {}, true, 45}, {70, 'r', {}, true, 46}, {71, 'r', {1, 7}, true, 47}, {72, 'r', {1}, true, 48},
    {73, 'r', {}, true, 49}, {74, 'r', {}, true, 50}, {75, 'r', {}, true, 51}, {76, 'r', {1, 7}, true, 52},
    {77, 'r', {1}, true, 53}, {78, 'r', {1, 21}, true, 0}, {79, 'r', {1, 21}, true, 0}, {80, 'r', {1, 21}, true, 0},
    {81, 'r', {1, 21}, true, 57}, {82, 'r', {21}, true, 54}, {83, 'r', {21}, true, 55}, {84, 'r', {21}, true, 56},
    {85, 'r', {21}, true, 58}, {86, 'r', {}, true, 59}, {87, 'r', {6, 9}, false, 77}, {88, 'r', {6, 9}, false, 78},
    {89, 'r', {6, 9}, false, 79},
};

struct variable_row {
  std::int32_t number;
  std::vector<std::int32_t> args;
};
const std::vector<variable_row> noadapt_arrays{
    {1, {6, 7}}, {4, {6, 7}}, {14, {1}}, {21, {9}}, {25, {6, 7}}, {26, {6, 7}},
    {28, {1}}, {30, {6, 7}}, {32, {6, 7}}, {34, {1}}, {35, {9}}, {36, {1}},
    {37, {1}}, {38, {1}}, {39, {1}}, {40, {1}}, {41, {2, 1}}, {42, {2, 1}},
    {43, {2, 1}}, {44, {1}}, {45, {1}}, {46, {2, 1}}, {47, {2, 1}}, {48, {1, 3, 16}},
    {49, {1, 16}}, {50, {1}}, {51, {1}}, {52, {}}, {53, {1}}, {54, {1}},
    {55, {1}}, {56, {1}}, {57, {1}}, {58, {1}}, {59, {1}}, {74, {1}},
    {75, {}}, {76, {1}}, {77, {}}, {78, {1, 7}}, {79, {}}, {80, {}},
    {81, {}}, {82, {1, 7}}, {83, {1}}, {84, {}}, {85, {}}, {86, {}},
    {87, {1, 7}}, {88, {1}}, {89, {1, 21}}, {90, {1, 21}}, {91, {1, 21}}, {92, {1, 21}},
    {93, {21}}, {94, {21}}, {95, {21}}, {96, {21}}, {97, {}},
};

struct condensed_block {
  std::int32_t number;  // 0: the number is not fixed
  const char* name;
  std::int32_t place;
  std::int32_t ig;      // 0: the statement number is not fixed
};
const std::vector<condensed_block> noadapt_blocks{
    {11, "E_QCROPm", 1, 110}, {12, "E_QCROPr", 2, 111}, {13, "E_QCRPBIOF", 3, 0},
    {14, "E_QPC_1", 4, 155}, {15, "E_QPC_2", 5, 158}, {16, "E_QPC_3", 6, 161},
    {17, "E_QPC_4", 7, 164}, {18, "E_QCONS", 8, 0}, {19, "E_VCONS", 9, 0},
    {20, "E_QCRP_AVL", 10, 184}, {21, "E_QSCROPr", 11, 0}, {22, "E_QSCROPw", 12, 189},
    {23, "E_QCROPr_imp", 13, 0}, {24, "E_QCRPTRADEr", 14, 194}, {0, "E_VNCRPFOODg", 15, 0},
    {0, "E_VNCRPFEEDg", 16, 0}, {31, "E_TFP_LVSTOCK", 17, 272}, {32, "E_TFP_LVSTOCKW", 18, 276},
    {33, "E_TFP_PROC_FD", 19, 280}, {34, "E_TFP_PROC_FDW", 20, 284}, {35, "E_QSFOOD_LIVESTOCK", 21, 285},
    {36, "E_QSFOOD_PRCFOOD", 22, 286}, {37, "E_QSFOOD_CROP", 23, 287}, {38, "E_QNCRPFEED", 24, 288},
    {39, "E_QNCRPFOOD", 25, 289}, {40, "E_QCROPrl", 26, 335}, {41, "E_QCROPwi", 27, 339},
    {42, "E_QCROPwr", 28, 343}, {43, "E_QCROPw", 29, 0}, {44, "E_QLANDrl", 30, 357},
    {45, "E_QLANDr", 31, 0}, {46, "E_QLANDwi", 32, 361}, {47, "E_QLANDwr", 33, 363},
    {48, "E_QLANDw", 34, 0}, {49, "E_QYIELDrl", 35, 0}, {50, "E_QYIELDr", 36, 0},
    {51, "E_QXTR_FEEDrx", 37, 0}, {52, "E_QXTR_FOODrx", 38, 0}, {53, "E_QXTR_CROPrx", 39, 399},
    {54, "E_QXTR_FEED", 40, 0}, {55, "E_QXTR_FOOD", 41, 0}, {56, "E_QXTR_CROP", 42, 0},
    {57, "E_QXTR_rx", 43, 0}, {58, "E_QXTR", 44, 0}, {59, "E_QXTR_all", 45, 0},
};

TEST(AgrolatNoAdaptGhg, SizesOfTheModel) {
  const auto& m = model_of("agrolat_noAdapt_ghg");
  EXPECT_EQ(m.coefficients.size(), 89u);
  EXPECT_EQ(m.variables.size(), 97u);
  EXPECT_EQ(stored(m), 59);
  EXPECT_EQ(with_status(m, md::var_status::backsolved), 2);
  EXPECT_EQ(blocks_with(m, md::eq_status::condensed), 45);
  EXPECT_EQ(blocks_with(m, md::eq_status::backsolve), 2);
  EXPECT_EQ(m.formulas.size(), 79u);
  EXPECT_EQ(m.reads.size(), 27u);
  EXPECT_EQ(m.updates.size(), 69u);
  EXPECT_EQ(m.igs.size(), 565u);
  EXPECT_EQ(m.id.stamp, "at 10:18:19 on 04-NOV-2024");
  EXPECT_EQ(m.id.max_rank, 3);
}

TEST(AgrolatNoAdaptGhg, EveryCoefficientAsTheStorageHasIt) {
  const auto& m = model_of("agrolat_noAdapt_ghg");
  ASSERT_EQ(noadapt_coefficients.size(), 89u);
  std::int32_t by_formula = 0, updated = 0, rank1 = 0, rank2 = 0, rank3 = 0, single = 0;
  for (const auto& r : noadapt_coefficients) {
    const auto& c = m.coefficients[static_cast<std::size_t>(r.number - 1)];
    EXPECT_EQ(c.type, r.type) << r.number;
    EXPECT_EQ(args_of(c.args), r.args) << r.number;
    EXPECT_EQ(c.updated, r.updated) << r.number;
    EXPECT_EQ(c.from != md::source::read, r.formula != 0) << r.number;
    EXPECT_EQ(c.from == md::source::condensation, r.number >= 87) << r.number;
    if (r.formula != 0) {
      const auto& f = m.formulas[static_cast<std::size_t>(r.formula - 1)];
      EXPECT_EQ(f.coefficient, r.number);
      // A formula of an updated coefficient gives its starting value only.
      EXPECT_EQ(f.initial, r.updated) << r.number;
      ++by_formula;
    }
    if (r.updated) ++updated;
    (r.args.size() <= 1 ? rank1 : r.args.size() == 2 ? rank2 : rank3)++;
    if (r.args.empty()) ++single;
  }
  EXPECT_EQ(by_formula, 62);
  EXPECT_EQ(updated, 69);
  EXPECT_EQ(rank1, 55);
  EXPECT_EQ(rank2, 33);
  EXPECT_EQ(rank3, 1);
  EXPECT_EQ(single, 14);
  // The three integer coefficients are set mappings: set 6 to set 1, set 6 to set 9, set 9 to set 1.
  EXPECT_EQ(m.coefficients[0].codomain, 1);
  EXPECT_EQ(m.coefficients[1].codomain, 9);
  EXPECT_EQ(m.coefficients[2].codomain, 1);
}

TEST(AgrolatNoAdaptGhg, StoredVariables) {
  const auto& m = model_of("agrolat_noAdapt_ghg");
  ASSERT_EQ(noadapt_arrays.size(), 59u);
  std::set<std::int32_t> seen;
  for (const auto& r : noadapt_arrays) {
    const auto& v = m.variables[static_cast<std::size_t>(r.number - 1)];
    EXPECT_TRUE(v.array) << r.number;
    EXPECT_EQ(args_of(v.args), r.args) << r.number;
    seen.insert(r.number);
  }
  for (const auto& v : m.variables) EXPECT_EQ(v.array, seen.count(v.number) == 1) << v.number;
  // Variables 60 to 73 have no array: their levels coefficients change by nothing.
  for (std::int32_t v = 60; v <= 73; ++v) EXPECT_EQ(m.variables[static_cast<std::size_t>(v - 1)].levels, v - 11);
  // The backsolves: p_QCROPgl (30) from E_QCROPgl (10), then p_QWATERgl (32) from E_QWATERgl (6).
  ASSERT_EQ(m.backsolves.size(), 2u);
  EXPECT_EQ(m.backsolves[0].routine, 213);
  EXPECT_EQ(m.backsolves[0].variable, 30);
  EXPECT_EQ(m.backsolves[0].equation, 10);
  EXPECT_EQ(m.backsolves[1].routine, 214);
  EXPECT_EQ(m.backsolves[1].variable, 32);
  EXPECT_EQ(m.backsolves[1].equation, 6);
  EXPECT_EQ(m.equations[9].name, "E_QCROPgl");
  EXPECT_EQ(m.equations[9].ig, 103);
  EXPECT_EQ(m.equations[5].name, "E_QWATERgl");
  EXPECT_EQ(m.equations[5].ig, 99);
}

TEST(AgrolatNoAdaptGhg, BlocksOfTheCondensedSystem) {
  const auto& m = model_of("agrolat_noAdapt_ghg");
  for (const auto& b : noadapt_blocks) {
    const auto it = std::find_if(m.equations.begin(), m.equations.end(), [&](const auto& e) { return e.name == b.name; });
    ASSERT_NE(it, m.equations.end()) << b.name;
    if (b.number != 0) {
      EXPECT_EQ(it->number, b.number) << b.name;
    }
    EXPECT_EQ(it->place, b.place) << b.name;
    if (b.ig != 0) {
      EXPECT_EQ(it->ig, b.ig) << b.name;
    }
  }
  EXPECT_EQ(m.terms.front().number, 80);
  EXPECT_EQ(m.terms.back().number, 212);
}

TEST(AgrolatNoAdaptGhg, Updates) {
  const auto& m = model_of("agrolat_noAdapt_ghg");
  // The six of the model description: VLANDgl to VCROPgl, among the statements.
  for (std::int32_t k = 0; k < 6; ++k) {
    const auto& u = m.updates[static_cast<std::size_t>(k)];
    EXPECT_EQ(u.kind, md::update_kind::explicit_update);
    EXPECT_EQ(u.coefficient, 5 + k);
    EXPECT_EQ(u.ig, 86 + k);
    EXPECT_EQ(u.routine, 219 + k);
  }
  // The automatic ones after every statement, in update-number order; the routine number is the
  // coefficient's number plus 214.
  for (std::size_t k = 6; k < m.updates.size(); ++k) {
    const auto& u = m.updates[k];
    EXPECT_EQ(u.kind, md::update_kind::levels);
    EXPECT_EQ(u.ig, 491 + static_cast<std::int32_t>(k));
    EXPECT_EQ(u.routine, u.coefficient + 214);
  }
  EXPECT_EQ(m.updates[6].coefficient, 4);    // QLANDgl, from the change of s_QLANDr of its region
  EXPECT_EQ(args_of(m.updates[6].variables), std::vector<std::int32_t>{28});
  EXPECT_EQ(m.updates[68].coefficient, 86);  // QXTR_all
}

TEST(AgrolatNoAdaptGhg, SetFormulasAndCondensationFormulas) {
  const auto& m = model_of("agrolat_noAdapt_ghg");
  for (std::int32_t j = 0; j < 17; ++j) {
    const auto& f = m.formulas[static_cast<std::size_t>(59 + j)];
    EXPECT_EQ(f.coefficient, 0);
    EXPECT_EQ(f.ig, 415 + 5 * j);
    const auto& s = m.sets[static_cast<std::size_t>(f.set - 1)];
    EXPECT_EQ(s.kind, md::set_kind::selected);
    EXPECT_EQ(s.big, 6);
    EXPECT_EQ(s.ig, 414 + 5 * j);
    EXPECT_EQ(s.flags_subset, 14 + 2 * j);
    EXPECT_EQ(m.subsets[static_cast<std::size_t>(13 + 2 * j)].ig, 416 + 5 * j);
  }
  for (std::int32_t k = 0; k < 3; ++k) {
    const auto& f = m.formulas[static_cast<std::size_t>(76 + k)];
    EXPECT_TRUE(f.condensation);
    EXPECT_EQ(f.coefficient, 87 + k);
    EXPECT_EQ(f.ig, 561 + 2 * k);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
