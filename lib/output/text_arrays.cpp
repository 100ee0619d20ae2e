#include "output/text_arrays.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/file_names.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_general.hpp"
#include "output/array_positions.hpp"
#include "run/output_text.hpp"
#include "output/text_array_body.hpp"
#include "output/text_array_header.hpp"
#include "output/text_array_readers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

std::string digits(std::int64_t v) { return std::to_string(v); }

}  // namespace

void wronestring(std::int32_t actun, std::int64_t thisstringnumber, std::int64_t sizestringchararray,
                 const char* stringchararray, std::int32_t charstpos, std::int32_t lenstringsinmemory,
                 std::int32_t lenstringstoreadorwrite, std::int32_t csdim,
                 const std::array<std::int64_t, 15>& thisargposarray, const std::array<std::int32_t, 15>& setnoarray,
                 const text_sets& sets, vz::errmes_t& errmes) {
  VZ_ROUTINE("WrOneString");
  const std::int32_t l = lenstringstoreadorwrite;
  const std::int64_t skip = (thisstringnumber - 1) * lenstringsinmemory + charstpos - 1;
  const std::int32_t used = std::min(l, lenstringsinmemory - charstpos + 1);
  if (skip < 0)
    return termination::stop("WrOneString", "E-Expect SkipPosCharArray at least 0", termination::prog_err_id, errmes);
  if (skip + used > sizestringchararray)
    return termination::stop("WrOneString", "E-SizeStringCharArray problem", termination::prog_err_id, errmes);
  const std::string text(stringchararray + skip, static_cast<std::size_t>(std::max(used, 0)));
  // Each "!" doubled (the comment reader of text files makes it one again); the string's own
  // trailing blanks give way to the doubled characters, so the comment keeps its column.
  std::string shown;
  for (char c : vz::trim_right(text)) {
    shown += c;
    if (c == '!') shown += '!';
  }
  if (static_cast<std::int32_t>(shown.size()) < l) shown.resize(static_cast<std::size_t>(l), ' ');
  if (static_cast<std::int32_t>(shown.size()) > max_text_string)
    return termination::stop("WrOneString", "E-String too long for a line of a text file", termination::prog_err_id,
                             errmes);
  vz::ftext<1024> label;
  std::int32_t llabel = 0;
  const std::array<vz::ftext<12>, 1> nonames{};
  // Without a set for every dimension (an array written without its sets) the label is made of
  // the positions.
  bool named = true;
  for (std::int32_t k = 0; k < std::min(std::max(csdim, 0), 15); ++k) {
    const std::int32_t set = setnoarray[static_cast<std::size_t>(k)];
    named = named && set >= 1 && set <= sets.stelst.size() && static_cast<std::size_t>(set) <= sets.elad.size();
  }
  vzatc3i8(std::max(csdim, 0), thisargposarray, named, setnoarray, sets.mmnst, sets.stelst, sets.elad, sets.mmel, 12,
           sets.stel, ":", false, false, nonames, label, llabel, errmes);
  std::string line = shown + "  !  " + std::string(label.view().substr(0, static_cast<std::size_t>(llabel)));
  if (line.size() > 1024) line.resize(1024);
  vz_output::vz_to_out_1('u', actun, vz::output::literal(vz::trim_right(line)));
}

