// The LU file: factors of both families written in both write types and read back bit for bit,
// the read-back factors solving their system to its known solution, the "4b" blocks checked in
// the file's own bytes, and the refusals of a file that does not fit the run or is damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "equations/equations_support.hpp"
#include "headerarray/ha_4b.hpp"
#include "lu/lu_file.hpp"
#include "lu/ma28.hpp"
#include "lu_default_path.hpp"
#include "lu_model_matrix.hpp"
#include "memory/kvmnz.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using ints = std::vector<i32>;
using reals = std::vector<float>;
namespace lt = vz::lutool;

// The records of an unformatted sequential file (4-byte lengths around each), and back.
std::vector<std::string> records(const std::string& bytes) {
  std::vector<std::string> r;
  std::size_t p = 0;
  while (p + 4 <= bytes.size()) {
    i32 len = 0;
    std::memcpy(&len, bytes.data() + p, 4);
    r.push_back(bytes.substr(p + 4, static_cast<std::size_t>(len)));
    p += 8 + static_cast<std::size_t>(len);
  }
  return r;
}
std::string joined(const std::vector<std::string>& recs) {
  std::string s;
  for (const std::string& r : recs) {
    const i32 len = static_cast<i32>(r.size());
    s.append(reinterpret_cast<const char*>(&len), 4).append(r).append(reinterpret_cast<const char*>(&len), 4);
  }
  return s;
}
i32 int_at(const std::string& rec, std::size_t k) {  // the k-th 4-byte value (0-based)
  i32 v = 0;
  std::memcpy(&v, rec.data() + 4 * k, 4);
  return v;
}
void set_int(std::string& rec, std::size_t k, i32 v) { std::memcpy(rec.data() + 4 * k, &v, 4); }
// The position of the record that holds only `name` (the number of records when there is none).
std::size_t find(const std::vector<std::string>& recs, const char* name) {
  for (std::size_t k = 0; k < recs.size(); ++k)
    if (recs[k] == name) return k;
  return recs.size();
}

// The factors of one family as they were written, to compare the read-back ones with.
struct factors {
  i32 n = 0, lhsnz = 0;
  i32 idisp[2] = {0, 0};
  reals a, rscal, cscal;
  ints ind, keep;  // row (MA48) or column (MA28) indices; the keep array
};

