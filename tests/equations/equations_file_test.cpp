// The Equations file of a toy system written by the project's writers in both write types and
// read back: its sizes (what the main program sizes its arrays from) and its matrix (what the
// step solve drivers start from), the bytes of the matrix headers, and files whose matrix or
// headers are damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "closure/file_records.hpp"
#include "core/ftext.hpp"
#include "equations/equations_file_readers.hpp"
#include "equations_support.hpp"
#include "toy_system.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::test::file_records;
using strings = std::vector<std::string>;
using vz::test::toy_system;

// What rdeq4 gives back, in arrays of the capacities given.
struct matrix_read {
  vz::ftext<8> model;
  vz::ftext<60> modeli;
  std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
  std::vector<vz::ftext<15>> var;
  ints ncomp, irn, colptr;
  std::vector<float> a;
};

class EquationsFile : public vz::test::HeaderFileTest {
 protected:
  struct capacities {
    std::int32_t vars = 5, rows = 10, nz = 20, cols = 10;
  };
  matrix_read read_matrix(const std::string& path, const capacities& c) {
    matrix_read m;
    m.var.resize(static_cast<std::size_t>(c.vars));
    m.ncomp.assign(static_cast<std::size_t>(c.vars), 0);
    m.a.assign(static_cast<std::size_t>(c.nz), 0.0F);
    m.irn.assign(static_cast<std::size_t>(c.nz), 0);
    m.colptr.assign(static_cast<std::size_t>(c.cols), 0);
    const std::int32_t u = open_old(path);
    rdeq4(u, c.vars, "NUMCVC", c.rows, "MMNROW", c.nz, "MMNZ1", c.nz, "MMNZ", c.cols, "MMNCOL", m.model, m.versio,
          m.modeli, m.nvar, m.var, m.ncomp, m.nequat, m.totnz, m.a, m.irn, m.totnum, m.colptr, e);
    close(u);
    return m;
  }
  equations_file_sizes read_sizes(const std::string& path) {
    equations_file_sizes s;
    const std::int32_t u = open_old(path);
    rdneq(u, false, "?", s, e);
    close(u);
    return s;
  }
};

TEST_F(EquationsFile, TheMatrixReadsBackAsWrittenInBothWriteTypes) {
  const toy_system toy;
  for (const std::string wt : {"ha", "4b"}) {
    SCOPED_TRACE(wt);
    write_toy_file(*this, "toy.eq4", wt, toy);
    clear_output();
    const matrix_read m = read_matrix("toy.eq4", {});
    EXPECT_EQ(m.model, "toy");
    EXPECT_EQ(m.versio, 3);
    EXPECT_EQ(m.modeli, "A toy system of three variables");
    EXPECT_EQ(m.nvar, 3);
    EXPECT_EQ(m.var[2], "z");
    EXPECT_EQ(ints(m.ncomp.begin(), m.ncomp.begin() + 3), toy.ncp);
    EXPECT_EQ(m.nequat, 5);
    EXPECT_EQ(m.totnum, 6);
    EXPECT_EQ(m.totnz, 9);
    EXPECT_EQ(std::vector<float>(m.a.begin(), m.a.begin() + 9), toy.nonz);
    EXPECT_EQ(ints(m.irn.begin(), m.irn.begin() + 9), toy.rpos);
    // The file holds no closing pointer: 9 entries close the six columns at 10.
    ints cptr = toy.cptr;
    cptr.push_back(10);
    EXPECT_EQ(ints(m.colptr.begin(), m.colptr.begin() + 7), cptr);
    EXPECT_TRUE(has(" The model has 6 variables and 5 equations.\n"));
  }
}

TEST_F(EquationsFile, SizesBeforeAnythingIsAllocated) {
  const toy_system toy;
  for (const std::string wt : {"ha", "4b"}) {
    SCOPED_TRACE(wt);
    write_toy_file(*this, "toy.eq4", wt, toy);
    const equations_file_sizes s = read_sizes("toy.eq4");
    EXPECT_EQ(s.nvar, 3);
    EXPECT_EQ(s.nvarstn, 2);
    EXPECT_EQ(s.maxncp, 3);
    EXPECT_EQ(s.numeq, 2);
    EXPECT_EQ(s.neqstn, 2);
    EXPECT_EQ(s.nequat, 5);
    EXPECT_EQ(s.eqnz, 9);
    EXPECT_EQ(s.numcol, 6);
    EXPECT_TRUE(s.stav);
    EXPECT_EQ(s.numst, 2);
    EXPECT_TRUE(s.stelav);
    EXPECT_EQ(s.numstel, 5);
    EXPECT_TRUE(s.vcalav);
    EXPECT_TRUE(s.eqalav);
    EXPECT_TRUE(s.ssinav);
    EXPECT_EQ(s.numss, 1);
    EXPECT_EQ(s.nssmp, 2);
  }
}

