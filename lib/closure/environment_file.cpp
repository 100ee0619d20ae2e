#include "closure/environment_file.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "command/model_identity.hpp"
#include "closure/variable_list_headers.hpp"
#include "core/ftext.hpp"
#include "core/unit_pool.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_files.hpp"
#include "model/table_family.hpp"

namespace {

constexpr std::int32_t user = termination::user_err_id;

// The size in bytes of the file open on unit.
std::int64_t file_bytes(std::int32_t unit) {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  if (q.size >= 0) return q.size;
  std::error_code ec;
  const auto n = std::filesystem::file_size(q.name, ec);
  return ec ? 0 : static_cast<std::int64_t>(n);
}

// The first variable (1-based) whose exogenous and endogenous components, as the two lists give
// them, are not together its components once each; 0 when every variable's are.
std::int32_t first_not_complements(std::int32_t nvar, std::span<const std::int32_t> sizes,
                                   std::span<const std::int32_t> excmp, std::span<const std::int32_t> exlst,
                                   std::span<const std::int32_t> endcmp, std::span<const std::int32_t> endlst) {
  std::vector<char> exogenous;
  std::size_t px = 0, pn = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    const std::int32_t n = sizes[k], x = excmp[k], e = endcmp[k];
    if (std::int64_t{x} + e != n) return i;
    if (x == 0 || x == n) continue;
    // Both lists hold this variable's components (each in range and once, as read).
    if (px + static_cast<std::size_t>(x) > exlst.size() || pn + static_cast<std::size_t>(e) > endlst.size()) return i;
    exogenous.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t j = 0; j < x; ++j) exogenous[static_cast<std::size_t>(exlst[px++])] = 1;
    for (std::int32_t j = 0; j < e; ++j)
      if (exogenous[static_cast<std::size_t>(endlst[pn++])] != 0) return i;
  }
  return 0;
}

}  // namespace

namespace vz::header_records {

bool file_layout(std::int32_t unit, vz::ftext<2>& rt, const char* routine, vz::errmes_t& errmes) {
  bool isha = false;
  vzbas1_procedures::getvzishafile(unit, isha, errmes);
  if (isha && har_files::file_has_header(unit, "XXWT")) {
    std::string value(16, ' ');
    std::int32_t n = 0, chl = 0;
    vz::ftext<70> lname;
    getcvn(unit, "XXWT", vz::text_array_ref(value.data(), 16, 1), 1, 1, n, chl, lname, errmes);
    const std::string_view v = vz::trim_right(std::string_view(value).substr(0, std::max(chl, 2)));
    if (n != 1 || !(v == "ha" || v == "4b")) {
      termination::stop(routine, "E-Unexpected WriteType:" + std::string(v), user, errmes);
      return false;
    }
  }
  vzflwt("rd", unit, rt, errmes);
  if (vz::is_error(errmes)) return false;
  if (rt == "ha" && !isha) {
    termination::stop(routine, "E-File marked \"ha\" is not a Header Array file", user, errmes);
    return false;
  }
  return true;
}

}  // namespace vz::header_records

namespace {
using vz::header_records::file_layout;
}  // namespace

void wren4(std::int32_t unit, std::string_view model, std::int32_t versn, std::string_view modid, std::int32_t nvar,
           const vz::text_array& vnam, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> excmp,
           std::span<const std::int32_t> endcmp, std::int32_t mmlist, std::int32_t texlst,
           std::span<const std::int32_t> exlst, std::int32_t tndlst, std::span<const std::int32_t> endlst,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("WREN4");
  const std::string_view wt = vzbas1_variables::programenvfilewritetype.view();
  // The identity in the lengths the readers take it in: 8 and 60 characters.
  const vz::ftext<8> m = model;
  const vz::ftext<60> id = modid;
  wmodel(unit, wt, m.view(), versn, id.view(), errmes);
  wrvars(unit, wt, "?", nvar, nvar, vnam, ncomp, errmes);
  wrptr(unit, "OREX", wt, "Exogenous components", nvar, nvar, excmp, texlst, mmlist, exlst, errmes);
  wrptr(unit, "ORND", wt, "Endogenous components", nvar, nvar, endcmp, tndlst, mmlist, endlst, errmes);
}

