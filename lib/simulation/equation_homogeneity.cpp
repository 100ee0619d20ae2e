#include "simulation/equation_homogeneity.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/argument_text.hpp"
#include "core/file_names.hpp"
#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "files/file_suffix.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/value_access.hpp"
#include "run/creation_info.hpp"
#include "run/open_files.hpp"

namespace {

using vz_output::say;

constexpr const char* ampersands = "&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&";

std::string quoted(std::string_view s) { return "\"" + std::string(vz::trim_right(s)) + "\""; }

std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

char letter(const vz::ftext<1>& t) { return t.view().empty() ? ' ' : t.view()[0]; }

// The error of a row with terms (step 5 of the check): |ratio| when the terms' absolute values sum
// to 1 or more, else the smaller of |ratio| and |rowsum| (|rowsum| when the ratio is not a number).
float row_error(double rowsum, float abs_terms, float ratio) {
  const float r = std::fabs(ratio);
  if (abs_terms >= 1.0F) return r;
  if (std::isnan(r)) return static_cast<float>(std::fabs(rowsum));
  return static_cast<float>(std::min(static_cast<double>(r), std::fabs(rowsum)));
}

struct block_summary {
  float maxerror = 0.0F, releqsum = 0.0F, releqrat = 0.0F, releqsumabs = 0.0F;
};

}  // namespace

float calcratio(double rowsum, float rowsumabsterms, vz::errmes_t& errmes, std::string_view row) {
  VZ_ROUTINE("CalcRatio");
  if (rowsumabsterms == 0.0F) {
    if (rowsum != 0.0 || std::isnan(rowsum)) {
      if (!row.empty())
        say(" " + std::string(row) + " sums to " + std::string(m_str::str_from_re8(rowsum).view()) +
            " although the absolute values of its terms sum to zero.");
      termination::stop("CalcRatio", "E-Expect RowSum=zero here", termination::user_err_id, errmes);
    }
    return 0.0F;
  }
  const float ratio = static_cast<float>(rowsum / static_cast<double>(rowsumabsterms));
  if (rowsumabsterms <= 1.0E-6F) return std::min(rowsumabsterms, ratio);
  return ratio;
}

