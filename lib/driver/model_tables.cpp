// The model tables of a run: the sizes from the Auxiliary Statement file, every table allocated
// (with room for the extra statements of the Command file), the checks that the program and its
// two auxiliary files belong together, and the tables of the Auxiliary Table file.
#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "command/aux_files.hpp"
#include "command/aux_identity.hpp"
#include "command/element_work_file.hpp"
#include "command/file_checks.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/stmt_values.hpp"
#include "command/table_readers.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "closure/complementarity_settings.hpp"
#include "driver/main_settings.hpp"
#include "driver/main_stop.hpp"
#include "driver/setup_steps.hpp"
#include "headerarray/ha_calls.hpp"
#include "memory/condensation_lists.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc1b.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"

namespace kvprog {
namespace {

using termination::alloc_err_id;
using termination::prog_err_id;
using termination::user_err_id;

// The allocation status the main program reports for an array that is allocated already.
constexpr std::int32_t already_allocated = 5014;

// An array the main program allocates itself, once, with n entries (1..n).
template <class T>
void allocate_once(vz::farray<T>& a, std::int32_t n, vz::errmes_t& errmes) {
  if (a.allocated()) stop_program("", alloc_err_id, errmes, already_allocated);
  a.allocate({vz::fdim(std::max(n, 0))}, T{});
}

// Headers of the Auxiliary Table file that the main program reads itself.
class axt_headers {
 public:
  axt_headers(std::int32_t unit, vz::errmes_t& errmes) : unit_(unit), errmes_(errmes) {}
  // rows integers into a (at least rows entries).
  void ints(std::string_view h, std::int32_t* a, std::int32_t dim, std::int32_t rows) {
    getimc(unit_, h, a, dim, 1, rows, 1, lname_, errmes_);
  }
  void ints(std::string_view h, vz::farray<std::int32_t>& a, std::int32_t rows) {
    ints(h, &a(1), static_cast<std::int32_t>(a.size()), rows);
  }
  std::int32_t one(std::string_view h) {
    std::int32_t v = 0;
    ints(h, &v, 1, 1);
    return v;
  }
  // n strings of one character into a.
  void letters(std::string_view h, vz::farray<vz::ftext<1>>& a, std::int32_t n) {
    getcvc(unit_, h, vz::text_array_ref(a), static_cast<std::int32_t>(a.size()), 1, n, 1, lname_, errmes_);
  }
  char letter(std::string_view h) {
    std::array<vz::ftext<1>, 1> v{};
    getcvc(unit_, h, vz::text_array_ref(v), 1, 1, 1, 1, lname_, errmes_);
    return v[0].at(1);
  }

