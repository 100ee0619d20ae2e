#include "command/element_work_file.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "command/run_file_names.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/text_array.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "model/dxinc1.hpp"
#include "model/token_records.hpp"
#include "run/cmf_root.hpp"
#include "run/open_files.hpp"
#include "run/temp_log.hpp"

void kvrfe(std::int32_t axtun, std::int32_t mmnst, std::int32_t numst, const vz::farray<vz::ftext<1>>& stelst,
           vz::farray<std::int32_t>& elad, const vz::farray<std::int32_t>& szub, std::int32_t& el2un,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRFE");
  vzuni2("new", el2un, "EL2UN", errmes);
  bool cmrtok = false;
  vz::ftext<512> cmroot, name;
  std::int32_t lcmroot = 0;
  kvcmrt(cmrtok, cmroot, lcmroot, errmes);
  if (cmrtok) {
    name = std::string(cmroot.trimmed()) + ".el2";
  } else {
    vztmpn(".el2", name, errmes);
  }
  // Recorded as it is named, before it is made: a file the run reads of that name is refused.
  if (!run_file_names::note(name.view(), "set-element work file", "", errmes)) return;
  vzsefo(false, errmes);
  bool openok = false;
  opdpfn(el2un, name.trimmed(), "new", "unformatted", 52, 0, 0, openok, errmes);
  vzsefo(true, errmes);
  if (openok) termination_types::set_file_handle(el2un, "set-element work file", "delete");
  if (!openok) {
    // Without its work file the run cannot form its sets: stop here, naming the file.
    vz_output::vz_to_out('t', 0, "\\\\n %% Unable to create the set-element work file '", name.trimmed(), "'.");
    errmes = "E-EL2UN not open";
    termination::error_stop("KVRFE", errmes.view(), termination::user_err_id);
    return;
  }

  vz::ftext<70> lname;
  if (numst > 0) {
    std::int32_t nr = 0, nc = 0;
    getivn(axtun, "ELAD", &elad(1), mmnst, 1, nr, nc, lname, errmes);
  }
  std::int64_t total = 0;
  for (std::int32_t i = 1; i <= numst; ++i)
    if (stelst(i) == "f") total += std::max(szub(i), 0);
  if (total > 2147483647) total = 2147483647;
  const auto tpstel = static_cast<std::int32_t>(total);
  const std::int32_t d = std::max(tpstel, 1);

  // Element positions of the listed sets must lie within the names listed, and no other set may
  // have one: a bad position would write outside the work file's names.
  for (std::int32_t i = 1; i <= numst; ++i) {
    if (elad(i) <= 0 || szub(i) <= 0) continue;
    const std::int64_t last = static_cast<std::int64_t>(elad(i)) + szub(i) - 1;
    if (stelst(i) != "f" || last > tpstel) {
      vz_output::vz_to_out('t', 0, "\\\\n %% Set number ", std::to_string(i), " has its elements at positions ",
                           std::to_string(elad(i)), " to ", std::to_string(last), " of the element names listed",
                           "\\\\n  on the Auxiliary Table file, which lists ", std::to_string(tpstel), " names",
                           stelst(i) != "f" ? " for other sets only." : ".");
      errmes = "E-Element positions not consistent with the listed elements";
      termination::error_stop("KVRFE", errmes.view(), termination::user_err_id);
      return;
    }
  }

  std::vector<vz::ftext<52>> records(static_cast<std::size_t>(d));
  {
    std::vector<vz::ftext<12>> shortnames(static_cast<std::size_t>(d));
    getcvc(axtun, "STEL", vz::text_array_ref(shortnames), d, 1, tpstel, 12, lname, errmes);
    for (std::int32_t j = 0; j < tpstel; ++j) records[static_cast<std::size_t>(j)] = shortnames[static_cast<std::size_t>(j)];
  }
  {
    std::vector<vz::ftext<40>> longnames(static_cast<std::size_t>(d));
    getcvc(axtun, "LSTL", vz::text_array_ref(longnames), d, 1, tpstel, 40, lname, errmes);
    for (std::int32_t j = 0; j < tpstel; ++j) {
      auto& r = records[static_cast<std::size_t>(j)];
      std::string s(r.view().substr(0, 12));
      s += longnames[static_cast<std::size_t>(j)].view();
      r = s;
    }
  }
  dxinc1::tpstel = tpstel;
  for (std::int32_t i = 1; i <= numst; ++i) {
    if (elad(i) <= 0 || szub(i) <= 0) continue;
    for (std::int32_t j = 1; j <= szub(i); ++j) {
      const std::int32_t p = elad(i) + j - 1;
      kxptrc(el2un, p, records[static_cast<std::size_t>(p - 1)].view(), errmes);
    }
  }
}