void kvcuv1v(std::string_view csvctp, std::int32_t csvcno, std::int32_t compnumber, float& rvalue, std::int32_t& ivalue,
             vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCUV1V");
  namespace k = kxkvcom1;
  rvalue = 0.0F;
  ivalue = 0;
  const std::string_view kind = vz::trim_right(csvctp);
  std::int32_t narg = 0;
  std::array<std::int32_t, 15> sizes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  if (kind == "cs" || kind == "uc") {
    narg = k::csnind(csvcno);
    for (std::int32_t i = 1; i <= narg && i <= 15; ++i)
      sizes[static_cast<std::size_t>(i - 1)] = k::ssz(k::csstn(k::csstnp(csvcno) + i - 1));
  } else if (kind == "vc") {
    narg = k::vcnind(csvcno);
    for (std::int32_t i = 1; i <= narg && i <= 15; ++i)
      sizes[static_cast<std::size_t>(i - 1)] = k::ssz(k::vcstn(k::vcstnp(csvcno) + i - 1));
  } else {
    termination::stop("KVCUV1V", "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id, errmes);
    return;
  }
  std::array<std::int32_t, 15> args{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  vzcnta(compnumber, narg, 15, sizes, args, errmes);
  if (vz::is_error(errmes)) return;
  bool isreal = false, isdouble = false;
  float r = 0.0F;
  double d = 0.0;
  std::int32_t n = 0;
  kvget1vri(csvcno, kind == "vc" ? "vc" : "cs", args, isreal, isdouble, r, d, n, errmes);
  if (isdouble)
    rvalue = static_cast<float>(d);
  else if (isreal)
    rvalue = r;
  else
    ivalue = n;
}

void convoldbitstohaseteltinfo(bool acdmkn, std::int32_t acdim, std::string_view csname, std::int32_t dimarrays,
                               const vz::text_array& eltnam, bool stknow, const vz::text_array& stname,
                               std::string_view rdelst, std::span<const std::int32_t> elno,
                               std::span<const std::int32_t> rdelad, bool convertstel, std::int32_t lenstringsinstel,
                               std::int32_t numstringsinstel, const vz::text_array& stel, tphasetandeltinfo& info,
                               vz::errmes_t& errmes) {
  VZ_ROUTINE("ConvOldBitsToHASetEltInfo");
  vzbas1_procedures::inithasetandeltinfo(info, errmes);
  info.coeffdimknown = acdmkn;
  info.coeffdim = acdim;
  info.csname = csname;
  info.setinfoknown = stknow;
  for (std::int32_t i = 1; i <= dimarrays && i <= 15; ++i) {
    const auto p = static_cast<std::size_t>(i - 1);
    info.setnames[p] = stname(i);
    info.argstatus[p] = rdelst.empty() ? ' ' : rdelst[p];
    info.argelno[p] = elno[p];
    info.argelad[p] = rdelad[p];
    info.argeltnames[p] = eltnam(i);
  }
  vzbas1_procedures::workoutcoeffplusargsasstring(info, info.coeffplusargsasstring, errmes);
  info.numstringsinstel = numstringsinstel;
  info.lenstringsinstel = lenstringsinstel;
  if (!convertstel) return;
  const auto len = static_cast<std::size_t>(lenstringsinstel);
  std::fill(info.stel.begin(), info.stel.end(), ' ');
  for (std::int32_t j = 1; j <= numstringsinstel; ++j) {
    const std::string_view name = stel(j).substr(0, len);
    const std::size_t at = static_cast<std::size_t>(j - 1) * len;
    if (at + name.size() > info.stel.size()) break;
    std::copy(name.begin(), name.end(), info.stel.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

namespace homogeneity_report {

std::string file_name(bool simulating, std::string_view slnfil, std::string_view cmdfil, char kind) {
  vz::errmes_t errmes;
  std::string root;
  if (simulating) {
    vz::ftext<4> suffix;
    std::int32_t lsuf = 0;
    vzsuf("sln", suffix, lsuf, errmes);
    root = std::string(vz::trim_right(slnfil));
    vzomsf(root, vz::trim_right(suffix.view()), errmes);
  } else {
    vz::ftext<512> suffix;
    std::int32_t lsuf = 0;
    root = std::string(vz::trim_right(cmdfil));
    vzflsf(root, suffix, lsuf, errmes);
    if (lsuf > 0 && !vz::trim_right(suffix.view()).empty()) vzomsf(root, vz::trim_right(suffix.view()), errmes);
  }
  root = std::string(vz::trim_right(root));
  if (root.empty()) root = " ";
  std::string name = root + (kind == 'r' ? "-rhomo-check.har" : "-nhomo-check.har");
  if (name.size() > 512) name.resize(512);
  return name;
}

std::string short_name(std::string_view name, std::string_view joiner) {
  const std::string_view t = vz::trim_right(name);
  if (t.size() <= 12) return std::string(name.substr(0, std::min<std::size_t>(12, name.size())));
  return std::string(t.substr(0, 6)) + std::string(joiner) + std::string(t.substr(t.size() - 4));
}

}  // namespace homogeneity_report

void kvhomot(std::int32_t, std::int32_t eqnz, std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
             std::string_view prognv, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVHOMOT");
  const char* me = "KVHOMOT";
  namespace k = kxkvcom1;
  const char kind = kvbas1::homotypetocheck;
  const bool real = kind == 'r';
  say(std::string("\\\\n ") + ampersands);
  say(real ? " Begin checking REAL homogeneity" : " Begin checking NOMINAL homogeneity");
  if (kind != 'r' && kind != 'n') {
    termination::stop(me, std::string("E-Unexpected HomoTypeToCheck:") + kind, termination::prog_err_id, errmes);
    return;
  }

  const std::int32_t totrow = dxinc1::totrow, totcol = dxinc1::totcol;
  std::vector<double> eqrowsum;
  std::vector<float> eqrowsumabsterms;
  std::vector<char> eqrownotdone, eqblocknotdone;
  std::int32_t numcondensedeq = 0;
  for (std::int32_t b = 1; b <= k::numeq; ++b)
    if (letter(k::eqstat(b)) == 'c') ++numcondensedeq;
  std::vector<float> eqsummary;
  std::vector<vz::ftext<40>> eqsummarystel;
  try {
    eqrowsum.assign(static_cast<std::size_t>(std::max(totrow, 0)), 0.0);
    eqrowsumabsterms.assign(eqrowsum.size(), 0.0F);
    eqrownotdone.assign(eqrowsum.size(), 0);
    eqblocknotdone.assign(static_cast<std::size_t>(std::max(k::numeq, 0)), 0);
    eqsummary.assign(static_cast<std::size_t>(numcondensedeq) * 5, 0.0F);
    eqsummarystel.resize(static_cast<std::size_t>(numcondensedeq) + 5);
  } catch (const std::bad_alloc&) {
    termination::stop(me, "E-Unable to allocate the arrays of the homogeneity check", termination::alloc_err_id,
                      errmes);
    return;
  }
  {
    std::size_t at = 0;
    for (std::int32_t b = 1; b <= k::numeq; ++b)
      if (letter(k::eqstat(b)) == 'c')
        eqsummarystel[at++] = homogeneity_report::short_name(k::eqnam(b).view(), "..");
    for (const char* label : {"AllTerm1Not0", "MaxError", "RelEqSum", "RelEqRat", "RelEqSumABS"})
      eqsummarystel[at++] = label;
  }

  // Variables whose Value/Price/Quantity type is not known.
  bool warned = false;
  for (std::int32_t v = 1; v <= k::numvc; ++v) {
    if (letter(k::vcvpqtype(v)) != 'u') continue;
    if (!warned) {
      say("\\\\n %%WARNING. Some variables have Value/Price/Quant \\\\n   type not specified. List follows.");
      termination::vzwrn("in", 1);
      errmes = "W-Some variables have Value/Price/Quant type not specified";
      warned = true;
    }
    say(" %%WARNING. VPQType of variable " + quoted(k::vcnam(v).view()) + " has not been specified.");
  }

  // The row sums over the test solution, column by column.
  std::int32_t kcvc = 0, eqmatrixcol = 0;
  for (std::int32_t v = 1; v <= k::numvc; ++v) {
    if (letter(k::vcstat(v)) != 'c') continue;
    ++kcvc;
    if (kcvc > dxinc1::numcvc) break;
    const std::int32_t ncomp = dxinc1::cvcncp(kcvc);
    const char t = letter(dxinc1::cvctp(kcvc));
    const char vpq = letter(k::vcvpqtype(v));
    if (vpq != 'n' && vpq != 'p' && vpq != 'q' && vpq != 'u' && vpq != 'v') {
      termination::stop(me, std::string("E-Unexpexted VPQType: ") + vpq + " for " + padded(std::string(k::vcnam(v).view()), 15),
                        termination::prog_err_id, errmes);
      return;
    }
    const bool moves = vpq == 'v' || vpq == 'u' || (real ? vpq == 'q' : vpq == 'p');
    if (!moves || eqmatrixcol + ncomp > totcol) {
      eqmatrixcol += ncomp;
      continue;
    }
    const std::int32_t lev = k::vclev(v);
    for (std::int32_t c = 1; c <= ncomp; ++c) {
      ++eqmatrixcol;
      const std::int32_t first = dxinc5::colptr(eqmatrixcol);
      const std::int32_t last = eqmatrixcol >= totcol ? eqnz : dxinc5::colptr(eqmatrixcol + 1) - 1;
      float level = 0.0F;
      bool have_level = false;
      // A variable of unknown type leaves its terms out whatever its kind: its levels values are
      // neither looked for nor missed.
      if (vpq != 'u') {
        if (t == 'c' && lev >= 1 && lev <= k::numcs) {
          std::int32_t ivalue = 0;
          kvcuv1v("cs", lev, c, level, ivalue, errmes);
          if (vz::is_error(errmes)) return;
          have_level = true;
        } else if (t == 'c' && c == 1) {
          say(" %%WARNING. No levels values for variable " + quoted(k::vcnam(v).view()));
        } else if (t != 'c' && t != 'p') {
          termination::stop(me, std::string("E-Unexpected VCTP: ") + t, termination::prog_err_id, errmes);
          return;
        }
      }
      for (std::int32_t n = first; n <= last; ++n) {
        const std::int32_t r = eqrow[static_cast<std::size_t>(n - 1)];
        if (r < 1 || r > totrow) {
          termination::stop(me, "E-Row number out of range", termination::prog_err_id, errmes);
          return;
        }
        const float a = eqcoef[static_cast<std::size_t>(n - 1)];
        const auto ri = static_cast<std::size_t>(r - 1);
        double term = 0.0;
        if (vpq == 'u' || (t == 'c' && !have_level)) {
          eqrownotdone[ri] = 1;
        } else if (t == 'p') {
          term = static_cast<double>(a);
        } else {
          term = static_cast<double>((level / 100.0F) * a);
        }
        eqrowsum[ri] += term;
        eqrowsumabsterms[ri] = static_cast<float>(static_cast<double>(eqrowsumabsterms[ri]) + std::fabs(term));
      }
    }
  }
  if (eqmatrixcol != totcol) {
    say("EqMatrixCol=" + std::to_string(eqmatrixcol) + ", TOTCOL=" + std::to_string(totcol));
    termination::stop(me, "E-Expect EqMatrixCol=TOTCOL", termination::prog_err_id, errmes);
    return;
  }

  // The blocks of the rows, and a row whose terms cannot give a ratio: refused before the report.
  std::vector<std::int32_t> row_block(eqrowsum.size(), 0);
  {
    std::int32_t row = 0;
    for (std::int32_t b = 1; b <= k::numeq; ++b) {
      if (letter(k::eqstat(b)) != 'c') continue;
      for (std::int32_t i = 1; i <= k::neq(b) && row < totrow; ++i) {
        row_block[static_cast<std::size_t>(row)] = b;
        ++row;
        const std::string where = "Row " + std::to_string(i) + " of equation " + quoted(k::eqnam(b).view()) +
                                  " (row " + std::to_string(row) + " of the left-hand side)";
        calcratio(eqrowsum[static_cast<std::size_t>(row - 1)], eqrowsumabsterms[static_cast<std::size_t>(row - 1)],
                  errmes, where);
        if (vz::is_error(errmes)) return;
      }
    }
  }

  // R1: the report file and its creation information.
  const std::string fname = homogeneity_report::file_name(dxinc1::pgdsim, kvbas1::slnfil.view(),
                                                          vzbas1_variables::cmdfil.view(), kind);
  std::int32_t unit = 0;
  vzuni2("new", unit, "outfil", errmes);
  bool ok = false;
  opflpn(unit, fname, "new", "header", ok, errmes);
  if (!ok) {
    termination::stop(me, "E-Could not open output HA file", termination::user_err_id, errmes);
    return;
  }
  wrcref(unit, prognv, "header", errmes);

  // R2: the variables' VPQ types.
  {
    std::vector<vz::ftext<17>> all, condensed;
    for (std::int32_t v = 1; v <= k::numvc; ++v) {
      const std::string entry = padded(std::string(k::vcnam(v).view()), 15) + " " + letter(k::vcvpqtype(v));
      const vz::ftext<17> s(entry);
      all.push_back(s);
      if (letter(k::vcstat(v)) == 'c') condensed.push_back(s);
    }
    if (static_cast<std::int32_t>(condensed.size()) != dxinc1::numcvc) {
      termination::stop(me, "E-KCVC/NUMCVC problem", termination::prog_err_id, errmes);
      return;
    }
    const auto nall = static_cast<std::int32_t>(all.size()), ncon = static_cast<std::int32_t>(condensed.size());
    if (all.empty()) all.emplace_back();
    if (condensed.empty()) condensed.emplace_back();
    putcv(unit, "VPQT", all, std::max(nall, 1), 1, nall, 17,
          padded("VPQN (all var). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", 70), errmes);
    putcv(unit, "CVPQ", condensed, std::max(ncon, 1), 1, ncon, 17,
          padded("VPQN (condensed var). v=Value,p=Price,q=Quantity,n=None,u=Unspecified", 70), errmes);
  }

  // Step 6: the blocks not fully tested.
  {
    std::int32_t row = 0;
    for (std::int32_t b = 1; b <= k::numeq; ++b) {
      const auto bi = static_cast<std::size_t>(b - 1);
      if (letter(k::eqstat(b)) != 'c') {
        eqblocknotdone[bi] = 1;
        continue;
      }
      for (std::int32_t i = 1; i <= k::neq(b); ++i, ++row)
        if (row < totrow && eqrownotdone[static_cast<std::size_t>(row)]) eqblocknotdone[bi] = 1;
      if (eqblocknotdone[bi])
        say("%%WARNING. Equation block " + quoted(k::eqnam(b).view()) +
            " not properly tested due to\\\\n   missing levels values or unknown Value/Price/Quant type.");
    }
  }

  // Step 7: the block summaries, and the "0000" header.
  float maxerrorokblocks = 0.0F, maxratio = 0.0F, maxrowsum = 0.0F;
  std::string maxerrorokblocksname, maxrationame, maxrowsumname;
  {
    std::int32_t row = 0, keq = 0;
    for (std::int32_t b = 1; b <= k::numeq; ++b) {
      if (letter(k::eqstat(b)) != 'c') continue;
      ++keq;
      block_summary s;
      for (std::int32_t i = 1; i <= k::neq(b) && row < totrow; ++i, ++row) {
        const auto ri = static_cast<std::size_t>(row);
        const float abs_terms = eqrowsumabsterms[ri];
        if (!(abs_terms > 0.0F)) continue;
        const float ratio = calcratio(eqrowsum[ri], abs_terms, errmes);
        const float err = row_error(eqrowsum[ri], abs_terms, ratio);
        if (err > s.maxerror) {
          s = {err, static_cast<float>(eqrowsum[ri]), std::fabs(ratio), abs_terms};
        } else if (s.maxerror == 0.0F && s.releqsumabs == 0.0F) {
          s.releqsumabs = abs_terms;
        }
      }
      const bool done = !eqblocknotdone[static_cast<std::size_t>(b - 1)];
      const float cols[5] = {done ? 1.0F : 0.0F, s.maxerror, s.releqsum, s.releqrat, s.releqsumabs};
      for (std::size_t j = 0; j < 5; ++j)
        eqsummary[j * static_cast<std::size_t>(numcondensedeq) + static_cast<std::size_t>(keq - 1)] = cols[j];
      if (done && s.maxerror > maxerrorokblocks) {
        maxerrorokblocks = s.maxerror;
        maxerrorokblocksname = std::string(k::eqnam(b).view());
      }
    }
    const std::array<std::int64_t, 7> dims{numcondensedeq, 5, 1, 1, 1, 1, 1}, ones{1, 1, 1, 1, 1, 1, 1};
    const std::vector<vz::ftext<40>> setnames{vz::ftext<40>("CondEqNames"), vz::ftext<40>("SummaryInfo")};
    const std::int32_t elno[2] = {0, 0};
    const std::int32_t elad[2] = {1, numcondensedeq + 1};
    put7re(unit, "0000", eqsummary.data(), dims, ones, dims, true, 2, "EqSummary", true, setnames, "kk", elno, elad,
           eqsummarystel, padded("Summary across all condensed eq. First col=1 if all terms used", 70), true, errmes);
  }

  // Steps 8 and R4: the run-wide maxima and the header of each condensed block.
  {
    const std::int32_t tpstel = dxinc1::tpstel;
    std::vector<vz::ftext<12>> elements;
    for (std::int32_t e = 1; e <= tpstel; ++e) elements.emplace_back(dxinc3::stel(e).view());
    for (const char* d : {"EqSum", "EqRatio", "SumABSTerms", "AllTerm1Not0"}) elements.emplace_back(d);
    std::int32_t row = 0, header = 0;
    for (std::int32_t b = 1; b <= k::numeq; ++b) {
      if (letter(k::eqstat(b)) != 'c') continue;
      const std::int32_t first_row = row, nrows = std::min(k::neq(b), totrow - row);
      row += std::max(nrows, 0);
      const bool done = !eqblocknotdone[static_cast<std::size_t>(b - 1)];
      const std::string bname(k::eqnam(b).view());
      float maxrowsumhere = 0.0F, maxratiohere = 0.0F;
      std::vector<float> data(static_cast<std::size_t>(std::max(nrows, 0)) * 4, 0.0F);
      for (std::int32_t i = 0; i < nrows; ++i) {
        const auto ri = static_cast<std::size_t>(first_row + i);
        const float ratio = calcratio(eqrowsum[ri], eqrowsumabsterms[ri], errmes);
        maxrowsumhere = std::max(maxrowsumhere, std::fabs(static_cast<float>(eqrowsum[ri])));
        if (eqrowsumabsterms[ri] > 0.0F) maxratiohere = std::max(maxratiohere, std::fabs(ratio));
        const auto n = static_cast<std::size_t>(nrows);
        const auto ii = static_cast<std::size_t>(i);
        data[ii] = static_cast<float>(eqrowsum[ri]);
        data[n + ii] = ratio;
        data[2 * n + ii] = eqrowsumabsterms[ri];
        data[3 * n + ii] = eqrownotdone[ri] ? 0.0F : 1.0F;
      }
      if (done) {
        if (vz::trim_right(maxrationame).empty()) maxrationame = bname;
        if (vz::trim_right(maxrowsumname).empty()) maxrowsumname = bname;
        if (maxrowsumhere > maxrowsum) {
          maxrowsum = maxrowsumhere;
          maxrowsumname = bname;
        }
        if (maxratiohere > maxratio) {
          maxratio = maxratiohere;
          maxrationame = bname;
        }
      }

      ++header;
      const std::int32_t nind = k::eqnind(b);
      if (nind >= 15) {
        vz_output::vz_to_out('t', 0,
                               "Sorry, cannot write values for equation " + quoted(bname) +
                                   " to HA file\\\\n  since number of equation arguments is ",
                               std::to_string(nind) + ".");
        continue;
      }
      std::array<std::int32_t, 15> sizes{}, setno{}, elad{}, elno{};
      std::array<vz::ftext<40>, 15> setnames{};
      std::array<vz::ftext<1>, 15> status{};
      vzreinf(nind, k::eqstnp(b), k::deqstn, k::eqstn.storage(), k::mmnst, k::ssz.storage(), k::stnam, k::stelst,
              k::stadd.storage(), 15, sizes, setnames, setno, status, elad, elno, errmes);
      if (vz::is_error(errmes)) return;
      const auto d = static_cast<std::size_t>(nind);
      setnames[d] = "Details";
      status[d] = "k";
      elno[d] = 0;
      elad[d] = tpstel + 1;
      sizes[d] = 4;
      std::string stat;
      for (const auto& s : status) stat += letter(s);
      char hname[5];
      std::snprintf(hname, sizeof hname, "%04d", header % 10000);
      const std::string lname =
          padded(padded(bname, 20) + (done ? " All info available here" : " Some info not available here"), 70);
      tphasetandeltinfo info;
      try {
        info.stel.assign(static_cast<std::size_t>(12) * elements.size(), ' ');
      } catch (const std::bad_alloc&) {
        termination::stop(me, "E-Unable to allocate the element names of a header", termination::alloc_err_id,
                          errmes);
        return;
      }
      const std::array<vz::ftext<12>, 15> blank{};
      convoldbitstohaseteltinfo(true, nind + 1, homogeneity_report::short_name(bname, "@@"), 15, blank, true, setnames,
                                stat, elno, elad, true, 12, static_cast<std::int32_t>(elements.size()), elements, info,
                                errmes);
      info.totalsizestel = static_cast<std::int64_t>(info.stel.size());
      ha_selection sel;
      sel.numdims = nind + 1;
      for (std::size_t j = 0; j <= d; ++j) sel.dimarray[j] = sel.hmtoarray[j] = sizes[j];
      ha_arrays source;
      source.use_single = true;
      source.sizesinglearray = static_cast<std::int64_t>(data.size());
      source.singlearr = data.data();
      putv3haenossnc(unit, hname, sel, source, true, false, true, info, lname, true, errmes);
      if (vz::is_error(errmes)) return;
    }
  }

  // R5, and the summary on the terminal and LOG.
  clnwhf(unit, "keep", errmes);
  say("\\\\n Have written equation row sum info to Homogeneity Report file:\\\\n   " +
      std::string(vz::trim_right(fname)) + ".");
  auto line = [](std::string_view label, float value, const std::string& name) {
    say(std::string(label) + std::string(m_str::str_from_re(value).view()) + " for " + quoted(name));
  };
  line(" MaxErrorOkBlocks=", maxerrorokblocks, maxerrorokblocksname);
  line(" MaxRatio=", maxratio, maxrationame);
  line(" MaxEqSum=", maxrowsum, maxrowsumname);
  say(real ? "\\\\n Finished checking REAL homogeneity" : "\\\\n Finished checking NOMINAL homogeneity");
  say(std::string(" ") + ampersands + "\\\\n");
}
