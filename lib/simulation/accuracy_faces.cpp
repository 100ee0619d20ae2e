#include "simulation/accuracy_faces.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/convergence_summary.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "simulation/multistep_support.hpp"

namespace kvlowacc {
void reset() { programaccuracytoolow = false; }
}  // namespace kvlowacc

namespace {

using i32 = std::int32_t;
constexpr i32 prog = termination::prog_err_id;
constexpr i32 user = termination::user_err_id;
constexpr i32 mmfig = 20;
const std::string nl = "\\\\n";
const std::string face = "\"face\"";

i32 machine_figures(vz::errmes_t& errmes) {
  i32 machf = 6;
  vzbnf1("machf", machf, errmes);
  return machf;
}

// The number a character of an accuracy code stands for ('0' + n), or -1 when it stands for
// nothing in 0 .. top (an entry never set).
i32 digit(char c, i32 top) {
  const i32 n = c - '0';
  return n >= 0 && n <= top ? n : -1;
}

// A face below a command-line minimum stops the run.
bool below_minimum(bool set, i32 minimum, i32 value, const char* what, const char* name, const char* word,
                   vz::errmes_t& errmes) {
  if (!set || value < 0 || value >= minimum) return false;
  vz_output::vz_to_out('t', 0, nl, " %% The accuracy face number of the ", std::string_view(what) == "Var" ? "variables" : "data",
                       std::string_view(word).find("all") != std::string_view::npos ? " over the run" : " in this subinterval", " is ", std::to_string(value),
                       " (out of 10),", nl, "  below the start-up word \"", word, std::to_string(minimum), "\".");
  vz_output::vz_to_out('t', 0, " (", what, "FaceNo=", std::to_string(value), " is less than ", name, "=",
                       std::to_string(minimum), ".)");
  termination::stop("KVFACE", std::string("E-") + what + "FaceNo less than " + name, user, errmes);
  return true;
}

// The tallies of one overall summary.
struct tallies {
  std::array<i32, 18> sum{};
  std::array<i32, 18> minf{};
  std::vector<i32> npfig = std::vector<i32>(mmfig + 1, 0);
  std::vector<i32> lnpfig = std::vector<i32>(mmfig + 1, 0);
  explicit tallies(i32 machf) { minf.fill(machf); }
  void add(i32 figures, i32 code) {
    if (figures >= 0) ++npfig[static_cast<std::size_t>(figures)];
    if (code >= 1 && code <= 18) {
      ++sum[static_cast<std::size_t>(code - 1)];
      if (figures >= 0)
        minf[static_cast<std::size_t>(code - 1)] = std::min(minf[static_cast<std::size_t>(code - 1)], figures);
    }
  }
};

}  // namespace

i32 accuracy_face(std::span<const i32> count, i32 machf, vz::errmes_t& errmes) {
  i32 totcount = 0, totscore = 0;
  for (i32 k = 0; k <= machf; ++k) {
    totcount += count[static_cast<std::size_t>(k)];
    totscore += count[static_cast<std::size_t>(k)] * k;
  }
  if (totcount < 1) return -1;
  const auto score = static_cast<i32>(std::round(10.0F * static_cast<float>(totscore) / static_cast<float>(totcount)));
  static constexpr std::array<i32, 10> upper = {8, 16, 24, 32, 39, 45, 50, 54, 57, 59};
  for (std::size_t f = 0; f < upper.size(); ++f)
    if (score <= upper[f]) return static_cast<i32>(f);
  if (score == 60) return 10;
  termination::stop("KVFACE", "E-ScoreDeterminingFaceNo too large", prog, errmes);
  return -1;
}

