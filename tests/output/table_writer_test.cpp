// Write(TABLE): the comment lines, the heading line and the rows of comma-separated tables with
// short, long or no labels, columns of coefficients and variables over sets, subsets and fixed
// elements, scalars, and the statements refused before anything is written.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "csv_check.hpp"
#include "model_fixture.hpp"
#include "output/table_writer.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

class TableWriter : public ModelTest {
 protected:
  static constexpr std::int32_t u = 58;
  std::int32_t next_column = 1;
  void more_model() override {
    using namespace kxkvcom1;
    kxkvalwr("p", 8, e);
    allig(2, e);
    numig = 1;
    igpostsim(1) = "n";
    next_column = 1;
    numwr = 0;
  }
  // A WRITE statement: its table type, its columns (coefficients, minus variables) and per
  // argument a set (positive) or minus an element's position in the set `in`.
  std::int32_t statement(char type, std::initializer_list<std::int32_t> columns,
                         std::initializer_list<std::pair<std::int32_t, std::int32_t>> args) {
    using namespace kxkvcom1;
    const std::int32_t w = ++numwr;
    wrtabletype(w) = std::string(1, type);
    numcvwritetable(w) = type == 'n' ? 0 : static_cast<std::int32_t>(columns.size());
    if (type != 'n')
      for (std::int32_t c : columns) cvwritetable(next_column++) = c;
    std::int32_t k = 1;
    for (const auto& [a, in] : args) {
      wrarg(w, k) = a;
      wrseteltisin(w, k) = in;
      ++k;
    }
    return w;
  }
  std::vector<std::string> table(std::int32_t w) {
    to_storage();
    open_text(u, "t.csv");
    kvwrtbl(1, w, u, e);
    return file_lines(u, "t.csv");
  }
  static std::vector<std::string> comments(std::int32_t ncol, std::int32_t rows, std::string_view over) {
    return {"  ", "  ", "  ", "   ! Table with " + std::to_string(ncol) + " columns of values",
            "   ! Table has " + std::to_string(rows) + " rows which range over " + std::string(over), "  "};
  }
  static std::vector<std::string> with(std::vector<std::string> a, std::initializer_list<std::string> b) {
    a.insert(a.end(), b);
    return a;
  }
};

TEST_F(TableWriter, ShortLabelsOneArgument) {
  // CU (real), V1 (variable), CI (integer) and CS (strings) over REG.
  const std::int32_t w = statement('S', {6, -1, 2, 3}, {{1, 0}});
  const auto lines = table(w);
  // Heading: the description from column 5 of the buffer, two blanks and ","; the first name one
  // column after that comma, each further name two columns after the comma before it.
  const std::vector<std::string> want =
      with(comments(4, 3, "REG"), {"     REG  , CU,  V1,  CI,  CS, ",
                                   "     aus ,    1.5000000,    1.0000000,  7,  wheat,",
                                   "     usa ,    2.5000000,    2.0000000,  -8,  rice,",
                                   "     eu ,    3.5000000,    3.0000000,  9,  maize,"});
  EXPECT_EQ(lines, want);
}

TEST_F(TableWriter, TheFileIsCommaSeparated) {
  const std::int32_t w = statement('S', {6, -1, 2, 3}, {{1, 0}});
  table(w);
  const auto parses = csv_parses((dir() / "t.csv").string(), ',');
  EXPECT_EQ(parses.size(), python3_path() ? 2U : 1U);
  for (const auto& rows : parses) {
    // The rows hold the label, one cell per column and a last empty one.
    ASSERT_EQ(rows.size(), 10U);
    EXPECT_EQ(rows[6], (std::vector<std::string>{"     REG  ", " CU", "  V1", "  CI", "  CS", " "}));
    ASSERT_EQ(rows[8].size(), 6U);
    EXPECT_EQ(std::stof(rows[8][1]), 2.5F);
    EXPECT_EQ(std::stof(rows[8][2]), 2.0F);
    EXPECT_EQ(std::stoi(rows[8][3]), -8);
    EXPECT_EQ(rows[8][4], "  rice");
  }
}

