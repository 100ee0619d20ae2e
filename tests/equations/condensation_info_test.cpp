// The Condensation Information file of the kit's tiny model, whole, and of variants of its block
// names that pair every block with a variable (the file then ends with an exogenous statement) or
// that pair blocks loosely with sizes that differ; the report's text routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_support.hpp"
#include "core/ftext.hpp"
#include "equations/condensation_info.hpp"
#include "equations_support.hpp"
#include "model/kxkvcom1.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;
using vz::test::screen;

std::string lines(const std::vector<std::string>& l) {
  std::string s;
  for (const std::string& x : l) s += x + "\n";
  return s;
}

class CondensationInfo : public vz::test::HeaderFileTest {
 protected:
  void SetUp() override {
    HeaderFileTest::SetUp();
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    namespace k = kxkvcom1;
    std::int32_t first = 1;
    for (std::int32_t v = 1; v <= k::numvc; ++v) {
      k::vcstnp(v) = first;
      first += k::vcnind(v);
    }
  }
  // The file for the tiny model's tables, with the block names given (E_TOTAL has 3 rows, E_PRICE
  // 6; further blocks are added with the sizes given).
  std::string write(const std::vector<std::string>& blocks, const ints& rows) {
    namespace k = kxkvcom1;
    const auto n = static_cast<std::int32_t>(blocks.size());
    const std::string eqnam = vz::test::texts(blocks, 20), eqstat(blocks.size(), 'c');
    kvcnsi("cdi.txt", k::mmnvc, k::numvc, k::vcnam, k::ncp.storage(), k::vcstat, n, n,
           vz::text_array(eqnam.data(), 20, n), rows, vz::text_array(eqstat.data(), 1, n), e);
    return read_file(dir() / "cdi.txt");
  }
};

TEST_F(CondensationInfo, TheTinyModel) {
  const std::string file = write({"E_TOTAL", "E_PRICE"}, {3, 6});
  EXPECT_EQ(file, lines({
                      std::string(52, '='),
                      "Final status of Equations (in decreasing size order)",
                      std::string(52, '='),
                      "      Equation name   |   Size     | Status of equation",
                      "----------------------|------------|--------------------",
                      " E_PRICE              |          6 |In condensed system",
                      " E_TOTAL              |          3 |In condensed system",
                      "",
                      " Number of equations in condensed system is 9",
                      std::string(46, '='),
                      "Status of Variables (in decreasing size order)",
                      std::string(46, '='),
                      "    Variable     |  Size      | Status of variable",
                      "-----------------|------------|--------------------",
                      " p_PRICE         |          6 | In condensed system",
                      " p_VALUE         |          6 | In condensed system",
                      " p_TOTAL         |          3 | In condensed system",
                      "",
                      "",
                      " Number of variables in condensed system is 15",
                      "",
                      std::string(54, '='),
                      "Matching Variables to Equations (for closure analysis)",
                      std::string(54, '='),
                      "",
                      "Only variables and equations in the condensed system are",
                      "compared -- not those substituted, backsolved or omitted.",
                      "",
                      "======== Direct or 1-to-1 Equation to Variable Matching",
                      "",
                      " Linear Variable Size  Equation        Size",
                      " --------------- ----  --------        ----",
                      "",
                      " So far, found 0 size differences.",
                      "",
                      " ======== Loosely Matching one or more Equations to one Variable",
                      "",
                      " Linear Variable Size  Equation        Size",
                      " --------------- ----  --------        ----",
                      "",
                      " Found 0 size differences.",
                      "",
                      " ======== Unmatched Equations",
                      "",
                      " Equation        Size",
                      " --------------- ----",
                      " E_TOTAL            3",
                      " E_PRICE            6",
                      "",
                      " Found 2 unmatched equations.",
                      "",
                      "======== Unmatched Variables: maybe exogenous",
                      "",
                      " 2 equations were NOT matched to variables.",
                      "Hence, the list below of unmatched variables will NOT be",
                      "a valid closure of the model.",
                      " p_PRICE       !     6 Variable p_PRICE",
                      " p_TOTAL       !     3 Variable p_TOTAL",
                      " p_VALUE       !     6 Variable p_VALUE",
                  }));
  EXPECT_TRUE(has(screen({"", " Number of equations in condensed system is 9", "", "",
                          " Number of variables in condensed system is 15"})))
      << out();
  EXPECT_TRUE(has(" (Condensation Information file is 'cdi.txt'.)"));
}

