#include "lu/pivot_work_file.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "command/run_areas.hpp"
#include "core/seq_files.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/factor_checks.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"

namespace vz::pivot_work_file {

namespace {

using i32 = std::int32_t;
const char* const blanks = "    ";

// A content of the file that is not what was written: the file is damaged (or not this run's).
void damaged(std::string_view routine, std::string_view text, vz::errmes_t& errmes) {
  errmes = text;
  termination::error_stop(routine, errmes.view(), termination::user_err_id);
}

bool read_failed(std::string_view routine, i32 unit, i32 ios, vz::errmes_t& errmes) {
  if (ios == 0) return false;
  const bool eof = ios == vz::io::ios_end_of_file;
  errmes = eof ? "E-End of file on the pivot work file" : "E-Error reading the pivot work file";
  termination::error_stop(routine, errmes.view(), eof ? termination::end_in_read_err_id : termination::read_err_id,
                          eof ? std::nullopt : std::optional<i32>(ios), unit);
  return true;
}

bool write_failed(std::string_view routine, i32 unit, i32 ios, vz::errmes_t& errmes) {
  if (ios == 0) return false;
  errmes = "E-Error writing the pivot work file";
  termination::error_stop(routine, errmes.view(), termination::write_err_id, ios, unit);
  return true;
}

i32 stopped(const vz::errmes_t& errmes) { return vz::is_error(errmes) ? 1 : 0; }

}  // namespace

bool write_name(i32 unit, std::string_view routine, std::string_view name, vz::errmes_t& errmes) {
  const vz::ftext<4> text(name);
  return !write_failed(routine, unit, vz::io::write_record(unit, text.data(), 4), errmes);
}

bool write_count(i32 unit, std::string_view routine, i32 value, vz::errmes_t& errmes) {
  char rec[8];
  std::memcpy(rec, blanks, 4);
  std::memcpy(rec + 4, &value, 4);
  return !write_failed(routine, unit, vz::io::write_record(unit, rec, 8), errmes);
}

bool read_name(i32 unit, std::string_view routine, vz::ftext<4>& name, vz::errmes_t& errmes) {
  char rec[4] = {' ', ' ', ' ', ' '};
  std::size_t got = 0;
  i32 ios = vz::io::read_record(unit, rec, 4, &got);
  if (ios == vz::io::ios_short_record) ios = 0;  // a shorter record holds a shorter name
  if (read_failed(routine, unit, ios, errmes)) return false;
  name = std::string_view(rec, got);
  return true;
}

bool read_count(i32 unit, std::string_view routine, i32& value, vz::errmes_t& errmes) {
  char rec[8];
  std::size_t got = 0;
  std::int64_t length = 0;
  const i32 ios = vz::io::read_record(unit, rec, 8, &got, &length);
  if (ios != vz::io::ios_short_record && read_failed(routine, unit, ios, errmes)) return false;
  if (ios != 0 || length != 8 || std::memcmp(rec, blanks, 4) != 0) {
    damaged(routine, "E-Pivot work file damaged: a count was expected", errmes);
    return false;
  }
  std::memcpy(&value, rec + 4, 4);
  return true;
}

void write_ma48_group(i32 unit, std::string_view routine, const ma48_group& g, vz::errmes_t& errmes) {
  const i32 n = g.totrow, mmi = kvpf1::mmi, mmr = kvpf1::mmr;
  if (!write_name(unit, routine, "MA48", errmes)) return;
  wr1i1b(unit, kvmnz::mmnz48, kvmnz::eqrow.data(), 1, g.luno, mmi, blanks, errmes);
  wr1i1b(unit, kvmnz::mmnz2, kvmnz::eqcol.data(), 1, g.lhsnz, mmi, blanks, errmes);
  const i32 nblocks = dxinc5::ikeep1(6 * n + 5);
  if (nblocks > n || nblocks < 0) {
    errmes = "E-NumDiagBlocks problem";
    termination::error_stop(routine, errmes.view(), termination::prog_err_id);
    return;
  }
  if (!write_name(unit, routine, g.slot == 1 ? "IKP1" : "IKP2", errmes)) return;
  wr1i1b(unit, dxinc5::dkeep1, dxinc5::ikeep1.data(), 1, 6 * n + 2 + 3 * nblocks, mmi, blanks, errmes);
  if (g.factors) {
    wr1r1b(unit, kvmnz::mmnz48, kvmnz::eqcoef.data(), 1, g.luno, mmr, blanks, errmes);
    if (g.scaled) {
      wr1r1b(unit, dxinc5::dscal, dxinc5::rscal.data(), 1, n, mmr, blanks, errmes);
      wr1r1b(unit, dxinc5::dscal, dxinc5::cscal.data(), 1, n, mmr, blanks, errmes);
    }
  }
  if (g.slot == 1) write_name(unit, routine, "LH2 ", errmes);
}

void write_ma28_group(i32 unit, std::string_view routine, const ma28_group& g, vz::errmes_t& errmes) {
  const i32 n = g.totrow, mmr = kvpf1::mmr;
  if (!write_name(unit, routine, "MA28", errmes) || !write_count(unit, routine, g.idisp[0], errmes)) return;
  wr1i1b(unit, kvmnz::mmnz2, kvmnz::eqcol.data(), 1, g.idisp[1], mmr, blanks, errmes);
  wr1i1b(unit, 5 * n, dxinc5::ikeep1.data(), 1, 5 * n, mmr, blanks, errmes);
  if (g.factors) {
    wr1r1b(unit, kvmnz::mmnz1, kvmnz::eqcoef.data(), 1, g.idisp[1], mmr, blanks, errmes);
    if (g.scaled) {
      wr1r1b(unit, dxinc5::dscal, dxinc5::rscal.data(), 1, n, mmr, blanks, errmes);
      wr1r1b(unit, dxinc5::dscal, dxinc5::cscal.data(), 1, n, mmr, blanks, errmes);
    }
    if (g.lhscopy) {
      const i32 c = kvmnz::mmnz1 - g.lhscst + 1;
      if (!write_count(unit, routine, c, errmes)) return;
      wr1r1b(unit, kvmnz::mmnz1, kvmnz::eqcoef.data(), g.lhscst, c, mmr, blanks, errmes);
      wr1i1b(unit, kvmnz::mmnz2, kvmnz::eqcol.data(), g.lhscst, c, mmr, blanks, errmes);
      wr1i1b(unit, kvmnz::mmnz, kvmnz::eqrow.data(), g.lhsrst, c, mmr, blanks, errmes);
    }
  }
  if (g.slot == 1) write_name(unit, routine, "PIV2", errmes);
}

namespace {

// Positions after "PIV1" and checks the family record.
bool start_slot1(i32 unit, std::string_view routine, std::string_view family, vz::errmes_t& errmes) {
  vz::ftext<4> tmp, thead;
  vzrew(unit, errmes);
  posfil(unit, "PIV1", tmp, errmes);
  if (stopped(errmes) || !read_name(unit, routine, thead, errmes)) return false;
  if (thead != family) {
    damaged(routine, "E-THEAD should be " + std::string(family), errmes);
    return false;
  }
  return true;
}

// The scale factors after the factors: n of each.
bool read_scaling(i32 unit, std::string_view routine, i32 n, vz::errmes_t& errmes) {
  vz::ftext<4> tmp;
  for (float* s : {dxinc5::rscal.data(), dxinc5::cscal.data()}) {
    i32 n3 = 0;
    r1r1bd(unit, dxinc5::dscal, "DSCAL", s, 1, n3, blanks, tmp, errmes);
    if (stopped(errmes)) return false;
    if (n3 != n) {
      damaged(routine, "totrow is not equal n3", errmes);
      return false;
    }
  }
  return true;
}

void read_back_done() { vz_output::vz_to_out_1('t', 0, " (Read LU decomposition from PWK file.)"); }

}  // namespace

void read_ma48_slot1(i32 unit, std::string_view routine, i32 totrow, bool scaled, i32& lhsnz, i32& luno, i32& nkeep1,
                     vz::errmes_t& errmes) {
  const i32 n = totrow;
  if (!start_slot1(unit, routine, "MA48", errmes)) return;
  vz::ftext<4> tmp, keephead;
  i32 n2 = 0, n1 = 0, n3 = 0;
  rd1i1b(unit, kvmnz::mmnz48, kvmnz::eqrow.data(), 1, n2, blanks, tmp, errmes);
  rd1i1b(unit, kvmnz::mmnz2, kvmnz::eqcol.data(), 1, lhsnz, blanks, tmp, errmes);
  if (stopped(errmes) || !read_name(unit, routine, keephead, errmes)) return;
  if (keephead != "IKP1") return damaged(routine, "E-Expect IKP1 here", errmes);
  rd1i1b(unit, dxinc5::dkeep1, dxinc5::ikeep1.data(), 1, n1, blanks, tmp, errmes);
  if (stopped(errmes)) return;
  if (n1 <= 6 * n + 4) return damaged(routine, "E-N1 problem", errmes);
  const std::int64_t nblocks = dxinc5::ikeep1(6 * n + 5);
  nkeep1 = n1;
  if (6LL * n + 2 + 3 * nblocks != n1) return damaged(routine, "nkeep1 is not equal n1", errmes);
  r1r1bd(unit, kvmnz::mmnz48, "MMNZ48", kvmnz::eqcoef.data(), 1, n3, blanks, tmp, errmes);
  if (stopped(errmes)) return;
  if (n3 != n2) return damaged(routine, "n2 is not equal n3", errmes);
  if (scaled && !read_scaling(unit, routine, n, errmes)) return;
  luno = n2;
  // The column group holds the analysis's map of the entries (each an entry's place, signed).
  const bool columns_in_range = std::all_of(kvmnz::eqcol.data(), kvmnz::eqcol.data() + std::max(lhsnz, 0),
                                            [lhsnz](i32 c) { return c != 0 && c >= -lhsnz && c <= lhsnz; });
  if (lhsnz > luno || !columns_in_range ||
      !vz::lu_checks::ma48_factors_sound(n, luno, dxinc5::ikeep1.data(), kvmnz::eqrow.data()))
    return damaged(routine, "E-Pivot work file damaged: not factors of this LHS", errmes);
  read_back_done();
}

void read_ma28_slot1(i32 unit, std::string_view routine, i32 totrow, bool scaled, bool lhscopy, i32 idisp[2],
                     i32& lhsnz, i32& lhscst, i32& lhsrst, vz::errmes_t& errmes) {
  const i32 n = totrow;
  if (!start_slot1(unit, routine, "MA28", errmes)) return;
  vz::ftext<4> tmp;
  i32 n1 = 0, n3 = 0;
  if (!read_count(unit, routine, idisp[0], errmes)) return;
  rd1i1b(unit, kvmnz::mmnz2, kvmnz::eqcol.data(), 1, n1, blanks, tmp, errmes);
  idisp[1] = n1;
  rd1i1b(unit, dxinc5::dkeep1, dxinc5::ikeep1.data(), 1, n1, blanks, tmp, errmes);
  if (stopped(errmes)) return;
  if (n1 != 5 * n) return damaged(routine, "E-N1 problem", errmes);
  r1r1bd(unit, kvmnz::mmnz48, "MMNZ48", kvmnz::eqcoef.data(), 1, n3, blanks, tmp, errmes);
  if (stopped(errmes)) return;
  if (n3 != idisp[1]) return damaged(routine, "idisp(2) is not equal n3", errmes);
  if (scaled && !read_scaling(unit, routine, n, errmes)) return;
  if (!vz::lu_checks::ma28_factors_sound(n, idisp, kvmnz::eqcol.data(), dxinc5::ikeep1.data()))
    return damaged(routine, "E-Pivot work file damaged: not factors of this LHS", errmes);
  read_back_done();
  if (!lhscopy) return;
  if (!read_count(unit, routine, lhsnz, errmes)) return;
  const std::int64_t need = static_cast<std::int64_t>(idisp[1]) + lhsnz;
  if (lhsnz < 0 || need > kvmnz::mmnz1 || lhsnz > kvmnz::mmnz) return damaged(routine, "E-Problem reading in LHS", errmes);
  lhscst = kvmnz::mmnz1 - lhsnz + 1;
  lhsrst = kvmnz::mmnz - lhsnz + 1;
  i32 c1 = 0, c2 = 0, c3 = 0;
  r1r1bd(unit, kvmnz::mmnz1, "MMNZ1", kvmnz::eqcoef.data(), lhscst, c1, blanks, tmp, errmes);
  rd1i1b(unit, kvmnz::mmnz2, kvmnz::eqcol.data(), lhscst, c2, blanks, tmp, errmes);
  rd1i1b(unit, kvmnz::mmnz, kvmnz::eqrow.data(), lhsrst, c3, blanks, tmp, errmes);
  if (stopped(errmes)) return;
  if (c1 != lhsnz || c2 != lhsnz || c3 != lhsnz) return damaged(routine, "lhsnz is not equal n3", errmes);
  auto in_order = [n](const i32* v, i32 count) { return std::all_of(v, v + count, [n](i32 x) { return x >= 1 && x <= n; }); };
  if (!in_order(kvmnz::eqcol.data() + lhscst - 1, lhsnz) || !in_order(kvmnz::eqrow.data() + lhsrst - 1, lhsnz))
    return damaged(routine, "E-Pivot work file damaged: an LHS of another order", errmes);
  vz_output::vz_to_out_1('t', 0, " (Read LHS from PWK file.)");
}

void read_ma28_pivots(i32 unit, std::string_view routine, std::string_view pivath, i32 totrow, i32 idisp[2],
                      vz::errmes_t& errmes) {
  const i32 n = totrow;
  vz::ftext<4> tmp, thead;
  vzrew(unit, errmes);
  posfil(unit, pivath, tmp, errmes);
  if (!read_name(unit, routine, thead, errmes)) return;
  if (!(thead == "MA28")) return damaged(routine, "E-THEAD should be MA28", errmes);
  if (!read_count(unit, routine, idisp[0], errmes)) return;
  i32 n1 = 0;
  rd1i1b(unit, kvmnz::mmnz1, kvmnz::eqcol.data(), 1, n1, blanks, tmp, errmes);
  idisp[1] = n1;
  rd1i1b(unit, 5 * n, dxinc5::ikeep1.data(), 1, n1, blanks, tmp, errmes);
  if (stopped(errmes)) return;
  if (n1 != 5 * n) return damaged(routine, "5*totrow is not equal N1", errmes);
  if (!vz::lu_checks::ma28_factors_sound(n, idisp, kvmnz::eqcol.data(), dxinc5::ikeep1.data()))
    return damaged(routine, "E-Pivot work file damaged: not factors of this LHS", errmes);
}

}  // namespace vz::pivot_work_file