void kvface(std::string_view whencalled, std::string_view accuracy_case, i32 nmstsl, bool autacc, i32 ksint, i32 nsint,
            i32 lmmfig, std::span<const i32> dnpfig, std::span<const i32> vnpfig, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVFACE");
  if (nmstsl != 3) return;
  const std::string_view when = vz::trim_right(whencalled);
  const bool debg171 = kvdebg::debg(171) != 0;
  if (when == "veryend") {
    const std::string w1 = debg171 ? "one" : "the final", w2 = debg171 ? "each" : "the final";
    vz_output::vz_to_out('t', 0, nl, " %% Stopping with a fatal error since accuracy", nl,
                         "  was too low at the end of ", w1, " subinterval.");
    vz_output::vz_to_out('t', 0, " Check the ", face, " numbers and the accuracy summaries", nl, "  at the end of ", w2,
                         " subinterval.");
    termination::stop("KVFACE", "E-Accuracy too low", user, errmes);
    return;
  }
  const std::string_view which = vz::trim_right(accuracy_case);
  if (which != "b" && which != "v" && which != "d")
    return termination::stop("KVFACE", "E-Unexpected CASE:" + std::string(accuracy_case), prog, errmes);
  bool attheend = false, endsubint = false;
  if (when == "endint") {
    attheend = !autacc && ksint == nsint;
    endsubint = !attheend;
  } else if (when == "end") {
    attheend = true;
  } else {
    return termination::stop("KVFACE", "E-Unexpected WhenCalled:" + std::string(whencalled), prog, errmes);
  }
  const i32 machf = machine_figures(errmes);
  if (lmmfig > mmfig) return termination::stop("KVFACE", "E-LMMFIG too small", prog, errmes);
  if (machf > lmmfig) return termination::stop("KVFACE", "E-MMFIG to small", prog, errmes);
  const i32 vface = which != "d" ? accuracy_face(vnpfig, machf, errmes) : -1;
  const i32 dface = which != "v" ? accuracy_face(dnpfig, machf, errmes) : -1;
  if (vz::is_error(errmes)) return;
  const std::string vline = " Variable accuracy " + face + " number is " + std::to_string(vface) + " (out of 10).";
  const std::string dline = " Data accuracy " + face + " number is " + std::to_string(dface) + " (out of 10).";
  const bool counts = attheend || (endsubint && !autacc);
  bool toolow = false;
  if (vface >= 0 && dface >= 0) {
    vz_output::vz_to_out('t', 0, nl, vline, nl, dline, nl);
    toolow = (vface <= 3 || dface <= 3) && counts;
  } else if (vface >= 0) {
    vz_output::vz_to_out('t', 0, nl, vline, nl);
    toolow = vface <= 3 && counts;
  } else if (dface >= 0) {
    vz_output::vz_to_out('t', 0, nl, dline, nl);
  }
  namespace b = kvbas1;
  if (below_minimum(b::minvfacesetcommandline, b::minvfaceintcommandline, vface, "Var", "MinVFaceIntCommandLine", "-minvf=",
                    errmes) ||
      below_minimum(b::mindfacesetcommandline, b::mindfaceintcommandline, dface, "Data", "MinDFaceIntCommandLine", "-mindf=",
                    errmes))
    return;
  if (when == "end" &&
      (below_minimum(b::minoallvfacesetcommandline, b::minoallvfaceintcommandline, vface, "Var",
                     "MinOALLVFaceIntCommandLine", "-minoallvf=", errmes) ||
       below_minimum(b::minoalldfacesetcommandline, b::minoalldfaceintcommandline, dface, "Data",
                     "MinOALLDFaceIntCommandLine", "-minoalldf=", errmes)))
    return;
  if (!toolow || kvdebg::debg(191) != 0) return;
  if (attheend || debg171) {
    vz_output::vz_to_out('t', 0, nl, " %%WARNING. Accuracy is too low - see the", nl, "    latest ", face,
                         " number(s) and the", nl, "  accuracy summaries just above.");
    vz_output::vz_to_out('t', 0, "Since this is the last subinterval, will continue to the end", nl,
                         "  to complete all files, but will then end with a fatal error.", nl);
    kvlowacc::programaccuracytoolow = true;
  } else {
    vz_output::vz_to_out('t', 0, nl, " %% Stopping because accuracy is too low.", nl, "  Check the latest ", face,
                         " number(s) and the", nl, "  accuracy summaries just above.", nl);
    termination::stop("KVFACE", "E-Accuracy too low", user, errmes);
  }
}

