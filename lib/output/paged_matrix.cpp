#include "output/paged_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "output/template_lines.hpp"
#include "run/answers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";
constexpr std::int32_t lrowlb = 17;
constexpr std::int32_t mmnc = 100;
constexpr std::int32_t line_buffer = 200;

std::string digits(std::int64_t v) { return std::to_string(v); }

bool known(const heading_sets& sets, std::int32_t set) {
  return set >= 1 && set <= sets.stelst.size() && !sets.stelst(set).empty() && sets.stelst(set)[0] == 'k';
}

}  // namespace

void vzpaus(vz::text_field ans, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZPAUS");
  vzincs(ans, errmes);
}

void wr2drs(vz::text_field rowst, std::int32_t rowint, std::int32_t stn1, std::int32_t eln1, bool usesei,
            const heading_sets& sets, vz::errmes_t& errmes) {
  VZ_ROUTINE("WR2DRS");
  if (rowint <= 0) return termination::stop("WR2DRS", "E-ROWINT problem", termination::prog_err_id, errmes);
  const auto l = static_cast<std::int32_t>(rowst.size());
  std::string label(static_cast<std::size_t>(l), ' ');
  auto put = [&](std::int32_t col, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const std::int32_t c = col + static_cast<std::int32_t>(i);
      if (c >= 1 && c <= l) label[static_cast<std::size_t>(c - 1)] = s[i];
    }
  };
  if (usesei && stn1 > 0 && eln1 == 0 && known(sets, stn1)) {
    std::int32_t k = 3;
    const std::string d = digits(rowint);
    if (rowint > 999) {
      k = static_cast<std::int32_t>(d.size());
      put(2, d);
    } else {
      put(2, std::string(static_cast<std::size_t>(3 - d.size()), ' ') + d);
    }
    const std::int64_t pos = static_cast<std::int64_t>(sets.elad[static_cast<std::size_t>(stn1 - 1)]) + rowint - 1;
    std::string name = pos >= 1 && pos <= sets.stel.size() ? std::string(sets.stel(pos)) : std::string();
    name.resize(12, ' ');
    const std::int32_t width = l - k - 2;
    if (width > 2) {
      std::string field(static_cast<std::size_t>(width), ' ');
      vz::text_field f(field);
      vzptcs("l", name, f, errmes);
      put(k + 3, field);
    }
  } else {
    const std::string d = digits(rowint);
    put(6, d.size() <= 5 ? std::string(5 - d.size(), ' ') + d : std::string(5, '*'));
  }
  rowst.assign(label);
}

