#include "memory/simple_terms.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/conversions.hpp"
#include "core/fatal.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "memory/nonzero_collection.hpp"
#include "memory/nonzero_counts.hpp"
#include "model/array_sizes.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using vz::core_fatal::raise;

constexpr const char* routine = "KVCSM2";

// One record of the Auxiliary Statement file, read field by field; a field beyond the record
// leaves ok false.
struct record {
  std::vector<char> b;
  std::size_t at = 0;
  bool ok = true;
  std::int32_t i4() {
    std::int32_t v = 0;
    if (at + 4 > b.size()) {
      ok = false;
      return 0;
    }
    std::memcpy(&v, b.data() + at, 4);
    at += 4;
    return v;
  }
  std::string text(std::size_t n) {
    if (at + n > b.size()) {
      ok = false;
      return std::string(n, ' ');
    }
    std::string s(b.data() + at, n);
    at += n;
    return s;
  }
};

// The next record of unit; false after the stop of an end of file or a read error.
bool read_record(std::int32_t unit, record& r, vz::errmes_t& errmes) {
  std::int64_t length = 0;
  std::int32_t ios = vz::io::peek_record_length(unit, length);
  if (ios == 0) {
    length = std::clamp<std::int64_t>(length, 0, 1 << 20);
    r.b.assign(static_cast<std::size_t>(length), ' ');
    ios = vz::io::read_record(unit, r.b.data(), r.b.size());
  }
  if (ios == 0) {
    // The 4 leading characters of every record.
    vz::ftext<4> prefix(std::string_view(r.b.data(), std::min<std::size_t>(r.b.size(), 4)));
    vzbas1_variables::tfilpb = prefix;
    r.at = 4;
    return true;
  }
  if (ios == vz::io::ios_end_of_file) {
    errmes = "E-Unexpected end of the Auxiliary Statement file";
    termination::error_stop(routine, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
  } else {
    errmes = "E-Read error on the Auxiliary Statement file";
    termination::error_stop(routine, errmes.view(), termination::read_err_id, ios, unit);
  }
  raise(errmes, routine, errmes.view(), termination::user_err_id);
  return false;
}

// The description of one simple term.
struct description {
  std::string sign, type, constant;
  std::int32_t neqall = 0, nxvall = 0, nall = 0;
  std::array<std::int32_t, 8> allsn{};
  std::int32_t vnum = 0, csno = 0, ceqno = 0, cvcno = 0;
  std::vector<std::int32_t> vipos, cipos;
};

}  // namespace

// A description that the file cannot hold is a damaged Auxiliary Statement file: a user error that
// names the file, not a fault of the program.
void simple_term_damaged(vz::errmes_t& errmes, std::int32_t axsun, const std::string& message) {
  vz::io::inquiry q;
  vz::io::inquire_unit(axsun, q);
  vz_output::say("\\\\n %% The description of a simple term on the Auxiliary Statement file '", vz::trim_right(q.name),
                 "' is damaged.");
  raise(errmes, routine, message, termination::user_err_id);
}