void rwrictx(std::string_view acttp, std::int32_t actun, bool knosz, bool fixdim, bool readwritedirectly,
             text_array_shape& shape, const text_array_values& values, vz::text_field dftopt, char datsep,
             bool solnfl, std::int32_t mcprow, const text_array_labels& labels, bool report, bool& doneok,
             bool wrhdln, std::string_view wrhead, std::string_view wrlnm, vz::errmes_t& errmes) {
  VZ_ROUTINE("RWRICTX");
  doneok = true;
  const int nhere = int(values.usesingle) + int(values.usedouble) + int(values.useint) + int(values.usechar);
  if (nhere != 1) {
    vz_output::vz_to_out('t', 0, "NHERE=", digits(nhere));
    return termination::stop("RWRICTX", "E-Problem with logicals", termination::prog_err_id, errmes);
  }
  const char thisdatatype = values.useint ? 'i' : values.usechar ? 'c' : 'r';
  if (actun >= 1) {
    bool connected = false;
    vzflatun(actun, true, "internal", connected, errmes);
  }
  const std::int32_t csdim = shape.csdim;
  std::array<std::int64_t, 15> multarray{};
  {
    vz::errmes_t local;
    vzcmultarr(csdim, shape.dimarray, multarray, local);
    if (vz::is_error(local)) {
      errmes = local;
      termination::error_stop("RWRICTX", errmes.view(), termination::user_err_id);
    }
  }
  // The block is the whole array, or one run of it (full leading dimensions, then single
  // elements).
  auto whole_array = [&]() {
    for (std::int32_t i = 1; i <= csdim; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      if (shape.dimarray[k] != shape.hmto[k] || shape.stposarray[k] != 1) return false;
    }
    return true;
  };
  auto one_run = [&]() {
    std::int32_t last = 0;
    for (std::int32_t i = 1; i <= csdim; ++i)
      if (shape.hmto[static_cast<std::size_t>(i - 1)] != 1) last = i;
    for (std::int32_t i = 1; i <= last; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      if (shape.hmto[k] != shape.dimarray[k]) return false;
    }
    return true;
  };
  const std::string_view act = vz::trim_right(acttp);
  const std::string order(vz::trim_right(dftopt.view()));
  bool knowsz = false, ssel = false, ssnel = false;
  char setsep = ',';
  auto quoted = [&]() { return "\"" + order + "\""; };
  if (act == "w") {
    if (order == "row" || order == "col") {
    } else if (order == "sse" || order == "sso") {
      if (actun < 1) {
        vz_output::vz_to_out('t', 0, "DFTOPT=", quoted());
        vz_output::vz_to_out('t', 0, " Terminal writes (unit ", digits(actun), ") are not allowed for DFTOPT=",
                             quoted());
        return termination::stop("RWRICTX", "E - bad call to RWRICTX", termination::prog_err_id, errmes);
      }
      if (values.usechar)
        return termination::stop("RWRICTX", "E-Strings cannot be written in spreadsheet form", termination::prog_err_id,
                                 errmes);
      ssel = order == "sse" && labels.usesei;
      ssnel = !ssel;
    } else {
      vz_output::vz_to_out('t', 0, "DFTOPT=", quoted());
      vz_output::vz_to_out_1('t', 0, " Allowed values of DFTOPT are row, col, sse or sso");
      return termination::stop("RWRICTX", "E - bad call to RWRICTX", termination::prog_err_id, errmes);
    }
    knowsz = true;
    if ((order == "sse" || order == "sso") && datsep == ',') setsep = ':';
  } else if (act == "r") {
    knowsz = knosz;
  } else {
    return termination::stop("RWRICTX", "E-Unexpected ACTTP", termination::prog_err_id, errmes);
  }
  // One spacing rule for strings on both sides: string k begins at (k - 1) x lenstringsinmemory
  // + charstpos; a text line holds at most max_text_string characters of it.
  const std::int32_t lstr = values.lenstrings;
  if (values.usechar) {
    if (values.charstpos < 1 || values.charstpos + lstr - 1 > values.lenstringsinmemory || lstr < 0)
      return termination::stop("RWRICTX", "E-Bad string length integers", termination::prog_err_id, errmes);
    if (act == "w" && lstr > max_text_string)
      return termination::stop("RWRICTX", "E-String too long for a line of a text file", termination::prog_err_id,
                               errmes);
  }
  std::array<std::int32_t, 15> orsz{};
  orsz.fill(1);
  if (knowsz) {
    for (std::size_t i = 0; i < 15; ++i) vzi8toi4(shape.hmto[i], orsz[i], errmes);
  }
  if (!readwritedirectly) {
    for (std::int32_t i = 1; i <= 15; ++i) {
      if (shape.stposarray[static_cast<std::size_t>(i - 1)] < 1) {
        vz_output::vz_to_out('t', 0, "StposArray(", digits(i), ")=", digits(shape.stposarray[static_cast<std::size_t>(i - 1)]));
        return termination::stop("RWRICTX", "E-Start pos error", termination::prog_err_id, errmes);
      }
    }
  }
  bool wras = false, addlab = false;
  std::int32_t lengthstringsonfile = 0;
  if (act == "w") {
    for (std::int32_t i = 1; i <= csdim; ++i)
      if (orsz[static_cast<std::size_t>(i - 1)] == 1) wras = true;
    addlab = !labels.neltx && csdim != 0;
    lengthstringsonfile = lstr;
  }
  // The coefficient line.
  std::vector<std::int32_t> elad4(labels.sets.elad.size());
  for (std::size_t s = 0; s < elad4.size(); ++s) vzi8toi4(labels.sets.elad[s], elad4[s], errmes);
  std::int32_t mmeli4 = 0;
  vzi8toi4(labels.sets.mmel, mmeli4, errmes);
  std::array<std::int32_t, 15> eltno4{};
  if (act == "w" && labels.usesei) {
    for (std::size_t i = 0; i < 15; ++i) {
      std::int32_t e = 0;
      vzi8toi4(labels.eltnoarray[i], e, errmes);
      eltno4[i] = std::max(e, 0);
    }
    std::string line = "! Coefficient " + std::string(vz::trim_right(labels.csname));
    if (csdim >= 1) {
      vz::ftext<512> sech;
      std::int32_t lsech = 0;
      vzses3(csdim, ",", 15, labels.setnoarray, eltno4, labels.sets.mmnst, labels.sets.stnm, labels.sets.stelst,
             elad4, mmeli4, labels.sets.stel, sech, lsech, errmes);
      line += sech.view().substr(0, static_cast<std::size_t>(lsech));
    }
    vz_output::vz_to_out('u', actun, nl, line);
  }

  bool isrd = false, iswr = false, isterm = false, perfm = false;
  std::array<std::int32_t, 15> rqsz{}, rqmap{};
  std::int32_t rqdim = 0;
  txphmd2(act, actun, thisdatatype, knowsz, fixdim, dftopt, std::string_view(&datsep, 1), solnfl, wras, orsz, isrd,
          iswr, isterm, rqsz, rqdim, rqmap, lengthstringsonfile, labels.usesei, perfm, doneok, wrhdln, wrhead, wrlnm,
          errmes);
  if (!doneok) return;
  bool direct = readwritedirectly;
  if (act == "r") {
    // A read with the file's sizes equal to the caller's goes straight into the caller's array
    // only when the block is one run of it; otherwise through the work vector.
    if (knowsz && perfm && one_run()) direct = true;
    if (!knowsz)
      for (std::size_t i = 0; i < 15; ++i) shape.hmto[i] = rqsz[i];
    if (isterm) txortr(rqdim, dftopt, errmes);
  }
  const std::int64_t ntot = saturated_product(shape.hmto);
  if (!readwritedirectly) {
    for (std::int32_t i = 1; i <= 15; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      const std::int64_t endpos = shape.stposarray[k] + shape.hmto[k] - 1;
      if (endpos > shape.dimarray[k]) {
        vz_output::vz_to_out('t', 0, "I=", digits(i));
        vz_output::vz_to_out('t', 0, "EndPosArray(i)=", digits(endpos), ", DimArray(i)=", digits(shape.dimarray[k]));
        vz_output::vz_to_out('t', 0, nl, " %% The array in subroutine 'RWRICTX' is not large ", nl,
                             "  enough to complete this read/write.");
        vz_output::vz_to_out('t', 0, nl,
                             " For this to succeed, at least one of its dimensions would need to be increased.");
        vz_output::vz_to_out_1('t', 0, "    [Is the amount of data on the file as expected?]");
        doneok = false;
        return;
      }
    }
  }
  // Where the block starts in the caller's vector, less 1: a caller that reads or writes directly
  // hands over the block itself (skip 0); a read that goes straight into the caller's array
  // because the file's sizes are its own starts at the block's first element.
  std::int64_t skip = 0;
  if (direct && !readwritedirectly && csdim >= 1) {
    skip = vzarrposi8(csdim, 15, shape.stposarray, shape.dimarray, errmes) - 1;
  }

  // The work vector of the caller's type (the block only).
  std::vector<float> ws;
  std::vector<double> wd;
  std::vector<std::int32_t> wi;
  std::vector<char> wc;
  const std::string rdorder(vz::trim_right(dftopt.view()));
  auto read_into = [&](float* s, std::int64_t ns, double* d, std::int64_t nd, std::int32_t* ip, std::int64_t ni,
                       char* c, std::int64_t nc, std::int32_t lmem, std::int32_t cst) {
    rdricvtx(actun, rdorder, rqsz, rqdim, values.usesingle, ns, s, values.usedouble, nd, d, values.useint, ni, ip,
             values.usechar, nc, lmem, cst, lstr, doneok, errmes, c);
  };
  if (direct) {
    if (act == "r") {
      const std::int64_t cskip = skip * values.lenstringsinmemory;
      read_into(values.single ? values.single + skip : nullptr, values.sizesingle - skip,
                values.dbl ? values.dbl + skip : nullptr, values.sizedouble - skip,
                values.ints ? values.ints + skip : nullptr, values.sizeint - skip,
                values.chars ? values.chars + cskip : nullptr, values.sizechar - cskip, values.lenstringsinmemory,
                values.charstpos);
      if (!doneok) return;
    }
  } else {
    const std::int64_t n = std::max<std::int64_t>(ntot, 1);
    if (values.usesingle) ws.assign(static_cast<std::size_t>(n), 0.0F);
    if (values.usedouble) wd.assign(static_cast<std::size_t>(n), 0.0);
    if (values.useint) wi.assign(static_cast<std::size_t>(n), 0);
    if (values.usechar) wc.assign(static_cast<std::size_t>(n * std::max(lstr, 1)), ' ');
    // Gather (write) or scatter (read) in the block's memory order.
    auto walk = [&](bool gather) {
      if (csdim >= 11)
        return termination::stop("RWRICTX",
                                 gather ? "E-Not implemented for CSDIM>10 [1]" : "E-Not implemented for CSDIM>10",
                                 termination::prog_err_id, errmes);
      std::array<std::int64_t, 15> apos{};
      apos.fill(1);
      std::array<std::int64_t, 16> base{};
      const bool whole = whole_array();
      std::int64_t w = 0;
      std::int64_t run = 0;
      std::vector<std::int64_t> index(10, 0);
      const std::int32_t nd = std::max(csdim, 1);
      for (std::int32_t k = 1; k <= 10; ++k) {
        const auto kk = static_cast<std::size_t>(k - 1);
        index[kk] = k <= csdim ? shape.stposarray[kk] : 1;
      }
      auto end_of = [&](std::int32_t k) {
        const auto kk = static_cast<std::size_t>(k - 1);
        return k <= csdim ? shape.stposarray[kk] + shape.hmto[kk] - 1 : 1;
      };
      if (ntot == 0) return;
      for (;;) {
        for (std::int32_t k = nd; k >= 2; --k) {
          apos[static_cast<std::size_t>(k - 1)] = index[static_cast<std::size_t>(k - 1)];
          vzcbpbase(k, csdim, apos, multarray, base, errmes);
        }
        for (std::int64_t i1 = index[0]; i1 <= end_of(1); ++i1) {
          apos[0] = i1;
          const std::int64_t p = whole ? ++run : i1 + base[1];
          const std::int64_t x = vzarrposi8(csdim, 15, apos, shape.dimarray, errmes);
          if (p != x) {
            vz_output::vz_to_out('t', 0, "APOS(1,2)=", digits(apos[0]), " ", digits(apos[1]));
            vz_output::vz_to_out('t', 0, "ArrPos,X=", digits(p), " ", digits(x));
            return termination::stop("RWRICTX", gather ? "E-ArrPos/X error [1]" : "E-ArrPos/X error [2]",
                                     termination::prog_err_id, errmes);
          }
          const auto wu = static_cast<std::size_t>(w);
          const std::int64_t capacity = values.usesingle ? values.sizesingle
                                        : values.usedouble ? values.sizedouble
                                        : values.useint    ? values.sizeint
                                                           : values.sizechar / std::max(values.lenstringsinmemory, 1);
          if (p > capacity)
            return termination::stop("RWRICTX", "E-Value position outside the array", termination::prog_err_id, errmes);
          if (values.usesingle) {
            if (gather)
              ws[wu] = values.single[p - 1];
            else
              values.single[p - 1] = ws[wu];
          }
          if (values.usedouble) {
            if (gather)
              wd[wu] = values.dbl[p - 1];
            else
              values.dbl[p - 1] = wd[wu];
          }
          if (values.useint) {
            if (gather)
              wi[wu] = values.ints[p - 1];
            else
              values.ints[p - 1] = wi[wu];
          }
          if (values.usechar) {
            char* mem = values.chars + (p - 1) * values.lenstringsinmemory + (values.charstpos - 1);
            char* work = wc.data() + w * lstr;
            if (gather) {
              std::copy(mem, mem + lstr, work);
            } else {
              std::copy(work, work + lstr, mem);
            }
          }
          ++w;
        }
        // The next index tuple of dimensions 2..10.
        std::int32_t k = 2;
        for (; k <= 10; ++k) {
          const auto kk = static_cast<std::size_t>(k - 1);
          if (index[kk] < end_of(k)) {
            ++index[kk];
            break;
          }
          index[kk] = k <= csdim ? shape.stposarray[kk] : 1;
        }
        if (k > 10) return;
      }
    };
    if (act == "w") {
      walk(true);
    } else {
      read_into(ws.empty() ? nullptr : ws.data(), static_cast<std::int64_t>(ws.size()),
                wd.empty() ? nullptr : wd.data(), static_cast<std::int64_t>(wd.size()),
                wi.empty() ? nullptr : wi.data(), static_cast<std::int64_t>(wi.size()),
                wc.empty() ? nullptr : wc.data(), static_cast<std::int64_t>(wc.size()), std::max(lstr, 1), 1);
      if (!doneok) return;
      walk(false);
    }
  }

  if (act == "w") {
    text_body b;
    b.actun = actun;
    b.dftopt = order;
    b.fixdim = fixdim;
    b.usesingle = values.usesingle;
    b.usedouble = values.usedouble;
    b.useint = values.useint;
    b.usechar = values.usechar;
    if (direct) {
      b.single = values.single;
      b.nsingle = values.sizesingle;
      b.dbl = values.dbl;
      b.ndouble = values.sizedouble;
      b.ints = values.ints;
      b.nint = values.sizeint;
      b.chars = values.chars;
      b.nchar = values.sizechar;
      b.lenstringsinmemory = values.lenstringsinmemory;
      b.charstpos = values.charstpos;
      b.skip = skip;
    } else {
      b.single = ws.data();
      b.nsingle = static_cast<std::int64_t>(ws.size());
      b.dbl = wd.data();
      b.ndouble = static_cast<std::int64_t>(wd.size());
      b.ints = wi.data();
      b.nint = static_cast<std::int64_t>(wi.size());
      b.chars = wc.data();
      b.nchar = static_cast<std::int64_t>(wc.size());
      b.lenstringsinmemory = std::max(lstr, 1);
      b.charstpos = 1;
      b.skip = 0;
    }
    b.lenstrings = lstr;
    b.rqdim = rqdim;
    b.rqsz = rqsz;
    b.rqmap = rqmap;
    b.orst[0] = 1;
    b.stn[0] = 0;
    b.meln[0] = 0;
    for (std::int32_t i = 1; i <= 15; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      b.orst[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(shape.stposarray[k]);
      if (labels.usesei) {
        b.stn[static_cast<std::size_t>(i)] = labels.setnoarray[k];
      } else {
        b.stn[static_cast<std::size_t>(i)] = i <= csdim ? 1 : 0;
      }
      std::int32_t m = 0;
      if (i <= csdim) {
        if (labels.usesei) {
          if (eltno4[k] >= 1) {
            m = eltno4[k];
            if (orsz[k] != 1) return termination::stop("RWRICTX", "E-Expect ORSZ=1", termination::prog_err_id, errmes);
          } else if (shape.stposarray[k] != 1) {
            return termination::stop("RWRICTX", "E-Expect ORST=1", termination::prog_err_id, errmes);
          }
        } else if (orsz[k] == 1) {
          m = static_cast<std::int32_t>(shape.stposarray[k]);
        }
      }
      b.meln[static_cast<std::size_t>(i)] = m;
    }
    b.csdim = csdim;
    b.addlab = addlab;
    b.usesei = labels.usesei;
    b.ssel = ssel;
    b.ssnel = ssnel;
    b.setsep = setsep;
    b.datsep = datsep;
    b.mcprow = mcprow;
    b.csname = labels.csname;
    b.setnoarray = labels.setnoarray;
    b.sets = labels.sets;
    write_text_body("RWRICTX", b, errmes);
  }
  if (report && actun != 0) {
    std::array<std::int64_t, 15> sizes8{};
    for (std::size_t i = 0; i < 15; ++i) sizes8[i] = rqsz[i];
    const std::string type = act == "w" ? (values.usesingle ? "s" : values.usedouble ? "d" : std::string(1, thisdatatype))
                                        : std::string(1, thisdatatype);
    rprwhsv3(act, type, rqdim, sizes8, lstr, false, " ", 78, errmes);
  }
}
