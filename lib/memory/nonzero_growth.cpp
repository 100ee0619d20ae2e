// Growth of the nonzero arrays for the sparse LU (kvsvramnz) and the lowering of the column array
// (kvsvraeqcol), both through the MMNZ work file so that the old and the new arrays never have to
// be in memory together.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/fatal.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "headerarray/ha_4b.hpp"
#include "manref/vzmanref.hpp"
#include "memory/allocation_budget.hpp"
#include "memory/kvmnz.hpp"
#include "memory/work_file_names.hpp"
#include "model/table_family.hpp"

namespace kvmnz {

namespace {

using vz::core_fatal::raise;

constexpr std::int64_t two_31 = std::int64_t{1} << 31;
constexpr float new_entry_value = -123.123F;

std::string num(std::int64_t v) { return std::to_string(v); }

// The MMNZ work file of one call: claimed under a name of its own, written, read back, removed.
class work_file {
 public:
  std::int32_t unit = 0;
  bool open(const char* routine, bool from_pool, vz::errmes_t& errmes) {
    if (from_pool)
      vzuni2("new", unit, "NZWKUN", errmes);
    else
      vzunit("new", unit, errmes);
    std::string taken;
    if (!vz::mem::claim_work_file(unit, vzbas1_variables::kvmnzworkfile.view(), ".w5k", taken)) {
      vzunit("end", unit, errmes);
      unit = 0;
      raise(errmes, routine, "E-Unable to open work file", termination::user_err_id);
      return false;
    }
    return true;
  }
  void remove(vz::errmes_t& errmes) {
    if (unit == 0) return;
    clseq(unit, "delete", errmes);
    vz::mem::release(unit);
    vzunit("end", unit, errmes);
    unit = 0;
  }
};

std::int32_t record_limit(std::string_view key, vz::errmes_t& errmes) {
  std::int32_t v = 8000;
  vzbnf1(key, v, errmes);
  return v;
}

template <class T>
void write_block(std::int32_t unit, const vz::farray<T>& a, std::int32_t n, vz::errmes_t& errmes) {
  const std::int32_t dim = std::max(n, 1);
  if constexpr (std::is_same_v<T, float>)
    wr1r1(unit, dim, a.data(), 1, n, record_limit("mmrlr", errmes), errmes);
  else
    wr1i1(unit, dim, a.data(), 1, n, record_limit("mmrli", errmes), errmes);
}

// zeros: the array holds zeros (just obtained, not filled); the zeros on file are then not
// stored again, so that the parts of the old array the LU never wrote (the room of a full part,
// say) do not come into memory in the new one.
template <class T>
std::int32_t read_block(std::int32_t unit, vz::farray<T>& a, vz::errmes_t& errmes, bool zeros = true) {
  std::int32_t got = 0;
  const std::int32_t dim = std::max<std::int32_t>(static_cast<std::int32_t>(a.size()), 1);
  if constexpr (std::is_same_v<T, float>) {
    if (zeros)
      rd1r1_into_zeros(unit, dim, a.data(), 1, got, errmes);
    else
      rd1r1(unit, dim, a.data(), 1, got, errmes);
  } else {
    if (zeros)
      rd1i1_into_zeros(unit, dim, a.data(), 1, got, errmes);
    else
      rd1i1(unit, dim, a.data(), 1, got, errmes);
  }
  return got;
}

// The growth multipliers of a rate, largest first, and the kept factor of a successful try.
struct rate_table {
  std::vector<float> tries;
  float (*kept)(float);
};

float keep_half(float f) { return (f + 1.0F) / 2.0F; }
float keep_sixth(float f) { return (5.0F * f + 1.0F) / 6.0F; }
float keep_all(float f) { return f; }

}  // namespace

void kvsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, std::int32_t newminvalue,
               bool& reallocnotdone, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSVRAMNZ");
  using vzbas1_variables::compressma48a;
  using vzbas1_variables::increasemmnzratema48;
  reallocnotdone = false;
  const std::string_view which = vz::trim_right(dowhich);
  if (which != "3" && which != "fr")
    return raise(errmes, "KVSVRAMNZ", "E-Unexpected DOWHICH: " + std::string(dowhich), termination::prog_err_id);
  const bool all3 = which == "3";
  if (newminvalue <= 0) {
    vz_output::vz_to_out('t', 0, " NewMinValue=", num(newminvalue));
    return raise(errmes, "KVSVRAMNZ", "E-Negative NewMinValue", termination::prog_err_id);
  }
  const std::int32_t testval = all3 ? std::min({len_eqrow(), len_eqcoef(), len_eqcol()}) : std::min(len_eqrow(), len_eqcoef());
  if (newminvalue <= testval) {
    vz_output::vz_to_out('t', 0, " NewMinValue=", num(newminvalue), ", TestVal=", num(testval));
    return raise(errmes, "KVSVRAMNZ", "E-NewMinValue not bigger than TESTVAL", termination::prog_err_id);
  }

