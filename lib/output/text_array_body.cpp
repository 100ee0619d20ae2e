#include "output/text_array_body.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "output/text_array_header.hpp"
#include "run/list_writers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";
constexpr std::size_t mmcsexptousesse = 50;

std::string digits(std::int64_t v) { return std::to_string(v); }

bool known(const text_sets& sets, std::int32_t set) {
  return set >= 1 && set <= sets.stelst.size() && !sets.stelst(set).empty() && sets.stelst(set)[0] == 'k';
}

std::string_view element_name(const text_sets& sets, std::int32_t set, std::int64_t j, vz::errmes_t& errmes) {
  const std::int64_t pos = sets.elad[static_cast<std::size_t>(set - 1)] + j - 1;
  if (pos < 1 || pos > sets.stel.size()) {
    termination::stop("RWRICTX", "E-Element position outside the element names", termination::prog_err_id, errmes);
    return {};
  }
  return sets.stel(pos);
}

}  // namespace

std::string sheet_cell_single(float v, bool seven) {
  if (seven) return vz::fmt::edit_real(static_cast<double>(v), "1PG15.8E2");
  return m_str::str_from_re(v, "1PG15.8E2").chars();
}

std::string sheet_cell_double(double v, bool rowlabels) {
  return m_str::str_from_re8(v, rowlabels ? "1PG15.7E2" : "1PG24.15E3").chars();
}

std::string sheet_cell_int(std::int32_t v, bool rowlabels) {
  std::string d = std::to_string(v);
  if (rowlabels || d.size() >= 10) return d;
  return std::string(10 - d.size(), ' ') + d;
}

