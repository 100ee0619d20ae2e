// Listings of array elements: plain lists of characters, integers and reals, and the labelled
// rows and columns of text data files.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "output_support.hpp"
#include "run/list_writers.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

class ListWriters : public OutputTest {
 protected:
  // Set 1 "R" (names known: usa), set 2 "C" (known: c1..c6), set 3 with unknown names.
  std::array<vz::ftext<1>, 3> stelst{vz::ftext<1>("k"), vz::ftext<1>("k"), vz::ftext<1>("u")};
  std::array<vz::ftext<12>, 7> stel{vz::ftext<12>("usa"), vz::ftext<12>("c1"), vz::ftext<12>("c2"),
                                    vz::ftext<12>("c3"),  vz::ftext<12>("c4"), vz::ftext<12>("c5"),
                                    vz::ftext<12>("c6")};
  std::array<std::int64_t, 3> elad{1, 2, 1};
  listing_sets sets() const { return listing_sets{3, stelst, elad.data(), 7, stel}; }
  vz::errmes_t e;
};

TEST_F(ListWriters, PlainRealsFiveToALineOnTheTerminal) {
  const std::vector<float> v{1, 2, 3, 4, 5, 6, 7};
  vztoar('t', 0, 7, v.data(), 1, 7, 1, e);
  // Fields of 15 columns (1PG15.8E2) separated by one blank; the terminal adds one blank.
  const std::vector<std::string> want{
      " " + cols(80, {{1, "  1.0000000"}, {17, "  2.0000000"}, {33, "  3.0000000"}, {49, "  4.0000000"},
                      {65, "  5.0000000"}}),
      " " + cols(80, {{1, "  6.0000000"}, {17, "  7.0000000"}})};
  EXPECT_EQ(terminal_lines(), want);
}

TEST_F(ListWriters, IntegersStartInColumnThreeTwoColumnsApart) {
  open_text(31, "i.txt");
  const std::vector<std::int32_t> v{-5, 12, 7};
  vztoai('f', 31, 3, v.data(), 1, 3, 1, e);
  EXPECT_EQ(file_lines(31, "i.txt"), std::vector<std::string>{"  -5  12  7"});
}

TEST_F(ListWriters, JumpPicksEverySecondValueAndDoublesTakeTwentyColumns) {
  open_text(31, "d.txt");
  const std::vector<std::int32_t> v{1, 2, 3, 4, 5, 6};
  vztoai('f', 31, 6, v.data(), 1, 3, 2, e);
  const std::vector<double> d{0.5, -1.0e120, 3.0};
  vztoardi('f', 31, false, 1, nullptr, true, 3, d.data(), false, 1, nullptr, 1, 3, 1, e);
  const std::vector<std::string> want{"  1  3  5",
                                      cols(80, {{1, "  0.50000000000"}, {23, "-1.00000000000E+120"},
                                                {43, "   3.0000000000"}})};
  EXPECT_EQ(file_lines(31, "d.txt"), want);
}

TEST_F(ListWriters, LabelledRowNamesColumnsAndRow) {
  open_text(31, "l.txt");
  const std::vector<float> v{1, 2, 3, 4, 5, 6};
  const auto s = sets();
  vzoardie('f', 31, true, 6, v.data(), false, 1, nullptr, false, 1, nullptr, 1, 6, 1, true, true, true, '1', '2',
           1, 1, 2, s, e);
  // Four values a line; names of the column elements in 16-column slots from column 6; the row
  // label right after the first line's last field.
  const std::vector<std::string> want{
      "",
      cols(80, {{1, "! %2="}, {6, "c1"}, {22, "c2"}, {38, "c3"}, {54, "c4"}}),
      cols(90, {{1, "  1.0000000"}, {17, "  2.0000000"}, {33, "  3.0000000"}, {49, "  4.0000000"},
                {64, "! %1=usa"}}),
      cols(80, {{1, "! %2="}, {6, "c5"}, {22, "c6"}}),
      cols(80, {{1, "  5.0000000"}, {17, "  6.0000000"}})};
  EXPECT_EQ(file_lines(31, "l.txt"), want);
}