  // The sparse analysis can compress its storage instead; it is told to when earlier growths
  // suggest that more will not help.
  const bool from_analysis = vz::trim_right(caller).substr(0, 6) == "ma48ag";
  if (kvdebg::debg(138) == 0 && from_analysis && compressma48a.trimmed() != "yes") {
    const char* reason = nullptr;
    if (numtry1fails + numtry2fails > 2)
      reason = "Looks like cannot increase MMNZ etc much more";
    else if (numnwalnz > 3)
      reason = "Have increased MMNZ etc a few times before";
    if (reason != nullptr) {
      compressma48a = "yes";
      vz_output::vz_to_out('t', 0, "\\\\nINFORMATION. ", reason, ". So, \\\\n     instead of increasing MMNZ etc,\\\\n ",
                           "   are turning on compression within MA48AG and",
                           "\\\\n     continuing with the same MMNZ etc values.");
      reallocnotdone = true;
      return;
    }
  }

  std::int64_t maxint = 0;
  if (!vz::core_fatal::limit_value("max int", maxint, errmes))
    return raise(errmes, "KVSVRAMNZ", "E-Expect integer from max int call", termination::prog_err_id);

  // Near the largest integer the rate is lowered, for the rest of the run.
  const float near = 0.98F * static_cast<float>(maxint);
  const std::string rate_before(increasemmnzratema48.trimmed());
  if (1.2F * static_cast<float>(newminvalue) > near && rate_before != "slow")
    increasemmnzratema48 = "slow";
  else if (1.3F * static_cast<float>(newminvalue) > near && (rate_before == "fast" || rate_before == "veryfast"))
    increasemmnzratema48 = "medium";
  const std::string rate(increasemmnzratema48.trimmed());
  if (rate != rate_before) {
    vz_output::vz_to_out('t', 0, "\\\\n Are setting INCREASE_MMNZ \\\\n  to \"", rate, "\" since new minimum value ",
                         num(newminvalue), " for MMNZ\\\\n   is close to the largest value ", num(maxint), " allowed.");
    vzmanref::manreftt("vzd5.5.2.2", "[See section 5.2.2 of VZD-5.]", errmes);
  }

  rate_table plan{{1.0F}, keep_all};
  if (trymore && rate != "slow") {
    if (rate == "medium")
      plan = {{1.2F, 1.1F, 1.05F, 1.0F}, keep_half};
    else if (rate == "fast")
      plan = {{1.3F, 1.2F, 1.1F, 1.0F}, keep_sixth};
    else if (rate == "veryfast")
      plan = {{1.5F, 1.35F, 1.15F, 1.0F}, keep_all};
    else
      return raise(errmes, "KVSVRAMNZ", "E-Unexpected value of IncreaseMMNZRateMA48: " + rate, termination::prog_err_id);
  }
  const std::int64_t maxtry =
      std::min<std::int64_t>(static_cast<std::int64_t>(std::trunc(static_cast<float>(newminvalue) * plan.tries.front())),
                             two_31 - 1);