void rden4(std::int32_t unit, vz::text_field model, std::int32_t& versn, vz::text_field modid, std::int32_t mmnvar,
           std::string_view name1, std::int32_t& nvar, vz::text_array_ref vnam, std::span<std::int32_t> ncomp,
           std::int32_t& maxncomp, std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp,
           std::int32_t mmlist, std::string_view name3, std::int32_t& texlst, std::span<std::int32_t> exlst,
           std::int32_t& tndlst, std::span<std::int32_t> endlst, bool echmod, vz::errmes_t& errmes) {
  VZ_ROUTINE("RDEN4");
  vz::ftext<2> rt;
  if (!file_layout(unit, rt, "RDEN4", errmes)) return;
  rmodel(unit, true, rt, model, versn, modid, errmes, user);
  if (echmod) {
    vz_output::vz_to_out_1('t', 0, " INFORMATION FROM THE OLD FILE IS AS FOLLOWS:");
    tmodel(0, model.view(), versn, modid.view(), errmes);
  }
  rdvars(unit, true, rt, mmnvar, name1, maxncomp, nvar, vnam, ncomp, errmes, user);
  if (nvar < 1) return termination::stop("RDEN4", "E-No variables on the file", user, errmes);
  const std::span<const std::int32_t> sizes(ncomp.data(), static_cast<std::size_t>(std::max(nvar, 0)));
  rptrd(unit, "OREX", true, rt, nvar, sizes, excmp, texlst, mmlist, name3, exlst, errmes, user);
  rptrd(unit, "ORND", true, rt, nvar, sizes, endcmp, tndlst, mmlist, name3, endlst, errmes, user);
  // The two lists of a closure are each other's complement; a file whose lists are not would give
  // components that are both exogenous and endogenous, or neither.
  const auto held = [](std::span<std::int32_t> l, std::int32_t total) {
    return std::span<const std::int32_t>(l.data(), std::min(l.size(), static_cast<std::size_t>(std::max(total, 0))));
  };
  if (const std::int32_t i = first_not_complements(nvar, sizes, excmp, held(exlst, texlst), endcmp, held(endlst, tndlst));
      i != 0) {
    vz::io::inquiry q;
    vz::io::inquire_unit(unit, q);
    vz_output::vz_to_out_1('t', 0,
                           "\\\\n %% The closure on file '" + q.name + "' cannot be used:\\\\n   the exogenous and " +
                               "endogenous components of variable " + std::string(vnam(i).trimmed()) +
                               " are not its components once each.");
    return termination::stop("RDEN4", "E-Exogenous and endogenous lists do not agree", user, errmes);
  }
}

