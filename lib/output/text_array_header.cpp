#include "output/text_array_header.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/header_checks.hpp"
#include "output/hmd_line.hpp"
#include "output/size_lists.hpp"
#include "run/answers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

std::string digits(std::int64_t v) { return std::to_string(v); }

// Sizes joined by "x", as 3x4.
std::string size_text(std::int32_t n, std::span<const std::int32_t> sizes, vz::errmes_t& errmes) {
  vz::ftext<256> t;
  std::int32_t l = 0;
  std::int32_t a = n;
  vzcxsz3(a, static_cast<std::int32_t>(sizes.size()), sizes, t, l, errmes);
  return std::string(t.view().substr(0, static_cast<std::size_t>(std::max(l, 0))));
}

}  // namespace

void txphmd2(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz, bool fixdim, vz::text_field dftopt,
             std::string_view datsep, bool solnfl, bool wras, std::span<const std::int32_t> orsz, bool& isrd,
             bool& iswr, bool& isterm, std::span<std::int32_t> rqsz, std::int32_t& rqdim, std::span<std::int32_t> rqmap,
             std::int32_t& lengthstringsonfile, bool usesei, bool& perfm, bool& doneok, bool wrhdln,
             std::string_view wrhead, std::string_view wrlnm, vz::errmes_t& errmes) {
  VZ_ROUTINE("TXPHMD2");
  doneok = true;
  const std::string_view act = vz::trim_right(acttp);
  if (act == "r") {
    isrd = true;
    iswr = false;
    isterm = actun == 0;
    lengthstringsonfile = 0;
  } else if (act == "w") {
    iswr = true;
    isrd = false;
    isterm = actun == 0;
  } else {
    return termination::stop("TXPHMD2", "E-Unexpected ACTTP", termination::prog_err_id, errmes);
  }
  if (rqdtp != 'r' && rqdtp != 'i' && rqdtp != 'c')
    return termination::stop("TXPHMD2", "E-Unexpected RQDTP", termination::prog_err_id, errmes);

  // Required sizes.
  if (!knowsz) {
    if (iswr || isterm) return termination::stop("TXPHMD2", "E-Unexpected KNOWSZ", termination::prog_err_id, errmes);
    std::fill(rqmap.begin(), rqmap.end(), 0);
  } else if (fixdim) {
    rqdim = 1;
    for (std::size_t i = 0; i < 15; ++i) {
      rqsz[i] = orsz[i];
      rqmap[i] = static_cast<std::int32_t>(i) + 1;
      if (orsz[i] > 1 || orsz[i] == 0) rqdim = static_cast<std::int32_t>(i) + 1;
    }
  } else {
    rqdim = 0;
    std::fill(rqsz.begin(), rqsz.end(), 1);
    std::fill(rqmap.begin(), rqmap.end(), 0);
    for (std::size_t i = 0; i < 15; ++i) {
      if (orsz[i] > 1 || orsz[i] == 0) {
        rqsz[static_cast<std::size_t>(rqdim)] = orsz[i];
        rqmap[static_cast<std::size_t>(rqdim)] = static_cast<std::int32_t>(i) + 1;
        ++rqdim;
      }
    }
    if (rqdim == 0) {
      rqdim = 1;
      rqsz[0] = 1;
    }
  }

  // Announcements.
  if (knowsz) {
    if (isrd && isterm) {
      vz_output::vz_to_out('t', 0, nl, " Expecting input of an array of size ", size_text(rqdim, rqsz, errmes));
    } else if (iswr && wras) {
      vz_output::vz_to_out('u', actun, nl, " ! Showing this as an array of size ", size_text(rqdim, rqsz, errmes));
    }
  }
  if (isrd && isterm) return;

  if (isrd) {
    std::array<std::int32_t, 15> dimsz{};
    std::int32_t numdim = 0;
    char dattp = rqdtp;
    bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
    vz::ftext<4> header;
    vz::ftext<70> lname;
    vz::ftext<12> csname;
    std::array<vz::ftext<12>, 1> stnm{};
    std::array<std::int32_t, 15> arg{};
    std::array<vz::ftext<12>, 15> arge{};
    txhmdf(actun, dimsz, numdim, true, dattp, dftopt, imeof, isok, lengthstringsonfile, hdfnd, header, lnfnd, lname,
           false, cffnd, 1, 0, stnm, csname, arg, arge, errmes);
    rqdim = numdim;
    std::copy(dimsz.begin(), dimsz.end(), rqsz.begin());
    if (imeof) {
      vz_output::vz_to_out('t', 0, nl, " There is no \"how much data\" information on the file.");
      doneok = false;
      return;
    }
    if (!isok) {
      doneok = false;
      return;
    }
    if (knowsz) {
      perfm = false;
      bool szok = false;
      vzchmd(orsz, rqdim, rqsz, szok, perfm, errmes);
      if (!szok) doneok = false;
    }
    return;
  }

  // Writing: comment lines.
  const std::string order(vz::trim_right(dftopt.view()));
  if (rqdtp != 'c' && rqdim > 1) {
    const std::string m = usesei && rqdtp == 'r' ? "4" : "5";
    std::string comment;
    if (order == "col") {
      comment = solnfl ? " ! Solutions in rows, each column is a different component (max of " + m + "/line),"
                       : " ! (Entries are written one \"column\" at a time - maximum of " + m + " per line.)";
    } else if (order == "row") {
      comment = solnfl ? " ! Solutions in columns (max of " + m + "/line) - each row is a different component"
                       : " ! (Entries are written one \"row\" at a time - maximum of " + m + " per line.)";
    } else if (order == "sso" && solnfl) {
      comment = " ! Solutions in columns - each row is a different component";
    }
    if (!comment.empty()) vz_output::vz_to_out('u', actun, nl, comment);
  }
  // Spreadsheet orders.
  if (order == "sse" && usesei) return;
  if (order == "sso" || order == "sse") {
    if (rqdim > 2 && !solnfl) {
      std::int64_t n = 1;
      for (std::int32_t k = 3; k <= rqdim; ++k) n *= rqsz[static_cast<std::size_t>(k - 1)];
      vz_output::vz_to_out('u', actun, nl, "! (The next array is shown as ", digits(n), " matrices - each of size ",
                           size_text(2, rqsz, errmes), ".)");
    }
    if (order == "sse") return;
  }
  if (order != "row" && order != "col" && order != "sso")
    return termination::stop("TXPHMD2", "E-Unexpected DFTOPT", termination::prog_err_id, errmes);

  // The how-much-data line.
  // The sizes of a spreadsheet are separated by its data separator, so that a spreadsheet
  // program puts them in cells of their own, when the reader of the line takes that character
  // as a separator too (a comma or a tab); otherwise by a blank.
  char sep = ' ';
  if (order == "sso" && !datsep.empty() && (datsep.front() == ',' || datsep.front() == '\t')) sep = datsep.front();
  std::string line = " ";
  for (std::int32_t k = 1; k <= rqdim; ++k) {
    line += digits(rqsz[static_cast<std::size_t>(k - 1)]);
    line += sep;
  }
  line += ' ';
  if (rqdtp == 'r') line += "real ";
  if (rqdtp == 'i') line += "integer ";
  if (rqdtp == 'c') line += "strings length " + digits(lengthstringsonfile) + " ";
  if (order == "sso") {
    line += "spreadsheet";
  } else if (rqdim > 1) {
    line += order == "col" ? "col_order" : "row_order";
  }
  if (line.size() > 256) line.resize(256);
  if (wrhdln) {
    const std::string_view h = vz::trim_right(wrhead);
    const std::string_view l = vz::trim_right(wrlnm);
    vz_output::vz_to_out('u', actun, nl, line, " header \"", h.empty() ? std::string_view(" ") : h, "\" longname");
    vz_output::vz_to_out('u', actun, " \"", l.empty() ? std::string_view(" ") : l, "\" ;");
  } else {
    vz_output::vz_to_out('u', actun, nl, line, ";");
  }
  if (rqdtp != 'c') vz_output::vz_to_out_1('u', actun, "");
}