TEST_F(ListWriters, LabelsWithoutNamesAreCentredNumbers) {
  open_text(31, "n.txt");
  const std::vector<float> v{1, 2, 3, 4};
  const auto s = sets();
  // begmat false and 4 values: no label line, only the row label (element 7 of a set without names).
  vzoardie('f', 31, true, 4, v.data(), false, 1, nullptr, false, 1, nullptr, 1, 4, 1, true, false, false, '1', ' ',
           3, 7, 3, s, e);
  // begmat true: a one-blank line, then the numbers 1..4 centred in 12 columns from column 4.
  vzoardie('f', 31, true, 4, v.data(), false, 1, nullptr, false, 1, nullptr, 1, 4, 1, true, false, true, '1', ' ',
           3, 7, 3, s, e);
  const std::string values =
      cols(90, {{1, "  1.0000000"}, {17, "  2.0000000"}, {33, "  3.0000000"}, {49, "  4.0000000"}, {64, "! %1=7"}});
  const std::vector<std::string> want{values, "", cols(80, {{1, "!"}, {9, "1"}, {24, "2"}, {40, "3"}, {56, "4"}}),
                                      values};
  EXPECT_EQ(file_lines(31, "n.txt"), want);
}

TEST_F(ListWriters, ModeBothWritesTerminalThenFile) {
  open_text(31, "b.txt");
  const std::vector<std::int32_t> v{4};
  vztoai('b', 31, 1, v.data(), 1, 1, 1, e);
  vztoai('u', 0, 1, v.data(), 1, 1, 1, e);
  vztoai('x', 31, 1, v.data(), 1, 1, 1, e);  // no such mode: nothing
  EXPECT_EQ(terminal_lines(), (std::vector<std::string>{"   4", "   4"}));
  EXPECT_EQ(file_lines(31, "b.txt"), std::vector<std::string>{"  4"});
}

TEST_F(ListWriters, NoValuesGiveOneEmptyLine) {
  open_text(31, "z.txt");
  const std::vector<float> v{1};
  vztoar('f', 31, 1, v.data(), 1, 0, 1, e);
  EXPECT_EQ(file_lines(31, "z.txt"), std::vector<std::string>{""});
}

TEST_F(ListWriters, RunOutsideTheArrayStops) {
  const std::vector<float> v(10, 1.0F);
  EXPECT_EQ(stop_code([&] { vztoar('t', 0, 10, v.data(), 2, 4, 3, e); }), 4);
  EXPECT_TRUE(said("START=2, FINISH=11"));
  EXPECT_TRUE(said("DimSingleArray=10"));
  EXPECT_TRUE(said("E-Bounds problem, SingleArray case"));
}

TEST_F(ListWriters, BadChoicesStop) {
  const std::vector<float> v(2, 1.0F);
  const std::int32_t i = 0;
  const auto s = sets();
  EXPECT_EQ(stop_code([&] {
              vzoardie('t', 0, true, 2, v.data(), false, 1, nullptr, true, 1, &i, 1, 1, 1, false, false, false, ' ',
                       ' ', 0, 0, 0, s, e);
            }),
            4);
  EXPECT_TRUE(said("E-Problem with logicals"));
  clear_output();
  EXPECT_EQ(stop_code([&] {
              vzoardie('t', 0, true, 2, v.data(), false, 1, nullptr, false, 1, nullptr, 1, 1, 1, true, false, false,
                       '1', '2', -1, 0, 0, s, e);
            }),
            4);
  EXPECT_TRUE(said("E-Bad SETNO"));
}

TEST_F(ListWriters, CharacterListOneElementPerLine) {
  const std::array<vz::ftext<8>, 3> a{vz::ftext<8>("one"), vz::ftext<8>("two  "), vz::ftext<8>("three")};
  vztoac('t', 0, 3, a, 2, 2, e);
  EXPECT_EQ(terminal_lines(), (std::vector<std::string>{" two", " three"}));
  clear_output();
  vztoac('t', 0, 3, a, 1, 0, e);
  EXPECT_EQ(out(), "");
  EXPECT_EQ(stop_code([&] { vztoac('t', 0, 3, a, 2, 3, e); }), 1);
  EXPECT_TRUE(said("E 1 130")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