 private:
  std::int32_t unit_;
  vz::errmes_t& errmes_;
  vz::ftext<70> lname_;
};

// The fixed stores of the statements' character constants and strings.
void fixed_stores(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  dimdxchconst = 5000;
  allocate_once(dxchconst, dimdxchconst, errmes);
  dimlendxchconst = 50;
  allocate_once(lendxchconst, dimlendxchconst, errmes);
  mmdxstr = std::max(1, mxdxstr);
  allocate_once(dxstrlen, mmdxstr, errmes);
  allocate_once(dxstrstartpos, mmdxstr, errmes);
  dimdxstrwork = 20000;
  allocate_once(dxstrwork, dimdxstrwork, errmes);
}

// The tables at their sizes, with room for what the extra statements of the Command file add.
void allocate_tables(const main_settings& s, vz::errmes_t& errmes) {
  const extra_counts& x = s.extra;
  const std::int32_t e = 7 * (x.nexds + x.nexwr) + (kvdebg::debg(165) != 0 ? 0 : 50);
  table_room room;
  room.ig = x.nexig + 2 * e;
  room.rig = 2 * (x.nexst + e) + x.nexwr + x.nexds;
  room.st = x.nexst + e;
  room.ss = x.nexss + e;
  room.wr = x.nexwr;
  room.tr = x.nextr;
  room.ds = x.nexds;
  room.fl = x.nexfl + 1;
  size_model_tables(s.sizes, kvun1::axtun, errmes, room);
  if (kvbas1::iskvprog) allocate_once(kxkvcom1::cspos, kxkvcom1::mmncs, errmes);
  if (!dxinc1::cvcstn.allocated()) dxinc1::allcvs(s.sizes.pgdsim ? std::max(s.sizes.xcvcsn, 1) : 1, errmes);
  if (!dxinc1::bvcstn.allocated()) dxinc1::allbvs(s.sizes.pgdsim ? std::max(s.sizes.xbvcsn, 1) : 1, errmes);
}

// Program flags of the Auxiliary Statement file that do not go together: the file is not the one
// the model compiler wrote for this program (a damaged file is the user's to replace).
[[noreturn]] void flags_inconsistent(std::string_view message, vz::errmes_t& errmes) {
  vz::io::inquiry q;
  vz::io::inquire_unit(kvun1::axsun, q);
  vz_output::say("\\\\n %% The program flags of the Auxiliary Statement file '", vz::trim_right(q.name),
                 "'\\\\n  do not go together. Is the file damaged?");
  stop_program(message, user_err_id, errmes);
}

// The main program's checks of the program flags of the Auxiliary Statement file.
void program_flags(const axs_sizes& z, vz::errmes_t& errmes) {
  if (z.lowmem) {
    if (dxinc1::runtcs) stop_program("E-LOWMEM and RUNTSS incompatible", user_err_id, errmes);
    flags_inconsistent("E-Program flag inconsistency", errmes);
  }
  if (z.pgdoeq && (z.ndewk || z.ucshm || z.pgdost || !z.pcshm || !z.skpsmd))
    flags_inconsistent("E-Program flag inconsistency", errmes);
  // A program that simulates solves its equations; one that updates its data simulates.
  if ((z.pgdsim && !z.pgdoeq) || (z.pgdoud && !z.pgdsim)) flags_inconsistent("E-Program flag inconsistency", errmes);
}

// The condensed variables of the Auxiliary Table file, and their argument sets, fit the room that
// the sizes of the Auxiliary Statement file gave them: otherwise the two files are not a pair.
void condensed_room(vz::errmes_t& errmes) {
  namespace k = kxkvcom1;
  std::int32_t ncv = 0, nsets = 0;
  for (std::int32_t v = 1; v <= k::numvc; ++v) {
    if (k::vcstat(v) != "c") continue;
    ++ncv;
    nsets += k::vcnind(v);
  }
  if (ncv <= dxinc1::mmncvc && nsets <= dxinc1::dcvcsn) return;
  vz_output::say("\\\\n %% The Auxiliary Table file has ", std::to_string(ncv), " condensed variables with ",
                 std::to_string(nsets), " argument sets,\\\\n  more than the Auxiliary Statement file allows for.",
                 " Is one of the files damaged?");
  stop_program("E-Auxiliary files not consistent", user_err_id, errmes);
}

// A count from the Auxiliary Table file that sizes a table: never negative, and never more than
// the file could hold (every entry takes at least one byte of it).
std::int32_t borne_out(std::int32_t n, std::string_view what, vz::errmes_t& errmes) {
  if (!count_fits_file(n, kvun1::axtun)) {
    vz_output::vz_to_out('t', 0, "\\\\n %% The Auxiliary Table file gives ", std::to_string(n), " ", what, ".");
    stop_program("E-Auxiliary Table file not consistent", user_err_id, errmes);
  }
  return n;
}

// The update tables ("PGCN" and the update headers).
void update_tables(axt_headers& h, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::array<std::int32_t, 20> pgcn{};
  h.ints("PGCN", pgcn.data(), static_cast<std::int32_t>(pgcn.size()), 13);
  numud = borne_out(pgcn[10], "updates", errmes);
  allud(std::max(1, numud), errmes);
  std::int32_t total = 0;
  if (numud > 0) {
    h.letters("UDTP", udtp, numud);
    h.ints("UDLC", udlscn, numud);
    h.ints("UDNC", udncvi, numud);
    std::int64_t sum = 0;
    for (std::int32_t i = 1; i <= numud; ++i) sum += std::max(udncvi(i), 0);
    for (std::int32_t i = 1; i <= numud; ++i)
      if (udncvi(i) < 0) sum = -1;
    borne_out(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, -1, std::numeric_limits<std::int32_t>::max())),
              "update items", errmes);
    inttot(static_cast<std::int32_t>(udncvi.size()), numud, std::span<const std::int32_t>(&udncvi(1), numud), total,
           errmes);
    h.ints("UDCP", udcvip, numud);
  }
  alludcvi(std::max(1, total), errmes);
  if (numud > 0) h.ints("UDCV", udcvi, total);
}

// The set mappings ("NOMF" and the mapping headers).
void mapping_tables(axt_headers& h, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  nummf = borne_out(h.one("NOMF"), "set mappings", errmes);
  mmnmf = std::max(1, nummf);
  kvallmf("p", mmnmf, errmes);
  if (nummf > 0) {
    h.ints("MFDM", mfdomain, nummf);
    h.ints("MFCD", mfcodomain, nummf);
    h.letters("MFGT", mfneededforkvordx, nummf);
    for (std::int32_t i = 1; i <= numig; ++i) {
      if (igtp(i) != "mf") continue;
      const std::int32_t m = igtbn(i);
      if (m < 1 || m > mmnmf) stop_program("E-Unexpected set mapping of a statement", user_err_id, errmes);
      mfpostsim(m) = igpostsim(i);
    }
  }
  kvallmfval("p", 1, errmes);
}

}  // namespace

