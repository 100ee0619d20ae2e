// The Auxiliary Table file against the statement file's counts and loop sections: a count that
// differs from its header's length, a negative count and a count that the table file's length
// cannot bear out stop the run before the tables are sized; loop records that do not match the
// statement file's loop sections (a loop ended that was not begun, one left open, or another
// number of loops) stop the reading of the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/text_array.hpp"
#include "headerarray/ha_calls.hpp"
#include "modelkit/kit_test_util.hpp"
#include "run_files_support.hpp"

namespace {

namespace fs = std::filesystem;

class TableFile : public vz::test::RunFilesTest {
 protected:
  // The tiny model with its table file changed by spoil, opened and its statement file read.
  void open_tiny(const std::function<void(const std::string& axt)>& spoil = {}) {
    use_program("tiny");
    if (spoil) spoil((dir() / "bin" / "tiny.axt").string());
    read_command_file("t.cmf", "method = euler ;\n");
    kvbas1::axsfil = "tiny";
    kvbas1::axtfil = "tiny";
    kvoaxf("kv", kvbas1::axsfil, kvbas1::axtfil, kvun1::axsun, kvun1::axtun, kvlg1::axsop, kvlg1::axtop, true, e);
    kvraxs(kvun1::axsun, 62, sizes, pgdocp, e);
    keep_axs_sizes(sizes);
  }
  int size_tables() {
    return exit_code_of([&] { size_model_tables(sizes, kvun1::axtun, e); });
  }
  int read_tables() {
    return exit_code_of([&] {
      size_model_tables(sizes, kvun1::axtun, e);
      kvrxt1(kvun1::axtun, "kv", datext, true, numucs, e);
    });
  }
  void expect_inconsistent(const std::string& what) {
    EXPECT_NE(out().find(" %% The Auxiliary Table file is not consistent: " + what + "."), std::string::npos)
        << out();
    EXPECT_NE(out().find("(E-Auxiliary Table file not consistent)"), std::string::npos);
  }
  static void put_codes(std::int32_t u, const std::string& header, const std::string& codes) {
    std::string s(codes);
    vz::errmes_t e2;
    const auto n = static_cast<std::int32_t>(codes.size());
    putcv(u, header, vz::text_array(s.data(), 1, n), n, 1, n, 1, "replaced", e2);
  }
};

TEST_F(TableFile, TheTinyModelsTablesAreRead) {
  open_tiny();
  size_model_tables(sizes, kvun1::axtun, e);
  kvrxt1(kvun1::axtun, "kv", datext, true, numucs, e);
  EXPECT_EQ(kxkvcom1::numloopig, 2);
  EXPECT_EQ(kxkvcom1::loopigarray(1).beginendtype, "b");
  EXPECT_EQ(kxkvcom1::loopigarray(2).beginendtype, "e");
}

TEST_F(TableFile, ACountDifferingFromItsHeaderStops) {
  open_tiny();
  sizes.numfm += 1;
  EXPECT_EQ(size_tables(), 1);
  expect_inconsistent("header \"FMLC\" holds " + std::to_string(sizes.numfm - 1) +
                      " formulas but the Auxiliary Statement file counts " + std::to_string(sizes.numfm));
}

TEST_F(TableFile, ANegativeCountStops) {
  open_tiny();
  sizes.numst = -1;
  EXPECT_EQ(size_tables(), 1);
  expect_inconsistent("the Auxiliary Statement file gives a negative number of sets");
}

TEST_F(TableFile, ACountTheFileCannotHoldStopsBeforeAnythingIsAllocated) {
  open_tiny();
  // The tiny model has no complementarities and so no header of them: only the length bounds it.
  sizes.numcp = 1000000000;
  EXPECT_EQ(size_tables(), 1);
  expect_inconsistent("the Auxiliary Statement file counts 1000000000 complementarities, more than the Auxiliary "
                      "Table file can hold");
  EXPECT_FALSE(kxkvcom1::igtp.allocated());
}

TEST_F(TableFile, ALoopEndedBeforeItIsBegunStops) {
  open_tiny([](const std::string& axt) {
    vz::test::rewrite_axt(axt, {"LPBE"}, [](std::int32_t u) { put_codes(u, "LPBE", "eb"); });
  });
  EXPECT_EQ(read_tables(), 1);
  expect_inconsistent("loop record 1 ends a loop that was not begun");
}

TEST_F(TableFile, ALoopLeftOpenStops) {
  open_tiny([](const std::string& axt) {
    vz::test::rewrite_axt(axt, {"LPBE"}, [](std::int32_t u) { put_codes(u, "LPBE", "bb"); });
  });
  EXPECT_EQ(read_tables(), 1);
  expect_inconsistent("a loop is begun but not ended");
}

TEST_F(TableFile, LoopsThatTheStatementFileHasNoSectionsForStop) {
  // The table file of a model without loops beside the statement file of one with a loop.
  open_tiny([](const std::string& axt) {
    vz::test::rewrite_axt(axt, {"NMLP", "LPIG", "LPIN", "LPSN", "LPMI", "LPBE", "LPNM", "LPLV"}, [](std::int32_t u) {
      const std::int32_t zero = 0;
      vz::errmes_t e2;
      putiv(u, "NMLP", &zero, 1, 1, 1, 1, "no loops", e2);
      for (const char* h : {"LPIG", "LPIN", "LPSN", "LPMI", "LPLV"}) putiv(u, h, &zero, 1, 1, 0, 1, "no loops", e2);
      std::string blank(32, ' ');
      putcv(u, "LPBE", vz::text_array(blank.data(), 1, 1), 1, 1, 0, 1, "no loops", e2);
      putcv(u, "LPNM", vz::text_array(blank.data(), 32, 1), 1, 1, 0, 32, "no loops", e2);
    });
  });
  EXPECT_EQ(read_tables(), 1);
  expect_inconsistent("it begins 0 loops but the Auxiliary Statement file has 1 loop sections");
}

}  // namespace

