#include "lu/nonzero_start_sizes.hpp"

#include <algorithm>
#include <cstdlib>

#include "command/option_settings.hpp"
#include "command/stmt_access.hpp"
#include "command/stmt_values.hpp"
#include "command/vzcm.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"

namespace {

using i32 = std::int32_t;

// The integer value (word 5) of the statement beginning with phrase, when there is one.
bool start_size(std::string_view phrase, i32& value, vz::errmes_t& errmes) {
  bool found = false;
  vz::ftext<512> word;
  i32 ival = -1;
  float rval = 0.0f;
  cmpsc(phrase, 'i', 5, found, word, ival, rval, errmes);
  if (found) value = ival;
  return found;
}

}  // namespace

void kvsnz(std::string_view caller, bool use48, i32& stmnz, i32& stmnz1, i32& stmnz2, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSNZ");
  const std::string_view c2 = caller.substr(0, std::min<std::size_t>(caller.size(), 2));
  const bool model = c2 == "kv" || c2 == "dx";
  if (!model && c2 != "pz") {
    errmes = "E-Unexpected CALLER: " + std::string(caller);
    termination::error_stop("KVSNZ", errmes.view(), termination::prog_err_id);
  }
  stmnz = stmnz1 = stmnz2 = -1;
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  if (!iscmdf) return;
  const bool found1 = model && start_size("start with MMNZ2 =", stmnz2, errmes);
  const bool found2 = start_size("start with MMNZ1 =", stmnz1, errmes);
  i32 value = -1;
  const bool found3 = start_size("start with MMNZ =", value, errmes);
  if (found3) {
    stmnz = value;
    stmnz1 = std::max(stmnz1, value);
  }
  if (found1 || found2 || found3) {
    if (!found1) stmnz2 = use48 ? stmnz : stmnz1;
    if (kv48or::use48orig) {
      if (found1)
        vz_output::vz_to_out_1(
            't', 0, "\\\\n(Ignoring \"start with mmnz2\" statement since are using original MA48 routines.)");
      stmnz2 = std::max(stmnz, stmnz1);
    }
    if (use48) {
      stmnz = stmnz1 = std::max(stmnz, stmnz1);
    } else {
      stmnz1 = stmnz2 = std::max(stmnz1, stmnz2);
    }
    if (!model)
      vz_output::vz_to_out('t', 0, "\\\\n (Starting with MMNZ=", m_str::str_from_int(stmnz), ", MMNZ1=",
                           m_str::str_from_int(stmnz1), ".)");
    else
      vz_output::vz_to_out('t', 0, kvmemwf::nzshm ? "\\\\n (Will start with MMNZ=" : "\\\\n (Starting with MMNZ=",
                           m_str::str_from_int(stmnz), ", MMNZ1=", m_str::str_from_int(stmnz1), ", MMNZ2=",
                           m_str::str_from_int(stmnz2), ".)");
  }
  i32 number = 0;
  cmgnck("start with", number, errmes);
  if (number > 0) {
    cmsep("sm", number, std::abs(vzcm::cmst(number)), errmes);
    vz_output::vz_to_out_1('t', 0, "\\\\n Unexpected statement.");
    errmes = "E-Unexpected \"start with\" statement";
    termination::error_stop("KVSNZ", errmes.view(), termination::user_err_id);
  }
}

void kvtzz1(std::string_view /*caller*/, i32 mmnz1, i32 mmnz, bool /*ecshm*/, vz::errmes_t& errmes) {
  if (mmnz1 >= mmnz) return;
  vz_output::vz_to_out('t', 0, " %% MMNZ should be at least as large as MMNZ.  But MMNZ=", m_str::str_from_int(mmnz),
                       " and MMNZ1=", m_str::str_from_int(mmnz1), ".");
  errmes = "E-MMNZ1 less than MMNZ";
  termination::error_stop("KVTZZ1", errmes.view(), termination::prog_err_id);
}