class LuFile : public vz::test::HeaderFileTest {
 protected:
  // A new LU file in the write type `form` with its marker, as the saving step leaves it open.
  i32 new_file(const std::string& form) {
    vzbas1_variables::programenvfilewritetype = form;
    i32 u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "f.lu4", "new", form == "ha" ? "header" : "unformatted", ok, e);
    EXPECT_TRUE(ok);
    vz::ftext<2> wt = form;
    vzflwt("wr", u, wt, e);
    return u;
  }

  // The default path's factors of matrix a (equilibrated values) in the nonzero arrays.
  factors ma48(const lt::coo_matrix& a, bool scaled) {
    lt::default_lu lu(a);
    EXPECT_EQ(lu.analyse(a.val), 0);
    EXPECT_EQ(lu.factorise(), 0);
    factors f;
    f.n = a.nrows;
    f.lhsnz = a.nnz();
    f.idisp[1] = lu.info()(4);
    f.a.assign(kvmnz::eqcoef.data(), kvmnz::eqcoef.data() + f.idisp[1]);
    f.ind.assign(kvmnz::eqrow.data(), kvmnz::eqrow.data() + f.idisp[1]);
    const i32 nb = lu.keep()(6 * f.n + 5);
    f.keep.assign(lu.keep().data(), lu.keep().data() + 6 * f.n + 2 + 3 * nb);
    scale_factors(f, scaled);
    return f;
  }

  // MA28's factors of matrix a.
  factors ma28(const lt::coo_matrix& a, bool scaled) {
    factors f;
    f.n = a.nrows;
    f.lhsnz = a.nnz();
    const i32 licn = 30 * a.nnz(), lirn = 15 * a.nnz();
    reals v(static_cast<std::size_t>(licn));
    ints icn(static_cast<std::size_t>(licn)), irn(static_cast<std::size_t>(lirn)), ikeep(5 * f.n), iw(8 * f.n);
    reals w(static_cast<std::size_t>(f.n));
    for (i32 k = 0; k < a.nnz(); ++k) {
      v[static_cast<std::size_t>(k)] = static_cast<float>(a.val[static_cast<std::size_t>(k)]);
      irn[static_cast<std::size_t>(k)] = a.row[static_cast<std::size_t>(k)];
      icn[static_cast<std::size_t>(k)] = a.col[static_cast<std::size_t>(k)];
    }
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
    i32 iflag = 0;
    ma28ax(f.n, a.nnz(), view(v), licn, view(irn), lirn, view(icn), 0.1F, view(ikeep), view(iw), view(w), iflag, e);
    EXPECT_EQ(iflag, 0);
    f.idisp[0] = ma28g::idisp[0];
    f.idisp[1] = ma28g::idisp[1];
    f.a.assign(v.begin(), v.begin() + f.idisp[1]);
    f.ind.assign(icn.begin(), icn.begin() + f.idisp[1]);
    f.keep = ikeep;
    scale_factors(f, scaled);
    return f;
  }

  static void scale_factors(factors& f, bool scaled) {
    if (!scaled) return;
    for (i32 i = 1; i <= f.n; ++i) {
      f.rscal.push_back(1.0F / static_cast<float>(i));
      f.cscal.push_back(static_cast<float>(i) / 4.0F);
    }
  }

  template <class T>
  static vz::fview<T> view(std::vector<T>& v) {
    return vz::fview<T>(v.data(), {static_cast<std::int64_t>(v.size())});
  }

  void write(const factors& f, bool use48, const std::string& form, float u = 0.25F) {
    const i32 fu = new_file(form);
    const ints irn = use48 ? f.ind : ints(1, 0), icn = use48 ? ints(1, 0) : f.ind;
    pzwlu(fu, use48, u, f.n, f.idisp, static_cast<i32>(f.a.size()), f.a.data(), static_cast<i32>(icn.size()),
          icn.data(), static_cast<i32>(irn.size()), irn.data(), f.n, f.keep.data(), !f.rscal.empty(), f.n,
          f.rscal.data(), f.cscal.data(), e);
    close(fu);
  }

  // What pzrlu reads back into arrays of room `room` (the MA28 factors below lhscst = room + 1).
  struct read_back {
    bool use48 = false, scaled = false;
    i32 idisp[2] = {0, 0};
    reals a, rscal, cscal;
    ints ind, keep;
  };
  read_back read(bool use48, i32 n, i32 lhsnz, i32 room, std::string_view action = "all") {
    read_back r;
    r.a.assign(static_cast<std::size_t>(room), -1.0F);
    r.ind.assign(static_cast<std::size_t>(room), -1);
    ints other(static_cast<std::size_t>(room), -1);
    r.keep.assign(static_cast<std::size_t>(10 * n + 7), -1);
    r.rscal.assign(static_cast<std::size_t>(n), 0.0F);
    r.cscal.assign(static_cast<std::size_t>(n), 0.0F);
    const i32 u = open_old("f.lu4");
    i32* rows = use48 ? r.ind.data() : other.data();
    i32* cols = use48 ? other.data() : r.ind.data();
    pzrlu(u, action, n, r.idisp, room, "MMNZ1", r.a.data(), cols, static_cast<i32>(r.keep.size()), "DKEEP1",
          r.keep.data(), r.use48, room, "MMNZ48", rows, r.scaled, n, "DSCAL",
          r.rscal.data(), r.cscal.data(), room + 1, lhsnz, e);
    close(u);
    return r;
  }
};

