#include "formulas/data_actions.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "command/file_checks.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/clocks.hpp"
#include "core/kvdebg.hpp"
#include "core/labels.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "formulas/coefficient_read.hpp"
#include "formulas/set_mappings.hpp"
#include "headerarray/har_files.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc1b.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/gams_parameters.hpp"
#include "output/header_transfers.hpp"
#include "output/mapping_writer.hpp"
#include "output/updated_values.hpp"
#include "output/set_writers.hpp"
#include "output/table_writer.hpp"
#include "output/value_access_standins.hpp"
#include "output/value_copy.hpp"
#include "output/value_writer.hpp"
#include "run/cmf_root.hpp"
#include "sets/set_builder.hpp"
#include "sets/subset_checks.hpp"
#include "sets/subset_statements.hpp"

namespace {

using namespace kxkvcom1;

void stop(const char* routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}
void say(std::string_view text) { vz_output::vz_to_out_1('t', 0, m_str::str(text)); }
std::string trim(std::string_view s) { return std::string(vz::trim_right(s)); }
std::string four_digits(std::int32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", n);
  return b;
}
void time_line(const char* what) {
  vz::ftext<40> t;
  vz::errmes_t e;
  vztdc(t, e);
  say(std::string(" [") + what + " read/write/display " + trim(t.view()) + ".]");
}

const bool body_registered = [] {
  value_access_standins::set_kvdorwd_body([](std::int32_t n, vz::errmes_t& e) { kvdorwd_body(n, e); });
  return true;
}();

}  // namespace

