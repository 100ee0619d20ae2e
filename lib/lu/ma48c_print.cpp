#include "lu/ma48c_print.hpp"

#include <algorithm>
#include <string>

#include "core/fortran_format.hpp"
#include "core/io_runtime.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma48_controls.hpp"

namespace ma48c_print {

namespace {

using i32 = std::int32_t;

std::string ie(std::int64_t v, const char* d) { return vz::fmt::edit_int(v, d); }
std::string re(double v) { return vz::fmt::edit_real(v, "1PE12.4"); }

class listing {
 public:
  explicit listing(i32 unit) : unit_(unit) {}
  void line(const std::string& s) { vz::io::write_line(unit_, s); }

  // Title record, then the values in records of `per` items, each continuation record
  // starting with `indent` blanks ("(' TITLE'/ (8X,10I6))"); with first_inline the first
  // values follow the title on its record ("(' RHS =  ',1P,5E12.4/ (8X,5E12.4))").
  template <class F>
  void values(const std::string& title, i32 count, i32 per, i32 indent, bool first_inline, F item) {
    std::string rec = title;
    i32 k = 0;
    if (!first_inline) {
      line(rec);
      rec.clear();
    }
    bool first = first_inline;
    while (k < count) {
      if (!first) rec = std::string(static_cast<std::size_t>(indent), ' ');
      for (i32 q = 0; q < per && k < count; ++q, ++k) rec += item(k + 1);
      line(rec);
      first = false;
    }
    if (first_inline && count == 0) line(rec);
  }

  // "(A,I5,(Tt,3(1PE12.4,I5)))": label, number, then (value, row) pairs three to a record.
  void pairs(const std::string& head, i32 tab, vz::fview<float> a, vz::fview<i32> irn, i32 first,
             i32 last, i32 limit) {
    std::string rec = head;
    auto pad_to = [&](std::string& r) {
      if (static_cast<i32>(r.size()) < tab - 1) r.resize(static_cast<std::size_t>(tab - 1), ' ');
    };
    i32 count = 0;
    i32 inrec = 0;
    for (i32 p = first; p <= last && count < limit; ++p, ++count) {
      if (inrec == 3) {
        line(rec);
        rec.clear();
        inrec = 0;
      }
      if (inrec == 0) pad_to(rec);
      rec += re(a(p)) + ie(irn(p), "I5");
      ++inrec;
    }
    line(rec);
  }