void rdensl(std::int32_t rdunit, bool justnumcvcfile, std::int32_t& numcvcfile, std::int32_t,
            std::int32_t mmcomp, std::span<std::int32_t> cmplst, vz::text_field model, std::int32_t& versn,
            vz::text_field modid, vz::text_array_ref cvcnamfile, std::span<std::int32_t> cvcncpfile,
            std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t mmlist,
            std::string_view name3, std::int32_t& texlst, std::span<std::int32_t> exlst, std::int32_t& tndlst,
            std::span<std::int32_t> endlst, bool echmod, vz::errmes_t& errmes) {
  VZ_ROUTINE("RDENSL");
  const char* me = "RDENSL";
  vz::ftext<2> rt;
  if (!file_layout(rdunit, rt, me, errmes)) return;
  if (rt != "ha") {
    // A Solution file of named records (written under debug switch 184) has none of the headers read
    // here: the user's file, not a fault of the program.
    vz::io::inquiry q;
    vz::io::inquire_unit(rdunit, q);
    vz_output::vz_to_out_1('t', 0, "\\\\n %% The closure cannot be taken from the Solution file '" + q.name +
                                       "':\\\\n   it is not a Header Array file.");
    return termination::stop(me, "E-Can only read HA Solution file", termination::user_err_id, errmes);
  }
  // The variable lists of the file.
  bool found = false;
  std::int32_t numbvcfile = 0, numvcfile = 0;
  rhmdv2(rdunit, rt, "VARS", true, found, numbvcfile, errmes, user);
  if (!found) return;
  rhmdv2(rdunit, rt, "VCNM", true, found, numvcfile, errmes, user);
  if (!found) return;
  if (numbvcfile < 1 || numvcfile < 1) return termination::stop(me, "E-No variables on the file", user, errmes);
  // Every variable takes at least one byte of the file: counts beyond its size are damage, not a
  // reason to allocate.
  const std::int64_t bytes = file_bytes(rdunit);
  if (numbvcfile > bytes || numvcfile > bytes)
    return termination::stop(me, "E-More variables than the file can hold", user, errmes);
  vz::farray<vz::ftext<15>> bvcnamfile, vcnamfile;
  vz::farray<vz::ftext<1>> vcstatfile;
  vz::farray<std::int32_t> bvcncpfile;
  const std::int64_t nb = std::max(numbvcfile, 1), nv = std::max(numvcfile, 1);
  std::int32_t st = vz::tables::obtain(bvcnamfile, nb, 0, vz::ftext<15>{});
  if (st == 0) st = vz::tables::obtain(bvcncpfile, nb, 0, 0);
  if (st == 0) st = vz::tables::obtain(vcnamfile, nv, 0, vz::ftext<15>{});
  if (st == 0) st = vz::tables::obtain(vcstatfile, nv, 0, vz::ftext<1>{});
  if (st != 0) {
    termination::error_stop(me, errmes.view(), termination::alloc_err_id, st);
    return;
  }
  std::int32_t maxle = 0, nread = 0;
  rdvars(rdunit, true, rt, numbvcfile, "NUMBVCFILE", maxle, nread, bvcnamfile,
         std::span<std::int32_t>(bvcncpfile.data(), static_cast<std::size_t>(nb)), errmes, user);
  vz::ftext<70> lname;
  auto read_names = [&](std::string_view header, vz::text_array_ref target, std::int32_t length) {
    vz::errmes_t e;
    std::int32_t n = 0, chl = 0;
    getcvn(rdunit, header, target, numvcfile, 1, n, chl, lname, e);
    if (!vz::is_error(e) && (n != numvcfile || chl != length))
      e = "E-" + std::string(header) + " does not hold the strings expected";
    if (vz::is_error(e)) {
      errmes = e;
      termination::error_stop(me, errmes.view(), user);
      return false;
    }
    return true;
  };
  if (numvcfile > 0 && (!read_names("VCNM", vcnamfile, 15) || !read_names("VCS0", vcstatfile, 1))) return;
  numcvcfile = 0;
  for (std::int32_t i = 1; i <= numvcfile; ++i)
    if (vcstatfile(i) == "c") ++numcvcfile;
  if (justnumcvcfile) return;

  rmodel(rdunit, true, rt, model, versn, modid, errmes, user);
  if (echmod) {
    vz_output::vz_to_out_1('t', 0, " INFORMATION FROM THE OLD FILE IS AS FOLLOWS:");
    tmodel(0, model.view(), versn, modid.view(), errmes);
  }
  vz::farray<std::int32_t> excmpfile, exlstfile;
  st = vz::tables::obtain(excmpfile, nb, 0, 0);
  if (st == 0) st = vz::tables::obtain(exlstfile, std::max(mmlist, 1), 0, 0);
  if (st != 0) {
    termination::error_stop(me, errmes.view(), termination::alloc_err_id, st);
    return;
  }
  std::int32_t texlstfile = 0;
  rptrd(rdunit, "OREX", true, rt, numbvcfile,
        std::span<const std::int32_t>(bvcncpfile.data(), static_cast<std::size_t>(std::max(numbvcfile, 0))),
        std::span<std::int32_t>(excmpfile.data(), static_cast<std::size_t>(nb)), texlstfile, mmlist, name3,
        std::span<std::int32_t>(exlstfile.data(), static_cast<std::size_t>(exlstfile.size())), errmes, user);
  // The condensed variables of the file, in order.
  const auto room = static_cast<std::int32_t>(
      std::min({cvcnamfile.size(), static_cast<std::int64_t>(cvcncpfile.size()), static_cast<std::int64_t>(excmp.size())}));
  std::int32_t kcond = 0, kcondplusbs = 0;
  for (std::int32_t i = 1; i <= numvcfile; ++i) {
    const char s = vcstatfile(i).at(1);
    if (s == 'c') {
      ++kcond;
      ++kcondplusbs;
      if (kcond > room)
        return termination::stop(me, "E-More condensed variables on the file than room for them", user, errmes);
      if (kcondplusbs > numbvcfile) return termination::stop(me, "E-KCONDPLUSBS,NUMBVCFILE problem", user, errmes);
      excmp[static_cast<std::size_t>(kcond - 1)] = excmpfile(kcondplusbs);
      cvcnamfile(kcond).assign(vcnamfile(i).view());
      cvcncpfile[static_cast<std::size_t>(kcond - 1)] = bvcncpfile(kcondplusbs);
    } else if (s == 'b') {
      if (kcondplusbs + 1 > numbvcfile) return termination::stop(me, "E-KCONDPLUSBS,NUMBVCFILE problem", user, errmes);
      if (excmpfile(kcondplusbs + 1) != 0) return termination::stop(me, "E-Expect EXCMPFile=0", user, errmes);
      ++kcondplusbs;
    }
  }
  if (texlstfile > static_cast<std::int32_t>(exlst.size()))
    return termination::stop(me, "MMLIST is less than TOTLIS", user, errmes);
  texlst = texlstfile;
  std::copy_n(exlstfile.data(), texlst, exlst.begin());
  if (kcond != numcvcfile) return termination::stop(me, "E-KCOND,NUMCVCFILE problem", user, errmes);
  if (kcondplusbs != numbvcfile) return termination::stop(me, "E-KCONDPLUSBS,NUMBVCFILE problem", user, errmes);
  for (std::int32_t k = 1; k <= numcvcfile; ++k)
    if (cvcncpfile[static_cast<std::size_t>(k - 1)] > mmcomp)
      return termination::stop(me, "E-MMCOMP too small", user, errmes);
  opptr(numcvcfile, cvcncpfile, excmp, texlst, exlst, mmlist, mmcomp, endcmp, tndlst, endlst, cmplst, errmes);
}