void kvdorwd_body(std::int32_t ignopassedin, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDORWD");
  const auto fail = [&](std::string_view m) { stop("KVDORWD", m, errmes); };
  const bool broughtforward = ignopassedin > numig;
  const std::int32_t igno = broughtforward ? ignopassedin - numig : std::abs(ignopassedin);
  const bool writeupdated = ignopassedin < 0;
  if (igno < 1 || igno > numig) return fail("E-Unexpected IGNO");
  dxinc1b::actp = igtp(igno).view();
  const std::string actp(igtp(igno).view());
  if (writeupdated && actp != "wr") return fail("E-Expect write when IGNOPassedIn < 0");
  const std::int32_t tbn = igtbn(igno);

  // 2. What the statement names.
  std::int32_t csno = 0, flno = 0, nind = 0;
  std::string header, name, givenlname;
  char type = 'r';
  bool isvar = false, allsets = false, oneset = false, mapwrite = false;
  if (actp == "rd") {
    csno = rdcsn(tbn);
    flno = rdfln(tbn);
    header = std::string(rdhd(tbn).view());
    if (csno < 1) return fail("E-Expect CSNO positive for read");
  } else if (actp == "wr") {
    csno = wrcsn(tbn);
    flno = wrfln(tbn);
    header = std::string(wrhd(tbn).view());
    isvar = csno > 0 && wrvar(tbn);
    givenlname = std::string(wrln(tbn).view());
    allsets = wrtp(tbn) == "S";
    oneset = wrtp(tbn) == "s";
    mapwrite = !vz::trim_right(wrmaptp(tbn).view()).empty();
    if (writeupdated && (csno < 1 || allsets || oneset || mapwrite))
      return fail("E-Should just write coeff if WriteUpdatedValues is true");
  } else if (actp == "ds") {
    csno = dscsn(tbn);
    if (csno < 0) {
      isvar = true;
      csno = -csno;
    }
  } else {
    return fail("E-Unexpected ACTP: " + actp);
  }
  if (csno > 0 && !allsets && !oneset) {
    if (isvar) {
      name = std::string(vcnam(csno).view());
      nind = vcnind(csno);
    } else {
      name = std::string(csnam(csno).view());
      nind = csnind(csno);
      type = cstp(csno).view()[0];
    }
  }
  name.resize(15, ' ');

  // 3. File kind and unit.
  char kind = flno >= 1 ? flfm(flno).view()[0] : (flno == -1 ? 't' : ' ');
  const bool ishd = flno >= 1 && kind == 'h';
  const bool toterminal = !ishd && flno == -1;
  std::int32_t actun = actp == "wr" ? kvrun1::wrun : actp == "rd" ? kvrun1::rdun : kvrun1::dspun;
  if (toterminal) actun = 0;

  // 4. Is the statement due in this pass?
  const char d = doig(igno).view()[0];
  const bool pre = dxinc1::prelim, p1 = psimmod1::postsimpass1, p2 = psimmod1::postsimpass2,
             p3 = psimmod1::postsimpass3;
  bool due = false;
  if (writeupdated) {
    due = csiufm(csno) == "y";
  } else if (actp == "rd") {
    const bool init = rdinit(tbn) == "y";
    if (pre) due = init && d != 'n';
    else if (p1) due = false;
    else if (p2 || p3) due = d == 'y';
    else due = d != 'n' && init && kvrun1::calc1;
  } else if (actp == "ds") {
    due = !pre && !p1 && !p2 && d == 'y';
  } else {
    if (dxinc1b::updmod) return fail("E-UPDMOD should be false here");
    const bool writing = (kvrun1::calc1 && kvrun1::ksinta == 1) || p3;
    if (pre || p2) {
      due = toterminal && d == 'y';
    } else if (p1) {
      due = false;
    } else if (allsets) {
      due = kvrun1::dowr && writing;
    } else if (d == 'y') {
      if (writing) due = !(ishd && cplog1::cpdoap && !cplog7::cpskac);
      else due = toterminal || (cplog1::cpdoac && !cplog1a::cpfstpasdoneaccrun);
    }
  }
  if (!due) return;
  const bool timed = kvdebg::debg(242) != 0;
  if (timed) time_line("Starting");

  // 6. Subsets and the statement's argument sets.
  std::int32_t numsstouse = numss;
  if (pre || p1) kvnssbf(igno, numsstouse, errmes);
  const bool ignorepostsimss = !(p1 || p2 || p3);
  std::array<std::int32_t, 15> fullargsetno{}, argsetno{}, argeltno{};
  const std::string objkind = isvar ? "vc" : "cs";
  if (csno > 0 && !allsets && !oneset) {
    for (std::int32_t i = 1; i <= nind && i <= 15; ++i)
      fullargsetno[static_cast<std::size_t>(i - 1)] = isvar ? vcstn(vcstnp(csno) + i - 1) : csstn(csstnp(csno) + i - 1);
    std::array<std::int32_t, 7> s7{}, e7{};
    dxinc5::getrwdseteltargno(actp, objkind, tbn, s7, e7, errmes);
    std::copy(s7.begin(), s7.end(), argsetno.begin());
    std::copy(e7.begin(), e7.end(), argeltno.begin());
  }
  const auto finish = [&] {
    if (timed) time_line("Ended");
  };

  // 7. A READ in a later pass copies the updated values over the statement's arguments.
  if (actp == "rd" && !kvrun1::fstpas && !pre && !p2 && !p3) {
    if (dxinc1::echo1) say("Reading \"" + trim(csnam(csno).view()) + "\"");
    if (csiufm(csno) == "y") kvutca(csno, true, argsetno, argeltno, ignorepostsimss, numsstouse, errmes);
    return finish();
  }
  // 8. Terminal reads replayed from what the preliminary pass stored.
  bool replay = false;
  if (actp == "rd" && flno == -1 && (kvrun1::fstpas || pre) && kvrun1::kstep == 1 && kvrun1::ksint == 1 &&
      dxinc1::didpre && !pre && rdtp(tbn) != "e") {
    header = four_digits(tbn);
    actun = dxinc1::rdtun;
    vzrew(actun, errmes);
    replay = true;
  }
  // 9, 10. The file.
  const char openkind = kind == 'g' ? 't' : kind;
  if (flno > 0 && (actp == "rd" || actp == "wr") && (ishd || actun != 0)) {
    if (actp == "rd" && flno != kvrun1::lfnord) {
      kvcfn(mmnfl, afn, flno, kvrun1::rdfsno, errmes);
      kvcofl(afn(flno, kvrun1::rdfsno).trimmed(), kvrun1::rdun, kvrun1::lfnord, ' ', 'r', openkind, flno,
             kvrun1::rdfsno, mmnfl, afs, 0, errmes);
      kvrun1::lfnord = flno;
    } else if (actp == "wr" && flno != kvrun1::lfnowr) {
      kvcfn(mmnfl, afn, flno, kvrun1::wrfsno, errmes);
      // A text file is written without a record length: the file opener takes none for text.
      kvcofl(afn(flno, kvrun1::wrfsno).trimmed(), kvrun1::wrun, kvrun1::lfnowr, kvrun1::lffowr, 'w', openkind, flno,
             kvrun1::wrfsno, mmnfl, afs, 0, errmes);
      kvrun1::lffowr = openkind;
      kvrun1::lfnowr = flno;
    }
  }
  // 11. Echo.
  if (dxinc1::echo1) {
    std::string text = trim(name);
    if (csno > 0 && !allsets && !oneset) {
      for (std::int32_t i = 0; i < nind; ++i)
        if (argeltno[static_cast<std::size_t>(i)] < 0) return fail("E-Do not expect ArgEltNo negative");
      vz::ftext<132> args;
      std::int32_t largs = 0;
      vzses3(nind, ",", 15, argsetno, argeltno, mmnst, stnam, stelst,
             std::span<const std::int32_t>(stadd.data(), static_cast<std::size_t>(stadd.size())), dxinc3::mmel, dxinc3::stel, args, largs,
             errmes);
      text += std::string(args.view().substr(0, static_cast<std::size_t>(std::max(largs, 0))));
    }
    if (actp == "rd") say("Reading " + text);
    else if (oneset) say("Writing elements of set \"" + trim(stnam(-csno).view()) + "\"");
    else if (allsets) say("Writing elements of all sets");
    else if (actp == "wr") say(wrtabletype(tbn) == "n" ? "Writing " + text : "Write(TABLE) beginning \"" + text + "\"");
    else say("Displaying " + text);
  }

  // 12. Carry out.
  const std::string_view blanklname = " % Blank long name %";
  const bool nolname = vz::trim_right(givenlname).empty();
  const bool blanklnamegiven = std::string_view(givenlname).substr(0, blanklname.size()) == blanklname;
  if (allsets) {
    if (kind != 'h') return fail("E-Expect write of all sets to go to HA file");
    kvwase('h', actun, kvrun1::calc1 && kvrun1::ksinta == 1, p3, model_set_tables(), errmes);
    return finish();
  }
  if (oneset) {
    const std::int32_t s = -csno;
    std::string lname;
    if (kind == 'h') {
      if (nolname) {
        std::string sname = trim(stnam(s).view());
        if (sname.empty()) sname = " ";
        lname = "Set " + sname + " " + std::string(stlb(s).view());
        if (lname.size() > 70) lname.resize(70);
      } else if (!blanklnamegiven) {
        lname = givenlname;
      }
    } else {
      vz_output::vz_to_out('u', actun, "\\\\n! Elements of the set '", trim(stnam(s).view()),
                           "\\\\n! -------------------------\\\\n");
    }
    kvwse(kind, actun, s, model_set_tables(), header, lname, errmes);
    return finish();
  }
  if (actp == "rd" && ishd && rdifheaderexists(tbn) == "y" && !har_files::file_has_header(actun, header)) {
    if (dxinc1::echo1) say("  [Header \"" + trim(header) + "\" does not exist so nothing read.]");
    return finish();
  }
  if (actp == "wr" && kind == 'g') {
    if (csno < 1) return fail("E-Expect CSNO>0 for write to GAMS file");
    if (nind > 7) {
      say("\\\\n Sorry, writes to GAMS files not yet implemented\\\\n   for Coefficients with more than 7 arguments..");
      return fail("E-GAMS writes not implemented NIND>7");
    }
    std::array<std::int32_t, 15> sizes{};
    dxinc5::getsizesarray(objkind, csno, sizes, errmes);
    if (type == 'i') say(" [Writing integer coefficient \"" + trim(name) + "\" as reals.]");
    std::int64_t total = 1;
    std::array<std::int32_t, 7> d{1, 1, 1, 1, 1, 1, 1}, stn{};
    for (std::int32_t i = 0; i < nind; ++i) {
      d[static_cast<std::size_t>(i)] = std::max(sizes[static_cast<std::size_t>(i)], 1);
      stn[static_cast<std::size_t>(i)] = fullargsetno[static_cast<std::size_t>(i)];
      total *= d[static_cast<std::size_t>(i)];
    }
    // The values as reals without gaps (the work array of the writer).
    std::vector<float> work(static_cast<std::size_t>(std::max<std::int64_t>(total, 1)), 0.0F);
    kvccuvv(objkind, csno, false, "arr-nogaps", true, total, work.data(), 1, false, 1, nullptr, 1, false, 1, nullptr, 1,
            errmes);
    std::vector<char> setdn(static_cast<std::size_t>(std::max(mmnst, 1)), 'n');
    const std::array<std::int32_t, 7> id{1, 1, 1, 1, 1, 1, 1};
    const std::int32_t noints = 0;
    kvwrig(actun, 'r', nind, d, work.data(), id, &noints, trim(name), stn, model_set_tables(), dxinc1::echo1, false,
           mmnst, setdn, true, "", errmes);
    return finish();
  }
  vz::ftext<3> txoo;
  char datsep = ' ';
  if (flno >= 1) {
    txoo = fltoo(flno).view();
    datsep = flspsp(flno).view()[0];
  } else {
    txoo = kvrun1::wtmo.view();
  }
  if (mapwrite) {
    kvwmap(flno, header, wrmaptp(tbn).view()[0], csno, wrarg(tbn, 1), fullargsetno, argsetno, argeltno, nolname,
           givenlname, actun, kvrun1::neltx, kvrun1::wtmo.view(), numsstouse, ignorepostsimss, errmes);
    return finish();
  }
  if (actp == "rd" && rdtp(tbn) == "e") {
    kvrmpe(igno, actun, fullargsetno, argsetno, argeltno, numsstouse, ignorepostsimss, txoo, errmes);
    rdtxor(tbn) = txoo.view().substr(0, 1);
    return finish();
  }
  if (actp == "rd") {
    const std::string setting =
        kvrun1::ksint == 1 && kvrun1::calc1 ? std::string(kvchel::chstel.view()) : std::string("nnnn");
    std::array<std::int32_t, 7> s7{}, e7{};
    std::copy_n(argsetno.begin(), 7, s7.begin());
    std::copy_n(argeltno.begin(), 7, e7.begin());
    kvrdpcu(actun, ishd || replay ? 'h' : 't', header, "cs", csno, s7, e7, igpostsim(igno) == "y", setting,
            dxinc1::echo1, txoo, errmes);
    rdtxor(tbn) = txoo.view().substr(0, 1);
    if (pre && flno == -1) {
      const std::string four = four_digits(tbn);
      kvwcvva("cs", csno, false, "har", dxinc1::rdtun, four, "Read number " + four + " from terminal", false, "row",
              ' ', false, copy_targets{}, true, argsetno, argeltno, ignorepostsimss, numsstouse, errmes);
    }
    if (!broughtforward) kvchmemaftig(igno, errmes);
    return finish();
  }
  if (actp == "wr" && wrtabletype(tbn) != "n") {
    kvwrtbl(igno, tbn, kvrun1::wrun, errmes);
    kvchmemaftig(igno, errmes);
    return finish();
  }
  // The long name of a Header Array write.
  std::string lname;
  if (actp == "wr" && ishd) {
    if (nolname) {
      if (!isvar) {
        std::int32_t reads = 0;
        for (std::int32_t g = 1; g < igno && lname.empty(); ++g) {
          if (igtp(g) != "rd") continue;
          const std::int32_t r = igtbn(g);
          ++reads;
          if (rdcsn(r) == csno && rdfln(r) >= 1 && flfm(rdfln(r)) == "h" && rdinit(r) == "y" &&
              !vz::trim_right(rdlnm(r).view()).empty())
            lname = std::string(rdlnm(r).view());
        }
      }
      if (lname.empty()) {
        const std::string label(isvar ? vclb(csno).view().substr(0, 70) : cslb(csno).view().substr(0, 70));
        lname = vz::trim_right(label).empty() ? trim(name) : label;
      }
    } else if (blanklnamegiven) {
      lname = "%none%";
    } else {
      lname = givenlname;
    }
  }
  // 12.11 The value writer.
  if (objkind == "cs" && !csisallocated(csno)) {
    if (kvdebg::debg(234) != 0) return finish();
    if (kvbas1::datamaniplowmem && !igdone(igno)) {
      say("KVDORWD. DataManipLowMem. Write/display of \"" + trim(name) + "\" should have been brought forward.");
      return fail("E-Expect this to have been done (brought forward)");
    }
    if (kvbas1::datamaniplowmem) return finish();
    return fail("E-Coefficient to be written/displayed is not allocated");
  }
  const std::string writeto = ishd ? "har" : actp == "ds" ? "dsp" : flno == -1 ? "ter" : "txt";
  const bool asreals = type == 'i' && nind > 2 && (ishd || actp == "ds");
  kvwcvva(objkind, csno, writeupdated, writeto, actp == "ds" ? kvrun1::dspun : kvrun1::wrun, header, lname, true,
          txoo.view(), datsep, asreals, copy_targets{}, true, argsetno, argeltno, ignorepostsimss, numsstouse, errmes);
  if (!broughtforward) kvchmemaftig(igno, errmes);
  finish();
}

