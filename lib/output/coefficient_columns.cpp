#include "output/coefficient_columns.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/conversions.hpp"
#include "core/fortran_format.hpp"
#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "model/psimmod2.hpp"
#include "run/output_text.hpp"
#include "sets/subset_statements.hpp"
#include "output/value_access.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

void place(std::string& line, std::size_t col, std::string_view text) {
  if (line.size() < col - 1) line.resize(col - 1, ' ');
  line.resize(col - 1);
  line += text;
}

}  // namespace

void kvwctxa(std::int32_t csno, std::int32_t dimargarrays, std::span<const std::int32_t> thiswrarg,
             std::span<const std::int32_t> thiswrseteltisin, std::int32_t outunit, std::int32_t numsstouse,
             vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWCTXA");
  using namespace kxkvcom1;
  const std::int32_t nind = csnind(csno);
  if (dimargarrays > 15) {
    errmes = "E-DimArgArrays too large";
    termination::error_stop("KVWCTXA", errmes.view(), termination::prog_err_id);
    return;
  }
  std::array<std::int32_t, 15> fullset{}, smallset{}, loopsize{}, smallpos{}, bigpos{};
  std::array<bool, 15> isset{};
  loopsize.fill(1);
  smallpos.fill(1);
  bigpos.fill(1);
  for (std::int32_t i = 1; i <= nind && i <= dimargarrays; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    fullset[k] = csstn(csstnp(csno) + i - 1);
    if (thiswrarg[k] >= 1) {
      isset[k] = true;
      smallset[k] = thiswrarg[k];
      loopsize[k] = ssz(thiswrarg[k]);
    } else {
      smallpos[k] = -thiswrarg[k];
      smallset[k] = thiswrseteltisin[k];
    }
  }
  std::string sizes;
  for (std::int32_t i = 1; i <= nind; ++i) sizes += std::to_string(loopsize[static_cast<std::size_t>(i - 1)]) + "  ";
  std::string_view name = csnam(csno).trimmed();
  if (name.empty()) name = " ";
  const char type = cstp(csno).at(1);
  std::string line;
  if (type == 'r') line = sizes + "real col_order coefficient " + std::string(name) + " ;";
  if (type == 'i') line = sizes + "integer col_order coefficient " + std::string(name) + " ;";
  if (type == 's')
    line = sizes + "strings length " + std::to_string(cschlen(csno)) + " col_order coefficient " + std::string(name) +
           " ;";
  if (!line.empty()) vz_output::vz_to_out('u', outunit, nl, " ", vz::trim_right(line), nl);
  if (nind > 11) {
    errmes = "E-Not implemented NIND>1";
    termination::error_stop("KVWCTXA", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::span<const std::int32_t> elad(stadd.data(), static_cast<std::size_t>(stadd.size()));
  std::int64_t total = 1;
  for (std::int32_t i = 0; i < 11 && i < 15; ++i) total *= loopsize[static_cast<std::size_t>(i)];
  std::array<std::int32_t, 15> index{};
  index.fill(1);
  for (std::int64_t element = 0; element < total; ++element) {
    for (std::int32_t i = 1; i <= nind; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      if (isset[k]) smallpos[k] = index[k];
      kvss2bs(smallpos[k], smallset[k], fullset[k], numsstouse, bigpos[k], errmes);
    }
    vz::ftext<256> sech;
    std::int32_t lsech = 0;
    vzses3(nind, ",", 15, fullset, bigpos, mmnst, stnam, stelst, elad, dxinc3::mmel, dxinc3::stel, sech, lsech,
           errmes);
    const std::string label(sech.view().substr(0, static_cast<std::size_t>(std::max(lsech, 0))));
    std::string out;
    if (type == 's') {
      std::vector<char> text(static_cast<std::size_t>(std::max(cschlen(csno), 1)), ' ');
      std::int32_t end = 0;
      std::array<std::int32_t, 7> pos7{};
      for (std::size_t k = 0; k < 7; ++k) pos7[k] = bigpos[k];
      psimmod2::get1vchcs(csno, pos7, static_cast<std::int32_t>(text.size()), 1, text, end, errmes);
      const std::string value(text.data(), static_cast<std::size_t>(std::max(end, 0)));
      const auto l = value.size();
      out = " \"" + vz::output::literal(value) + "\" ! ";
      place(out, l + 8 + (out.size() - (l + 6)), label);
    } else {
      bool isreal = false, isdouble = false;
      float r = 0.0F;
      double d = 0.0;
      std::int32_t iv = 0;
      kvget1vri(csno, "cs", bigpos, isreal, isdouble, r, d, iv, errmes);
      if (isreal) {
        out = "  " + vz::fmt::edit_real(static_cast<double>(r), "1PG15.8E2") + "!";
        place(out, 23, label);
      } else if (isdouble) {
        out = "  " + vz::fmt::edit_real(d, "1PG20.11E2") + "!";
        place(out, 28, label);
      } else {
        // Ten columns for the number; a longer negative one moves the rest one column on.
        std::string digits = std::to_string(iv);
        out = "  " + digits;
        const std::size_t bang = std::max<std::size_t>(13, out.size() + 1);
        place(out, bang, "!");
        place(out, bang + 5, label);
      }
    }
    if (out.size() > 1024) out.resize(1024);
    vz_output::vz_to_out_1('u', outunit, vz::trim_right(out));
    for (std::int32_t i = 0; i < 11; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (index[k] < loopsize[k]) {
        ++index[k];
        break;
      }
      index[k] = 1;
    }
  }
}
