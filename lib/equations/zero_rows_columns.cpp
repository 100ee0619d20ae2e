#include "equations/zero_rows_columns.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/int_helpers.hpp"
#include "equations/header_writing.hpp"
#include "manref/vzmanref.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/equation_row_names.hpp"
#include "model/kxkvcom1.hpp"

namespace vz::equation_matrix {

set_tables model_sets() {
  namespace k = kxkvcom1;
  set_tables t;
  t.stav = true;
  t.mmnst = k::mmnst;
  t.numst = k::numst;
  t.ssz = k::ssz.storage();
  t.stelst = k::stelst;
  t.elad = k::stadd.storage();
  t.stelav = true;
  t.mmel = dxinc3::mmel;
  t.stel = dxinc3::stel;
  return t;
}

column_tables lhs_columns() {
  column_tables t;
  t.mmnvar = dxinc1::mmncvc;
  t.nvar = dxinc1::numcvc;
  t.vnam = dxinc1::cvcnam;
  t.ncomp = dxinc1::cvcncp.storage();
  t.endcmp = dxinc1::endcmp.storage();
  t.mmlist = static_cast<std::int32_t>(dxinc5::endlst.size());
  t.endlst = dxinc5::endlst.storage();
  t.vcarav = true;
  t.mmnvr2 = dxinc1::mmncvc;
  t.vcnind = dxinc1::cvcnin.storage();
  t.dvcstn = dxinc1::dcvcsn;
  t.vcstn = dxinc1::cvcstn.storage();
  return t;
}

block_tables model_blocks(bool useqst) {
  namespace k = kxkvcom1;
  block_tables t;
  t.eqav = true;
  t.mmneq = k::mmneq;
  t.numeq = k::numeq;
  t.eqnam = k::eqnam;
  t.eqnind = k::eqnind.storage();
  t.eqstat = k::eqstat;
  t.useqst = useqst;
  t.deqstn = k::deqstn;
  t.eqstn = k::eqstn.storage();
  return t;
}

}  // namespace vz::equation_matrix

namespace {

namespace em = vz::equation_matrix;

using vz_output::say;

void references(std::string_view old) {
  vz::errmes_t e;
  vzmanref::manreftt("vzd3.15.1", old, e);
  vzmanref::manreftt("vzd3.15.2", old, e);
}

// Numbers gathered into ranges on lines of at most 78 characters.
class number_list {
 public:
  void add(std::int32_t n) { vzlstc(0, 78, line_, true, n, islast_, last_, rngst_, curend_, e_); }
  // first, first + 1, ..., last added one after the other: the numbers after the first only
  // extend the range the first is in.
  void add_run(std::int32_t first, std::int32_t last) {
    add(first);
    last_ = last;
  }
  void close() { vzlstc(0, 78, line_, false, 0, islast_, last_, rngst_, curend_, e_); }

 private:
  vz::ftext<78> line_;
  bool islast_ = false;
  std::int32_t last_ = 0, rngst_ = 0, curend_ = 0;
  vz::errmes_t e_;
};

std::string row_name(std::int32_t r, const em::set_tables& s, const em::block_tables& b, vz::errmes_t& errmes) {
  vz::ftext<256> chr;
  std::int32_t lchar = 0;
  vzeqn0(r, s.stav, s.mmnst, s.numst, s.ssz, s.stelst, s.elad, s.stelav, s.mmel, s.stel, b.eqav, b.mmneq, b.numeq,
         b.eqnam, b.eqnind, b.eqstat, b.useqst, b.deqstn, b.eqstn, chr, lchar, errmes);
  return "   " + std::string(chr.view().substr(0, static_cast<std::size_t>(std::clamp(lchar, 0, 256))));
}

std::string column_name(std::int32_t c, const em::column_tables& cols, const em::set_tables& s, vz::errmes_t& errmes) {
  vz::ftext<256> chr;
  std::int32_t lchar = 0;
  eqdvlh(c, cols, s, chr, lchar, errmes);
  return "   " + std::string(chr.view().substr(0, static_cast<std::size_t>(std::clamp(lchar, 0, 256))));
}

}  // namespace