void model_tables(const vz::model_program& p, vz::errmes_t& errmes) {
  main_settings& s = run;
  axs_sizes& z = s.sizes;
  namespace d = kvdebg;

  step("kvraxs");
  kvraxs(kvun1::axsun, vz::required_axs_version, z, s.pgdocp, errmes);
  keep_axs_sizes(z);

  step("fixed stores");
  fixed_stores(errmes);
  if (z.ucshm) flags_inconsistent("E-Expect UCSHM false", errmes);
  s.model_can_simulate = z.pgdsim;
  if (z.numeq == 0) {  // a model without equations writes no closure or condensation information
    kvrun1::wrcli = kvrun1::wrsvi = kvrun1::wrcdi = kvrun1::wrsmz = false;
  }
  if (z.numeq == 0 && z.numvc == 0) {
    // A program that only manipulates data.
    kvbas1::datamaniplowmem = true;
    cmpyn("data job low memory", "Using low memory for data jobs", "Not using low memory for data jobs",
          kvbas1::datamaniplowmem, errmes);
    kvbas1::datamanipminmem = d::debg(236) != 0;
  } else {
    kvbas1::datamaniplowmem = kvbas1::datamanipminmem = false;
  }

  step("table allocations");
  allocate_tables(s, errmes);

  // The program and its two auxiliary files belong together.
  step("kvcaxd");
  kvslc1::slcop = kvslc1::kpslc = false;
  s.pgdms = dxinc1::pgdsim;
  vzseha("off", errmes);
  if (d::debg(260) != 0) stop_program("E-Error because DEBG(260) is set", user_err_id, errmes);
  if (d::debg(26) == 0) kvcaxd(s.caller.view(), z.datexs.view(), s.datext, kvun1::axtun, p.stamp, errmes);
  vz_output::vz_to_out('t', 0, "When KAVRO was run, VZDIR=\\\\b\"", p.kavro_vzdir, "\"");
  axt_headers h(kvun1::axtun, errmes);
  step("COPR");
  vz::storage::set_precision(h.one("COPR"), kvbas1::axtfil.trimmed(), errmes);
  step("kvcgrn");
  kvcgrn(kvun1::axtun, errmes);
  program_flags(z, errmes);
  kvpf1::abtsim = false;
  s.solution.leqsf = s.solution.ldspf = s.solution.lslnf = 1;
  s.all_values_in_range = true;
  dxinc1::zdzval = dxinc1::ndzval = 0.0F;
  s.o.scshm = false;

  // The tables of the Auxiliary Table file.
  step("TPCR");
  kxkvcom1::tpcsvr = borne_out(h.one("TPCR"), "range restrictions", errmes);
  kxkvcom1::dcsvrs = std::max(1, kxkvcom1::tpcsvr);
  allocate_once(kxkvcom1::csvrst, kxkvcom1::dcsvrs, errmes);
  step("updates");
  update_tables(h, errmes);
  step("kvrxt1");
  kvrxt1(kvun1::axtun, s.caller.view(), s.datext, z.pgdoeq, s.numucs, errmes);
  step("mappings");
  mapping_tables(h, errmes);
  kxkvcom1::haveconvertediinstosums = h.letter("CITS") == 'y';
  if (h.letter("SVFM") == 'y') {
    dxinc1b::allril(std::max(1, dxinc1::mxdxrs), std::max(1, dxinc1::mxdxis), std::max(1, dxinc1::mxdxlg), errmes);
    dxinc1b::alloir(std::max(1, dxinc1::mxdxop), std::max(1, dxinc1::mxdxin), std::max(1, dxinc1::mxdxrc),
                    std::max(1, dxinc1::mxdxic), errmes);
  }
  kxkvcom1::maxdimptrkvprog = h.one("MXDP");
  if (z.pgdoeq || z.pgdost) {
    step("kvrxt2");
    kvrxt2(kvun1::axtun, s.caller.view(), z.pgdoeq, dxinc1::pgdsim, errmes);
  }
  dxinc3::kvaiinsvsk("p", 1, 1, errmes);

  if (dxcomp::numcp > 0) {
    step("kvcpbt");
    kvcpbt(s.o.iscmdf, errmes);
  }
  if (!dxinc1::runtcs) stop_program("E-Expect RUNTCS to be true", prog_err_id, errmes);
  if (dxinc1::pgdsim) condensed_room(errmes);
  step("kvrfe");
  kvrfe(kvun1::axtun, kxkvcom1::mmnst, kxkvcom1::numst, kxkvcom1::stelst, kxkvcom1::stadd, kxkvcom1::stszub, s.el2un,
        errmes);
  vzseha("on", errmes);
}

}  // namespace kvprog
