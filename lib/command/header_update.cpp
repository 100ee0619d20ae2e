// The header-update files: before each update phase the names that the phase will write are
// checked, and the updated Header Array versions (slot 2) are created afresh.
#include <string>

#include "command/data_files.hpp"
#include "command/file_checks.hpp"
#include "command/input_guard.hpp"
#include "command/run_areas.hpp"
#include "command/run_file_names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"

void kvocuf(std::int32_t wrfsno, bool extuf, bool extif, bool ucshm, bool suvfi, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVOCUF");
  using namespace kxkvcom1;
  bool oldtx = false;
  for (std::int32_t i = 1; i <= numfl && !oldtx; ++i)
    oldtx = flsm(i) && flfm(i) == "t" && (fltyp(i) == "old" || fltyp(i) == "wuv");
  bool extra = false;
  if (wrfsno == 2) {
    extra = oldtx || extuf || suvfi;
  } else if (wrfsno == 3 || wrfsno == 4) {
    extra = ucshm && (oldtx || extif);
  } else if (wrfsno >= 5 && wrfsno <= 7) {
    extra = oldtx || extif;
  }
  std::int32_t ntodo = numfl;
  if (extra) {
    if (numfl >= mmnfl) {
      errmes = "MMNFL is less than NUMFL+1";
      termination::error_stop("KVOCUF", errmes.view(), termination::prog_err_id);
      return;
    }
    ntodo = numfl + 1;
  }
  for (std::int32_t i = 1; i <= ntodo; ++i) {
    if (i <= numfl &&
        !(flsm(i) && (fltyp(i) == "old" || fltyp(i) == "wuv") && flfm(i) == "h" &&
          (fludst(i) == "y" || fltyp(i) == "wuv")))
      continue;
    if ((wrfsno == 3 || wrfsno == 4) && !ucshm) continue;
    const std::int32_t k = (i > numfl && wrfsno == 2) ? 5 : wrfsno;
    // Before the final updates the extra logical file is checked for the intermediate version
    // it is given when its data pass from step to step; without such versions (text data are
    // not read, nor extra data kept between steps) the final updates write nothing to it: the
    // updated terminal and formula(initial) data go to their own files at the end of the run.
    if (i > numfl && wrfsno == 2 && !oldtx && afn(i, 3).blank()) continue;
    kvcfn(mmnfl, afn, i, k, errmes);
    if (i <= numfl && k == 2) {
      kvchnew(afn(i, 2).view(), "updated data file", errmes,
              run_file_names::statement_beginning("updated file " + std::string(fllnam(i).trimmed()) + " ="));
      bool openok = false;
      opflpn(kvrun1::wrun, afn(i, 2).trimmed(), "new", "header", openok, errmes);
      if (!openok) {
        errmes = "E-Unable to open a header update file";
        termination::error_stop("KVOCUF", errmes.view(), termination::user_err_id);
        return;
      }
      clseq(kvrun1::wrun, "keep", errmes);
    }
  }
}