 private:
  i32 unit_;
};

}  // namespace

void entry(std::int32_t unit, std::int32_t level, std::int32_t m, std::int32_t n, bool trans,
           std::int32_t job, std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> irn,
           vz::fview<std::int32_t> keep, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
           vz::fview<float> rhs) {
  listing out(unit);
  const vz::ma48_keep_offsets off(m, n);
  const bool full = level >= 4;
  const i32 lim = full ? 2147483647 : 10;
  const i32 nb = keep(off.kblock + 3);
  out.line("");
  out.line(" Entering MA48C with");
  out.line(" M =" + ie(m, "I8") + "     N =" + ie(n, "I8") + "     LA =" + ie(la, "I8") +
           "      JOB =" + ie(job, "I2"));
  out.line(std::string("   TRANS =") + (trans ? " T" : " F") + "      No. of blocks =" + ie(nb, "I7"));
  out.line("   CNTL(5)    = " + re(cntl(5)));
  out.line("   ICNTL(1:3) = " + ie(icntl(1), "I6") + ie(icntl(2), "I6") + ie(icntl(3), "I6"));
  out.line("   ICNTL(5)   = " + ie(icntl(5), "I6"));
  out.line("   ICNTL(9)   = " + ie(icntl(9), "I6"));

  out.line(" Permuted matrix by blocks");
  if (!full) out.line(" Only first column of up to 10 blocks printed");
  const i32 nbl = full ? nb : std::min(nb, 10);
  auto block_first = [&](i32 jb) {
    i32 k = 1;
    for (i32 b = 1; b < jb; ++b) k += keep(off.nblock + 3 * b);
    return k;
  };
  auto list_part = [&](i32 base) {
    for (i32 jb = 1; jb <= nbl; ++jb) {
      out.line(" Block" + ie(jb, "I6"));
      const i32 k1 = block_first(jb);
      const i32 nc = keep(off.nblock + 3 * jb);
      const i32 kend = full ? k1 + nc - 1 : k1;
      for (i32 j = k1; j <= kend; ++j)
        out.pairs(" Column" + ie(j, "I5"), 13, a, irn, keep(base + j), keep(base + j + 1) - 1, lim);
    }
  };
  out.line(" Diagonal blocks");
  list_part(off.iptrd);
  if (keep(off.iptro + n + 1) > keep(off.iptro + 1)) {
    out.line(" Off-diagonal entries");
    list_part(off.iptro);
  }

  out.line(" Factorized matrix by blocks");
  const i32 kb0 = keep(off.kblock);
  for (i32 jb = 1; jb <= nbl; ++jb) {
    const i32 np = keep(off.mblock + 3 * jb);
    if (np < 0) continue;
    out.line(" Block" + ie(jb, "I6"));
    const i32 k1 = block_first(jb);
    const i32 nc = keep(off.nblock + 3 * jb);
    const i32 fpos = kb0 + (jb == 1 ? 1 : keep(off.kblock + 3 * jb)) - 1;  // factor position 1
    auto fa = vz::section(a, fpos, la - fpos + 1);
    auto fi = vz::section(irn, fpos, la - fpos + 1);
    auto lp = [&](i32 j) { return keep(off.iptrl + k1 - 1 + j); };
    auto up = [&](i32 j) { return keep(off.iptru + k1 - 1 + j); };
    const i32 jend = full ? nc : std::min(nc, 1);
    for (i32 j = 1; j <= jend; ++j) {
      if (j <= np)
        out.pairs(" Column" + ie(j, "I5") + " of L", 18, fa, fi, up(j) + 1, lp(j), lim);
      if (j >= 2)
        out.pairs(" Column" + ie(j, "I5") + " of U", 18, fa, fi, lp(j - 1) + 1, up(j), lim);
    }
    const i32 mf = fi(2), nf = nc - np;
    if (nf > 0 && mf > 0) {
      const i32 base = lp(nc);
      out.line(" Full block");
      out.values(" Row indices of U", std::min(mf, lim), 10, 0, false,
                 [&](i32 k) { return ie(fi(base + k), "I6"); });
      out.values(" Column pivoting information", std::min(nf, lim), 10, 0, false,
                 [&](i32 k) { return ie(fi(base + mf + k), "I6"); });
      const std::int64_t nreal = static_cast<std::int64_t>(mf) * nf;
      out.values(" Reals by columns", static_cast<i32>(std::min<std::int64_t>(nreal, lim)), 5, 0, false,
                 [&](i32 k) { return re(fa(base + k)); });
    }
  }

  out.line(" Contents of KEEP array");
  out.values(" Positions of original rows in the permuted matrix", std::min(m, lim), 10, 0, false,
             [&](i32 k) { return ie(keep(k), "I6"); });
  out.values(" Positions of columns of permuted matrix in original matrix ", std::min(n, lim), 10, 0,
             false, [&](i32 k) { return ie(keep(m + k), "I6"); });
  out.line(" Pointer information from KEEP");
  struct ptr {
    const char* title;
    i32 base, count;
  } ptrs[] = {{" IPTRD =", off.iptrd, n + 1}, {" IPTRO =", off.iptro, n + 1},
              {" IPTRL =", off.iptrl, n},     {" IPTRU =", off.iptru, n}};
  for (const auto& p : ptrs)
    out.values(p.title, std::min(p.count, lim), 10, 8, false,
               [&](i32 k) { return ie(keep(p.base + k), "I6"); });
  out.line(" Block structure information from KEEP");
  struct tab {
    const char* title;
    i32 base;
  } tabs[] = {{" NBLOCK (order blocks) =", off.nblock},
              {" MBLOCK (triangular flag and number packed rows) =", off.mblock},
              {" KBLOCK (position of beginning of block) =", off.kblock}};
  for (const auto& t : tabs)
    out.values(t.title, std::min(nb, lim), 10, 8, false,
               [&](i32 k) { return ie(keep(t.base + 3 * k), "I6"); });
  const i32 neq = trans ? n : m;
  out.values(" RHS =  ", std::min(neq, lim), 5, 8, true, [&](i32 k) { return re(rhs(k)); });
}

void exit(std::int32_t unit, std::int32_t level, std::int32_t job, std::int32_t info1,
          vz::fview<float> error, vz::fview<float> x, std::int32_t nvar) {
  listing out(unit);
  out.line("");
  out.line(" Leaving MA48C with INFO(1) =" + ie(info1, "I6"));
  if (job >= 2) {
    std::string rec = " ERROR =" + re(error(1)) + re(error(2));
    if (job == 4 && info1 != -9) rec += re(error(3));
    out.line(rec);
  }
  const i32 cnt = level >= 4 ? nvar : std::min(nvar, 10);
  out.values(" X =    ", cnt, 5, 8, true, [&](i32 k) { return re(x(k)); });
}

}  // namespace ma48c_print