void kvdeac(const data_action_call& call, std::string_view actp, std::int32_t igno, vz::text_field lsactp,
            std::int32_t& lsacno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDEAC");
  if (call.lowmem) return stop("KVDEAC", "E-Cannot work when LOWMEM is true", errmes);
  lsactp.assign(actp);
  const std::string_view two = actp.substr(0, std::min<std::size_t>(2, actp.size()));
  if (two == "rd" || two == "wr" || two == "ds") {
    kvdorwd(igno, errmes);
    if (actp == "wr") {
      lsactp.assign("wr");
      lsacno = igno;
    } else {
      lsactp.assign("??");
    }
  } else if (two == "st") {
    const std::int32_t setno = igtbn(igno);
    kvst(call.caller, igno, call.sertab, errmes);
    lsacno = setno;
  } else if (two == "ss") {
    const std::int32_t ssno = igtbn(igno);
    lsacno = ssno;
    if (sstp(ssno) == "C") {
      kvssc(igno, errmes);
    } else {
      const std::string tp(sttp(ssltsn(ssno)).view());
      if (tp == "n") kvniss(igno, errmes);
      else if (tp == "i") kviss(igno, errmes);
      else return stop("KVDEAC", "E-Unexpected SETTP: " + tp, errmes);
    }
  } else if (two == "tr") {
    kvtrhd("dx", igno, call.doud, errmes);
  } else {
    return stop("KVDEAC", "E-Unexpected ACTP: " + std::string(actp), errmes);
  }
}