void kvwoas(i32 slxun, bool slxop, i32 nmstsl, bool autacc, i32 nsint, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWOAS");
  if (nmstsl != 3) return;
  const char mode = slxop ? 'b' : 't';
  const i32 unit = slxop ? slxun : 0;
  const i32 machf = machine_figures(errmes);
  if (machf > mmfig) return termination::stop("KVWOAS", "mmfig < machf", user, errmes);
  if (!kvmemwf::iscndwkfil) return termination::stop("KVWOAS", "E-Expect ISCNDWKFIL to be true", prog, errmes);
  if (!kvmemwf::slxoncndwk) return termination::stop("KVWOAS", "E-Expect SLXONCNDWK to be true", prog, errmes);
  multistep::component_list xac;
  if (!multistep::read_cnd_list("KVWOAS", "SLXR", "DSLXLST", dxinc5::tsxlst, xac, errmes)) return;

  tallies results(machf);
  i32 base = 0, listpos = 0;
  for (i32 b = 1; b <= dxinc1::numbvc; ++b) {
    const i32 ncp = dxinc1::bvcncp(b), n = xac.counts[static_cast<std::size_t>(b - 1)];
    for (i32 t = 1; t <= n && n <= ncp; ++t) {
      const i32 c = n == ncp ? t : xac.list[static_cast<std::size_t>(listpos + t - 1)];
      const std::string_view code = dxinc5::vnfga(base + c).view();
      const i32 levels = digit(code[3], machf);
      results.add(digit(code[1], machf), digit(code[5], 18));
      if (levels >= 0) ++results.lnpfig[static_cast<std::size_t>(levels)];
    }
    if (n < ncp) listpos += n;
    base += ncp;
  }
  if (listpos != dxinc5::tsxlst) return termination::stop("KVWOAS", "E-LISTUS problem", prog, errmes);
  std::array<std::string_view, 18> codes{};
  vz_output::vz_to_out(mode, unit, nl, "-----------------------------------------------------", nl,
                       " ACCURACY SUMMARY FOR OVERALL RESULTS");
  kvwexs(mode, unit, machf, false, true, 18, results.sum, results.minf, codes, mmfig, results.npfig, true,
         results.lnpfig, true, "ov", errmes);
  vz_output::vz_to_out(mode, unit, nl,
                       !slxop && !autacc ? " (The summary above covers all endogenous variables.)"
                                         : " (The summary above covers the XAC-retained variables.)",
                       nl);
  kvface("end", "v", nmstsl, autacc, 0, nsint, mmfig, results.npfig, results.lnpfig, errmes);
  vz_output::vz_to_out(mode, unit, " END OF ACCURACY SUMMARY FOR OVERALL RESULTS", nl,
                       "------------------------------------------------------");

  tallies data(machf);
  const std::int64_t entries = std::min<std::int64_t>(dxinc5::dimdatnfga, dxinc5::datnfga.size());
  for (std::int64_t k = 1; k <= entries; ++k) {
    const std::string_view code = dxinc5::datnfga(k).view();
    data.add(digit(code[1], machf), digit(code[3], 18));
  }
  vz_output::vz_to_out(mode, unit, nl, "-----------------------------------------------------", nl,
                       " ACCURACY SUMMARY FOR OVERALL DATA");
  kvwexs(mode, unit, machf, false, true, 18, data.sum, data.minf, codes, mmfig, data.npfig, false, data.npfig, true,
         "od", errmes);
  kvface("end", "d", nmstsl, autacc, 0, nsint, mmfig, data.npfig, data.npfig, errmes);
  vz_output::vz_to_out(mode, unit, " END OF ACCURACY SUMMARY FOR OVERALL DATA", nl,
                       "------------------------------------------------------");
}