void eqrcz2(std::int32_t totrow, std::int32_t totcol, std::string_view type, std::int32_t eqnz,
            std::span<const float> eqcoef, std::span<const std::int32_t> eqrow, std::span<const std::int32_t> eqcol,
            const em::column_tables& cols, const em::set_tables& sets, const em::block_tables& blocks,
            std::int32_t dmrwpt, std::int32_t dmclpt, bool& rowne, bool& rowaez, bool& colne, bool& colaez,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("EQRCZ2");
  const char* me = "EQRCZ2";
  namespace mh = vz::model_headers;
  const std::string_view t = vz::trim_right(type);
  if (t != "eqs" && t != "lhs") return termination::stop(me, "E-Unexpected type", termination::prog_err_id, errmes);
  const bool eqs = t == "eqs";
  rowne = rowaez = colne = colaez = false;
  if (cols.vcarav && cols.mmnvr2 != cols.mmnvar) return termination::stop(me, "E-MMNVR2 problem", termination::prog_err_id, errmes);
  if (dmrwpt <= std::int64_t{totrow} + 1)
    return termination::stop(me, "DMRWPT too small", termination::user_err_id, errmes);
  if (dmclpt <= std::int64_t{totcol} + 1)
    return termination::stop(me, "DMCLPT too small", termination::user_err_id, errmes);

  // Per row and per column whether it has entries (has_entry) and entries that are not zero
  // (has_nonzero): a byte each, as a matrix of all the variables has far more columns than entries.
  constexpr std::uint8_t has_entry = 1, has_nonzero = 2;
  std::vector<std::uint8_t> rowseen(static_cast<std::size_t>(std::max(totrow, 0)), 0);
  std::vector<std::uint8_t> colseen(static_cast<std::size_t>(std::max(totcol, 0)), 0);
  const auto n = std::min<std::int64_t>({eqnz, static_cast<std::int64_t>(eqcoef.size()),
                                         static_cast<std::int64_t>(eqrow.size()), static_cast<std::int64_t>(eqcol.size())});
  for (std::int64_t k = 0; k < n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    const std::int32_t r = eqrow[kk], c = eqcol[kk];
    // a NaN is not zero
    const auto seen = static_cast<std::uint8_t>(eqcoef[kk] != 0.0F ? has_entry | has_nonzero : has_entry);
    if (r >= 1 && r <= totrow) rowseen[static_cast<std::size_t>(r - 1)] |= seen;
    if (c >= 1 && c <= totcol) colseen[static_cast<std::size_t>(c - 1)] |= seen;
  }
  const bool named_rows = blocks.eqav && sets.stav && sets.stelav;
  const std::string_view using_line =
      eqs ? "   using this Equations file since any LHS Matrix will be" : "   using this closure since the LHS Matrix is";

  // Rows with no entries, then rows whose entries are all zero (those without entries again).
  for (const bool only_zero : {false, true}) {
    const std::uint8_t listed_without = only_zero ? has_nonzero : has_entry;
    number_list numbers;
    bool any = false;
    for (std::int32_t r = 1; r <= totrow; ++r) {
      if ((rowseen[static_cast<std::size_t>(r - 1)] & listed_without) != 0) continue;
      if (!any) {
        say("\\\\n %% SERIOUS PROBLEM.");
        if (!only_zero) {
          say(eqs ? "  Each of the following equations has no coefficients shown:"
                  : "  The endogenous part of each of the following equations has \\\\n   no coefficients shown:");
        } else {
          say(eqs ? "  In each of the following equations, the"
                  : "  In the endogenous part of each of the following equations, the");
          say("   only coefficients shown are zero.");
        }
        (only_zero ? rowaez : rowne) = true;
        any = true;
      }
      if (named_rows) {
        say(row_name(r, sets, blocks, errmes));
      } else {
        numbers.add(r);
      }
    }
    if (!any) continue;
    if (!named_rows) numbers.close();
    say("  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION");
    say(using_line);
    say(only_zero ? "   numerically singular and may be structurally singular." : "   structurally singular.");
    references("[see sections 15.1 and 15.2 of VZD-3]");
    if (named_rows) continue;
    if (!only_zero) {
      say("\\\\n  Look at a map of the equations (use the program VORKA");
      say("   to produce such a map) to see which equations in");
      say("   your KAVRO Input file these numbers correspond to.");
      if (!eqs) {
        say("   (Equation numbers in that map are the same as");
        say("    equation or row numbers in the LHS Matrix.)");
      }
    } else {
      say("\\\\n  Look at a map of the equations (use the program VORKA\\\\n   to produce such a map) to see which "
          "equations in\\\\n   your KAVRO Input file these numbers correspond to.");
      if (!eqs) say("   (Equation numbers in that map are the same as\\\\n    equation or row numbers in the LHS Matrix.)");
    }
  }

  // Columns with no entries, then columns whose entries are all zero.
  for (const bool only_zero : {false, true}) {
    const std::uint8_t listed_without = only_zero ? has_nonzero : has_entry;
    const auto listed = [&](std::int32_t c) { return (colseen[static_cast<std::size_t>(c - 1)] & listed_without) == 0; };
    number_list numbers;
    bool any = false;
    for (std::int32_t c = 1; c <= totcol; ++c) {
      if (!listed(c)) continue;
      if (!any) {
        say(eqs ? "\\\\n FOR INFORMATION ONLY" : "\\\\n %% SERIOUS PROBLEM.");
        if (!only_zero) {
          say(eqs ? "  Each of the following columns has no coefficients shown."
                  : "  Each of the following columns in the LHS Matrix has no \\\\n   coefficients shown.");
        } else {
          say(eqs ? "  In each of the following columns,\\\\n   the only coefficients shown are zero."
                  : "  In each of the following columns on the LHS,\\\\n   the only coefficients shown are zero.");
        }
        (only_zero ? colaez : colne) = true;
        any = true;
      }
      if (eqs) {
        // The columns listed from here on, up to the next one not listed, as one range.
        std::int32_t last = c;
        while (last < totcol && listed(last + 1)) ++last;
        numbers.add_run(c, last);
        c = last;
      } else {
        say(column_name(c, cols, sets, errmes));
      }
    }
    if (!any) continue;
    if (eqs) {
      numbers.close();
      say("  In a simulation, the corresponding components of the\\\\n   relevant variables must be made EXOGENOUS.");
      say("\\\\n  Look at a map of the variables (use the program VORKA\\\\n   to produce such a map) to see which "
          "components of\\\\n   which variables these numbers correspond to.");
    } else if (!only_zero) {
      say("  This means the LHS Matrix is structurally singular.");
      references("[See sections 15.1 and 15.2 of VZD-3]");
    } else {
      say("  This means the LHS Matrix is numerically singular, and may be structurally singular.");
      references("[see sections 15.1 and 15.2 of VZD-3]");
    }
  }
}