void wr2d1r(char dtype, std::int32_t lout, std::int32_t ndec, std::int32_t valwid, std::string_view rowst,
            std::int32_t mmval, std::span<const float> rval, std::span<const std::int32_t> ival,
            std::span<const double> dval, std::int32_t nval, vz::errmes_t& errmes) {
  VZ_ROUTINE("WR2D1R");
  if (valwid > 39) return termination::stop("WR2D1R", "E-VALWID problem", termination::prog_err_id, errmes);
  float fmax = 0.0F, fmin = 0.0F, small = 0.0F;
  if (dtype == 'r' || dtype == 'd') {
    fmax = std::pow(10.0F, static_cast<float>(valwid - ndec - 1)) - 1.0F;
    fmin = -(0.1F * fmax);
    small = (10.0F / fmax) * 3.0F;
  } else if (dtype != 'i') {
    return termination::stop("WR2D1R", "E-Unexpected DTYPE: " + std::string(1, dtype), termination::prog_err_id,
                             errmes);
  }
  std::string line(rowst.substr(0, std::min<std::size_t>(rowst.size(), line_buffer)));
  std::int32_t length = static_cast<std::int32_t>(rowst.size());
  const std::string fixed = "F" + digits(valwid) + "." + digits(ndec);
  const std::string general = "G" + digits(valwid) + "." + digits(ndec);
  for (std::int32_t k = 0; k < nval && k < mmval; ++k) {
    std::string field;
    bool zero = false;
    if (dtype == 'i') {
      if (valwid < 11) {
        errmes = "E-INTERNAL WRITE ERROR";
        termination::error_stop("WR2D1R", errmes.view(), termination::int_write_err_id, 5008);
        termination::error_stop("WR2D1R", errmes.view(), termination::user_err_id);
        return;
      }
      field = vz::fmt::edit_int(ival[static_cast<std::size_t>(k)], "I11");
      field.resize(static_cast<std::size_t>(valwid), ' ');
    } else {
      const double v = dtype == 'r' ? static_cast<double>(rval[static_cast<std::size_t>(k)])
                                    : dval[static_cast<std::size_t>(k)];
      zero = v == 0.0;
      const bool use_general = v >= static_cast<double>(fmax) || static_cast<double>(fmin) >= v ||
                               static_cast<double>(small) >= std::abs(v);
      if (!use_general) {
        field = vz::fmt::edit_real(v, fixed);
      } else if (ndec == 0) {
        field = vz::fmt::edit_exponent_only(v, valwid);
      } else {
        field = vz::fmt::edit_real(v, general);
      }
    }
    field += ' ';
    if (zero) {
      std::int32_t p = 1;
      for (std::int32_t i = valwid; i >= 1; --i) {
        if (field[static_cast<std::size_t>(i - 1)] != ' ') {
          p = i;
          break;
        }
      }
      if (ndec >= 1) {
        if (field[static_cast<std::size_t>(p - 1)] != '0')
          return termination::stop("WR2D1R", "E-Expect 0", termination::prog_err_id, errmes);
        field[static_cast<std::size_t>(p - 1)] = '*';
      } else {
        if (field[static_cast<std::size_t>(p)] != ' ')
          return termination::stop("WR2D1R", "E-Expect blank", termination::prog_err_id, errmes);
        field[static_cast<std::size_t>(p)] = '*';
      }
    }
    if (length + valwid > line_buffer - 1) {
      termination::stop("WR2D1R", "E-TMPLIN too short", termination::prog_err_id, errmes);
      length += valwid + 1;
      continue;
    }
    line.resize(static_cast<std::size_t>(length), ' ');
    line += field;
    length += valwid + 1;
  }
  vz_output::vz_to_out_1('u', lout, vz::trim_right(line));
}

namespace {

// The state of one call of the paged display, shared by the rows and the page check.
struct display {
  // Arguments.
  char dtype;
  const float* r;
  const std::int32_t* iv;
  const double* dv;
  std::int32_t d1, id1, doubledim1;
  std::int32_t s1, e1, s2, e2;
  display_templates* t;
  std::int32_t lout;
  bool* intflg;
  char* intres;
  std::int32_t nemhst;
  bool usesei;
  std::int32_t stn1, stn2, eln1, eln2;
  const heading_sets* sets;
  vz::errmes_t* errmes;
  // State.
  std::int32_t pgelen = 0, pgewid = 0, pgenum = 0, curlin = 0, minlin = 0;
  std::int32_t newpge = 0, chkpft = 0, conten = 1, rowoff = 0, coloff = 0, ndec = 0;
  std::int32_t valwid = 0, lsp = 0, rsp = 0, maxnc = 0, ncleft = 0, threshold = 0;
  std::int32_t firstc = 0, lastc = 0, lastcl = 0, sloop = 0;
  std::string names;
  bool lfpfm = false;
  std::int32_t lstwrt = 0;
  double mattot = 0.0;
  std::int32_t imttot = 0;
  bool stopped = false;  // the user answered "f"

