#include "lu/lu_file.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "headerarray/header_records.hpp"
#include "closure/environment_file.hpp"
#include "closure/variable_list_headers.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "lu/factor_checks.hpp"

namespace {

using i32 = std::int32_t;
constexpr i32 user = termination::user_err_id;
constexpr i32 prog = termination::prog_err_id;
const char* const blanks = "    ";

using vz_output::say;

// The array-block record length of the "4b" write type (8000, so 7996 values a record).
i32 record_limit(std::string_view key, vz::errmes_t& errmes) {
  i32 v = 0;
  vzbnf1(key, v, errmes);
  return v;
}

// A failed write of a name or counter record: the input/output report, then the stop.
bool write_failed(const char* routine, i32 unit, i32 ios, vz::errmes_t& errmes) {
  if (ios == 0) return false;
  errmes = "E-Error writing the LU file";
  termination::error_stop(routine, errmes.view(), termination::write_err_id, ios, unit);
  termination::error_stop(routine, errmes.view(), user);
  return true;
}

bool put_name(const char* routine, i32 unit, std::string_view name, vz::errmes_t& errmes) {
  return !write_failed(routine, unit, vz::header_records::put_rec(unit, std::string_view(name.data(), 4)), errmes);
}

// A counter record: four blanks and one 4-byte value.
bool put_counter(const char* routine, i32 unit, const void* value, vz::errmes_t& errmes) {
  char rec[8];
  std::memcpy(rec, blanks, 4);
  std::memcpy(rec + 4, value, 4);
  return !write_failed(routine, unit, vz::header_records::put_rec(unit, std::string_view(rec, 8)), errmes);
}

// Reads a counter record; a record that is not one is a damaged file.
bool get_counter(const char* routine, i32 unit, void* value, vz::errmes_t& errmes) {
  char rec[8];
  std::size_t got = 0;
  std::int64_t length = 0;
  const i32 ios = vz::io::read_record(unit, rec, 8, &got, &length);
  if (ios == vz::io::ios_end_of_file) {
    errmes = "E--END OF FILE DURING READ";
    termination::error_stop(routine, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
    termination::error_stop(routine, errmes.view(), user);
    return false;
  }
  if (ios != 0 && ios != vz::io::ios_short_record) {
    errmes = "E--READ ERROR";
    termination::error_stop(routine, errmes.view(), termination::read_err_id, ios, unit);
    termination::error_stop(routine, errmes.view(), user);
    return false;
  }
  if (got != 8 || length != 8 || std::memcmp(rec, blanks, 4) != 0) {
    termination::stop(routine, "E-LU file damaged: a counter record was expected", user, errmes);
    return false;
  }
  std::memcpy(value, rec + 4, 4);
  return true;
}

// The total of the array block that follows, without moving past it; -1 after a stop that
// returned.
i32 next_block_total(const char* routine, i32 unit, vz::errmes_t& errmes) {
  char rec[16];
  std::size_t got = 0;
  const i32 ios = vz::io::read_record(unit, rec, 16, &got);
  i32 total = -1;
  if (ios == 0 && got == 16 && std::memcmp(rec, blanks, 4) == 0) std::memcpy(&total, rec + 8, 4);
  if (ios == 0 || ios == vz::io::ios_short_record) vzbsp(unit, 1, errmes);
  if (total < 0) {
    termination::stop(routine, "E-LU file damaged: an array block was expected", user, errmes);
    return -1;
  }
  return total;
}

// The size of the open file in bytes (0 when it cannot be told).
std::int64_t file_bytes(i32 unit) {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  return std::max<std::int64_t>(q.size, 0);
}

bool is_ha(i32 unit, const char* routine, vz::errmes_t& errmes, bool& ok) {
  vz::ftext<2> form;
  ok = vz::header_records::file_layout(unit, form, routine, errmes);
  return form == "ha";
}

// The number of values of a header of an "ha" file (-1 when absent).
i32 header_count(i32 unit, std::string_view header, bool mustexist, vz::errmes_t& errmes) {
  bool found = false;
  i32 n = -1;
  rhmdv2(unit, "ha", header, mustexist, found, n, errmes, user);
  return found ? n : -1;
}

std::string lname(std::string_view s) {
  std::string l(s);
  l.resize(70, ' ');
  return l;
}

}  // namespace

void pzwlu(i32 luunit, bool use48, float u, i32 nendog, const i32 idisp[2], i32 dima, const float* a, i32 dimicn,
           const i32* icn, i32 dimirn, const i32* irn, i32 mmtend, const i32* ikeep1, bool scaleq, i32 dscal,
           const float* rscal, const float* cscal, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZWLU");
  const char* me = "PZWLU";
  const bool ha = vzbas1_variables::programenvfilewritetype != "4b";
  const i32 n = nendog;
  const i32 mrecl = record_limit("mmrlr", errmes), mreci = record_limit("mmrli", errmes);
  const i32 lunz = idisp[1];
  if (ha) {
    putrv(luunit, "UVAL", &u, 1, 1, 1, 1, lname("Value of Harwell U parameter"), errmes);
  } else {
    if (!put_name(me, luunit, "UVAL", errmes) || !put_counter(me, luunit, &u, errmes)) return;
  }
  if (use48) {
    const std::int64_t nblock = ikeep1[6 * n + 4];
    const std::int64_t nkeep = 6LL * n + 2 + 3 * nblock;
    if (lunz > std::min(dima, dimirn) || lunz < 0) return termination::stop(me, "E-LUNZ,DimA,DimIRN error", prog, errmes);
    if (nblock < 0 || nblock > n || nkeep > 10LL * mmtend + 7) return termination::stop(me, "E-NumDiagBlocks problem", prog, errmes);
    const i32 nk = static_cast<i32>(nkeep);
    if (ha) {
      putrv(luunit, "MA48", a, dima, 1, lunz, 1, lname("A array - entries"), errmes);
      putiv(luunit, "IR48", irn, dimirn, 1, lunz, 1, lname("IRN array - row positions"), errmes);
      putiv(luunit, "IK48", ikeep1, 10 * mmtend + 7, 1, nk, 1, lname("IKEEP1 array"), errmes);
    } else {
      if (!put_name(me, luunit, "MA48", errmes) || !put_counter(me, luunit, &lunz, errmes)) return;
      wr1r1b(luunit, dima, a, 1, lunz, mrecl, blanks, errmes);
      wr1i1b(luunit, dimirn, irn, 1, lunz, mreci, blanks, errmes);
      wr1i1b(luunit, 10 * mmtend + 7, ikeep1, 1, nk, mreci, blanks, errmes);
    }
  } else {
    if (lunz > std::min(dima, dimicn) || lunz < 0) return termination::stop(me, "E-LUNZ,DimA,DimICN error", prog, errmes);
    if (ha) {
      putiv(luunit, "MA28", idisp, 2, 1, 2, 1, lname("IDISP(1,2)"), errmes);
      putrv(luunit, "AE28", a, dima, 1, lunz, 1, lname("A array - entries"), errmes);
      putiv(luunit, "IC28", icn, dimicn, 1, lunz, 1, lname("ICN array - column positions"), errmes);
      putiv(luunit, "IK28", ikeep1, 5 * mmtend, 1, 5 * n, 1, lname("IKEEP1 array"), errmes);
    } else {
      if (!put_name(me, luunit, "MA28", errmes) || !put_counter(me, luunit, &idisp[0], errmes)) return;
      wr1r1b(luunit, dima, a, 1, lunz, mrecl, blanks, errmes);
      wr1i1b(luunit, dimicn, icn, 1, lunz, mreci, blanks, errmes);
      wr1i1b(luunit, 5 * mmtend, ikeep1, 1, 5 * n, mreci, blanks, errmes);
    }
  }
  if (!scaleq) return;
  if (ha) {
    putrv(luunit, "RSCL", rscal, dscal, 1, n, 1, lname("RSCAL array - row scaling values"), errmes);
    putrv(luunit, "CSCL", cscal, dscal, 1, n, 1, lname("CSCAL array - column scaling values"), errmes);
  } else {
    if (!put_name(me, luunit, "SCAL", errmes)) return;
    wr1r1b(luunit, dscal, rscal, 1, n, mrecl, blanks, errmes);
    wr1r1b(luunit, dscal, cscal, 1, n, mrecl, blanks, errmes);
  }
}

lu_file_kind lu_file_contents(i32 unit, vz::errmes_t& errmes) {
  VZ_ROUTINE("LU_FILE_CONTENTS");
  lu_file_kind k;
  bool ok = false;
  const bool ha = is_ha(unit, "LU_FILE_CONTENTS", errmes, ok);
  if (!ok) return k;
  if (ha) {
    k.ma48 = har_files::file_has_header(unit, "MA48");
    k.ma28 = har_files::file_has_header(unit, "MA28");
    k.scaled = har_files::file_has_header(unit, "RSCL");
    return k;
  }
  vz::ftext<4> tmp;
  psfils(unit, "MA48", tmp, k.ma48, errmes);
  psfils(unit, "MA28", tmp, k.ma28, errmes);
  psfils(unit, "SCAL", tmp, k.scaled, errmes);
  return k;
}

void pzrnlu(i32 oldnvu, bool& use48, i32& lunz, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZRNLU");
  const char* me = "PZRNLU";
  lunz = 0;
  bool ok = false;
  const bool ha = is_ha(oldnvu, me, errmes, ok);
  if (!ok) return;
  vz::ftext<4> tmp;
  if (ha) {
    use48 = har_files::file_has_header(oldnvu, "MA48");
    lunz = header_count(oldnvu, use48 ? "MA48" : "AE28", true, errmes);
  } else {
    psfils(oldnvu, "MA48", tmp, use48, errmes);
    if (use48) {
      if (!get_counter(me, oldnvu, &lunz, errmes)) return;
    } else {
      vzrew(oldnvu, errmes);
      posfil(oldnvu, "MA28", tmp, errmes);
      i32 idisp1 = 0;
      if (!get_counter(me, oldnvu, &idisp1, errmes)) return;
      lunz = next_block_total(me, oldnvu, errmes);
    }
  }
  // Every factor entry takes at least four bytes of the file.
  if (lunz < 0 || lunz > file_bytes(oldnvu) / 4) {
    lunz = 0;
    return termination::stop(me, "E-LU file damaged: more factor entries than the file holds", user, errmes);
  }
}

void pzrlu(i32 oldnvu, std::string_view action, i32 nendog, i32 idisp[2], i32 llicn, std::string_view name1, float* a,
           i32* icn, i32 dkeep1, std::string_view dnamkp, i32* ikeep1, bool& use48, i32 mmnz48,
           std::string_view dnam48, i32* irn, bool& scaleq, i32 mmtend, std::string_view name2, float* rscal,
           float* cscal, i32 lhscst, i32 lhsnz, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZRLU");
  const char* me = "PZRLU";
  const i32 n = nendog;
  const bool all = action == "all";
  if (!all && action != "pivot") return termination::stop(me, "E-Unexpected action", prog, errmes);
  bool ok = false;
  const bool ha = is_ha(oldnvu, me, errmes, ok);
  if (!ok) return;
  vz::ftext<4> tmp;
  vz::ftext<70> ln;
  auto damaged = [&](const char* text) { termination::stop(me, text, user, errmes); };
  // A count from the file that the arrays of this run cannot hold: the file was made for another
  // left-hand side, or is damaged. A user's error, never the check of a program parameter.
  auto fits = [&](std::int64_t need, i32 room, std::string_view what) {
    if (need <= room) return true;
    vz::io::inquiry q;
    vz::io::inquire_unit(oldnvu, q);
    say("\\\\n %% The LU file '" + q.name + "' holds " + std::to_string(need) + " entries of " + std::string(what) +
        " where this run has room for " + std::to_string(room) + ".\\\\n   It was made for another model or closure, "
        "or is damaged.");
    termination::stop(me, "E-LU file does not fit this left-hand side", user, errmes);
    return false;
  };
  if (ha) {
    use48 = har_files::file_has_header(oldnvu, "MA48");
  } else {
    vzrew(oldnvu, errmes);
    psfils(oldnvu, "MA48", tmp, use48, errmes);
  }
  if (use48) {
    if (!all) return termination::stop(me, "E-cannot read pivots from MA48 LU file", prog, errmes);
    i32 lunz = 0, nkeep = 0;
    if (ha) {
      lunz = header_count(oldnvu, "MA48", true, errmes);
      if (!fits(lunz, mmnz48, dnam48)) return;
      if (header_count(oldnvu, "IR48", true, errmes) != lunz) return damaged("N2 /= lunz ");
      nkeep = header_count(oldnvu, "IK48", true, errmes);
      if (nkeep <= 6 * n + 4 || nkeep > 9 * n + 2) return damaged("E-NIKeep1Read error");
      if (!fits(nkeep, dkeep1, dnamkp)) return;
      i32 nr = 0, nc = 0;
      getrvn(oldnvu, "MA48", a, mmnz48, 1, nr, nc, ln, errmes);
      getivn(oldnvu, "IR48", irn, mmnz48, 1, nr, nc, ln, errmes);
      if (nc != 1 || nr != lunz) return damaged("N2 /= lunz ");
      getivn(oldnvu, "IK48", ikeep1, dkeep1, 1, nr, nc, ln, errmes);
    } else {
      if (!get_counter(me, oldnvu, &lunz, errmes)) return;
      if (lunz < 0) return damaged("N3 /= lunz ");
      if (!fits(lunz, mmnz48, dnam48)) return;
      i32 n3 = 0, n2 = 0;
      if (next_block_total(me, oldnvu, errmes) != lunz) return damaged("N3 /= lunz ");
      r1r1bd(oldnvu, mmnz48, dnam48, a, 1, n3, blanks, tmp, errmes);
      if (n3 != lunz) return damaged("N3 /= lunz ");
      if (next_block_total(me, oldnvu, errmes) != lunz) return damaged("N2 /= lunz ");
      r1i1bd(oldnvu, mmnz48, dnam48, irn, 1, n2, blanks, tmp, errmes);
      if (n2 != lunz) return damaged("N2 /= lunz ");
      nkeep = next_block_total(me, oldnvu, errmes);
      if (nkeep <= 6 * n + 4 || nkeep > 9 * n + 2) return damaged("E-NIKeep1Read error");
      if (!fits(nkeep, dkeep1, dnamkp)) return;
      r1i1bd(oldnvu, dkeep1, dnamkp, ikeep1, 1, nkeep, blanks, tmp, errmes);
    }
    idisp[1] = lunz;
    const std::int64_t nblock = ikeep1[6 * n + 4];
    if (6LL * n + 2 + 3 * nblock != nkeep) return damaged("NIKeep1Read /=  6*NENDOG+2+3*nblock ");
    if (ikeep1[6 * n + 1] - 1 != lhsnz) {
      say("\\\\n %% Cannot use this LU file since the number of LHS nonzeros when\\\\n  LU decomp was calculated is "
          "different from the \\\\n   current number of LHS nonzeros.\\\\n");
      return termination::stop(me, "E-LHSNZ mismatch on LU file", user, errmes);
    }
    if (!vz::lu_checks::ma48_factors_sound(n, lunz, ikeep1, irn))
      return damaged("E-LU file damaged: not MA48 factors of this LHS");
  } else {
    i32 n1 = 0, n2 = 0, n3 = 0;
    if (ha) {
      if (header_count(oldnvu, "MA28", true, errmes) != 2) return damaged("n2 /= idisp(1) ");
      i32 nr = 0, nc = 0;
      getivn(oldnvu, "MA28", idisp, 2, 1, nr, nc, ln, errmes);
      if (idisp[1] < 0) return damaged("N2 /= idisp(2) ");
      if (!fits(std::int64_t{llicn} + idisp[1] - lhscst + 1, llicn, name1)) return;
      if (all) {
        n3 = header_count(oldnvu, "AE28", true, errmes);
        if (n3 != idisp[1]) return damaged("N2 /= idisp(2) ");
        getrvn(oldnvu, "AE28", a, lhscst - 1, 1, nr, nc, ln, errmes);
      }
      n2 = header_count(oldnvu, "IC28", true, errmes);
      if (n2 != idisp[1]) return damaged("N2 /= idisp(2) ");
      getivn(oldnvu, "IC28", icn, lhscst - 1, 1, nr, nc, ln, errmes);
      n1 = header_count(oldnvu, "IK28", true, errmes);
      if (n1 != 5 * n) return damaged("NIKeep1Read /= 5*NENDOG ");
      incpar(n1, dkeep1, dnamkp, errmes);
      getivn(oldnvu, "IK28", ikeep1, dkeep1, 1, nr, nc, ln, errmes);
    } else {
      vzrew(oldnvu, errmes);
      posfil(oldnvu, "MA28", tmp, errmes);
      if (!get_counter(me, oldnvu, &idisp[0], errmes)) return;
      idisp[1] = next_block_total(me, oldnvu, errmes);
      if (idisp[1] < 0) return;
      if (!fits(std::int64_t{llicn} + idisp[1] - lhscst + 1, llicn, name1)) return;
      vzrew(oldnvu, errmes);
      posfil(oldnvu, "MA28", tmp, errmes);
      i32 again = 0;
      if (!get_counter(me, oldnvu, &again, errmes)) return;
      if (again != idisp[0]) return damaged("n2 /= idisp(1) ");
      if (all) {
        r1r1bd(oldnvu, lhscst - 1, "?LLICN", a, 1, n3, blanks, tmp, errmes);
      } else {
        skarb(oldnvu, 1, blanks, tmp, errmes);
      }
      if (next_block_total(me, oldnvu, errmes) != idisp[1]) return damaged("N2 /= idisp(2) ");
      r1i1bd(oldnvu, lhscst - 1, "?LLICN", icn, 1, n2, blanks, tmp, errmes);
      if (n2 != idisp[1]) return damaged("N2 /= idisp(2) ");
      if (all && n2 != n3) return damaged("N2 /= N3 ");
      if (next_block_total(me, oldnvu, errmes) != 5 * n) return damaged("N2 /= 5*NENDOG ");
      incpar(5 * n, dkeep1, dnamkp, errmes);
      r1i1bd(oldnvu, dkeep1, dnamkp, ikeep1, 1, n1, blanks, tmp, errmes);
    }
    if (!vz::lu_checks::ma28_factors_sound(n, idisp, icn, ikeep1))
      return damaged("E-LU file damaged: not MA28 factors of this LHS");
  }
  if (!all) return;
  // The scaling.
  if (ha) {
    scaleq = har_files::file_has_header(oldnvu, "RSCL");
    if (scaleq) {
      if (header_count(oldnvu, "RSCL", true, errmes) != n || header_count(oldnvu, "CSCL", true, errmes) != n)
        return damaged("nendog /= N3 ");
      incpar(n, mmtend, name2, errmes);
      i32 nr = 0, nc = 0;
      getrvn(oldnvu, "RSCL", rscal, mmtend, 1, nr, nc, ln, errmes);
      getrvn(oldnvu, "CSCL", cscal, mmtend, 1, nr, nc, ln, errmes);
    }
  } else {
    psfils(oldnvu, "SCAL", tmp, scaleq, errmes);
    if (scaleq) {
      incpar(n, mmtend, name2, errmes);
      for (float* s : {rscal, cscal}) {
        if (next_block_total(me, oldnvu, errmes) != n) return damaged("nendog /= N3 ");
        i32 n3 = 0;
        r1r1bd(oldnvu, mmtend, name2, s, 1, n3, blanks, tmp, errmes);
      }
    }
  }
  say("\\\\n  (Old LU decomposition read.)");
  if (scaleq) say("  (Equations are scaled.)");
}