TEST_F(TableFile, FlagsOfAnotherValueStopAsTheFilesFault) {
  // A flag of a coefficient that is neither 'y' nor 'n': the damaged table file is the user's to
  // replace (exit 1), not an internal error.
  open_tiny([](const std::string& axt) {
    vz::test::rewrite_axt(axt, {"CSOW"}, [](std::int32_t u) { put_codes(u, "CSOW", "yqy"); });
  });
  EXPECT_EQ(read_tables(), 1);
  expect_inconsistent("header \"CSOW\" holds 'q' where 'y' or 'n' belongs");
}

// agrolat's own auxiliary files, copied beside a program path of the test's, with a header of its
// table file to be read and written back changed.
class AgrolatTables : public TableFile {
 protected:
  // The integer header as a matrix (a vector is one column), column after column.
  struct ints_header {
    std::vector<std::int32_t> values;
    std::int32_t rows = 0, cols = 1;
  };

  // The copies in place for a new start-up; the path of the table file.
  std::string copy_tables() {
    restart();
    use_program("agrolat");
    const fs::path bin = dir() / "bin";
    fs::create_directories(bin);
    for (const char* ext : {".axs", ".axt"})
      fs::copy_file(vz::test::built_program("agrolat").string() + ext, bin / (std::string("agrolat") + ext),
                    fs::copy_options::overwrite_existing);
    vzbas1_variables::programfullpathname = (bin / "agrolat").string();
    return (bin / "agrolat.axt").string();
  }
  static ints_header read_ints(const std::string& axt, const std::string& header) {
    ints_header h;
    kit_test::ha_file f(81, axt);
    EXPECT_TRUE(f.ok());
    const std::vector<std::int32_t> extents = f.dims(header);
    EXPECT_FALSE(extents.empty()) << header;
    if (extents.empty()) return h;
    h.rows = extents[0];
    h.cols = extents.size() > 1 ? extents[1] : 1;
    h.values.assign(static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.cols), 0);
    vz::ftext<70> ln;
    vz::errmes_t e2;
    getimc(81, header, h.values.data(), h.rows, h.cols, h.rows, h.cols, ln, e2);
    EXPECT_FALSE(vz::is_error(e2)) << e2.view();
    return h;
  }
  static void put_ints(std::int32_t u, const std::string& header, const ints_header& h) {
    vz::errmes_t e2;
    putim(u, header, h.values.data(), h.rows, h.cols, h.rows, h.cols, "changed", e2);
  }
  // The start-up on the changed files; its exit code when it stops (-1 when it does not).
  int start_up_code() {
    read_command_file("t.cmf", "method = euler ;\n");
    try {
      start_up();
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return -1;
  }
};