  double value(std::int32_t row, std::int32_t col) const {
    if (dtype == 'r') return static_cast<double>(r[static_cast<std::size_t>(row - 1 + (col - 1) * d1)]);
    if (dtype == 'd') return dv[static_cast<std::size_t>(row - 1 + (col - 1) * doubledim1)];
    return static_cast<double>(iv[static_cast<std::size_t>(row - 1 + (col - 1) * id1)]);
  }
  std::int32_t ivalue(std::int32_t row, std::int32_t col) const {
    return iv[static_cast<std::size_t>(row - 1 + (col - 1) * id1)];
  }
  // The row total over all columns s2..e2, in the arithmetic of the type (as a double).
  double row_total(std::int32_t row) const {
    if (dtype == 'r') {
      float s = 0.0F;
      for (std::int32_t c = s2; c <= e2; ++c) s += r[static_cast<std::size_t>(row - 1 + (c - 1) * d1)];
      return static_cast<double>(s);
    }
    if (dtype == 'd') {
      double s = 0.0;
      for (std::int32_t c = s2; c <= e2; ++c) s += value(row, c);
      return s;
    }
    std::uint32_t s = 0;
    for (std::int32_t c = s2; c <= e2; ++c) s += static_cast<std::uint32_t>(ivalue(row, c));
    return static_cast<double>(static_cast<std::int32_t>(s));
  }
  bool totals_in_row() const { return (lastcl == 1 && (conten == 1 || conten == 5)) || sloop == 1; }

  // Writes one line of values with its label.
  void write_values(std::string_view label, const std::vector<double>& vals) {
    std::vector<float> rv;
    std::vector<double> dvv;
    std::vector<std::int32_t> ivv;
    for (double x : vals) {
      rv.push_back(static_cast<float>(x));
      dvv.push_back(x);
      ivv.push_back(static_cast<std::int32_t>(x));
    }
    wr2d1r(dtype, lout, ndec, valwid, label, 101, rv, ivv, dvv, static_cast<std::int32_t>(vals.size()), *errmes);
  }
  void write_row(std::int32_t row) {
    vz::ftext<lrowlb> label;
    wr2drs(label, row + rowoff, stn1, eln1, usesei, *sets, *errmes);
    std::vector<double> vals;
    if (sloop == 1) {
      vals.push_back(row_total(row));
    } else {
      for (std::int32_t c = firstc; c <= lastc; ++c) vals.push_back(value(row, c));
      if (lastcl == 1 && ncleft > 0 && (conten == 1 || conten == 5)) vals.push_back(row_total(row));
    }
    write_values(label.view(), vals);
    curlin += 1;
    lstwrt = row;
  }