// E_VALUE pairs with p_VALUE through the coefficient that holds its levels, E_p_TOTALr loosely with
// p_TOTAL: every block pairs with a variable of its size, and the variable left over is the
// closure.
TEST_F(CondensationInfo, EveryBlockMatchedGivesTheAutomaticClosure) {
  const std::string file = write({"E_p_TOTALr", "E_VALUE"}, {3, 6});
  const std::size_t at = file.find(" ======== Loosely");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(file.find(lines({" --------------- ----  --------        ----",
                             " p_VALUE            6  E_VALUE            6", "", " So far, found 0 size differences."})),
            std::string::npos)
      << file;
  EXPECT_EQ(file.substr(at), lines({
                                 " ======== Loosely Matching one or more Equations to one Variable",
                                 "",
                                 " Linear Variable Size  Equation        Size",
                                 " --------------- ----  --------        ----",
                                 " p_TOTAL            3  E_p_TOTALr         3",
                                 "",
                                 " Found 0 size differences.",
                                 "",
                                 " ======== Unmatched Equations",
                                 "",
                                 "",
                                 " Found 0 unmatched equations.",
                                 "",
                                 "======== Unmatched Variables: maybe exogenous",
                                 "",
                                 "ALL equations were matched by name and size to variables.",
                                 "Hence, the list below of unmatched variables may serve as",
                                 "a valid closure of the model. It is formatted so that you",
                                 "can paste it straight into your CMF file.",
                                 "",
                                 "  Exogenous    ! Automatic closure generated at runtime",
                                 "! Variable       Size      Description",
                                 " p_PRICE       !     6 Variable p_PRICE",
                                 " ;",
                                 "Rest endogenous; ! end of automatic closure",
                             }));
}

// Two blocks named after p_TOTAL with one more character each: both pair with it loosely, and
// their total differs from its size.
TEST_F(CondensationInfo, LooseMatchesWhoseSizesDiffer) {
  const std::string file = write({"E_p_TOTALr", "E_p_TOTALs", "E_p_PRICE"}, {3, 2, 6});
  EXPECT_NE(file.find(lines({" p_TOTAL            3  E_p_TOTALr         3", "                       E_p_TOTALs         2",
                             " Var size:          3  Equ total size:    5 DIFFERENT!", ""})),
            std::string::npos)
      << file;
  EXPECT_NE(file.find(" p_PRICE            6  E_p_PRICE          6\n"), std::string::npos);
  EXPECT_NE(file.find(lines({" Found 1 size differences.", "", " ======== Unmatched Equations", "", "",
                             " Found 0 unmatched equations."})),
            std::string::npos);
  EXPECT_NE(file.find(lines({" 1 equations did NOT have matching size.",
                             "Hence, the list below of unmatched variables will NOT be", "a valid closure of the model.",
                             " p_VALUE       !     6 Variable p_VALUE"})),
            std::string::npos);
}

TEST_F(CondensationInfo, AnUnknownStatusStops) {
  kxkvcom1::vcstat(2) = "x";
  EXPECT_EQ(exit_code_of([&] { write({"E_TOTAL", "E_PRICE"}, {3, 6}); }), 4);
  EXPECT_TRUE(has("E-Invalid variable status value: x"));
}

TEST_F(CondensationInfo, TextRoutines) {
  struct trunc_case {
    std::string in, out;
  };
  for (const trunc_case& c : std::vector<trunc_case>{{"E_QCROPm", "QCROPm"},
                                                     {"E_$ab", "ab"},
                                                     {"E_x", "x"},
                                                     {"E_", "E_"},
                                                     {"QCROP", "QCROP"}}) {
    vz::ftext<50> name = c.in;
    trunceq(name);
    EXPECT_EQ(name.trimmed(), c.out) << c.in;
  }
  std::string f = "unchanged";
  EXPECT_TRUE(mkfmt("AIAAI", f, 6, e));
  EXPECT_EQ(f, "(1x,A,I6,A,A,I6)");
  EXPECT_TRUE(mkfmt("AAIA", f, 5, e));
  EXPECT_EQ(f, "(1x,A,A,I5,A)");
  EXPECT_FALSE(mkfmt("AAIA", f, 0, e));
  EXPECT_EQ(f, "(1x,A,A,I5,A)");
  EXPECT_EQ(e.trimmed(), "E--MkFmt negative width ERROR");
  e = vz::errmes_t{};
  EXPECT_FALSE(mkfmt("AX", f, 5, e));
  EXPECT_EQ(e.trimmed(), "E--MkFmt ERROR AX");
  e = vz::errmes_t{};
  vz::ftext<6> up;
  EXPECT_TRUE(mkupper("p_Value", up, e));
  EXPECT_EQ(up.view(), "P_VALU");
}

}  // namespace VZ_TEST_FILE
}  // namespace