void write_text_body(std::string_view routine, text_body& b, vz::errmes_t& errmes) {
  const bool numbers = !b.usechar;
  const std::string order(vz::trim_right(b.dftopt));
  // The shape line.
  if (b.rqdim >= 3 && !b.ssnel) {
    std::int64_t nmat = 1;
    for (std::int32_t k = 3; k <= b.rqdim; ++k) nmat *= b.rqsz[static_cast<std::size_t>(k - 1)];
    const std::string shape = digits(b.rqsz[0]) + "x" + digits(b.rqsz[1]);
    vz_output::vz_to_out('u', b.actun, b.seven ? " ! (This array is shown as " : "! (This array is shown as ",
                         digits(nmat), " matrices - each of size ", shape, ".)", numbers || b.seven ? nl : "");
  }
  // An empty block.
  std::int64_t ntot = 1;
  for (std::int32_t k = 1; k <= b.rqdim; ++k) ntot *= b.rqsz[static_cast<std::size_t>(k - 1)];
  if (ntot == 0) {
    vz_output::vz_to_out('u', b.actun, " ! (Is no data to show.)", nl);
    return;
  }
  if (b.rqdim >= 11)
    return termination::stop(routine, "E-Not implemented for RQDIM>10 [2]", termination::prog_err_id, errmes);

  // The form.
  enum class form { col, row, sheet } f;
  if (order == "col" || (order == "row" && b.rqdim == 1 && !b.fixdim)) {
    f = form::col;
  } else if (order == "row") {
    f = form::row;
  } else if (order == "sse" || order == "sso") {
    f = form::sheet;
  } else {
    return termination::stop(routine, "E-Bad value of data format option DFTOPT", termination::prog_err_id, errmes);
  }

  // The element tuple of the string labels.
  std::array<std::int64_t, 15> thisargpos{};
  for (std::int32_t i = 1; i <= 15; ++i) {
    thisargpos[static_cast<std::size_t>(i - 1)] = i <= b.csdim ? 0 : 1;
    if (i <= b.csdim && b.meln[static_cast<std::size_t>(i)] >= 1)
      thisargpos[static_cast<std::size_t>(i - 1)] = b.meln[static_cast<std::size_t>(i)];
  }
  auto set_argpos = [&](std::int32_t dim, std::int64_t index) {
    if (dim >= 1) thisargpos[static_cast<std::size_t>(dim - 1)] = index;
  };
  auto set_meln = [&](std::int32_t dim, std::int64_t index) {
    b.meln[static_cast<std::size_t>(dim)] = static_cast<std::int32_t>(b.orst[static_cast<std::size_t>(dim)] + index - 1);
  };
  const std::int32_t r1 = b.rqmap[0], r2 = b.rqmap[1];
  const std::int64_t n1 = b.rqsz[0], n2 = b.rqsz[1];

  std::vector<std::int32_t> elad4(b.sets.elad.size());
  for (std::size_t s = 0; s < elad4.size(); ++s) elad4[s] = static_cast<std::int32_t>(b.sets.elad[s]);
  const heading_sets hsets{b.sets.mmnst, b.sets.stnm, b.sets.stelst, elad4, static_cast<std::int32_t>(b.sets.mmel),
                           b.sets.stel};
  const listing_sets lsets{b.sets.mmnst, b.sets.stelst, b.sets.elad.data(), b.sets.mmel, b.sets.stel};
  vz::ftext<128> csexp;
  std::int32_t lcsexp = 0;
  auto heading = [&](bool dowrite) {
    txsmhd(dowrite, b.actun, b.csdim, b.usesei, b.csname, std::string_view(&b.setsep, 1), b.stn, b.meln, b.rqmap,
           b.rqsz, hsets, csexp, lcsexp, errmes);
  };
  auto listing = [&](std::int64_t start, std::int64_t number, std::int64_t jump, bool begmat, char chrow, char chcol,
                     std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc) {
    vzoardie('u', b.actun, b.usesingle, b.nsingle, b.single, b.usedouble, b.ndouble, b.dbl, b.useint, b.nint, b.ints,
             start, number, jump, b.addlab, b.usesei, begmat, chrow, chcol, setnor, elnor, setnoc, lsets, errmes);
  };
  auto one_string = [&](std::int64_t n) {
    wronestring(b.actun, n, b.nchar, b.chars, b.charstpos, b.lenstringsinmemory, b.lenstrings, b.csdim, thisargpos,
                b.setnoarray, b.sets, errmes);
  };

  // The spreadsheet settings.
  bool twod = b.rqdim >= 2 || n1 >= 2 || (b.stn[static_cast<std::size_t>(std::max(r1, 0))] >= 1 &&
                                          known(b.sets, b.stn[static_cast<std::size_t>(std::max(r1, 0))]));
  const bool c1rlab = twod;
  const bool rowlabels = c1rlab && b.ssel;
  std::int64_t mxprow = n2;
  if (b.mcprow >= 1) mxprow = twod && b.ssel ? (b.mcprow - 52) / 16 : (b.mcprow - 1) / 16;
  mxprow = std::max<std::int64_t>(mxprow, 1);
  const std::int64_t chunks = (n2 + mxprow - 1) / mxprow;
  const std::string sep(1, b.datsep);
  auto value_cell = [&](std::int64_t pos) -> std::string {
    auto check = [&](std::int64_t capacity) {
      if (pos < 1 || pos > capacity) {
        termination::stop(routine, "E-Value position outside the array", termination::prog_err_id, errmes);
        return false;
      }
      return true;
    };
    if (b.usesingle) return check(b.nsingle) ? sheet_cell_single(b.single[pos - 1], b.seven) : std::string();
    if (b.usedouble) return check(b.ndouble) ? sheet_cell_double(b.dbl[pos - 1], rowlabels) : std::string();
    if (b.useint) return check(b.nint) ? sheet_cell_int(b.ints[pos - 1], rowlabels) : std::string();
    return std::string();
  };

  // The matrices: required dimensions 3 .. rqdim, dimension 3 fastest.
  std::int64_t nmat = 1;
  for (std::int32_t k = 3; k <= b.rqdim; ++k) nmat *= b.rqsz[static_cast<std::size_t>(k - 1)];
  std::int64_t skip = b.skip;
  std::int64_t offset = b.skip;
  for (std::int64_t m = 0; m < nmat; ++m) {
    std::int64_t rest = m;
    for (std::int32_t k = 3; k <= b.rqdim; ++k) {
      const std::int64_t n = b.rqsz[static_cast<std::size_t>(k - 1)];
      const std::int64_t index = rest % n + 1;
      rest /= n;
      const std::int32_t dim = b.rqmap[static_cast<std::size_t>(k - 1)];
      set_meln(dim, index);
      set_argpos(dim, index);
    }
    if (f == form::col) {
      if (b.rqdim >= 2) heading(true);
      bool begmat = true;
      for (std::int64_t j = 1; j <= n2; ++j) {
        set_meln(r2, j);
        char chcol = ' ';
        if (b.rqdim >= 2) {
          set_argpos(r2, j);
          chcol = '1';
        }
        if (numbers) {
          listing(offset + 1, n1, 1, begmat, '2', chcol, b.stn[static_cast<std::size_t>(r2)],
                  b.meln[static_cast<std::size_t>(r2)], b.stn[static_cast<std::size_t>(r1)]);
        } else {
          vz_output::vz_to_out('u', b.actun, "! The entries in column ", digits(j), " of this matrix");
          for (std::int64_t i = 1; i <= n1; ++i) {
            set_argpos(r1, i);
            one_string(offset + i);
          }
        }
        offset += n1;
        begmat = false;
      }
      if (numbers) vz_output::vz_to_out_1('u', b.actun, " ");
    } else if (f == form::row) {
      if (b.rqdim >= 2) heading(true);
      bool begmat = true;
      for (std::int64_t i = 1; i <= n1; ++i) {
        set_meln(r1, i);
        set_argpos(r1, i);
        const char chcol = b.rqdim >= 2 ? '2' : ' ';
        if (numbers) {
          listing(skip + i, n2, n1, begmat, '1', chcol, b.stn[static_cast<std::size_t>(r1)],
                  b.meln[static_cast<std::size_t>(r1)], b.stn[static_cast<std::size_t>(r2)]);
        } else {
          vz_output::vz_to_out('u', b.actun, "! The entries in row ", digits(i), " of this matrix");
          for (std::int64_t j = 1; j <= n2; ++j) {
            set_argpos(r2, j);
            one_string((j - 1) * n1 + skip + i);
          }
        }
        begmat = false;
      }
      skip += n1 * n2;
      if (numbers) vz_output::vz_to_out_1('u', b.actun, " ");
    } else {
      bool txsmhdcalled = false;
      if (b.rqdim >= 2 && !b.ssnel) {
        heading(!(b.rqdim == 2 && b.ssel));
        txsmhdcalled = true;
      }
      const std::int32_t colset = b.stn[static_cast<std::size_t>(std::max(r2, 0))];
      if (b.ssel && known(b.sets, colset)) {
        std::string corner = txsmhdcalled ? std::string(csexp.view().substr(0, static_cast<std::size_t>(lcsexp)))
                                          : std::string("Unknown_Name");
        if (corner.size() > mmcsexptousesse) corner = corner.substr(0, 47) + ".. ";
        for (std::int64_t c = 1; c <= chunks; ++c) {
          std::string line;
          bool first = true;
          auto add = [&](std::string_view cell) {
            if (!first) line += sep;
            line += cell;
            first = false;
          };
          if (c1rlab) add(corner);
          const std::int64_t last = std::min(c * mxprow, n2);
          for (std::int64_t j = (c - 1) * mxprow + 1; j <= last; ++j) {
            const std::string_view name = element_name(b.sets, colset, j, errmes);
            add(b.seven ? name : vz::trim_right(name));
          }
          vz_output::vz_to_out_1('f', b.actun, line);
        }
      }
      const std::int32_t rowset = b.stn[static_cast<std::size_t>(std::max(r1, 0))];
      for (std::int64_t i = 1; i <= n1; ++i) {
        set_meln(r1, i);
        set_argpos(r1, i);
        for (std::int64_t c = 1; c <= chunks; ++c) {
          std::string line;
          bool first = true;
          auto add = [&](std::string_view cell) {
            if (!first) line += sep;
            line += cell;
            first = false;
          };
          if (rowlabels) {
            std::string label;
            if (c == 1) {
              if (known(b.sets, rowset)) {
                label = std::string(element_name(b.sets, rowset, i, errmes));
              } else {
                label = "#" + digits(i);
              }
            }
            if (b.seven) {
              label.resize(12, ' ');
            } else {
              if (label.size() > 40) label.resize(40);
              label = std::string(vz::trim_right(label));
            }
            add(label);
          }
          const std::int64_t last = std::min(c * mxprow, n2);
          for (std::int64_t j = (c - 1) * mxprow + 1; j <= last; ++j) add(value_cell(skip + i + (j - 1) * n1));
          vz_output::vz_to_out_1('f', b.actun, line);
        }
      }
      skip += n1 * n2;
      if (numbers) vz_output::vz_to_out_1('u', b.actun, " ");
    }
  }
}