// Both families, both write types, with and without scaling: the same bits come back, the head
// routines tell the family, the count and the scaling, and the factors solve A x = b for the x
// that made b. The MA48 case is large enough for its "4b" blocks to span records.
TEST_F(LuFile, FactorsComeBackBitForBit) {
  const lt::coo_matrix big = lt::model_matrix(lt::model_shape_for_order(2000));
  lt::coo_matrix small;
  std::string err;
  ASSERT_TRUE(lt::read_matrix_market(VZ_MATRIX_DIR "/west0067.mtx", small, err)) << err;
  for (const bool use48 : {true, false}) {
    for (const char* form : {"ha", "4b"}) {
      for (const bool scaled : {false, true}) {
        SCOPED_TRACE(std::string(use48 ? "MA48 " : "MA28 ") + form + (scaled ? " scaled" : ""));
        restart();
        clear_output();
        const lt::coo_matrix& a = use48 ? big : small;
        const factors f = use48 ? ma48(a, scaled) : ma28(a, scaled);
        write(f, use48, form);
        i32 u = open_old("f.lu4");
        bool fam = !use48;
        i32 lunz = 0;
        pzrnlu(u, fam, lunz, e);
        EXPECT_EQ(fam, use48);
        EXPECT_EQ(lunz, f.idisp[1]);
        const lu_file_kind kind = lu_file_contents(u, e);
        EXPECT_EQ(kind.ma48, use48);
        EXPECT_EQ(kind.ma28, !use48);
        EXPECT_EQ(kind.scaled, scaled);
        close(u);
        const read_back r = read(use48, f.n, f.lhsnz, lunz + 10);
        EXPECT_EQ(r.use48, use48);
        EXPECT_EQ(r.scaled, scaled);
        EXPECT_EQ(r.idisp[1], f.idisp[1]);
        if (!use48) {
          EXPECT_EQ(r.idisp[0], f.idisp[0]);
        }
        EXPECT_EQ(reals(r.a.begin(), r.a.begin() + lunz), f.a);
        EXPECT_EQ(ints(r.ind.begin(), r.ind.begin() + lunz), f.ind);
        EXPECT_EQ(ints(r.keep.begin(), r.keep.begin() + static_cast<std::ptrdiff_t>(f.keep.size())), f.keep);
        if (scaled) {
          EXPECT_EQ(r.rscal, f.rscal);
          EXPECT_EQ(r.cscal, f.cscal);
        }
        EXPECT_NE(out().find("(Old LU decomposition read.)"), std::string::npos);
        EXPECT_EQ(out().find("(Equations are scaled.)") != std::string::npos, scaled);
        // The factors read back solve the system for its known solution.
        std::vector<double> xtrue(static_cast<std::size_t>(f.n)), x;
        for (i32 i = 0; i < f.n; ++i) xtrue[static_cast<std::size_t>(i)] = 1.0 + (i % 5) / 5.0;
        const std::vector<double> b = lt::multiply(a, xtrue);
        if (use48) {
          const lt::equilibration eq = lt::pow2_equilibration(a);
          vz::farray<i32> keep({static_cast<std::int64_t>(r.keep.size())}), icntl({9}), iw({f.n});
          vz::farray<float> cntl({5}), w({4 * f.n});
          std::copy(r.keep.begin(), r.keep.end(), keep.data());
          ma48i(cntl.view(), icntl.view());
          kvmnz::allmnz("d", lunz, lunz, e);
          std::copy(r.a.begin(), r.a.begin() + lunz, kvmnz::eqcoef.data());
          std::copy(r.ind.begin(), r.ind.begin() + lunz, kvmnz::eqrow.data());
          EXPECT_EQ(lt::solve_equilibrated(f.n, eq, keep, cntl, icntl, w, iw, b, x, 1), 0);
        } else {
          reals rhs(static_cast<std::size_t>(f.n)), w(static_cast<std::size_t>(f.n));
          for (i32 i = 0; i < f.n; ++i) rhs[static_cast<std::size_t>(i)] = static_cast<float>(b[static_cast<std::size_t>(i)]);
          ma28g::idisp[0] = r.idisp[0];
          ma28g::idisp[1] = r.idisp[1];
          reals av = r.a;
          ints ic = r.ind, kp = r.keep;
          ma28c(f.n, view(av), static_cast<i32>(av.size()), view(ic), view(kp), view(rhs), view(w), 1);
          x.assign(rhs.begin(), rhs.end());
        }
        EXPECT_LT(lt::relative_difference(x, xtrue), 1e-3);
      }
    }
  }
}

// The "4b" blocks in the file's own bytes: U after "UVAL"; the count after "MA48"; the factor
// values in records of 7996 values with the records-left counter falling to 1; the scaling after
// "SCAL".
TEST_F(LuFile, FourByteBlocksInTheFilesBytes) {
  const lt::coo_matrix a = lt::model_matrix(lt::model_shape_for_order(2000));
  const factors f = ma48(a, true);
  ASSERT_GT(f.idisp[1], 2 * 7996);
  write(f, true, "4b", 0.5F);
  const std::vector<std::string> r = records(read_file(dir() / "f.lu4"));
  std::size_t k = 0;
  while (k < r.size() && r[k] != "UVAL") ++k;
  ASSERT_LT(k + 2, r.size());
  float u = 0;
  std::memcpy(&u, r[k + 1].data() + 4, 4);
  EXPECT_EQ(r[k + 1].substr(0, 4), "    ");
  EXPECT_EQ(u, 0.5F);
  ASSERT_EQ(r[k + 2], "MA48");
  EXPECT_EQ(int_at(r[k + 3], 1), f.idisp[1]);
  const i32 nrec = (f.idisp[1] - 1) / 7996 + 1;
  for (i32 q = 0; q < nrec; ++q) {
    const std::string& rec = r[k + 4 + static_cast<std::size_t>(q)];
    EXPECT_EQ(rec.substr(0, 4), "    ");
    EXPECT_EQ(int_at(rec, 1), nrec - q);
    EXPECT_EQ(int_at(rec, 2), f.idisp[1]);
    EXPECT_EQ(int_at(rec, 3), q + 1 < nrec ? 7996 : f.idisp[1] - 7996 * (nrec - 1));
    float first = 0;
    std::memcpy(&first, rec.data() + 16, 4);
    EXPECT_EQ(first, f.a[static_cast<std::size_t>(7996 * q)]);
  }
  std::size_t s = k;
  while (s < r.size() && r[s] != "SCAL") ++s;
  ASSERT_LT(s + 2, r.size());
  EXPECT_EQ(int_at(r[s + 1], 2), f.n);
  EXPECT_EQ(s + 3, r.size());
}

