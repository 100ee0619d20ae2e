#include "output/value_writer.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_general.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/array_utils.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/psimmod1.hpp"
#include "output/updated_values.hpp"
#include "model/storage_hooks.hpp"
#include "output/display_settings.hpp"
#include "output/paged_display.hpp"
#include "output/text_headings.hpp"
#include "command/run_areas.hpp"
#include "output/array_positions.hpp"
#include "output/block_copy.hpp"
#include "output/set_element_info.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

}  // namespace

text_sets model_text_sets() {
  text_sets t;
  t.mmnst = kxkvcom1::mmnst;
  t.stnm = kxkvcom1::stnam;
  t.stelst = kxkvcom1::stelst;
  t.elad = std::span<const std::int64_t>(kxkvcom1::eladi8.data(), static_cast<std::size_t>(kxkvcom1::eladi8.size()));
  t.lenstringsinstel = 12;
  t.mmel = dxinc3::mmel;
  t.stel = dxinc3::stel;
  return t;
}

void rwrictxss(std::string_view acttp, std::int32_t actun, bool knosz, bool fixdim, text_array_shape& shape,
               const text_array_values& values, vz::text_field dftopt, char datsep, bool solnfl, std::int32_t mcprow,
               const subset_steps& steps, const subset_maps& maps, const text_array_labels& labels, bool report,
               bool& doneok, bool wrhdln, std::string_view wrhead, std::string_view wrlnm, vz::errmes_t& errmes) {
  VZ_ROUTINE("RWRICTXSS");
  const int nhere = int(values.usesingle) + int(values.usedouble) + int(values.useint) + int(values.usechar);
  if (nhere != 1) {
    vz_output::vz_to_out('t', 0, "NHERE=", std::to_string(nhere));
    return termination::stop("RWRICTXSS", "E-Problem with logicals", termination::prog_err_id, errmes);
  }
  doneok = true;
  const std::int32_t csdim = shape.csdim;
  bool subsets = false;
  for (std::int32_t i = 1; i <= csdim && i <= 15; ++i)
    if (steps.nssmap[static_cast<std::size_t>(i - 1)] != 0) subsets = true;
  const std::string_view act = vz::trim_right(acttp);
  if (!subsets) {
    bool direct = false;
    if (act == "w") {
      bool whole = true;
      std::int32_t last = 0;
      for (std::int32_t i = 1; i <= csdim; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (shape.stposarray[k] != 1 || shape.hmto[k] != shape.dimarray[k]) whole = false;
        if (shape.hmto[k] != 1) last = i;
      }
      bool run = true;
      for (std::int32_t i = 1; i <= last; ++i)
        if (shape.hmto[static_cast<std::size_t>(i - 1)] != shape.dimarray[static_cast<std::size_t>(i - 1)]) run = false;
      direct = csdim <= 0 || whole || run;
    }
    if (!direct) {
      rwrictx(acttp, actun, knosz, fixdim, false, shape, values, dftopt, datsep, solnfl, mcprow, labels, report, doneok,
              wrhdln, wrhead, wrlnm, errmes);
      return;
    }
    // The block is one run of the caller's array: rwrictx is handed that run itself.
    const std::int64_t skip = csdim >= 1 ? vzarrposi8(csdim, 15, shape.stposarray, shape.dimarray, errmes) - 1 : 0;
    text_array_values block = values;
    auto from = [skip](auto* p, std::int64_t& size, std::int64_t each) {
      if (p == nullptr) return p;
      size = std::max<std::int64_t>(size - skip * each, 0);
      return p + skip * each;
    };
    block.single = from(values.single, block.sizesingle, 1);
    block.dbl = from(values.dbl, block.sizedouble, 1);
    block.ints = from(values.ints, block.sizeint, 1);
    block.chars = from(values.chars, block.sizechar, values.lenstringsinmemory);
    rwrictx(acttp, actun, knosz, fixdim, true, shape, block, dftopt, datsep, solnfl, mcprow, labels, report, doneok,
            wrhdln, wrhead, wrlnm, errmes);
    return;
  }
  if (values.usechar && act == "r")
    return termination::stop("RWRICTXSS", "E-Not implemented (read char strings when USESSMAP is true)",
                             termination::prog_err_id, errmes);
  std::int64_t n = 1;
  for (std::size_t k = 0; k < 15; ++k) n *= shape.hmto[k];
  // The packed temporary of the caller's type.
  std::vector<float> ts;
  std::vector<double> td;
  std::vector<std::int32_t> ti;
  std::vector<char> tc;
  text_array_values temp;
  temp.usesingle = values.usesingle;
  temp.usedouble = values.usedouble;
  temp.useint = values.useint;
  temp.usechar = values.usechar;
  const std::int32_t l = values.lenstrings;
  if (values.usesingle) ts.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0.0F);
  if (values.usedouble) td.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0.0);
  if (values.useint) ti.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0);
  if (values.usechar) tc.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1) * std::max(l, 1)), ' ');
  temp.single = ts.data();
  temp.sizesingle = static_cast<std::int64_t>(ts.size());
  temp.dbl = td.data();
  temp.sizedouble = static_cast<std::int64_t>(td.size());
  temp.ints = ti.data();
  temp.sizeint = static_cast<std::int64_t>(ti.size());
  temp.chars = tc.data();
  temp.sizechar = static_cast<std::int64_t>(tc.size());
  temp.lenstringsinmemory = std::max(l, 1);
  temp.charstpos = 1;
  temp.lenstrings = l;
  text_array_shape packed;
  packed.csdim = csdim;
  packed.dimarray = shape.hmto;
  packed.hmto = shape.hmto;
  if (act == "r") {
    rwrictx(acttp, actun, knosz, fixdim, true, packed, temp, dftopt, datsep, solnfl, mcprow, labels, report, doneok,
            wrhdln, wrhead, wrlnm, errmes);
    if (!doneok)
      return termination::stop("RWRICTXSS", "E-Stop because of RWRICTX error [1]", termination::user_err_id, errmes);
    kvtricss('t', csdim, temp, shape.hmto, values, shape.dimarray, shape.stposarray, steps, maps, errmes);
  } else if (act == "w") {
    kvtricss('f', csdim, temp, shape.hmto, values, shape.dimarray, shape.stposarray, steps, maps, errmes);
    rwrictx(acttp, actun, knosz, fixdim, true, packed, temp, dftopt, datsep, solnfl, mcprow, labels, report, doneok,
            wrhdln, wrhead, wrlnm, errmes);
    if (!doneok)
      return termination::stop("RWRICTXSS", "E-Stop because of RWRITX error [2]", termination::user_err_id, errmes);
  }
}