// The matrix headers as bytes. In the "4b" form NROW is one record, and the component counts follow
// the names of VARS without a record of their own.
TEST_F(EquationsFile, TheMatrixHeadersAsBytes) {
  const toy_system toy;
  write_toy_file(*this, "toy.4b", "4b", toy);
  const auto r = records("toy.4b");
  std::size_t k = 0;
  while (k < r.size() && r[k] != "MODL") ++k;
  ASSERT_LT(k + 1, r.size());
  k += 2;
  EXPECT_EQ(r[k++], "VARS");
  EXPECT_EQ(char_array(r, k, 15).size(), 3u);
  EXPECT_EQ(int_array(r, k), toy.ncp);
  EXPECT_EQ(r[k++], "NROW");
  EXPECT_EQ(r[k].substr(0, 4), "    ");
  EXPECT_EQ(i4(r[k++], 4), 5);
  EXPECT_EQ(r[k++], "NONZ");
  EXPECT_EQ(real_array(r, k), toy.nonz);
  EXPECT_EQ(r[k++], "RPOS");
  EXPECT_EQ(int_array(r, k), toy.rpos);
  EXPECT_EQ(r[k++], "CPTR");
  EXPECT_EQ(int_array(r, k), toy.cptr);
  EXPECT_EQ(r[k++], "VCTP");

  write_toy_file(*this, "toy.har", "ha", toy);
  std::map<std::string, header> h;
  for (const auto& [name, one] : ha_headers("toy.har")) h[name] = one;
  EXPECT_EQ(h["NROW"].values, (ints{5}));
  EXPECT_EQ(vz::trim_right(h["NROW"].longname), "Number of rows in the condensed system of equations");
  EXPECT_EQ(h["NONZ"].reals, toy.nonz);
  EXPECT_EQ(vz::trim_right(h["NONZ"].longname), "Nonzero entries in the condensed system of equations");
  EXPECT_EQ(h["RPOS"].values, toy.rpos);
  EXPECT_EQ(h["CPTR"].values, toy.cptr);
  EXPECT_EQ(h["CPTR"].longname, "Column pointers to arrays of nonzeros and rows atheaders NONZ and RPOS");
  EXPECT_EQ(vz::trim_right(h["VARS"].longname), "Names of the variables (condensed only)");
  EXPECT_EQ(h["EQNM"].dims, (ints{2, 20}));
  EXPECT_EQ(h["EQAR"].values, toy.eqstn);
  EXPECT_EQ(vz::trim_right(h["EQNA"].longname), "Number of all quantifiers in each equation block");
  EXPECT_EQ(h["EQLB"].dims, (ints{2, 80}));
}

// The equation blocks are optional in the "4b" form only.
TEST_F(EquationsFile, FilesWithoutEquationBlocks) {
  const toy_system toy;
  write_toy_file(*this, "noeq.4b", "4b", toy, false);
  const equations_file_sizes s = read_sizes("noeq.4b");
  EXPECT_EQ(s.numeq, 0);
  EXPECT_FALSE(s.eqalav);
  EXPECT_EQ(s.eqnz, 9);
  write_toy_file(*this, "noeq.har", "ha", toy, false);
  EXPECT_EQ(exit_code_of([&] { read_sizes("noeq.har"); }), 1);
  EXPECT_TRUE(has("Header \"EQNM\" not found."));
}

// A matrix that cannot be what the file says: rows out of range, column starts out of order, more
// than the run's arrays hold. Each ends the run as the user's error with the report of the Part.
TEST_F(EquationsFile, DamagedMatricesAndArraysTooSmall) {
  struct damage {
    const char* what;
    ints rpos, cptr;
    std::int32_t rows, cols;
    strings lines;
  };
  const toy_system ok;
  const std::vector<damage> cases{
      {"row beyond the equations",
       {1, 3, 2, 1, 4, 6, 3, 5, 2},
       ok.cptr,
       10,
       10,
       {" **STOP because a row is out of range.", " When I = 6 IRN(I) = 6", " but number of equations is 5."}},
      {"row 0", {0, 3, 2, 1, 4, 5, 3, 5, 2}, ok.cptr, 10, 10, {" When I = 1 IRN(I) = 0"}},
      {"column starts out of order",
       ok.rpos,
       {1, 3, 8, 7, 7, 8},
       10,
       10,
       {" **STOP because inconsistent column pointer (COLPTR) input.", " When I = 3 COLPTR(I) = 8",
        " but COLPTR(I+1) = 7."}},
      {"last column beyond the entries", ok.rpos, {1, 3, 4, 7, 7, 11}, 10, 10, {" When I = 6 COLPTR(I) = 11"}},
      {"fewer rows than the file", ok.rpos, ok.cptr, 4, 10, {"E-MMTOTE too small"}},
      {"no room for the closing column start", ok.rpos, ok.cptr, 10, 6, {"E-MMTCOL too small"}},
  };
  for (const std::string wt : {"ha", "4b"}) {
    for (const damage& c : cases) {
      SCOPED_TRACE(wt + ": " + c.what);
      restart();
      toy_system toy;
      toy.rpos = c.rpos;
      toy.cptr = c.cptr;
      const std::string path = wt + c.what + ".eq4";
      write_toy_file(*this, path, wt, toy);
      clear_output();
      EXPECT_EQ(exit_code_of([&] { read_matrix(path, {5, c.rows, 20, c.cols}); }), 1);
      for (const std::string& l : c.lines) EXPECT_TRUE(has(l)) << out();
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