// A table entry that numbers a set, coefficient, logical file or statement the model does not have,
// counts that the lists cannot hold, two statements of one object, a set whose elements come from a
// construction it does not have, or levels values over other sets than their variable's: the
// damaged table file is refused as the user's to replace before any table is followed by it.
TEST_F(AgrolatTables, EntriesThatTheModelCannotHaveStop) {
  struct entry {
    std::string header;
    std::int32_t index;  // 0-based; -1: the first entry that holds `was`
    std::int32_t was;
    std::int32_t value;
    std::string message;  // part of the message
  };
  const std::vector<entry> cases = {
      {"CSTN", 0, 0, 100000, "header \"CSTN\" gives entry 1 as set 100000 of "},
      {"VSTN", 0, 0, 0, "header \"VSTN\" gives entry 1 as set 0 of "},
      {"ESTN", 0, 0, -2, "header \"ESTN\" gives entry 1 as set -2 of "},
      {"RDAG", 0, 0, 100000, "header \"RDAG\" gives read 1 argument 1 as 100000 of "},
      {"RDAG", 0, 0, -3, "header \"RDAG\" gives read 1 argument 1 as -3 in set 0 of "},
      {"RDAG", 0, 0, 0, "read 1 gives argument 1 of "},
      {"RDAG", 0, 0, 2, "read 1 reads argument 1 of "},
      {"SSBS", 0, 0, 100000, "header \"SSBS\" gives entry 1 as set 100000 of "},
      {"CSMD", 0, 0, 100000, "header \"CSMD\" gives entry 1 as set 100000 of "},
      {"RDFN", 0, 0, 100, "header \"RDFN\" gives entry 1 as logical file 100 of "},
      {"RDFN", 0, 0, 0, "header \"RDFN\" gives entry 1 as logical file 0 of "},
      {"CSMV", 0, 0, 100000, "header \"CSMV\" gives entry 1 as coefficient 100000 of "},
      {"VCLV", 0, 0, 100000, "header \"VCLV\" gives entry 1 as coefficient 100000 of "},
      {"VCLV", 28, 0, 1, "header \"VCLV\" gives variable "},
      {"NCSV", 0, 0, -1, "header \"NCSV\" holds a negative count"},
      {"NCSV", 0, 0, 1000000, "header \"NCSV\" counts "},
      {"NCSR", 0, 0, -1, "header \"NCSR\" holds a negative count"},
      {"NCSR", 0, 0, 100000, "header \"NCSR\" counts "},
      {"CSRI", 0, 0, 100000, "header \"CSRI\" gives entry 1 as coefficient 100000 of "},
      {"CSRI", 0, 0, -7, "header \"CSRI\" gives entry 1 as coefficient -7 of "},
      {"IGTN", 0, 0, 100000, "header \"IGTN\" gives statement 1 (\"fl\") number 100000 of "},
      {"IGTN", 1, 0, 1, "header \"IGTN\" gives statement 2 (\"fl\") the number 1 of an earlier statement"},
      {"CSRP", 0, 0, 5, "header \"CSRP\" gives coefficient 1 range restrictions at 5 of 0"},
      {"STIS", -1, -200, 0, "): its elements come from a construction it does not have"},
      {"STEF", 0, 0, 0, "): its elements are read from no file"},
      {"STEI", -1, 18, 20, "is selected through subset relation 20, which is not its own"},
      {"ELAD", -1, 1, 0, "header \"ELAD\" places set "},
      {"CSMD", 0, 0, 0, "has a domain or a codomain but not both"},
  };
  for (const entry& c : cases) {
    SCOPED_TRACE(c.header + " " + std::to_string(c.index) + " " + std::to_string(c.value));
    const std::string axt = copy_tables();
    ints_header h = read_ints(axt, c.header);
    std::vector<std::int32_t>& values = h.values;
    std::size_t at = static_cast<std::size_t>(std::max(c.index, 0));
    if (c.index < 0) at = static_cast<std::size_t>(std::find(values.begin(), values.end(), c.was) - values.begin());
    ASSERT_LT(at, values.size());
    ASSERT_NE(values[at], c.value);
    values[at] = c.value;
    vz::test::rewrite_axt(axt, {c.header}, [&](std::int32_t u) { put_ints(u, c.header, h); });
    EXPECT_EQ(start_up_code(), 1);
    EXPECT_NE(out().find(" %% The Auxiliary Table file is not consistent: "), std::string::npos) << out();
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
    EXPECT_NE(out().find("(E-Auxiliary Table file not consistent)"), std::string::npos);
  }
}