void eqdvlh(std::int32_t colno, const em::column_tables& cols, const em::set_tables& sets, vz::text_field chr,
            std::int32_t& lchar, vz::errmes_t& errmes) {
  VZ_ROUTINE("EQDVLH");
  // The variable j whose columns reach colno, and the component k the column stands for.
  std::int64_t before = 0, listed = 0;
  std::int32_t j = 0, k = 0;
  for (std::int32_t v = 1; v <= cols.nvar; ++v) {
    const auto vv = static_cast<std::size_t>(v - 1);
    const std::int32_t here = cols.endcmp[vv], all = cols.ncomp[vv];
    if (colno <= before + here) {
      j = v;
      const auto place = static_cast<std::int32_t>(colno - before);
      if (here < all) {
        const std::int64_t at = listed + place;
        k = at >= 1 && at <= static_cast<std::int64_t>(cols.endlst.size()) ? cols.endlst[static_cast<std::size_t>(at - 1)]
                                                                            : place;
      } else {
        k = place;
      }
      break;
    }
    before += here;
    if (here > 0 && here < all) listed += here;
  }
  if (j == 0 || colno < 1) return termination::stop("EQDVLH", "E-variable number not found", termination::prog_err_id, errmes);
  if (cols.vcarav && sets.stav && sets.stelav) {
    vzcta2(j, k, cols.mmnvar, cols.nvar, cols.vnam, cols.vcnind, cols.dvcstn, cols.vcstn, sets.mmnst, sets.stelst,
           sets.ssz, sets.elad, sets.mmel, sets.stel, ",", true, chr, lchar, errmes);
  } else {
    vz::ftext<12> digits;
    std::int32_t nd = 0;
    vzpitc(k, digits, nd, errmes);
    const std::string text = "Variable \"" + std::string(vz::trim_right(cols.vnam(j))) + "\", component number " +
                             std::string(digits.view().substr(0, static_cast<std::size_t>(std::max(nd, 0))));
    chr.assign(text);
    lchar = static_cast<std::int32_t>(std::min(text.size(), chr.size()));
  }
  lchar = std::max(lchar, 1);
}