void opptr(std::int32_t number, std::span<const std::int32_t> maxnum, std::span<const std::int32_t> orignu,
           std::int32_t, std::span<const std::int32_t> origli, std::int32_t mmlist, std::int32_t dmwork,
           std::span<std::int32_t> finaln, std::int32_t& totinf, std::span<std::int32_t> finall,
           std::span<std::int32_t> workin, vz::errmes_t& errmes) {
  VZ_ROUTINE("OPPTR");
  std::int64_t norigl = 0;
  totinf = 0;
  for (std::int32_t j = 1; j <= number; ++j) {
    const std::int32_t c = maxnum[static_cast<std::size_t>(j - 1)];
    const std::int32_t d = orignu[static_cast<std::size_t>(j - 1)];
    finaln[static_cast<std::size_t>(j - 1)] = c - d;
    if (d == 0 || d == c) continue;
    if (c > dmwork || c > static_cast<std::int32_t>(workin.size())) {
      errmes = "E-DMWORK too small";
      termination::error_stop("OPPTR", errmes.view(), termination::prog_err_id);
      return;
    }
    std::fill_n(workin.begin(), c, 0);
    for (std::int64_t m = 1; m <= d; ++m) {
      const std::int32_t e = origli[static_cast<std::size_t>(norigl + m - 1)];
      if (e >= 1 && e <= c) workin[static_cast<std::size_t>(e - 1)] = 1;
    }
    std::int32_t appended = 0;
    for (std::int32_t k = 1; k <= c; ++k) {
      if (workin[static_cast<std::size_t>(k - 1)] != 0) continue;
      ++totinf;
      if (totinf > mmlist || totinf > static_cast<std::int32_t>(finall.size())) {
        incpar(totinf, std::min(mmlist, static_cast<std::int32_t>(finall.size())), "MMLIST", errmes);
        return;
      }
      finall[static_cast<std::size_t>(totinf - 1)] = k;
      ++appended;
    }
    if (appended != c - d) {
      errmes = "E-addition check failed";
      termination::error_stop("OPPTR", errmes.view(), user);
      return;
    }
    norigl += d;
  }
}