void kvcsm2(bool doeq, std::int32_t axsun, std::int32_t kstep, char needsm, bool echo1, std::int32_t rbf,
            std::int32_t cbf, std::int32_t ewkun, const term_values& values, bool kzc, bool ndewk, bool svef,
            bool strhs, std::int32_t& strhnz, bool calcnewterr, std::int32_t delnewtvcno, vz::errmes_t& errmes,
            const simple_term_head* head) {
  using namespace kxkvcom1;
  float cpu0 = 0.0F;
  const bool timed = echo1 && kvdebg::debg(64) != 0;
  if (timed) vzcpu(cpu0, errmes);
  if (strhs && ndewk) return raise(errmes, routine, "E-STRHS/NDEWK problem", termination::prog_err_id);

  // The description is read whether or not the term is worked out, so that the file stays in step.
  record d;
  if (!read_record(axsun, d, errmes)) return;
  description t;
  t.sign = d.text(1);
  t.type = d.text(2);
  const std::int32_t lchar = d.i4();
  t.constant = d.text(20);
  const std::int32_t equation = d.i4();
  t.neqall = d.i4();
  t.nxvall = d.i4();
  t.nall = d.i4();
  if (!d.ok) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  if (t.type != "cf" && t.type != "rc") return simple_term_damaged(errmes, axsun, "E-Unexpected TYPE: " + t.type);
  if (t.nall != std::int64_t{t.neqall} + t.nxvall) return simple_term_damaged(errmes, axsun, "E-NALL problem");
  if (t.nall > 8) return simple_term_damaged(errmes, axsun, "E-MMALL too small");
  if (t.neqall < 0 || t.nxvall < 0 || t.neqall > 4 || t.nxvall > 4)
    return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  for (std::int32_t k = 0; k < t.nall; ++k) t.allsn[static_cast<std::size_t>(k)] = d.i4();
  t.vnum = d.i4();
  if (!d.ok || t.vnum < 1 || t.vnum > numvc) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  const std::int32_t nvarg = vcnind(t.vnum);
  if (nvarg < 0 || nvarg > 10) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  t.vipos.resize(static_cast<std::size_t>(nvarg));
  for (auto& p : t.vipos) p = d.i4();
  t.csno = d.i4();
  t.ceqno = d.i4();
  t.cvcno = d.i4();
  if (!d.ok) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  if (head != nullptr && (equation != head->eqno || t.vnum != head->vnum || (t.type == "cf") != head->cf ||
                          (head->cf && t.csno != head->csno)))
    return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  if (t.type == "cf") {
    if (t.csno < 1 || t.csno > numcs || csnind(t.csno) < 0 || csnind(t.csno) > 15)
      return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
    record c;
    if (!read_record(axsun, c, errmes)) return;
    t.cipos.resize(static_cast<std::size_t>(csnind(t.csno)));
    for (auto& p : t.cipos) p = c.i4();
    if (!c.ok) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  }
  if (!doeq || needsm == 'n') return;

  // Loop sizes: the equation's loops in 1..4, the extra loops in 5..8, 1 where there is none.
  std::array<std::int32_t, 8> ls{1, 1, 1, 1, 1, 1, 1, 1};
  for (std::int32_t k = 0; k < t.nall; ++k) {
    const std::int32_t s = t.allsn[static_cast<std::size_t>(k)];
    if (s < 1 || s > numst) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
    const std::size_t slot = k < t.neqall ? static_cast<std::size_t>(k) : static_cast<std::size_t>(4 + k - t.neqall);
    ls[slot] = std::max(ssz(s), 0);
  }
  // Which loop feeds each argument: loop k (1..nall) sits in slot k (equation loops) or 4 + k -
  // neqall (extra loops); a fixed element is kept as it is.
  const auto slot_of = [&](std::int32_t k) { return k <= t.neqall ? k - 1 : 4 + k - 1 - t.neqall; };
  // A fixed element -p must be a 4-byte number itself.
  const auto bad_position = [&](std::int32_t p) {
    return p == 0 || p > t.nall || p == std::numeric_limits<std::int32_t>::min();
  };
  for (const std::int32_t p : t.vipos)
    if (bad_position(p)) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  for (const std::int32_t p : t.cipos)
    if (bad_position(p)) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  std::array<std::int32_t, 10> vs{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // The sizes of the variable's argument sets (its dimension table, beyond 7 arguments its sets).
  for (std::int32_t k = 1; k <= nvarg; ++k)
    vs[static_cast<std::size_t>(k - 1)] = k <= 7 ? vcdim(t.vnum, k) : ssz(vcstn(vcstnp(t.vnum) + k - 1));

  if (echo1) vz_output::vz_to_out('t', 0, "    Submatrix for variable '", vcnam(t.vnum).trimmed(), "'");

  float constant = 0.0F;
  if (t.type == "rc") {
    bool isok = false;
    const std::string text = t.constant.substr(0, static_cast<std::size_t>(std::clamp(lchar, 0, 20)));
    vzchtr(text, isok, constant, errmes);
    if (!isok) return simple_term_damaged(errmes, axsun, "E-Conversion to real failed");
  }
  float sign = 1.0F;
  if (t.sign == "-")
    sign = -1.0F;
  else if (t.sign != "+")
    return simple_term_damaged(errmes, axsun, "E-Unexpected SIGN");
  if (t.type == "rc") constant *= sign;

  const std::int32_t before = kvmnz::eqnz;
  vz::mem::entry_sink sink(kvmnz::minmmnz, kvmnz::eqcoef, kvmnz::eqrow, kvmnz::eqcol, kvmnz::eqnz, dxinc5::mmnrow,
                           dxinc5::cumcol, kstep, ewkun, strhs, strhnz, errmes);
  const bool newton = calcnewterr && t.vnum == delnewtvcno;

  // Fixed elements of the variable's and the coefficient's arguments; loop arguments are filled in
  // the loops below.
  std::array<std::int32_t, 8> i{};
  std::array<std::int32_t, 15> cpos{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 15> cstride{};
  std::int64_t stride = 1;
  for (std::size_t k = 0; k < 15; ++k) {
    cstride[k] = stride;
    stride *= values.dimarray[k];
  }
  const bool of_coefficient = t.type == "cf";
  std::int32_t rwn = 0;

  // The coefficient's position and the variable's component are linear in the loops' elements: per
  // loop slot the sum of the strides of the arguments it feeds, plus the part of the fixed elements.
  // When the description keeps every position and component in range for all the loops' elements,
  // the entries are formed from these sums without checking each; otherwise each is formed and
  // checked in the loops further below.
  // The coefficient's value at a position below values_size (0 when it has no values), and an
  // entry put where it goes.
  const std::int64_t values_size = values.usedouble   ? values.sizedoublearray
                                   : values.usesingle ? values.sizesinglearray
                                   : values.useint    ? values.sizeintarray
                                                      : INT64_MAX;
  const auto value_at = [&](std::int64_t at) {
    if (values.usedouble) return static_cast<float>(values.doublearr[at]);
    if (values.usesingle) return values.singlearr[at];
    if (values.useint) return static_cast<float>(values.intarr[at]);
    return 0.0F;
  };
  const auto put = [&](float x, std::int32_t r, std::int32_t c) __attribute__((always_inline)) {
    if (newton) dxinc5::newterr(r) = x;
    if (svef)
      sink.whole(x, r, c);
    else
      sink.closure(x, r, c, true);
  };
  std::array<std::int64_t, 8> cby{}, vby{};
  std::int64_t cbase = 0, vbase = 1;
  bool linear = true;
  if (of_coefficient) {
    for (std::size_t k = 0; k < t.cipos.size(); ++k) {
      const std::int32_t p = t.cipos[k];
      if (p > 0)
        cby[static_cast<std::size_t>(slot_of(p))] += cstride[k];
      else
        cbase += (std::int64_t{-p} - 1) * cstride[k];
    }
    std::int64_t last = cbase;
    for (std::size_t s = 0; s < 8; ++s) last += std::int64_t{std::max(ls[s] - 1, 0)} * cby[s];
    linear = last < values_size;
  }
  {
    std::int64_t step = 1;
    for (std::int32_t k = 0; k < nvarg && linear; ++k) {
      const std::int32_t p = t.vipos[static_cast<std::size_t>(k)];
      const std::int32_t size = vs[static_cast<std::size_t>(k)];
      if (p > 0) {
        const std::size_t s = static_cast<std::size_t>(slot_of(p));
        vby[s] += step;
        linear = ls[s] <= size;
      } else {
        linear = -p >= 1 && -p <= size;
        vbase += (std::int64_t{-p} - 1) * step;
      }
      step *= size;
    }
  }
  if (linear) {
    // The entry of the loops' elements at the running position ca and component va.
    const auto entry = [&](std::int32_t r, std::int64_t ca, std::int64_t va) {
      const float x = of_coefficient ? value_at(ca) * sign : constant;
      if (x == 0.0F && !kzc) return;
      put(x, r, static_cast<std::int32_t>(va) + cbf);
    };
    // The equation loops: each element is a row, whose entries its_entries puts.
    const auto each_row = [&](auto its_entries) {
      std::int64_t c0 = cbase, v0 = vbase;
      for (std::int32_t j0 = 1; j0 <= ls[0]; ++j0, c0 += cby[0], v0 += vby[0]) {
        std::int64_t c1 = c0, v1 = v0;
        for (std::int32_t j1 = 1; j1 <= ls[1]; ++j1, c1 += cby[1], v1 += vby[1]) {
          std::int64_t c2 = c1, v2 = v1;
          for (std::int32_t j2 = 1; j2 <= ls[2]; ++j2, c2 += cby[2], v2 += vby[2]) {
            std::int64_t c3 = c2, v3 = v2;
            for (std::int32_t j3 = 1; j3 <= ls[3]; ++j3, c3 += cby[3], v3 += vby[3]) its_entries(++rwn + rbf, c3, v3);
          }
        }
      }
    };
    // Without extra loops (the usual term) each row has the one entry of its equation loops'
    // elements, which the extra loops would reach through four loops of one element each.
    if (ls[4] == 1 && ls[5] == 1 && ls[6] == 1 && ls[7] == 1) {
      each_row(entry);
    } else {
      // The extra loops of each row, in order: entry(r, position, component) for each element.
      const auto extra_loops = [&](std::int64_t c3, std::int64_t v3, auto&& entry_at) {
        std::int64_t c4 = c3, v4 = v3;
        for (std::int32_t j4 = 1; j4 <= ls[4]; ++j4, c4 += cby[4], v4 += vby[4]) {
          std::int64_t c5 = c4, v5 = v4;
          for (std::int32_t j5 = 1; j5 <= ls[5]; ++j5, c5 += cby[5], v5 += vby[5]) {
            std::int64_t c6 = c5, v6 = v5;
            for (std::int32_t j6 = 1; j6 <= ls[6]; ++j6, c6 += cby[6], v6 += vby[6]) {
              std::int64_t c7 = c6, v7 = v6;
              for (std::int32_t j7 = 1; j7 <= ls[7]; ++j7, c7 += cby[7], v7 += vby[7]) entry_at(c7, v7);
            }
          }
        }
      };
      // Where consecutive rows take neighbouring values and the extra loops step through the
      // coefficient more than a cache line at a time (a sum over commodities of a coefficient whose
      // regions run fastest), one row reads a cache line, on a page of its own, for each value: the
      // values of a block of rows are then read together, a run of lines at a time, and the rows'
      // entries put afterwards, row by row in the order of the loops, as they would have been. The
      // block holds at most 2^24 candidates (128 MB were they all nonzero, less than the entries
      // take in the arrays).
      std::int32_t inner = -1;  // the innermost equation loop of more than one element
      for (std::int32_t s = 0; s < 4; ++s)
        if (ls[static_cast<std::size_t>(s)] > 1) inner = s;
      const std::int64_t value_width = values.usedouble ? 8 : 4;
      const char* value_bytes = values.usedouble   ? reinterpret_cast<const char*>(values.doublearr)
                                : values.usesingle ? reinterpret_cast<const char*>(values.singlearr)
                                                   : reinterpret_cast<const char*>(values.intarr);
      const std::int64_t per_row = std::int64_t{ls[4]} * ls[5] * ls[6] * ls[7];
      const bool blocked = of_coefficient && inner >= 0 && cby[static_cast<std::size_t>(inner)] * value_width <= 8 &&
                           cby[4] * value_width > 64 && per_row <= (std::int64_t{1} << 20);
      if (!blocked) {
        each_row([&](std::int32_t r, std::int64_t c3, std::int64_t v3) {
          extra_loops(c3, v3, [&](std::int64_t ca, std::int64_t va) { entry(r, ca, va); });
        });
      } else {
        const auto block = static_cast<std::size_t>(std::clamp<std::int64_t>((std::int64_t{1} << 24) / per_row, 16, 1024));
        struct row_start {
          std::int32_t r;
          std::int64_t c, v;
        };
        struct held_entry {
          float x;
          std::int32_t dv;  // the component from the row's first
        };
        std::vector<row_start> rows;
        rows.reserve(block);
        std::vector<std::vector<held_entry>> held(block);
        const auto take_block = [&] {
          for (auto& h : held) h.clear();
          // The loops' positions and components from each row's own.
          const std::int64_t c_first = rows.front().c, ahead = 16 * cby[4];
          extra_loops(0, 0, [&](std::int64_t ca, std::int64_t va) {
            if (const std::int64_t p = c_first + ca + ahead; p < values_size)
              __builtin_prefetch(value_bytes + p * value_width);
            for (std::size_t b = 0; b < rows.size(); ++b) {
              const float x = value_at(ca + rows[b].c) * sign;
              if (x == 0.0F && !kzc) continue;
              held[b].push_back({x, static_cast<std::int32_t>(va)});
            }
          });
          for (std::size_t b = 0; b < rows.size(); ++b)
            for (const held_entry& h : held[b]) put(h.x, rows[b].r, static_cast<std::int32_t>(rows[b].v + h.dv) + cbf);
          rows.clear();
        };
        each_row([&](std::int32_t r, std::int64_t c3, std::int64_t v3) {
          rows.push_back({r, c3, v3});
          if (rows.size() == block) take_block();
        });
        if (!rows.empty()) take_block();
      }
    }
  }
  if (!linear)
  for (i[0] = 1; i[0] <= ls[0]; ++i[0])
    for (i[1] = 1; i[1] <= ls[1]; ++i[1])
      for (i[2] = 1; i[2] <= ls[2]; ++i[2])
        for (i[3] = 1; i[3] <= ls[3]; ++i[3]) {
          ++rwn;
          const std::int32_t r = rwn + rbf;
          for (i[4] = 1; i[4] <= ls[4]; ++i[4])
            for (i[5] = 1; i[5] <= ls[5]; ++i[5])
              for (i[6] = 1; i[6] <= ls[6]; ++i[6])
                for (i[7] = 1; i[7] <= ls[7]; ++i[7]) {
                  const auto arg = [&](std::int32_t p) { return p > 0 ? i[static_cast<std::size_t>(slot_of(p))] : -p; };
                  float x = constant;
                  if (of_coefficient) {
                    std::int64_t at = 0;
                    for (std::size_t k = 0; k < t.cipos.size(); ++k) {
                      cpos[k] = arg(t.cipos[k]);
                      at += (std::int64_t{cpos[k]} - 1) * cstride[k];
                    }
                    if (at >= values_size) return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
                    x = value_at(at) * sign;
                  }
                  if (x == 0.0F && !kzc) continue;
                  // The component within the variable, first argument fastest.
                  std::int64_t comp = 1, step = 1;
                  for (std::int32_t k = 0; k < nvarg; ++k) {
                    const std::int32_t v = arg(t.vipos[static_cast<std::size_t>(k)]);
                    if (v < 1 || v > vs[static_cast<std::size_t>(k)])
                      return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
                    comp += (std::int64_t{v} - 1) * step;
                    step *= vs[static_cast<std::size_t>(k)];
                  }
                  put(x, r, static_cast<std::int32_t>(comp) + cbf);
                }
        }
  sink.flush();
  const std::int32_t smnz = kvmnz::eqnz - before;
  const std::int32_t total = svef ? smnz : smnz + sink.rhs_entries();
  if (ceqrinfo.allocated() && t.ceqno >= 1 && t.ceqno <= ceqrinfo.extent(1) && t.cvcno >= 1 && t.cvcno <= ceqrinfo.extent(2))
    ceqrinfo(t.ceqno, t.cvcno) = static_cast<float>(total);
  if (echo1) {
    if (svef)
      kxecnz(smnz, errmes);
    else
      kvenz2(smnz, sink.rhs_entries(), errmes);
    if (timed) {
      float cpu1 = 0.0F;
      vzcpu(cpu1, errmes);
      vz_output::vz_to_out('t', 0, " [CPU time is ", m_str::str_from_re(cpu1 - cpu0, "F12.2"), " seconds.]");
    }
  }
}

std::int64_t kxdfor(std::int32_t n, const std::array<std::int32_t, 10>& i, const std::array<std::int32_t, 10>& m,
                    vz::errmes_t& errmes) {
  VZ_ROUTINE("KXDFOR");
  if (n < 0 || n > 10) {
    vz_output::vz_to_out('t', 0, "\\\\n Not implemented for N = ", std::to_string(n), ".");
    raise(errmes, "KXDFOR", "E-NOT YET IMPLEMENTED", termination::user_err_id);
    return 0;
  }
  if (n == 0) return 1;
  std::int64_t inner = 0;
  for (std::int32_t k = n - 1; k >= 1; --k)
    inner = (std::int64_t{i[static_cast<std::size_t>(k)]} - 1) + m[static_cast<std::size_t>(k)] * inner;
  return i[0] + std::int64_t{m[0]} * inner;
}

void kxvccl(std::int32_t modvn, std::int32_t nind, const std::array<std::int32_t, 10>& i,
            const std::array<std::int32_t, 10>& m, std::int32_t& colnum, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXVCCL");
  (void)modvn;
  colnum = static_cast<std::int32_t>(kxdfor(nind, i, m, errmes));
}

std::int64_t kvcsmr(std::int32_t csno, vz::errmes_t& errmes) {
  std::int64_t values = 0;
  kvcvsizi8("cs", csno, values, errmes);
  std::int32_t mmrdr = 200;
  vzbnf1("mmrdr", mmrdr, errmes);
  return (values - 1) / (mmrdr - 20) + 2;
}
