#include "simulation/step_listing.hpp"

#include <string>
#include <vector>

#include "core/fortran_format.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "model/dxinc1.hpp"
#include "simulation/multistep_support.hpp"

namespace {

using i32 = std::int32_t;
namespace d5 = dxinc5;
constexpr i32 prog = termination::prog_err_id;

std::string i_edit(i32 v, const char* format) { return vz::fmt::edit_int(v, format); }

// Lines of the listing on the XAC file; a failed write stops the run.
struct listing {
  i32 unit;
  vz::errmes_t& errmes;
  bool line(const std::string& text) {
    if (const i32 ios = vz::io::write_line(unit, text); ios != 0) {
      errmes = "E-Error writing the XAC file";
      termination::error_stop("KVESL", errmes.view(), termination::write_err_id, ios, unit);
      return false;
    }
    return true;
  }
  // The values five to a line, each after one blank.
  bool five_a_line(const std::vector<float>& values) {
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k) {
      text += " " + listing_value(values[k]);
      if ((k + 1) % 5 == 0 || k + 1 == values.size()) {
        if (!line(text)) return false;
        text.clear();
      }
    }
    return true;
  }
};

// Walks the retained components as the listing does: for each variable with retained
// components its name line, then whole(s, ncp) for a wholly retained variable or one(s, c) for
// each listed component. The final offset, which must be mbncol - 1.
template <class Whole, class One>
i32 walk(listing& out, const multistep::component_list& xac, Whole whole, One one) {
  i32 s = 0, p = 0;
  for (i32 b = 1; b <= dxinc1::numbvc; ++b) {
    const i32 ncp = dxinc1::bvcncp(b), n = xac.counts[static_cast<std::size_t>(b - 1)];
    if (n >= 1) {
      std::string name(vz::trim_right(dxinc1::bvcnam(b).view()));
      if (name.empty()) name = " ";
      if (!out.line("   --> variable '" + name + "'")) return -1;
    }
    if (n == ncp && n > 0) {
      if (!whole(s, ncp)) return -1;
    } else if (n > 0 && n < ncp) {
      for (i32 t = 1; t <= n; ++t)
        if (!one(s, xac.list[static_cast<std::size_t>(p + t - 1)])) return -1;
    }
    s += ncp;
    if (n < ncp) p += n;
  }
  return s;
}

bool check_end(i32 s, const char* which, vz::errmes_t& errmes) {
  if (s == d5::mbncol - 1) return true;
  vz_output::vz_to_out('t', 0, "N1=", std::to_string(s), ", MBNCOL=", std::to_string(d5::mbncol));
  termination::stop("KVESL", std::string("E-Expect N1=MBNCOL-1 ") + which, prog, errmes);
  return false;
}

}  // namespace

std::string listing_value(float v) { return vz::fmt::edit_real(static_cast<double>(v), "1PG15.6E2"); }

void kvesl(i32 slnun, i32 kstep, i32 nstep, i32 ksubto, i32 kmstsl, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVESL");
  if (!kvmemwf::iscndwkfil) return termination::stop("KVESL", "E-Expect ISCNDWKFIL to be true", prog, errmes);
  if (!kvmemwf::slxoncndwk) return termination::stop("KVESL", "E-Expect SLXONCNDWK to be true", prog, errmes);
  multistep::component_list xac;
  if (!multistep::read_cnd_list("KVESL", "SLXR", "DSLXLST", d5::tsxlst, xac, errmes)) return;
  if (xac.total != d5::tsxlst) return termination::stop("KVESL", "E-FoundTSXLSTValue problem [1]", prog, errmes);

  listing out{slnun, errmes};
  const std::string heading = "  ------> KSTEP = " + i_edit(kstep, "I3") + " NSTEP = " + i_edit(nstep, "I3");
  if (!out.line("") ||
      !out.line(ksubto > 1 ? heading + " SUBTOTAL = " + i_edit(ksubto - 1, "I3") : heading) || !out.line("") ||
      !out.line("  FULSOL"))
    return;
  auto step_whole = [&](i32 s, i32 ncp) {
    return out.five_a_line(std::vector<float>(&d5::fulsol(s + 1), &d5::fulsol(s + 1) + ncp));
  };
  auto step_one = [&](i32 s, i32 c) {
    return out.line(" " + i_edit(c, "I10") + "  " + listing_value(d5::fulsol(s + c)));
  };
  const i32 s1 = walk(out, xac, step_whole, step_one);
  if (s1 < 0 || !check_end(s1, "[1]", errmes) || ksubto != 1) return;

  if (!out.line("") || !out.line("  MSTSOL") || !out.line(heading)) return;
  const i32 columns = d5::nsubto + 1;
  auto multi_whole = [&](i32 s, i32 ncp) {
    for (i32 i = 1; i <= columns; ++i) {
      std::vector<float> values;
      for (i32 q = 1; q <= ncp; ++q) values.push_back(d5::mstsol(s + q, i, kmstsl));
      if (!out.five_a_line(values)) return false;
    }
    return true;
  };
  auto multi_one = [&](i32 s, i32 c) {
    std::string text = " " + i_edit(c, "I10") + "  " + listing_value(d5::mstsol(s + c, 1, kmstsl));
    for (i32 i = 2; i <= columns; ++i) text += " " + listing_value(d5::mstsol(s + c, i, kmstsl));
    return out.line(text);
  };
  const i32 s2 = walk(out, xac, multi_whole, multi_one);
  if (s2 >= 0) check_end(s2, "[2]", errmes);
}