// Files that do not fit the run, and damaged files. Each case: how the file is written (and
// then patched in its bytes), what is asked of it, and the message that stops the run.
TEST_F(LuFile, RefusedFiles) {
  lt::coo_matrix a;
  std::string err;
  ASSERT_TRUE(lt::read_matrix_market(VZ_MATRIX_DIR "/west0067.mtx", a, err)) << err;
  struct refusal {
    const char* what;
    bool use48;
    std::string action;
    i32 lhsnz_delta;
    void (*patch)(std::vector<std::string>& recs, i32 n);
    const char* message;
    int code;
  };
  const std::vector<refusal> cases = {
      {"another action", true, "keep", 0, nullptr, "E-Unexpected action", 4},
      {"pivots of an MA48 file", true, "pivot", 0, nullptr, "E-cannot read pivots from MA48 LU file", 4},
      {"another left-hand side", true, "all", 1, nullptr, "E-LHSNZ mismatch on LU file", 1},
      {"factor count above its block", true, "all", 0,
       [](std::vector<std::string>& r, i32) {
         std::string& c = r[find(r, "MA48") + 1];
         set_int(c, 1, int_at(c, 1) - 1);
       },
       "N3 /= lunz", 1},
      {"keep length not that of its blocks", true, "all", 0,
       [](std::vector<std::string>& r, i32 n) {
         std::string& keep = r[find(r, "MA48") + 4];
         set_int(keep, 4 + static_cast<std::size_t>(6 * n + 4), int_at(keep, 4 + static_cast<std::size_t>(6 * n + 4)) + 1);
       },
       "NIKeep1Read /=  6*NENDOG+2+3*nblock", 1},
      {"row order not a permutation", true, "all", 0,
       [](std::vector<std::string>& r, i32) {
         std::string& keep = r[find(r, "MA48") + 4];
         set_int(keep, 4, int_at(keep, 5));
       },
       "E-LU file damaged: not MA48 factors of this LHS", 1},
      {"MA28 column index outside the order", false, "all", 0,
       [](std::vector<std::string>& r, i32 n) { set_int(r[find(r, "MA28") + 3], 4, n + 1); },
       "E-LU file damaged: not MA28 factors of this LHS", 1},
      {"MA28 keep block of another order", false, "pivot", 0,
       [](std::vector<std::string>& r, i32) {
         std::string& keep = r[find(r, "MA28") + 4];
         set_int(keep, 2, int_at(keep, 2) - 1);
         set_int(keep, 3, int_at(keep, 3) - 1);
         keep.resize(keep.size() - 4);
       },
       "N2 /= 5*NENDOG", 1},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    const factors f = c.use48 ? ma48(a, false) : ma28(a, false);
    write(f, c.use48, "4b");
    if (c.patch != nullptr) {
      std::vector<std::string> r = records(read_file(dir() / "f.lu4"));
      c.patch(r, f.n);
      write_file("f.lu4", joined(r));
    }
    clear_output();
    EXPECT_EQ(exit_code_of([&] { read(c.use48, f.n, f.lhsnz + c.lhsnz_delta, f.idisp[1] + 10, c.action); }), c.code);
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
    if (c.lhsnz_delta != 0) {
      EXPECT_NE(out().find("current number of LHS nonzeros."), std::string::npos);
    }
  }
  // A count of factor entries that the file cannot hold stops before anything is allocated for it.
  restart();
  const factors f = ma48(a, false);
  write(f, true, "4b");
  std::vector<std::string> r = records(read_file(dir() / "f.lu4"));
  set_int(r[find(r, "MA48") + 1], 1, 2000000000);
  write_file("f.lu4", joined(r));
  const i32 u = open_old("f.lu4");
  bool use48 = false;
  i32 lunz = -1;
  EXPECT_EQ(exit_code_of([&] { pzrnlu(u, use48, lunz, e); }), 1);
  EXPECT_NE(out().find("E-LU file damaged: more factor entries than the file holds"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