// A code that its table does not know (how a set is typed, sized and given its elements, a subset
// relation's kind, a file's type and form, whether a variable or block is in the system, a kind of
// change, a post-simulation flag), or one that contradicts another table (a mapping or an updated
// coefficient that does not hold reals, a set sized or typed otherwise than its elements allow, a
// relation or read of a kind it cannot be, RAS on a formula without its keys, a coefficient kept out
// of memory that a statement uses): the damaged table file is refused as the user's to replace.
TEST_F(AgrolatTables, CodesTheTablesDoNotKnowStop) {
  struct entry {
    std::string header;
    std::string value;
    std::string message;
    std::int32_t index = 0;  // the entry changed, from 0
  };
  const std::vector<entry> cases = {
      {"STTP", "x", "header \"STTP\" holds 'x' for entry 1"}, {"STZS", "x", "header \"STZS\" holds 'x' for entry 1"},
      {"ELST", "k", "header \"ELST\" holds 'k' for entry 1"}, {"SSTP", "x", "header \"SSTP\" holds 'x' for entry 1"},
      {"FLTP", "odd", "header \"FLTP\" holds 'odd' for entry 1"}, {"FLFM", "x", "header \"FLFM\" holds 'x' for entry 1"},
      {"VCPG", "x", "header \"VCPG\" holds 'x' for entry 1"}, {"EQPG", " ", "header \"EQPG\" holds '' for entry 1"},
      {"CVTP", "q", "header \"CVTP\" holds 'q' for entry 1"}, {"BVTP", "q", "header \"BVTP\" holds 'q' for entry 1"},
      {"CSTP", "x", "header \"CSTP\" holds 'x' for entry 1"},
      {"CSMT", "x", "header \"CSMT\" gives set mapping "},
      {"IGPS", "x", "header \"IGPS\" holds 'x' for entry 1"},
      {"CSPI", "x", "header \"CSPI\" holds 'x' for entry 1"},
      // coefficient 1 is a set mapping that a read forms, coefficient 5 an updated one
      {"CSTP", "r", " does not hold integers"},
      {"CSTP", "i", " is updated but does not hold reals", 4},
      {"CSPI", "y", " is updated but of the post-simulation part", 4},
      {"CSOW", "y", " is kept out of memory but \"CSRI\" uses it"},
      {"RDTP", "e", "read 1 reads a set mapping into "},
      // set 1 is read from a file, set 9 has fixed elements
      {"STTP", "i", "it is an intertemporal set whose elements are neither fixed, a range nor those of another set"},
      {"STZS", "c", "its size is coefficient 0, which is not an integer coefficient"},
      {"STZS", "e", "its elements are fixed but its size is not", 8},
      {"SSTP", "n", "subset relation 1 reads its elements from no file"},
      {"SSTP", "s", "subset relation 1 does not follow from the relations before it"},
      {"FMHR", "y", "(a formula) has RAS with "},
  };
  for (const entry& c : cases) {
    SCOPED_TRACE(c.header + " " + c.value);
    const std::string axt = copy_tables();
    std::vector<std::string> codes;
    std::int32_t width = 0;
    {
      kit_test::ha_file f(81, axt);
      ASSERT_TRUE(f.ok());
      codes = f.texts(c.header, &width);
    }
    ASSERT_FALSE(codes.empty());
    ASSERT_GT(width, 0);
    std::string all;
    for (std::string code : codes) {
      code.resize(static_cast<std::size_t>(width), ' ');
      all += code;
    }
    ASSERT_LT(static_cast<std::size_t>(c.index), codes.size());
    std::string code = c.value;
    code.resize(static_cast<std::size_t>(width), ' ');
    all.replace(static_cast<std::size_t>(c.index * width), static_cast<std::size_t>(width), code);
    const auto n = static_cast<std::int32_t>(codes.size());
    vz::test::rewrite_axt(axt, {c.header}, [&](std::int32_t u) {
      vz::errmes_t e2;
      putcv(u, c.header, vz::text_array(all.data(), width, n), n, 1, n, width, "changed", e2);
    });
    EXPECT_EQ(start_up_code(), 1);
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
    EXPECT_NE(out().find("(E-Auxiliary Table file not consistent)"), std::string::npos);
  }
}