  // Template parameters: page number, number shown for the row, (none), first and last column.
  std::array<std::string, 5> params{};
  void set_params(std::int32_t row) {
    params[0] = digits(pgenum);
    params[1] = digits(row + rowoff);
    params[2].clear();
    params[3] = digits(firstc + coloff);
    params[4] = digits(lastc + coloff);
  }
  void templates(const vz::text_array& lines, std::int32_t first, std::int32_t last) {
    std::array<vz::ftext<20>, 5> pars;
    std::array<std::int32_t, 5> lens{};
    for (std::size_t k = 0; k < 5; ++k) {
      pars[k] = params[k];
      lens[k] = static_cast<std::int32_t>(params[k].size());
    }
    wrparl(lout, static_cast<std::int32_t>(lines.size()), lines, first, last, pars, 5, lens, pgewid, *errmes);
  }
  std::string column_number(std::int32_t c) const {
    const std::string d = digits(c + coloff);
    return d.size() <= 4 ? std::string(4 - d.size(), ' ') + d : std::string("****");
  }
  static std::string pad17(std::string s) {
    s.resize(lrowlb, ' ');
    return s;
  }
  void matrix_heading(std::int32_t skip) {
    if (skip < t->nmhead) {
      vz_output::vz_to_out_1('u', lout, " ");
      templates(t->mhead, skip + 1, t->nmhead);
      curlin += t->nmhead - skip + 1;
      lfpfm = false;
    }
    vz_output::vz_to_out_1('u', lout, " ");
    curlin += 1;
    const std::string left(static_cast<std::size_t>(lsp), ' '), right(static_cast<std::size_t>(rsp), ' ');
    std::string l1, l2;
    if (lastcl == 1 && ncleft > 0) {
      l1 = pad17("  COLUMN");
      for (std::int32_t c = firstc; c < firstc + ncleft; ++c) l1 += left + column_number(c) + right;
      l1 += left + "ROW";
      l2 = pad17("  ROW") + std::string(static_cast<std::size_t>(ncleft * (valwid + 1)), ' ') + left + "TOTALS";
    } else if (sloop == 1) {
      l1 = std::string(lrowlb, ' ') + left + "ROW";
      l2 = pad17("  ROW") + left + "TOTALS";
    } else {
      l1 = pad17("  COLUMN");
      for (std::int32_t c = firstc; c <= lastc; ++c) l1 += left + column_number(c) + right;
      l2 = "  ROW";
    }
    vz_output::vz_to_out('u', lout, vz::trim_right(l1), nl, vz::trim_right(l2));
    curlin += 2;
    if (!vz::trim_right(names).empty()) {
      vz_output::vz_to_out_1('u', lout, vz::trim_right(names));
      curlin += 1;
    }
  }
  void close_page() {
    if (chkpft != 1 || t->npfoot <= 0) return;
    if (lout != 0) {
      const std::int32_t blanks = curlin <= pgelen ? pgelen - curlin + 2 : 1;
      for (std::int32_t k = 0; k < blanks; ++k) vz_output::vz_to_out_1('f', lout, " ");
    } else {
      vz_output::vz_to_out_1('t', 0, " ");
    }
    templates(t->pfoot, 1, t->npfoot);
  }
  // The page check before row `row`.
  void check(std::int32_t row) {
    *intres = 'c';
    set_params(row);
    const std::int32_t skip = lfpfm ? 0 : nemhst;
    const std::int32_t h = vz::trim_right(names).empty() ? 0 : 1;
    bool fresh = false;
    if (newpge == 1) {
      fresh = true;
    } else if (newpge == 2) {
      close_page();
      curlin = pgelen;
      return;
    } else if (row == s1) {
      fresh = curlin + (t->nmhead - skip) + 1 + h >= pgelen - minlin;
    } else {
      const std::int32_t room = pgelen - curlin, rest = e1 - row;
      if (room <= rest) fresh = (curlin >= pgelen - minlin && rest - room < minlin) || curlin >= pgelen;
    }
    if (!fresh) {
      if (row == s1) matrix_heading(skip);
      return;
    }
    newpge = 1;
    close_page();
    pgenum += 1;
    set_params(row);
    if (lout != 0) {
      std::int32_t ff = 12;
      vzbnf1("ff", ff, *errmes);
      vz_output::vz_to_out_1('f', lout, std::string(1, static_cast<char>(ff)));
    } else if (*intflg) {
      vz::ftext<1> ans;
      vzpaus(ans, *errmes);
      const char a = ans.at(1);
      if (a == 'F' || a == 'f') {
        *intres = 'f';
        stopped = true;
        return;
      }
      if (a == 'N' || a == 'n') {
        *intres = 'n';
        *intflg = false;
        t->npfoot = 0;
      }
    } else {
      vz_output::vz_to_out_1('t', 0, " ");
    }
    chkpft = 1;
    if (t->nphead > 0) templates(t->phead, 1, t->nphead);
    curlin = t->nphead;
    matrix_heading(lfpfm ? 0 : nemhst);
  }
  // The rows of a pending run of repeated rows up to row `upto` (the row before the next
  // different one): the note line, or the rows themselves.
  void end_run(std::int32_t upto) {
    const std::int32_t numidr = upto - lstwrt;
    if (numidr <= 0) return;
    if (threshold > 0 && numidr >= threshold) {
      vz_output::vz_to_out('u', lout, "                      NEXT ", digits(numidr), " ROWS ARE IDENTICAL WITH ROW ",
                           digits(lstwrt + rowoff), ".");
      curlin += 1;
      lstwrt = upto;
      return;
    }
    const std::int32_t from = lstwrt + 1;
    for (std::int32_t row = from; row <= upto; ++row) {
      if (row != from) {
        check(row);
        if (stopped) return;
      }
      write_row(row);
    }
  }
  bool identical(std::int32_t row) const {
    if (lastcl == 1 && (conten == 1 || conten == 5) && row_total(row) != row_total(row - 1)) return false;
    if (sloop == 1) return row_total(row) == row_total(row - 1);
    for (std::int32_t c = firstc; c <= lastc; ++c)
      if (!(value(row, c) == value(row - 1, c))) return false;
    return true;
  }
};

}  // namespace