void kvwcvva(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             std::int32_t thiswrun, std::string_view headin, std::string_view speclname, bool writetextarrayheading,
             std::string_view txoo, char datsep, bool writereal, const copy_targets& copy, bool usearginfo,
             const std::array<std::int32_t, 15>& argsetno, const std::array<std::int32_t, 15>& argeltno,
             bool ignorepostsimss, std::int32_t numsstouse, vz::errmes_t& errmes) {
  const auto fail = [&](std::string_view m, std::int32_t code = termination::prog_err_id) {
    termination::stop("KVWCVVA", m, code, errmes);
  };
  // 1. The destination.
  std::string localwriteto(writeto.substr(0, std::min<std::size_t>(writeto.size(), 10)));
  localwriteto.resize(10, ' ');
  std::string localtxoo(txoo.substr(0, std::min<std::size_t>(txoo.size(), 3)));
  std::string header;
  std::string copystyle;
  bool copytooutarray = false;
  std::int32_t unit = thiswrun;
  const std::string_view to = vz::trim_right(writeto);
  if ((copy.copytooutarraydbl || copy.copytooutintarray) && to != "arr-gaps" && to != "arr-nogaps")
    return fail("E-Unexpected LocalWriteTo for copying to DBL: " + localwriteto);
  if (to == "arr-gaps" || to == "arr-nogaps") {
    copystyle = to == "arr-gaps" ? "gaps" : "nogaps";
    copytooutarray = !copy.copytooutarraydbl && !copy.copytooutintarray;
    if (to == "arr-nogaps" && !usearginfo) return fail("E-Expect UseArgInfo true in arr-nogaps case");
  } else if (to == "han" || to == "har") {
    localwriteto = "har       ";
    header = std::string(headin.substr(0, std::min<std::size_t>(headin.size(), 40)));
  } else if (to == "ter") {
    unit = 0;
  } else if (to != "dsp" && to != "txt") {
    return fail("E-Invalid WriteTo value:" + std::string(writeto), termination::user_err_id);
  }
  const bool copying = copytooutarray || copy.copytooutarraydbl || copy.copytooutintarray;

  // 2. The array, its shape and its values.
  bool fromsingle = false, fromdouble = false, fromint = false, fromchar = false;
  std::int32_t nind = 0;
  std::array<std::int64_t, 15> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int32_t, 15> fullargsetno{};
  std::string name;
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  std::int32_t lenstrings = 0;
  char type = 'r';
  const std::string_view kind = vz::trim_right(csvctp);
  if (kind == "cs") {
    if (csvcno < 1 || csvcno > kxkvcom1::numcs) return fail("E - csno out of range");
    type = kxkvcom1::cstp(csvcno).at(1);
    if (writeupdatedvalues) {
      if (kxkvcom1::cspostsim(csvcno) != "n") return fail("E-Write for updated postsim /= n");
      if (kxkvcom1::csiufm(csvcno) != "y") return fail("E-Write for updated without formula");
      if (type != 'r') return fail("E-Write for updated not real");
    }
    nind = kxkvcom1::csnind(csvcno);
    for (std::int32_t i = 1; i <= nind; ++i) {
      dimarray[static_cast<std::size_t>(i - 1)] = kxkvcom1::csdim(csvcno, i);
      fullargsetno[static_cast<std::size_t>(i - 1)] = kxkvcom1::csstn(kxkvcom1::csstnp(csvcno) + i - 1);
    }
    name = std::string(kxkvcom1::csnam(csvcno).view());
    if ((copytooutarray || copy.copytooutarraydbl) && !(type == 'r' || (type == 'i' && writereal)))
      return fail("E-Cannot copy to out array in integer case here");
    fromsingle = type == 'r' && !kvbas1::usedoublec;
    fromdouble = type == 'r' && kvbas1::usedoublec;
    fromint = type == 'i';
    fromchar = type == 's';
    lenstrings = kxkvcom1::cschlen(csvcno);
    if (psimmod1::postsimpass2 || psimmod1::postsimpass3 || !writeupdatedvalues) {
      kvctp(csvcno, rp, dp, ip, cp, errmes);
    } else {
      if (type != 'r') return fail("E-Expect CSTP real here");
      // The update-change storage is held in single precision.
      fromsingle = true;
      fromdouble = false;
      kvutp4(csvcno, rp, dp, ip, cp, errmes);
    }
    if (to == "dsp" && type == 's') {
      localwriteto = "txt       ";
      localtxoo = "row";
    }
  } else if (kind == "vc") {
    if (writeupdatedvalues) return fail("E-Impossible write for variable and update");
    if (csvcno < 1 || csvcno > kxkvcom1::numvc) return fail("E - vcno out of range");
    const char st = kxkvcom1::vcstat(csvcno).at(1);
    if (st != 'B' && st != 'b' && st != 'c') {
      vz_output::vz_to_out('t', 0, " Variable ", kxkvcom1::vcnam(csvcno).trimmed(), " number ",
                           std::to_string(csvcno), " has been subbed out or omitted", nl,
                           "    so cannot write its values.");
      return fail("E-Cannot write subbed out variable", termination::user_err_id);
    }
    nind = kxkvcom1::vcnind(csvcno);
    for (std::int32_t i = 1; i <= nind; ++i) {
      dimarray[static_cast<std::size_t>(i - 1)] = kxkvcom1::vcdim(csvcno, i);
      fullargsetno[static_cast<std::size_t>(i - 1)] = kxkvcom1::vcstn(kxkvcom1::vcstnp(csvcno) + i - 1);
    }
    name = std::string(kxkvcom1::vcnam(csvcno).view());
    if (copy.copytooutintarray) return fail("E-Cannot copy to out array in integer case here");
    fromsingle = !kvbas1::usedoublev;
    fromdouble = kvbas1::usedoublev;
    kvvtp(csvcno, rp, dp, ip, cp, errmes);
  } else {
    return fail("E - bad csvctp (cs/vc)");
  }
  name.resize(40, ' ');
  std::int32_t pointerdim = 1;
  kvptrdim(kind, csvcno, pointerdim, errmes);

  // 3. The long name.
  std::string lname;
  if (vz::trim_right(speclname).empty()) {
    if (kind == "cs") {
      lname = std::string(kxkvcom1::csnam(csvcno).view());
    } else {
      lname = std::string(kxkvcom1::vcnam(csvcno).trimmed()) + " #" + std::string(kxkvcom1::vclb(csvcno).view());
      if (lname.size() > 1024) lname.resize(1024);
      const std::size_t last = vz::trim_right(lname).size();
      lname.resize(1024, ' ');
      lname[std::min<std::size_t>(last, 1023)] = '#';
    }
  } else if (vz::trim_right(speclname) != "%none%") {
    lname = std::string(speclname.substr(0, std::min<std::size_t>(speclname.size(), 1024)));
  }
  lname.resize(1024, ' ');

  // 4. Set and element information with Header Array headers, element labels on text.
  const bool writehase = kvdebg::debg(233) == 0;
  kvrun1::neltx = kvdebg::debg(233) != 0;

  // 5. The block.
  std::array<std::int32_t, 15> localargsetno{}, localargeltno{};
  std::int32_t searchable = kxkvcom1::numss;
  if (usearginfo) {
    for (std::int32_t i = 1; i <= nind; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      localargsetno[k] = argsetno[k];
      localargeltno[k] = argeltno[k];
      if (argeltno[k] != 0 && (argsetno[k] < 1 || argeltno[k] < 1))
        return fail("E-Invalid input ArgSet/EltNo information");
      if (argeltno[k] == 0 && argsetno[k] < 1) return fail("E-Invalid input ArgSetNo information");
    }
    searchable = numsstouse;
  } else {
    for (std::int32_t i = 1; i <= nind; ++i) localargsetno[static_cast<std::size_t>(i - 1)] = fullargsetno[static_cast<std::size_t>(i - 1)];
  }
  subset_steps steps;
  parse_subsets(nind, steps, ignorepostsimss, searchable, localargeltno, localargsetno, fullargsetno, errmes);
  std::array<std::int64_t, 15> stposarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 15> hmto{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 15> outarraydims{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int32_t, 15> wrsetno{};
  std::array<std::int64_t, 15> wreln{};
  for (std::int32_t i = 1; i <= nind; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    outarraydims[k] = std::max(kxkvcom1::ssz(fullargsetno[k]), 1);
    if (localargeltno[k] > 0) {
      stposarray[k] = localargeltno[k];
      hmto[k] = 1;
    } else {
      hmto[k] = kxkvcom1::ssz(localargsetno[k]);
    }
    wrsetno[k] = localargsetno[k];
    wreln[k] = localargeltno[k];
  }
  // The set and element information goes only into a header the writer writes with it; a copy or a
  // text block takes the same checks without the element names.
  const bool header_with_names = !copying && writehase && vz::trim_right(localwriteto) == "har";
  tphasetandeltinfo hsei;
  kvhasecv(kind, csvcno, usearginfo, argsetno, argeltno, hsei, errmes, header_with_names);
  if (copying && copystyle == "nogaps") outarraydims.fill(1);
  std::int64_t totalsize = 1;
  for (std::int32_t i = 1; i <= nind; ++i) totalsize *= dimarray[static_cast<std::size_t>(i - 1)];
  dxinc3::mmeli8 = dxinc3::mmel;
  kxkvcom1::setupeladi8(errmes);
  vz::fview<float> rflat;
  vz::fview<double> dflat;
  vz::fview<std::int32_t> iflat;
  array_utils::flatten_ptr_array(rp, dp, ip, rflat, dflat, iflat, pointerdim);
  text_array_values values;
  values.usesingle = fromsingle;
  values.usedouble = fromdouble;
  values.useint = fromint;
  values.usechar = fromchar;
  values.single = rflat.data();
  values.sizesingle = fromsingle ? totalsize : 1;
  values.dbl = dflat.data();
  values.sizedouble = fromdouble ? totalsize : 1;
  values.ints = iflat.data();
  values.sizeint = fromint ? totalsize : 1;
  values.chars = cp.pcvalues1.data();
  values.sizechar = fromchar ? totalsize * lenstrings : 1;
  values.lenstringsinmemory = std::max(lenstrings, 1);
  values.charstpos = 1;
  values.lenstrings = lenstrings;

  // 6. The destination's writer.
  const std::string_view dest = vz::trim_right(localwriteto);
  if (dest == "har" || copying) {
    if (pointerdim > 9) {
      vz_output::vz_to_out('t', 0, "NIND=", std::to_string(nind));
      kxkvcom1::dealleladi8(errmes);
      return fail("E-This NIND (V3) not implemented yet");
    }
    ha_selection sel;
    sel.numdims = std::max(1, nind);
    sel.dimarray = dimarray;
    sel.stposarray = stposarray;
    sel.hmtoarray = hmto;
    sel.nssmap = steps.nssmap;
    sel.ssdecn = steps.ssdecn;
    sel.ssmp = std::span<const std::int64_t>(dxinc6::ssmp.data(), static_cast<std::size_t>(dxinc6::ssmp.size()));
    // The Header Array walk looks the map starts and offsets up by relation number (entry 0 unused).
    std::vector<std::int64_t> ssmpst0(1, 0), ssios0(1, 0);
    ssmpst0.insert(ssmpst0.end(), kxkvcom1::ssmpst.data(), kxkvcom1::ssmpst.data() + kxkvcom1::ssmpst.size());
    ssios0.insert(ssios0.end(), kxkvcom1::ssios.data(), kxkvcom1::ssios.data() + kxkvcom1::ssios.size());
    sel.ssmpst = ssmpst0;
    sel.ssios = ssios0;
    ha_arrays source;
    source.use_single = fromsingle;
    source.sizesinglearray = values.sizesingle;
    source.singlearr = values.single;
    source.use_double = fromdouble;
    source.sizedoublearray = values.sizedouble;
    source.doublearr = values.dbl;
    source.use_int = fromint;
    source.sizeintarray = values.sizeint;
    source.intarr = values.ints;
    source.use_char = fromchar;
    source.sizechararray = values.sizechar;
    source.chararr = values.chars;
    source.lenstringsinmemory = lenstrings;
    source.lenstrings = lenstrings;
    if (copying) {
      ha_copy_target target;
      target.copystyle = copystyle;
      target.outarraydims = outarraydims;
      target.out.use_single = copytooutarray;
      target.out.sizesinglearray = copy.dimoutarray;
      target.out.singlearr = copy.outarray;
      target.out.singlearrstpos = copy.outarraystartpos;
      target.out.use_double = copy.copytooutarraydbl;
      target.out.sizedoublearray = copy.dimoutarraydbl;
      target.out.doublearr = copy.outarraydbl;
      target.out.doublearrstpos = copy.outarraydblstartpos;
      target.out.use_int = copy.copytooutintarray;
      target.out.sizeintarray = copy.dimoutintarray;
      target.out.intarr = copy.outintarray;
      target.out.intarrstpos = copy.outintarraystartpos;
      putv3haess(unit, header, sel, source, fromsingle, writehase, hsei, lname, dxinc1::echo1, errmes, &target);
    } else {
      putv3haess(unit, header, sel, source, fromsingle, writehase, hsei, lname, dxinc1::echo1, errmes);
    }
  } else if (dest == "ter" || dest == "txt") {
    std::int32_t mcprow = 32000;
    vzbnf1("mxrecl", mcprow, errmes);
    if (writetextarrayheading) {
      std::array<std::int32_t, 15> counts{}, setno{}, eltno{};
      for (std::size_t k = 0; k < 15; ++k) {
        counts[k] = static_cast<std::int32_t>(hmto[k]);
        setno[k] = wrsetno[k];
        eltno[k] = static_cast<std::int32_t>(wreln[k]);
      }
      const std::string_view setsep = (localtxoo == "sso" || localtxoo == "sse") && datsep == ',' ? ":" : ",";
      // The value writer's heading carries no label.
      kvhwct2(unit, name, type, nind, counts, setsep, "", setno, eltno, model_heading_sets(), errmes);
    }
    if (pointerdim > 9) {
      kxkvcom1::dealleladi8(errmes);
      return fail("E-Not implemented for NIND>10 [text write]");
    }
    text_array_shape shape;
    shape.csdim = nind;
    shape.dimarray = dimarray;
    shape.stposarray = stposarray;
    shape.hmto = hmto;
    text_array_labels labels;
    labels.neltx = kvrun1::neltx;
    labels.usesei = true;
    labels.csname = name;
    labels.setnoarray = wrsetno;
    labels.eltnoarray = wreln;
    labels.sets = model_text_sets();
    vz::ftext<3> layout(localtxoo);
    bool doneok = false;
    rwrictxss("w", unit, true, false, shape, values, layout, datsep, false, mcprow, steps, model_subset_maps(), labels,
              true, doneok, false, "", "", errmes);
    if (!doneok) {
      kxkvcom1::dealleladi8(errmes);
      return fail("E-Stop because of RWRICTXSS error", termination::user_err_id);
    }
  } else {
    if (pointerdim > 9) {
      kxkvcom1::dealleladi8(errmes);
      return fail("E-Not implemented for PointerDim>9");
    }
    // The block on the Display file, with one blank label line and the run's settings.
    display_block b;
    b.cname = name;
    b.cdim = nind;
    b.dimarray = dimarray;
    b.stposarray = stposarray;
    b.hmtowritearray = hmto;
    b.values.usesinglearray = fromsingle;
    b.values.usedoublearray = fromdouble;
    b.values.useintarray = fromint;
    if (fromsingle) b.values.sizesinglearray = totalsize;
    if (fromdouble) b.values.sizedoublearray = totalsize;
    if (fromint) b.values.sizeintarray = totalsize;
    b.values.singlearray = values.single;
    b.values.doublearray = values.dbl;
    b.values.intarray = values.ints;
    b.bigsetnoarray = fullargsetno;
    b.smallsetnoarray = wrsetno;
    b.eltnoarray = wreln;
    std::array<vz::ftext<80>, 1> label{};
    const subset_maps maps = model_subset_maps();
    kvdspss("kv", unit, b, model_text_sets(), 1, vz::text_array(label), run_display_page(), steps.nssmap, steps.ssmpsk,
            maps.ssmp, maps.ssios, errmes);
  }
  kxkvcom1::dealleladi8(errmes);
}

void kvwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWCUVV");
  const std::string_view to = vz::trim_right(writeto);
  if (to != "dsp" && to != "han" && to != "har" && to != "ter" && to != "txt")
    return termination::stop("KVWCUVV", "E-Invalid WriteTo value for KVWCUVV: " + std::string(writeto),
                             termination::prog_err_id, errmes);
  const std::string_view kind = vz::trim_right(csvctp);
  if (kind != "cs" && kind != "vc" && kind != "uc")
    return termination::stop("KVWCUVV", "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id,
                             errmes);
  const bool updated = kind == "uc";
  const std::array<std::int32_t, 15> none{};
  kvwcvva(updated ? "cs" : kind, csvcno, updated, writeto, wrun, headin, speclname, writetextarrayheading, "row", ',',
          writereal, copy_targets{}, false, none, none, false, kxkvcom1::numss, errmes);
}