// A formula's list that cannot be carried out: it calculates nothing, or a coefficient from an entry
// that is not one.
TEST_F(AgrolatTables, FormulasThatCannotBeCarriedOutStop) {
  std::size_t at = 0;  // the first formula of two entries or more: its first entry in "CSRI"
  {
    const std::string axt = copy_tables();
    std::vector<std::string> kinds;
    {
      kit_test::ha_file f(81, axt);
      ASSERT_TRUE(f.ok());
      kinds = f.texts("IGTP");
    }
    const ints_header ncsr = read_ints(axt, "NCSR");
    ASSERT_EQ(ncsr.values.size(), kinds.size());
    std::size_t g = 0;
    for (; g < kinds.size() && !(kinds[g].rfind("fm", 0) == 0 && ncsr.values[g] >= 2); ++g)
      at += static_cast<std::size_t>(ncsr.values[g]);
    ASSERT_LT(g, kinds.size());
  }
  const std::vector<std::pair<std::size_t, std::string>> cases = {
      {at, "(a formula) calculates neither a coefficient nor a set"},
      {at + 1, "(a formula) lists 0 among the coefficients it is calculated from"},
  };
  for (const auto& [entry, message] : cases) {
    SCOPED_TRACE(message);
    const std::string axt = copy_tables();
    ints_header csri = read_ints(axt, "CSRI");
    ASSERT_LT(entry, csri.values.size());
    ASSERT_GT(csri.values[entry], 0);
    csri.values[entry] = 0;
    vz::test::rewrite_axt(axt, {"CSRI"}, [&](std::int32_t u) { put_ints(u, "CSRI", csri); });
    EXPECT_EQ(start_up_code(), 1);
    EXPECT_NE(out().find(message), std::string::npos) << out();
  }
}

// What the checks must let through: a read from the terminal (logical file -1) and a read at one
// element of a set (minus the element's number in "RDAG", the set in "RDEI").
TEST_F(AgrolatTables, TerminalReadsAndReadsAtOneElementAreRead) {
  const std::string axt = copy_tables();
  ints_header rdfn = read_ints(axt, "RDFN"), rdag = read_ints(axt, "RDAG"), rdei = read_ints(axt, "RDEI");
  ASSERT_FALSE(rdfn.values.empty());
  ASSERT_FALSE(rdag.values.empty());
  ASSERT_EQ(rdei.values.size(), rdag.values.size());
  ASSERT_GT(rdag.values[0], 0);
  rdfn.values[0] = -1;
  rdei.values[0] = rdag.values[0];  // element 1 of the argument's own set
  rdag.values[0] = -1;
  vz::test::rewrite_axt(axt, {"RDFN", "RDAG", "RDEI"}, [&](std::int32_t u) {
    put_ints(u, "RDFN", rdfn);
    put_ints(u, "RDAG", rdag);
    put_ints(u, "RDEI", rdei);
  });
  EXPECT_EQ(start_up_code(), -1) << out();
  EXPECT_EQ(out().find("is not consistent"), std::string::npos) << out();
  EXPECT_EQ(kxkvcom1::rdfln(1), -1);
  EXPECT_EQ(kxkvcom1::rdarg(1, 1), -1);
}