TEST_F(TableWriter, LongLabelsThroughASubsetChain) {
  statement('n', {}, {{1, 0}});  // an ordinary WRITE owns no columns
  const std::int32_t w = statement('L', {6}, {{3, 0}});
  const auto lines = table(w);
  const std::vector<std::string> want = with(comments(1, 2, "SUB"), {"     SUB  , CU, ",
                                                                      "     United States ,    2.5000000,",
                                                                      "     Europe ,    3.5000000,"});
  EXPECT_EQ(lines, want);
}

TEST_F(TableWriter, NoLabelsTwoArgumentsWithAFixedElement) {
  // C1 over SUB and the element mfg counted in COM3 (its position 2); found in COM at 2.
  const std::int32_t w = statement('N', {1}, {{3, 0}, {-2, 4}});
  const auto lines = table(w);
  const std::vector<std::string> want =
      with(comments(1, 2, "(SUB:\"mfg\")"), {"       C1, ", "          22.000000,", "          32.000000,"});
  EXPECT_EQ(lines, want);
}

TEST_F(TableWriter, TwoArgumentsFirstFastest) {
  const std::int32_t w = statement('S', {1}, {{1, 0}, {2, 0}});
  const auto lines = table(w);
  ASSERT_EQ(lines.size(), 6U + 1U + 12U);
  EXPECT_EQ(lines[4], "   ! Table has 12 rows which range over (REG:COM)");
  EXPECT_EQ(lines[6], "     (REG:COM)  , C1, ");
  EXPECT_EQ(lines[7], "     (aus:agr) ,    11.000000,");
  EXPECT_EQ(lines[8], "     (usa:agr) ,    21.000000,");
  EXPECT_EQ(lines[10], "     (aus:mfg) ,    12.000000,");
  EXPECT_EQ(lines[18], "     (eu:food) ,    34.000000,");
}

TEST_F(TableWriter, ScalarsAndExponentForms) {
  csc[0] = -1.25e12F;  // -1.24999998E+12 in single precision
  const std::int32_t w = statement('S', {4, 4}, {});
  const auto lines = table(w);
  const std::vector<std::string> want =
      with(comments(2, 1, " "), {"        , CSC,  CSC, ", "     1 ,  -1.24999998E+12,  -1.24999998E+12,"});
  EXPECT_EQ(lines, want);
}

TEST_F(TableWriter, EachStatementUsesItsOwnType) {
  const std::int32_t w1 = statement('N', {6}, {{1, 0}});
  const std::int32_t w2 = statement('S', {6}, {{1, 0}});
  EXPECT_EQ(table(w1)[7], "          1.5000000,");
  EXPECT_EQ(table(w2)[7], "     aus ,    1.5000000,");
}

TEST_F(TableWriter, DoublePrecisionValuesKeepTheSameForm) {
  c1_in_double_precision();
  const std::int32_t w = statement('S', {1}, {{1, 0}, {-1, 2}});
  const auto lines = table(w);
  EXPECT_EQ(lines[7], "     (aus:agr) ,    11.123457,");
}

TEST_F(TableWriter, RefusedBeforeAnythingIsWritten) {
  // More than two arguments.
  kxkvcom1::csnind(1) = 3;
  const std::int32_t w3 = statement('S', {1}, {{1, 0}, {2, 0}, {1, 0}});
  open_text(u, "t.csv");
  EXPECT_EQ(model_stop_code([&] { kvwrtbl(1, w3, u, e); }), 4);
  EXPECT_TRUE(said("E-Not implemented"));
  EXPECT_TRUE(read_file(dir() / "t.csv").empty());
  clear_output();
  // An element of the first column's set missing from another column's set.
  const std::int32_t wm = statement('S', {6, -2}, {{-1, 1}});
  open_text(u, "t.csv");
  EXPECT_EQ(model_stop_code([&] { kvwrtbl(1, wm, u, e); }), 4);
  EXPECT_TRUE(said("E-Element aus not found in COM"));
  EXPECT_TRUE(read_file(dir() / "t.csv").empty());
  clear_output();
  // An unknown table type.
  const std::int32_t wx = statement('X', {6}, {{1, 0}});
  open_text(u, "t.csv");
  EXPECT_EQ(model_stop_code([&] { kvwrtbl(1, wx, u, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected wrTableType: X"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