  const std::int32_t oldcoef = len_eqcoef(), oldrow = len_eqrow(), oldcol = len_eqcol();
  const bool docoef = oldcoef < maxtry, dorow = oldrow < maxtry, docol = all3 && oldcol < maxtry;

  // The arrays to be enlarged go to the work file and are freed.
  work_file wk;
  if (!wk.open("KVSVRAMNZ", true, errmes)) return;
  if (docoef) write_block(wk.unit, eqcoef, oldcoef, errmes);
  if (dorow) write_block(wk.unit, eqrow, oldrow, errmes);
  if (docol) write_block(wk.unit, eqcol, oldcol, errmes);
  if (docoef) eqcoef.deallocate();
  if (dorow) eqrow.deallocate();
  if (docol) eqcol.deallocate();
  set_lengths();

  // Allocates every array to be enlarged at (at least) n, the new coefficients set to
  // new_entry_value; on a failure frees what it took.
  const auto allocate_all = [&](std::int64_t n) {
    const auto len = [n](std::int32_t old) { return std::max<std::int64_t>(n, old); };
    if (docoef && !vz::mem::obtain(eqcoef, len(oldcoef), new_entry_value)) return false;
    if (dorow && !vz::mem::obtain(eqrow, len(oldrow))) {
      if (docoef) eqcoef.deallocate();
      return false;
    }
    if (docol && !vz::mem::obtain(eqcol, len(oldcol))) {
      if (docoef) eqcoef.deallocate();
      if (dorow) eqrow.deallocate();
      return false;
    }
    return true;
  };
  // Whether every array to be enlarged could be had at (at least) n, without keeping them.
  const auto probe_all = [&](std::int64_t n) {
    const auto bytes = [n](bool d, std::int32_t old) { return d ? 4 * std::max<std::int64_t>(n, old) : -1; };
    return vz::mem::probe({bytes(docoef, oldcoef), bytes(dorow, oldrow), bytes(docol, oldcol)});
  };
  const auto free_all = [&] {
    if (docoef) eqcoef.deallocate();
    if (dorow) eqrow.deallocate();
    if (docol) eqcol.deallocate();
  };
  const auto fatal_failure = [&] {
    set_lengths();
    wk.remove(errmes);
    termination::error_stop("KVSVRAMNZ", errmes.view(), termination::alloc_err_id, vz::tables::status_no_storage);
  };