void txphmd(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz, bool fixdim, vz::text_field dftopt,
            std::string_view datsep, bool solnfl, bool wras, std::span<const std::int32_t> orsz, bool& isrd, bool& iswr,
            bool& isterm, std::span<std::int32_t> rqsz, std::int32_t& rqdim, std::span<std::int32_t> rqmap,
            bool usesei, bool& perfm, bool& doneok, bool wrhdln, std::string_view wrhead, std::string_view wrlnm,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("TXPHMD");
  std::int32_t lengthstrings = 0;
  txphmd2(acttp, actun, rqdtp, knowsz, fixdim, dftopt, datsep, solnfl, wras, orsz, isrd, iswr, isterm, rqsz, rqdim,
          rqmap, lengthstrings, usesei, perfm, doneok, wrhdln, wrhead, wrlnm, errmes);
}

void txortr(std::int32_t rqdim, vz::text_field dftopt, vz::errmes_t& errmes) {
  VZ_ROUTINE("TXORTR");
  if (rqdim <= 1) {
    dftopt.assign("col");
    return;
  }
  vz_output::vz_to_out('t', 0, nl,
                       " Are you going to input the data in row order [R]   (the default)                       "
                       "or in column order     [c] ?");
  vz::ftext<1> answer;
  ansck(answer, "rc ", errmes);
  dftopt.assign(answer.at(1) == 'c' ? "col" : "row");
}