void wr2dmt(char dtype, const float* rarray, const std::int32_t* iarray, std::int32_t d1, std::int32_t d2,
            std::int32_t id1, std::int32_t id2, std::int32_t doubledim1, std::int32_t doubledim2,
            const double* doublearray, std::int32_t n1, std::int32_t n2, std::int32_t s1, std::int32_t s2,
            display_formats& fmts, display_templates& tmpl, std::int32_t lout, vz::text_field result, bool& intflg,
            char& intres, bool fpfm, std::int32_t nemhst, bool usesei, std::int32_t stn1, std::int32_t stn2,
            std::int32_t eln1, std::int32_t eln2, const heading_sets& sets, vz::errmes_t& errmes) {
  VZ_ROUTINE("WR2DMT");
  const auto fail = [&](std::string_view m, std::int32_t code) { termination::stop("WR2DMT", m, code, errmes); };
  if (dtype != 'r' && dtype != 'i' && dtype != 'd')
    return fail("E-Unexpected DTYPE: " + std::string(1, dtype), termination::prog_err_id);
  if (d1 < 1 || d2 < 1 || id1 < 1 || id2 < 1 || doubledim1 < 1 || doubledim2 < 1)
    return fail("E - Array dimensions non positive", termination::user_err_id);
  if (n1 < 0 || n2 < 0) return fail("E - Sub array dimensions non positive", termination::user_err_id);
  if (s1 < 1 || s2 < 1) return fail("E - Start positions non positive", termination::user_err_id);
  const std::int32_t e1 = s1 + n1 - 1, e2 = s2 + n2 - 1;
  if (dtype == 'r' && (e1 > d1 || e2 > d2))
    return fail("E - End positions outside real array bounds", termination::prog_err_id);
  if (dtype == 'i' && (e1 > id1 || e2 > id2))
    return fail("E - End positions outside integer array bounds", termination::prog_err_id);
  if (dtype == 'd' && (e1 > doubledim1 || e2 > doubledim2)) {
    vz_output::vz_to_out('t', 0, "E1=", digits(e1), ", E2=", digits(e2));
    vz_output::vz_to_out('t', 0, "DoubleDim1,2 =", digits(doubledim1), " ", digits(doubledim2));
    return fail("E - End positions outside double prec array bounds", termination::prog_err_id);
  }
  if (n1 == 0 || n2 == 0) {
    vz_output::vz_to_out('u', lout, nl, nl, " This array has a zero dimension and hence contains no data.", nl);
    return;
  }

  // Normalise the formats.
  auto& pg = fmts.pgefmt;
  auto& cn = fmts.cntfmt;
  auto& vf = fmts.valfmt;
  fmts.outfmt[0] = 1;
  if (pg[0] <= 14) pg[0] = 15;
  if (pg[1] <= 39) pg[1] = 40;
  if (pg[2] < 0) pg[2] = 0;
  if (pg[3] < 0 || pg[3] > 3) pg[3] = 0;
  if (pg[4] < 0) pg[4] = 0;
  if (pg[4] > pg[0]) pg[4] = pg[0];
  if (pg[5] <= 1) pg[5] = 2;
  const std::int32_t caller_content = cn[0];
  if (cn[0] < 1 || cn[0] > 5) cn[0] = 1;
  if (cn[1] < 1) cn[1] = 1;
  if (cn[2] < 1) cn[2] = 1;
  cn[3] = 1;
  if (vf[0] <= 2) vf[0] = 3;
  if (vf[1] < 0) vf[1] = 0;
  if (vf[2] < 1 || vf[2] > 2) vf[2] = 1;
  if (vf[3] < 0) vf[3] = 2;
  if (vf[4] > 1 || vf[4] < 0) vf[4] = 1;

  display s{};
  s.dtype = dtype;
  s.r = rarray;
  s.iv = iarray;
  s.dv = doublearray;
  s.d1 = d1;
  s.id1 = id1;
  s.doubledim1 = doubledim1;
  s.s1 = s1;
  s.e1 = e1;
  s.s2 = s2;
  s.e2 = e2;
  s.t = &tmpl;
  s.lout = lout;
  s.intflg = &intflg;
  s.intres = &intres;
  s.nemhst = nemhst;
  s.usesei = usesei;
  s.stn1 = stn1;
  s.stn2 = stn2;
  s.eln1 = eln1;
  s.eln2 = eln2;
  s.sets = &sets;
  s.errmes = &errmes;
  s.conten = cn[0];
  if (n1 == 1) {
    if (s.conten == 1) s.conten = 5;
    if (s.conten == 4) s.conten = 2;
  }
  if (n2 == 1) {
    if (s.conten == 1) s.conten = 4;
    if (s.conten == 5) s.conten = 2;
  }
  s.pgewid = pg[1];
  s.pgenum = pg[2];
  s.minlin = pg[5];
  s.newpge = pg[3] == 1 || pg[3] == 3 ? 1 : 0;
  if (s.newpge == 1) {
    s.chkpft = 0;
    s.curlin = 0;
  } else {
    s.chkpft = 1;
    s.curlin = pg[4];
  }
  s.rowoff = cn[1] - s1;
  s.coloff = cn[2] - s2;
  s.ndec = vf[1];
  s.threshold = vf[3];
  auto restore = [&] {
    pg[2] = s.pgenum;
    pg[4] = s.curlin;
    cn[0] = caller_content;
  };
  s.pgelen = pg[0] - tmpl.npfoot - tmpl.nphead - 2;
  if (s.pgelen < s.minlin + tmpl.nmhead) {
    result.assign("E-Page length too small");
    fail("E-Page length too small", termination::user_err_id);
    return;
  }
  s.valwid = dtype == 'i' ? 11 : std::max({vf[0], 6, vf[1] + 6});
  s.lsp = dtype == 'i' ? 4 : (s.valwid - 3) / 2;
  s.rsp = dtype == 'i' ? 4 : std::max(s.valwid - 3 - s.lsp, 0);
  // The page must hold the row labels and at least one column, within the line buffers.
  if (s.pgewid > line_buffer) return fail("E-Page width above the 200 characters of a line", termination::user_err_id);
  const std::int32_t k = (s.pgewid - lrowlb) / (s.valwid + 1);
  if (k < 1) return fail("E-Page too narrow for one column of values", termination::user_err_id);
  const bool totals_column = s.conten == 1 || s.conten == 3 || s.conten == 5;
  s.maxnc = std::min(k, totals_column ? n2 + 1 : n2);
  if (s.maxnc > mmnc) {
    incpar(s.maxnc, mmnc, "MMNC", errmes);
    return;
  }
  s.ncleft = s.conten == 1 || s.conten == 5 ? n2 % s.maxnc : 0;
  s.lfpfm = fpfm;

  const bool row_set_named = usesei && stn1 > 0 && eln1 == 0 && known(sets, stn1);
  auto run_block = [&]() -> bool {
    // The names line.
    s.names.clear();
    if (usesei && s.sloop == 0 && stn2 > 0 && eln2 == 0 && known(sets, stn2)) {
      s.names = row_set_named ? std::string(" No. Name") : std::string(" No.");
      s.names.resize(lrowlb, ' ');
      for (std::int32_t c = s.firstc; c <= s.lastc; ++c) {
        const std::int64_t pos = static_cast<std::int64_t>(sets.elad[static_cast<std::size_t>(stn2 - 1)]) + c - 1;
        const std::string_view name = pos >= 1 && pos <= sets.stel.size() ? sets.stel(pos) : std::string_view();
        std::string field(static_cast<std::size_t>(s.valwid + 1), ' ');
        vz::text_field f(field);
        vzptcs("c", name, f, errmes);
        s.names += field;
      }
    }
    for (std::int32_t row = s1; row <= e1; ++row) {
      s.check(row);
      if (s.stopped) return false;
      if (row == s1) {
        s.newpge = 0;
        s.lstwrt = row - 1;
        s.write_row(row);
      } else if (s.newpge == 1) {
        s.newpge = 0;
        s.end_run(row - 1);
        if (s.stopped) return false;
        s.write_row(row);
      } else if (s.threshold <= 0) {
        s.write_row(row);
      } else if (!s.identical(row)) {
        s.end_run(row - 1);
        if (s.stopped) return false;
        s.write_row(row);
      }
    }
    // The end of the block.
    if (s.lstwrt < e1) {
      s.end_run(e1);
      if (s.stopped) return false;
    }
    const bool matrix_rows = s.conten == 3 || ((s.conten == 1 || s.conten == 4) && s.sloop == 1);
    if (s.conten == 3) {
      if (dtype == 'i') {
        std::uint32_t t = 0;
        for (std::int32_t c = s2; c <= e2; ++c)
          for (std::int32_t r = s1; r <= e1; ++r) t += static_cast<std::uint32_t>(s.ivalue(r, c));
        s.imttot = static_cast<std::int32_t>(t);
      } else {
        double t = 0.0;
        for (std::int32_t c = s2; c <= e2; ++c)
          for (std::int32_t r = s1; r <= e1; ++r) t += s.value(r, c);
        s.mattot = t;
      }
    }
    if ((s.conten == 1 || s.conten == 4) && s.sloop != 1) {
      std::vector<double> totals;
      for (std::int32_t c = s.firstc; c <= s.lastc; ++c) {
        if (dtype == 'i') {
          std::uint32_t t = 0;
          for (std::int32_t r = s1; r <= e1; ++r) t += static_cast<std::uint32_t>(s.ivalue(r, c));
          s.imttot = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.imttot) + t);
          totals.push_back(static_cast<double>(static_cast<std::int32_t>(t)));
        } else {
          double t = 0.0;
          for (std::int32_t r = s1; r <= e1; ++r) t += s.value(r, c);
          s.mattot += t;
          totals.push_back(t);
        }
      }
      if (s.lastcl == 1 && s.ncleft > 0) totals.push_back(dtype == 'i' ? s.imttot : s.mattot);
      vz_output::vz_to_out_1('u', lout, "   COLUMN");
      s.write_values(display::pad17("   TOTALS"), totals);
      s.curlin += 3;
    } else if (matrix_rows) {
      vz_output::vz_to_out_1('u', lout, "   MATRIX");
      s.write_values(display::pad17("   TOTAL"), {dtype == 'i' ? static_cast<double>(s.imttot) : s.mattot});
      s.curlin += 3;
    }
    return true;
  };

  // The blocks of columns.
  s.lastcl = 0;
  s.sloop = 0;
  const std::int32_t last_first = s.conten == 1 || s.conten == 5 ? e2 + 1 : e2;
  for (std::int32_t firstc = s2; s.conten == 3 ? firstc == s2 : firstc <= last_first; firstc += s.maxnc) {
    s.firstc = firstc;
    s.lastc = firstc + s.maxnc - 1;
    if (s.lastc < e2) {
      if (s.conten == 3) {
        s.sloop = 1;
        s.firstc = s.lastc = 1;
      }
    } else {
      s.lastc = e2;
      if (s.ncleft > 0) s.lastcl = 1;
      if (s.conten == 3 || ((s.conten == 1 || s.conten == 5) && firstc > e2 && s.ncleft == 0)) {
        s.sloop = 1;
        s.firstc = s.lastc = 1;
      }
    }
    if (!run_block()) {
      restore();
      return;
    }
    if (s.conten == 3) break;
  }
  if (pg[3] == 2 || pg[3] == 3) {
    s.newpge = 2;
    s.check(e1 + 1);
  }
  restore();
}
