#include "output/updated_data.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command/file_checks.hpp"
#include "command/run_areas.hpp"
#include "core/io_runtime.hpp"
#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "files/file_suffix.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/mapping_writer.hpp"
#include "output/data_action_hook.hpp"
#include "output/value_writer.hpp"
#include "run/creation_info.hpp"
#include "run/history_text.hpp"
#include "run/open_files.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

bool same_header(std::string_view a, std::string_view b) {
  bool same = false;
  vz::errmes_t e;
  iccheq(vz::trim_right(a), vz::trim_right(b), same, e);
  return same;
}

}  // namespace

void kvwfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             std::int32_t axtun, const simulation_steps& steps, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWFUDF");
  using namespace kxkvcom1;
  auto fail = [&](std::string_view m, std::int32_t code = termination::prog_err_id) {
    errmes = m;
    termination::error_stop("KVWFUDF", errmes.view(), code);
  };
  std::int32_t unit = 0, inunit = 0;
  vzunit("new", unit, errmes);
  vzunit("new", inunit, errmes);
  // The initial formulas' directions, from the Auxiliary Table file.
  const std::int32_t nfm = std::max(mmnfm, 1);
  fminitwrudv.allocate({vz::fdim(nfm)});
  fminitwrudvfileno.allocate({vz::fdim(nfm)});
  fminitwrudvheader.allocate({vz::fdim(nfm)});
  fminitwrudvlongname.allocate({vz::fdim(nfm)});
  if (numfm > 0) {
    vz::ftext<70> ln;
    getcvc(axtun, "FMIU", fminitwrudv, nfm, 1, numfm, 1, ln, errmes);
    getimc(axtun, "FMIF", fminitwrudvfileno.data(), nfm, 1, numfm, 1, ln, errmes);
    getcvc(axtun, "FMIH", fminitwrudvheader, nfm, 1, numfm, 4, ln, errmes);
    getcvc(axtun, "FMIL", fminitwrudvlongname, nfm, 1, numfm, 70, ln, errmes);
  }
  std::vector<char> csdone(static_cast<std::size_t>(std::max(mmncs, 1)), 'n');
  const std::int32_t passes = numfl + (extuf ? 1 : 0) + (suvfi && suvfiaskedbyuser ? 1 : 0);
  for (std::int32_t l = 1; l <= passes; ++l) {
    const bool terminal = extuf && l == numfl + 1;
    const bool user = suvfi && suvfiaskedbyuser && l == passes;
    // The terminal data have an updated file only where the run named one: when nothing read
    // from the terminal is updated, none is asked for.
    if (terminal && l <= mmnfl && afn(l, 2).blank()) continue;
    bool wuv = false;
    if (l <= numfl) {
      if (!(fltyp(l) == "old" || fltyp(l) == "wuv") || !flsm(l) || fludst(l) != "y") continue;
      kvcfn(mmnfl, afn, l, 2, errmes);
      wuv = fltyp(l) == "wuv";
    }
    const bool header_file = user || (l <= numfl && flfm(l) == "h");
    const bool usedone = wuv || user;
    // The name the file is completed under; with debug switch 224 a copy of the updated file.
    std::string savefilename = l <= numfl ? std::string(afn(l, 2).trimmed()) : std::string();
    if (l <= numfl && kvdebg::debg(224) != 0) {
      vz::ftext<512> copyname;
      vzchsf(afn(l, 2).view(), ".upd", ".upd2", copyname, errmes);
      if (copyname.trimmed() == afn(l, 2).trimmed()) return fail("E-SaveFileName same as orig name");
      // A text file is written anew: when it does not exist yet there is nothing to keep.
      const bool nothing = !header_file && !vz::io::exists(afn(l, 2).trimmed());
      if (!nothing && vz::io::copy_file(afn(l, 2).trimmed(), copyname.trimmed()) != vz::io::ios_ok) {
        vz_output::vz_to_out('t', 0, " (Could not copy '", afn(l, 2).trimmed(), "' to '", copyname.trimmed(), "': ",
                             vz::io::last_message(), ".)");
        return fail("E-Copy of the updated file failed", termination::user_err_id);
      }
      if (header_file) savefilename = std::string(copyname.trimmed());
    }
    bool ok = false;
    if (user) {
      opflpn(unit, suifil, "new", "header", ok, errmes);
      if (!ok) return fail("E-SUIFIL not opened");
      wrcref(unit, prognv, "header", errmes);
      kvwhs(unit, "header", prognv, 3, steps.nmstsl, steps.mstsl, steps.method, errmes);
    } else if (header_file) {
      opflpn(unit, savefilename, "WRO", "header", ok, errmes);
      if (!ok) return fail("E-WRO header file not opened");
      bool endok = false;
      endseq(unit, "header", endok, errmes);
      if (!endok) return fail("E-ENDSEQ failed");
      wrcref(unit, prognv, "header", errmes);
      kvwhs(unit, "header", prognv, 3, steps.nmstsl, steps.mstsl, steps.method, errmes);
    } else {
      std::int32_t acrecl = 0;
      if (l > mmnfl) return fail("E-No name of the updated file of terminal data");
      const std::int32_t recl = l <= numfl ? flrls(l) : 0;
      opsfpn(unit, afn(l, 2).view(), "new", "formatted", recl, acrecl, ok, errmes);
      if (!ok) return fail("E-New text file not opened");
      if (l <= numfl) flrls(l) = std::max(flrls(l), acrecl);
      wrcref(unit, prognv, "print", errmes);
      kvwhs(unit, "text", prognv, 3, steps.nmstsl, steps.mstsl, steps.method, errmes);
      if (terminal)
        vz_output::vz_to_out('f', unit, nl, " ! This file contains updated values of data read from the terminal",
                             nl);
    }
    if (l <= numfl) afs(l, 2) = "w";
    if (usedone) std::fill(csdone.begin(), csdone.end(), 'n');

    // The coefficients, instruction group by instruction group.
    std::int32_t setbefore = 0;  // the entries of csrig of the earlier groups
    for (std::int32_t ig = 1; ig <= numig; ++ig) {
      const std::int32_t firstcs = setbefore + 1;
      setbefore += ncsrig(ig);
      if (igpostsim(ig) == "y") continue;
      std::int32_t cs = 0, rd = 0, fm = 0;
      if (igtp(ig) == "fm" && fminit(igtbn(ig)) == "y") {
        if (ncsrig(ig) < 1 || terminal) continue;  // initial formulas have no part in the terminal pass
        fm = igtbn(ig);
        cs = csrig(firstcs);
        if (l <= numfl && !(fminitwrudv(fm) == "y" && fminitwrudvfileno(fm) == l)) continue;
        if (user && fminitwrudv(fm) != "n") continue;
        if (!user && l > numfl) continue;
      } else if (igtp(ig) == "rd") {
        if (user) continue;
        rd = igtbn(ig);
        if (terminal) {
          if (rdfln(rd) != -1 || rdinit(rd) != "y") continue;
        } else {
          if (rdfln(rd) != l) continue;
          bool earlier = false;
          for (std::int32_t r = 1; r < rd && !earlier; ++r) earlier = rdfln(r) == l && same_header(rdhd(r).view(), rdhd(rd).view());
          if (earlier) continue;
        }
        cs = rdcsn(rd);
      } else {
        continue;
      }
      if (cssmch(cs) != "y") continue;
      if (usedone && csdone[static_cast<std::size_t>(cs - 1)] == 'y') continue;
      std::string header, lname;
      if (rd > 0) {
        header = std::string(rdhd(rd).view());
        lname = std::string(rdlnm(rd).view());
      } else if (l <= numfl) {
        header = std::string(fminitwrudvheader(fm).view());
        lname = std::string(fminitwrudvlongname(fm).view());
      } else {
        header = vz::fmt::edit_int(cs, "I4");
        lname.clear();
      }
      if (vz::trim_right(lname).empty()) lname = std::string(cslb(cs).view().substr(0, 70));
      std::string writeto = header_file ? "har" : "txt";
      std::string layout = "row";
      char datsep = ',';
      if (!header_file && !terminal) {
        const char order = rd > 0 ? rdtxor(rd).at(1) : 'r';
        if (order == 'c') {
          layout = "col";
        } else if (order == 'r') {
          layout = "row";
        } else if (order == 's') {
          layout = "sso";
        } else {
          return fail("E-Unexpected RDTXOR: " + std::string(1, order));
        }
        if (l <= numfl && !flspsp(l).blank()) datsep = flspsp(l).at(1);
      }
      const bool updated = csiufm(cs) == "y";
      std::array<std::int32_t, 7> sets7{}, elts7{};
      std::array<std::int32_t, 15> sets{}, elts{};
      if (rd > 0) {
        dxinc5::getrwdseteltargno("rd", "cs", rd, sets7, elts7, errmes);
        std::copy(sets7.begin(), sets7.end(), sets.begin());
        std::copy(elts7.begin(), elts7.end(), elts.begin());
      }
      if (rd > 0 && rdtp(rd) == "e") {
        kvwmap(l <= numfl ? l : 0, header, 'c', cs, sets[0], sets, sets, elts, false, lname, unit, kvrun1::neltx,
               kvrun1::wtmo.view(), numss, true, errmes);
      } else {
        kvwcvva("cs", cs, updated, writeto, unit, header, lname, true, layout, datsep, false, copy_targets{}, rd > 0,
                sets, elts, true, numss, errmes);
      }
      if (usedone) csdone[static_cast<std::size_t>(cs - 1)] = 'y';
    }

    // The headers of set elements and subset numbers read from the input file.
    if (l <= numfl && header_file) {
      auto transfer = [&](std::string_view h) {
        bool opened = false;
        opflpn(inunit, afn(l, 1).view(), "old", "header", opened, errmes);
        if (!opened) return fail("E-Did not open original file", termination::user_err_id);
        vztrhd(vz::trim_right(h), inunit, unit, errmes);
        clseq(inunit, "keep", errmes);
      };
      for (std::int32_t i = 1; i <= numst; ++i) {
        if (stelstorig(i) != "r" || stelfn(i) != l || stpostsim(i) != "n") continue;
        bool earlier = false;
        for (std::int32_t j = 1; j < i && !earlier; ++j)
          earlier = stelstorig(j) == "r" && stelfn(j) == l && same_header(stelhd(j).view(), stelhd(i).view());
        if (earlier) continue;
        if (afn(l, 1).blank() && kvrun1::usoebc) {
          // A run from old Equations and BCV files names no original file: the elements come from
          // the set tables the BCV file gave.
          const std::int32_t n = std::max(ssz(i), 0);
          putcv(unit, vz::trim_right(stelhd(i).view()),
                vz::text_array(n > 0 ? dxinc3::stel(stadd(i)).data() : nullptr, 12, n), std::max(n, 1), 1, n, 12,
                stlb(i).view().substr(0, 70), errmes);
        } else {
          transfer(stelhd(i).view());
        }
      }
      for (std::int32_t i = 1; i <= numss; ++i) {
        if (sstp(i) != "n" || ssenfn(i) != l || sspostsim(i) != "n") continue;
        bool skip = false;
        for (std::int32_t j = 1; j < i && !skip; ++j)
          skip = sstp(j) == "n" && ssenfn(j) == l && same_header(ssenhd(j).view(), ssenhd(i).view());
        for (std::int32_t r = 1; r <= numrd && !skip; ++r)
          skip = rdfln(r) == l && same_header(rdhd(r).view(), ssenhd(i).view());
        if (skip) continue;
        if (afn(l, 1).blank() && kvrun1::usoebc) {
          // The element numbers from the subset map the BCV file gave.
          const std::int32_t n = std::max(ssz(ssltsn(i)), 0);
          std::vector<std::int32_t> numbers(static_cast<std::size_t>(std::max(n, 1)), 0);
          for (std::int32_t k = 0; k < n; ++k)
            numbers[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(dxinc6::ssmp(ssmpst(i) + k));
          putim(unit, vz::trim_right(ssenhd(i).view()), numbers.data(), std::max(n, 1), 1, n, 1,
                stlb(ssltsn(i)).view().substr(0, 70), errmes);
        } else {
          transfer(ssenhd(i).view());
        }
      }
    }
    if (header_file) {
      clnwhf(unit, "keep", errmes);
    } else {
      clseq(unit, "keep", errmes);
    }
    if (l <= numfl) afs(l, 2) = "k";
  }
  fminitwrudv.deallocate();
  fminitwrudvfileno.deallocate();
  fminitwrudvheader.deallocate();
  fminitwrudvlongname.deallocate();
  vzunit("end", unit, errmes);
  vzunit("end", inunit, errmes);
}

void kvwuval(bool wtalls, std::int32_t, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWUVAL");
  using namespace kxkvcom1;
  if (!wtalls) return;
  for (std::int32_t i = 1; i <= numig; ++i) {
    if (igtp(i) != "wr" || wrfln(igtbn(i)) != -1) continue;
    if (!data_action_hook::kvdorwd) {
      errmes = "E-No WRITE action";
      termination::error_stop("KVWUVAL", errmes.view(), termination::prog_err_id);
      return;
    }
    data_action_hook::kvdorwd(-i, errmes);
  }
}