void txsmhd(bool dowrite, std::int32_t actun, std::int32_t csdim, bool usesei, std::string_view csname,
            std::string_view sep, std::span<const std::int32_t> stn, std::span<std::int32_t> meln,
            std::span<const std::int32_t> rqmap, std::span<const std::int32_t> rqsz, const heading_sets& sets,
            vz::text_field csexp, std::int32_t& lcsexp, vz::errmes_t& errmes) {
  const std::size_t r1 = static_cast<std::size_t>(std::max(rqmap[0], 0));
  const std::size_t r2 = static_cast<std::size_t>(std::max(rqmap[1], 0));
  const std::string_view name = vz::trim_right(csname).empty() ? std::string_view(" ") : vz::trim_right(csname);
  auto component = [&]() {
    vz::ftext<512> sech;
    std::int32_t lsech = 0;
    const std::int32_t n = std::max(csdim, 0);
    vzses3(n, sep, 15, stn.subspan(1, 15), meln.subspan(1, 15), sets.mmnst, sets.stnm, sets.stelst, sets.elad,
           sets.mmel, sets.stel, sech, lsech, errmes);
    return std::string(sech.view().substr(0, static_cast<std::size_t>(std::max(lsech, 0))));
  };
  auto set_name = [&](std::size_t r) {
    const std::int32_t s = stn[r];
    std::string_view n = s >= 1 && s <= sets.stnm.size() ? vz::trim_right(sets.stnm(s)) : std::string_view();
    return std::string(n.empty() ? std::string_view(" ") : n);
  };
  auto write = [&](std::string line) {
    vz_output::vz_to_out_1('u', actun, vz::trim_right(line));
  };
  if (dowrite) {
    meln[r1] = -1;
    meln[r2] = -1;
    if (usesei) {
      const std::string c = component();
      const std::string h = "! The matrix " + std::string(name) + c;
      const std::string tail = " with %1 in " + set_name(r1) + " and %2 in " + set_name(r2) + ".";
      std::string line = h + " " + tail;
      if (line.size() > 72) {
        write(h);
        line = "!  " + tail;
      }
      const std::size_t w = line.size();
      if (w + 2 <= 78) {
        line += ' ';
        line += std::string(78 - (w + 1), '+');
      } else if (line.size() > 78) {
        line.resize(78);
      }
      write(line);
    } else {
      vz::ftext<128> c;
      std::int32_t lc = 0;
      const std::int32_t n = std::max(csdim, 1);
      std::array<std::int32_t, 15> ones{};
      ones.fill(1);
      vzcpsz2(n, 15, meln.subspan(1, 15), ones, c, lc, errmes);
      std::string line = "! The " + std::string(c.view().substr(0, static_cast<std::size_t>(std::max(lc, 0)))) +
                         " submatrix with %1=1-" + digits(rqsz[0]) + ", %2=1-" + digits(rqsz[1]) + ".";
      const std::size_t m = line.size();
      if (m > 70) return termination::stop("TXSMHD", "E-Line too long", termination::prog_err_id, errmes);
      line += "  ";
      line += std::string(78 - (m + 2), '+');
      write(line);
    }
  }
  if (usesei) {
    meln[r1] = 0;
    meln[r2] = 0;
    const std::string e = std::string(name) + component();
    if (e.size() > csexp.size())
      return termination::stop("TXSMHD", "E-CSEXP too short", termination::prog_err_id, errmes);
    csexp.assign(e);
    lcsexp = static_cast<std::int32_t>(e.size());
  }
}