  std::vector<float> tries = plan.tries;
  bool first_series = true;
  std::int64_t smallest_failed = two_31;
  bool enlarged = false;
  std::size_t k = 0;
  while (k < tries.size()) {
    const float f = tries[k];
    const bool last = k + 1 == tries.size();
    const std::int64_t tryvalue =
        last ? newminvalue : static_cast<std::int64_t>(std::trunc(static_cast<double>(static_cast<float>(newminvalue) * f)));
    if (!last && tryvalue >= two_31) {
      ++k;
      continue;
    }
    if (tryvalue < 1 || tryvalue < newminvalue) {
      vz_output::vz_to_out('t', 0, "NewMinValue=", num(newminvalue), " but TryValue=", num(tryvalue), ".");
      free_all();
      set_lengths();
      wk.remove(errmes);
      return raise(errmes, "KVSVRAMNZ", "E-Bad TryValue", termination::prog_err_id);
    }
    if (first_series && k == 0) smallest_failed = tryvalue + 1;
    bool failed = false;
    if (tryvalue >= smallest_failed) {
      // A size that failed before is not tried again; when that leaves no last try, the last try
      // has failed.
      if (!last) {
        ++k;
        continue;
      }
      failed = true;
    } else if (last ? allocate_all(tryvalue) : probe_all(tryvalue)) {
      if (!last) {
        const float kept = plan.kept(f);
        const std::int64_t keep = static_cast<std::int64_t>(std::trunc(kept * static_cast<float>(newminvalue)));
        if (!allocate_all(keep)) {
          vz_output::vz_to_out_1('t', 0, "\\\\n ** Reallocation failed.");
          return fatal_failure();
        }
      }
      ++numnwalnz;
      enlarged = true;
      break;
    } else {
      failed = true;
      smallest_failed = tryvalue;
    }
    if (!failed) continue;
    if (last) {
      if (kvdebg::debg(134) != 0 || !from_analysis || compressma48a.trimmed() == "yes") return fatal_failure();
      // Not enough memory: the arrays come back at their old lengths and the analysis compresses.
      const auto back = [&](auto& a, bool d, std::int32_t old) { return !d || vz::mem::obtain(a, old); };
      if (!back(eqcoef, docoef, oldcoef) || !back(eqrow, dorow, oldrow) || !back(eqcol, docol, oldcol)) {
        free_all();
        return fatal_failure();
      }
      compressma48a = "yes";
      vz_output::vz_to_out('t', 0, "\\\\n %%INFORMATION. Could not increase MMNZ etc because");
      vz_output::vz_to_out('t', 0, "     of insufficient memory.\\\\n ");
      vz_output::vz_to_out('t', 0, "  Instead turning on compression within MA48AG and\\\\n ");
      vz_output::vz_to_out('t', 0, "     continuing with the same MMNZ etc values.");
      reallocnotdone = true;
      break;
    }
    if (k + 2 == tries.size() && tryvalue > newminvalue) {
      vz_output::vz_to_out('t', 0, " [Trying ", num(tryvalue), " failed. Trying smaller values.]");
      tries = {(2.0F * f + 1.0F) / 3.0F, (f + 2.0F) / 3.0F, 1.0F};
      first_series = false;
      k = 0;
      continue;
    }
    vz_output::vz_to_out('t', 0, "(KVSVRAMNZ - TRY ", num(static_cast<std::int64_t>(k + 1)), " did not work)");
    if (k == 0) ++numtry1fails;
    else if (k == 1) ++numtry2fails;
    else if (k == 2) ++numtry3fails;
    ++k;
  }

  set_lengths();
  vzrew(wk.unit, errmes);
  const std::array<const char*, 3> problems{"E-NHERE1,CoefDimOrig problem", "E-NHERE2,RowDimOrig problem",
                                            "E-NHERE3,ColDimOrig problem"};
  if (docoef && read_block(wk.unit, eqcoef, errmes, !enlarged) != oldcoef) {
    wk.remove(errmes);
    return raise(errmes, "KVSVRAMNZ", problems[0], termination::prog_err_id);
  }
  if (dorow && read_block(wk.unit, eqrow, errmes) != oldrow) {
    wk.remove(errmes);
    return raise(errmes, "KVSVRAMNZ", problems[1], termination::prog_err_id);
  }
  if (docol && read_block(wk.unit, eqcol, errmes) != oldcol) {
    wk.remove(errmes);
    return raise(errmes, "KVSVRAMNZ", problems[2], termination::prog_err_id);
  }
  wk.remove(errmes);
}

void kvsvraeqcol(std::int32_t newvalue, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSVRAEQCOL");
  const std::int32_t old = len_eqcol();
  if (old < newvalue) return raise(errmes, "KVSVRAEQCOL", "E-NewValue,DimOrig problem", termination::prog_err_id);
  work_file wk;
  if (!wk.open("KVSVRAEQCOL", false, errmes)) return;
  write_block(wk.unit, eqcol, newvalue, errmes);
  eqcol.deallocate();
  vz_output::vz_to_out('t', 0, "  [KVSVRAEQCOL. Reallocating MMNZ2 from ", num(old), " down to ", num(newvalue), ".]");
  if (!vz::mem::obtain(eqcol, newvalue)) {
    set_lengths();
    wk.remove(errmes);
    termination::error_stop("KVSVRAEQCOL", errmes.view(), termination::alloc_err_id, vz::tables::status_no_storage);
    return;
  }
  set_lengths();
  vzrew(wk.unit, errmes);
  if (read_block(wk.unit, eqcol, errmes) != newvalue) {
    wk.remove(errmes);
    return raise(errmes, "KVSVRAEQCOL", "E-NHERE,NewValue problem", termination::prog_err_id);
  }
  wk.remove(errmes);
}

}  // namespace kvmnz
