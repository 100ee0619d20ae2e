#include "formulas/coefficient_read.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "closure/component_names.hpp"
#include "command/run_areas.hpp"
#include "core/farray.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/check_on_read.hpp"
#include "headerarray/ha_general.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/array_utils.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "model/subset_search.hpp"
#include "output/updated_values.hpp"
#include "output/subset_steps.hpp"
#include "output/text_arrays.hpp"
#include "output/value_writer.hpp"

namespace {

std::string quoted_set(std::int32_t s) {
  return "\"" + std::string(kxkvcom1::stnam(s).trimmed()) + "\" " + std::to_string(s);
}

// A NaN or an infinity among the values a READ of a real coefficient has just put in its storage
// stops the run: nothing computed from it could be trusted, and neither the formulas' checks (a
// quiet NaN raises no floating-point flag) nor the range checks (a NaN fails no comparison) would
// see it. The positions filled are those of the READ's sets and elements walked up their subset
// maps; the first one found, the first index fastest, is named.
void refuse_nonfinite(std::int32_t readunit, std::string_view header, std::int32_t csno, std::int32_t nind,
                      const std::array<std::int64_t, 15>& dimarray, const std::array<std::int64_t, 15>& hmto,
                      const std::array<std::int32_t, 7>& rdargeltno, subset_steps steps, const float* single,
                      const double* dbl, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  // The positions in the declared set of each argument that the READ filled.
  std::array<std::vector<std::int64_t>, 7> at;
  std::int32_t first = 0;
  for (std::int32_t j = 0; j < nind; ++j) {
    const auto k = static_cast<std::size_t>(j);
    const std::int32_t n = steps.nssmap[k];
    for (std::int32_t s = first; s < first + std::abs(n); ++s) {
      const std::int32_t rel = steps.ssdecn[static_cast<std::size_t>(s)];
      steps.ssmpsk[static_cast<std::size_t>(s)] = n > 0 ? ssmpst(rel) - 1 : rel;
    }
    if (rdargeltno[k] != 0) {
      at[k].push_back(rdargeltno[k]);
    } else {
      for (std::int64_t p = 1; p <= hmto[k]; ++p) {
        const std::int64_t q = n == 0 ? p : step_up(steps, model_subset_maps(), j, first, p);
        if (q >= 1 && q <= dimarray[k]) at[k].push_back(q);
      }
    }
    first += std::abs(n);
  }
  std::array<std::size_t, 7> i{};
  for (std::int32_t j = 0; j < nind; ++j)
    if (at[static_cast<std::size_t>(j)].empty()) return;
  // A READ that filled every position of every argument walks the storage in order: when none of
  // its values is a NaN or an infinity there is nothing to report, and the walk below, which names
  // the first one, is needed only when there is.
  {
    bool whole = true;
    std::int64_t count = 1;
    for (std::int32_t j = 0; j < nind && whole; ++j) {
      const auto k = static_cast<std::size_t>(j);
      whole = static_cast<std::int64_t>(at[k].size()) == dimarray[k];
      for (std::size_t p = 0; whole && p < at[k].size(); ++p) whole = at[k][p] == static_cast<std::int64_t>(p) + 1;
      count *= dimarray[k];
    }
    if (whole) {
      bool finite = true;
      if (single != nullptr) {
        for (std::int64_t f = 0; f < count; ++f) finite &= std::isfinite(single[f]);
      } else {
        for (std::int64_t f = 0; f < count; ++f) finite &= std::isfinite(dbl[f]);
      }
      if (finite) return;
    }
  }
  for (;;) {
    std::int64_t flat = 0, stride = 1;
    std::array<std::int32_t, 7> position{};
    for (std::int32_t j = 0; j < nind; ++j) {
      const auto k = static_cast<std::size_t>(j);
      const std::int64_t p = at[k][i[k]];
      position[k] = static_cast<std::int32_t>(p);
      flat += (p - 1) * stride;
      stride *= dimarray[k];
    }
    const double v = single != nullptr ? static_cast<double>(single[flat]) : dbl[flat];
    if (!std::isfinite(v)) {
      vz::ftext<128> element;
      std::int32_t length = 0;
      kvcvac("cs", csno, false, 0, position, ",", true, element, length, errmes);
      vz::io::inquiry file;
      vz::io::inquire_unit(readunit, file);
      const std::string name(csnam(csno).trimmed());
      const std::string hdr(vz::trim_right(header));
      const std::string value = std::isnan(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity";
      vz_output::vz_to_out('t', 0, "\\\\n %% A value of coefficient ", name,
                           hdr.empty() ? std::string(" read") : " read from header \"" + hdr + "\"",
                           file.name.empty() ? std::string() : " of file \"" + file.name + "\"",
                           " is not a finite number:");
      vz_output::vz_to_out('t', 0, "   ", element.view().substr(0, static_cast<std::size_t>(std::max(length, 0))), "=",
                           value);
      return termination::stop("KVRDPCU",
                               "E-Value of " + name +
                                   (hdr.empty() ? std::string(" read") : " read from header \"" + hdr + "\"") +
                                   " is not finite",
                               termination::user_err_id, errmes);
    }
    std::int32_t j = 0;
    for (; j < nind; ++j) {
      const auto k = static_cast<std::size_t>(j);
      if (++i[k] < at[k].size()) break;
      i[k] = 0;
    }
    if (j == nind) return;
  }
}

}  // namespace

void kvrdpcu(std::int32_t readunit, char filetype, std::string_view header, std::string_view actp, std::int32_t csno,
             const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
             bool doingpostsim, std::string_view chstel, bool report, vz::text_field txoo, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  txoo.clear();
  std::array<std::int32_t, 15> fullargsetno{};
  std::array<std::int64_t, 15> dimarray, stposarray, hmtoreadarray;
  dimarray.fill(1);
  stposarray.fill(1);
  hmtoreadarray.fill(1);
  subset_steps steps;

  if (filetype != 'h' && filetype != 't')
    return termination::stop("KVRDPCU", std::string("E-Unexpected FileType: ") + filetype, termination::prog_err_id,
                             errmes);
  const bool harfile = filetype == 'h';
  const std::string_view kind = vz::trim_right(actp);
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  if (kind == "cs") {
    if (!csisallocated(csno)) kval1c(csno, errmes);
    kvctp(csno, rp, dp, ip, cp, errmes);
  } else if (kind == "uc") {
    kvutp4(csno, rp, dp, ip, cp, errmes);
  } else {
    return termination::stop("KVRDPCU", "E-Unexpected ACTP: " + std::string(actp), termination::prog_err_id, errmes);
  }
  std::int32_t pointerdim = 1;
  kvptrdim("cs", csno, pointerdim, errmes);
  const std::int32_t nind = csnind(csno);
  if (nind > 7) return termination::stop("KVRDPCU", "E-MMCSARG too small", termination::prog_err_id, errmes);
  const bool ignorepostsimss = !doingpostsim;

  // The declared sets, where each dimension is filled, and the chains of subset maps.
  vz::farray<std::int32_t> ssdecn{vz::fdim(subset_steps::capacity)};
  std::int32_t ssdcsk = 0;
  for (std::int32_t j = 1; j <= nind; ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    fullargsetno[k] = csstn(csstnp(csno) + j - 1);
    if (rdargeltno[k] != 0) {
      stposarray[k] = rdargeltno[k];
      hmtoreadarray[k] = 1;
      continue;
    }
    stposarray[k] = 1;
    hmtoreadarray[k] = ssz(rdargsetno[k]);
    bool answer = false;
    std::int32_t level = 0;
    kxsmis(rdargsetno[k], fullargsetno[k], ignorepostsimss, mmnss, numss, ssltsn, ssbgsn, answer, level,
           subset_steps::capacity, "SSDECN in KVRDPCU", ssdcsk, ssdecn, errmes);
    if (!answer) {
      vz_output::vz_to_out('t', 0, "RDArgSetNo set is ", quoted_set(rdargsetno[k]), ", CS set is ",
                           quoted_set(fullargsetno[k]));
      return termination::stop("KVRDPCU", "E-Expect subset", termination::prog_err_id, errmes);
    }
    steps.nssmap[k] = sttp(rdargsetno[k]) == "n" ? level : -level;
    ssdcsk += level;
  }
  for (std::int32_t j = 1; j <= subset_steps::capacity; ++j) steps.ssdecn[static_cast<std::size_t>(j - 1)] = ssdecn(j);

  // The storage by type.
  const char type = cstp(csno).view().empty() ? ' ' : cstp(csno).view()[0];
  std::int64_t total = 1;
  for (std::int32_t j = 1; j <= nind; ++j) {
    dimarray[static_cast<std::size_t>(j - 1)] = csdim(csno, j);
    total *= csdim(csno, j);
  }
  vz::fview<float> rflat;
  vz::fview<double> dflat;
  vz::fview<std::int32_t> iflat;
  if (type != 's') array_utils::flatten_ptr_array(rp, dp, ip, rflat, dflat, iflat, pointerdim);
  text_array_values values;
  std::int32_t lenstrings = 0;
  if (type == 'r') {
    // Update changes are held in single precision.
    values.usedouble = kind == "cs" && kvbas1::usedoublec;
    values.usesingle = !values.usedouble;
  } else if (type == 'i') {
    values.useint = true;
  } else if (type == 's') {
    values.usechar = true;
    lenstrings = cschlen(csno);
  } else {
    return termination::stop("KVRDPCU", "E-What is happening here?", termination::prog_err_id, errmes);
  }
  values.single = rflat.data();
  values.sizesingle = values.usesingle ? total : 1;
  values.dbl = dflat.data();
  values.sizedouble = values.usedouble ? total : 1;
  values.ints = iflat.data();
  values.sizeint = values.useint ? total : 1;
  values.chars = cp.pcvalues1.data();
  values.sizechar = values.usechar ? total * lenstrings : 1;
  values.lenstringsinmemory = std::max(lenstrings, 1);
  values.charstpos = 1;
  values.lenstrings = lenstrings;

  if (harfile) {
    if (pointerdim < 1 || pointerdim > 8)
      return termination::stop("KVRDPCU", "E-Expect NIND at most 7", termination::prog_err_id, errmes);
    ha_selection sel;
    sel.numdims = std::max(1, nind);
    sel.dimarray = dimarray;
    sel.stposarray = stposarray;
    sel.hmtoarray = hmtoreadarray;
    sel.nssmap = steps.nssmap;
    sel.ssdecn = steps.ssdecn;
    sel.ssmp = std::span<const std::int64_t>(dxinc6::ssmp.data(), static_cast<std::size_t>(dxinc6::ssmp.size()));
    // The Header Array walk looks the map starts and offsets up by relation number (entry 0 unused).
    std::vector<std::int64_t> ssmpst0(1, 0), ssios0(1, 0);
    ssmpst0.insert(ssmpst0.end(), ssmpst.data(), ssmpst.data() + ssmpst.size());
    ssios0.insert(ssios0.end(), ssios.data(), ssios.data() + ssios.size());
    sel.ssmpst = ssmpst0;
    sel.ssios = ssios0;
    ha_arrays target;
    target.use_single = values.usesingle;
    target.sizesinglearray = values.sizesingle;
    target.singlearr = values.single;
    target.use_double = values.usedouble;
    target.sizedoublearray = values.sizedouble;
    target.doublearr = values.dbl;
    target.use_int = values.useint;
    target.sizeintarray = values.sizeint;
    target.intarr = values.ints;
    target.use_char = values.usechar;
    target.sizechararray = values.sizechar;
    target.chararr = values.chars;
    target.lenstringsinmemory = lenstrings;
    target.lenstrings = lenstrings;
    vz::ftext<70> lname;
    std::int32_t numdimonfile = 0;
    tphasetandeltinfo setel;
    tphabasicinfo basic;
    getv3hacess(readunit, header, sel, target, report, lname, numdimonfile, setel, basic, errmes);
    std::array<std::int64_t, 7> filled{};
    for (std::size_t k = 0; k < 7; ++k) filled[k] = hmtoreadarray[k];
    bool ok = false;
    vz::io::inquiry file;
    vz::io::inquire_unit(readunit, file);
    kvcse(chstel, header, csno, rdargsetno, rdargeltno, filled, setel, basic, ok, errmes, file.name);
    if (type == 'r' && !vz::is_error(errmes))
      refuse_nonfinite(readunit, header, csno, nind, dimarray, hmtoreadarray, rdargeltno, steps,
                       values.usesingle ? values.single : nullptr, values.usedouble ? values.dbl : nullptr, errmes);
    return;
  }

  // Text read.
  dxinc3::mmeli8 = dxinc3::mmel;
  setupeladi8(errmes);
  std::int32_t nmaps = 0;
  for (std::int32_t j = 1; j <= nind; ++j) nmaps += std::abs(steps.nssmap[static_cast<std::size_t>(j - 1)]);
  if (nmaps > subset_steps::capacity) {
    vz_output::vz_to_out('t', 0, "DimSSMPSK=", std::to_string(subset_steps::capacity), ", Number of subset maps is ",
                         std::to_string(nmaps));
    dealleladi8(errmes);
    return termination::stop("KVRDPCU", "E-DimSSMPSK in KVRDPCU is too small", termination::prog_err_id, errmes);
  }
  std::int32_t count = 0;
  for (std::int32_t j = 1; j <= nind; ++j) {
    const std::int32_t n = steps.nssmap[static_cast<std::size_t>(j - 1)];
    for (std::int32_t s = count + 1; s <= count + std::abs(n); ++s) {
      const std::int32_t rel = steps.ssdecn[static_cast<std::size_t>(s - 1)];
      steps.ssmpsk[static_cast<std::size_t>(s - 1)] = n > 0 ? ssmpst(rel) - 1 : rel;
    }
    count += std::abs(n);
  }
  if (type == 's' && pointerdim != 1) {
    dealleladi8(errmes);
    return termination::stop("KVRDPCU", "E-Expect PointerDim=1 when are reading into char", termination::prog_err_id,
                             errmes);
  }
  if (pointerdim < 1 || pointerdim > 10) {
    dealleladi8(errmes);
    return termination::stop("KVRDPCU", "E-Not implemented for NIND>10 [text case]", termination::prog_err_id, errmes);
  }
  std::int32_t mcprow = 32000;
  vzbnf1("mxrecl", mcprow, errmes);
  text_array_shape shape;
  shape.csdim = nind;
  shape.dimarray = dimarray;
  shape.stposarray = stposarray;
  shape.hmto = hmtoreadarray;
  text_array_labels labels;
  labels.neltx = true;
  labels.usesei = false;
  labels.csname = csnam(csno).view();
  labels.sets = model_text_sets();
  bool doneok = false;
  rwrictxss("r", readunit, true, false, shape, values, txoo, ',', false, mcprow, steps, model_subset_maps(), labels,
            report, doneok, false, "", "", errmes);
  if (!doneok) {
    dealleladi8(errmes);
    return termination::stop("KVRDPCU", "E-Error from RWRI[C]TXSS", termination::user_err_id, errmes);
  }
  dealleladi8(errmes);
  if (type == 'r')
    refuse_nonfinite(readunit, "", csno, nind, dimarray, hmtoreadarray, rdargeltno, steps,
                     values.usesingle ? values.single : nullptr, values.usedouble ? values.dbl : nullptr, errmes);
}
