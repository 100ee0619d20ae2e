#include "memory/model_report.hpp"

#include <cmath>
#include <string>

#include "core/conversions.hpp"
#include "core/fatal.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/array_sizes.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using vz::core_fatal::raise;

// A total kept as a wrapping 4-byte sum and a double sum.
struct total {
  std::uint32_t four = 0;
  double twice = 0.0;
  void add(std::int32_t n) {
    four += static_cast<std::uint32_t>(n);
    twice += n;
  }
  std::int32_t value() const { return static_cast<std::int32_t>(four); }
};

// False (after the note, the manual reference and the stop) when the total does not fit.
bool fits(const total& t, std::int64_t maxint, std::string_view tail, std::string_view error, vz::errmes_t& errmes) {
  const float threshold = static_cast<float>(maxint) * 1.01F;
  if (t.twice <= static_cast<double>(threshold) && t.value() >= 0) return true;
  vz_output::vz_to_out('t', 0, "\\\\n %% It seems that there are more than ", std::to_string(maxint), tail);
  vzmanref::manreftt("vzd9.4.1.1", "[See section 4.1.1 of VZD-9.]", errmes);
  raise(errmes, "KVAPR2", error, termination::user_err_id);
  return false;
}

std::int32_t block_size(std::int32_t e) {
  using namespace kxkvcom1;
  std::uint32_t n = 1;
  for (std::int32_t k = 0; k < eqnind(e); ++k) n *= static_cast<std::uint32_t>(ssz(eqstn(eqstnp(e) + k)));
  return static_cast<std::int32_t>(n);
}

std::int32_t variable_size(std::int32_t v, vz::errmes_t& errmes) {
  std::int32_t n = 0;
  kvcvsiz("vc", v, n, errmes);
  return n;
}

char status(std::int32_t v) { return kxkvcom1::vcstat(v).view()[0]; }

std::string whole(float x) { return std::to_string(std::lround(static_cast<double>(x))); }
std::string whole(double x) { return std::to_string(std::llround(x)); }

}  // namespace

void kvapr2(std::string_view caller, bool doeq, bool pgdsim, std::int32_t& xmnrow, std::int32_t& xmncol,
            std::int32_t& xmcomp, double& xmnrowdouble, double& xmncoldouble, double& xmcompdouble,
            vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  (void)caller;
  std::int64_t maxint = 0;
  if (!vz::core_fatal::limit_value("max int", maxint, errmes))
    return raise(errmes, "KVAPR2", "E-Expect integer from max int call", termination::prog_err_id);
  xmnrow = xmncol = xmcomp = 0;
  xmnrowdouble = xmncoldouble = xmcompdouble = 0.0;
  if (!doeq) return;

  for (std::int32_t v = 1; v <= numvc; ++v) {
    const std::int32_t args = vcnind(v);
    for (std::int32_t j = 1; j <= std::min(args, 7); ++j) {
      vcdim(v, j) = ssz(vcstn(vcstnp(v) + j - 1));
      vcmult(v, j) = j == 1 ? 1 : std::int64_t{vcdim(v, j - 1)} * vcmult(v, j - 1);
    }
    const char s = status(v);
    if (s == 'b' || s == 'c' || s == 'B') variable_size(v, errmes);
    for (std::int32_t j = std::max(args, 0) + 1; j <= 7; ++j) vcdim(v, j) = 1;
  }

  total rows;
  for (std::int32_t e = 1; e <= numeq; ++e)
    if (eqstat(e) == "c") rows.add(block_size(e));
  if (!fits(rows, maxint, " rows \\\\n     in the Equations Matrix.\\\\n    At present ORVANTE does not allow this.",
            "E-Too many rows", errmes))
    return;
  xmnrow = rows.value();
  xmnrowdouble = rows.twice;

  total cols;
  for (std::int32_t v = 1; v <= numvc; ++v)
    if (status(v) == 'c') cols.add(variable_size(v, errmes));
  if (!fits(cols, maxint, " columns \\\\n     in the Equations Matrix.\\\\n    At present ORVANTE does not allow this.",
            "E-Too many columns", errmes))
    return;
  xmncol = cols.value();
  xmncoldouble = cols.twice;

  if (pgdsim) {
    total xbncol, xmcndr, xsmres = rows;
    for (std::int32_t v = 1; v <= numvc; ++v) {
      const char s = status(v);
      if (s != 'c' && s != 'b' && s != 'B') continue;
      const std::int32_t n = variable_size(v, errmes);
      if (s == 'c' || s == 'b') xbncol.add(n);
      xmcndr.add(n);
      if (s == 'b') xsmres.add(n);
    }
    if (!fits(xbncol, maxint,
              " total\\\\n     components in all condensed+backsolved variables.\\\\n    At present ORVANTE does not "
              "allow this.",
              "E-Too many condensed+backsolved components", errmes) ||
        !fits(xmcndr, maxint,
              " total\\\\n     components in all variables in the simulation.\\\\n    At present ORVANTE does not allow "
              "this.",
              "E-Too many components of simulation variables", errmes) ||
        !fits(xsmres, maxint,
              " components \\\\n     of endogenous (including backsolved) variables.\\\\n    At present ORVANTE does "
              "not allow this.",
              "E-Too many endog+backsolved components", errmes))
      return;
  }

  xmcomp = 1;
  xmcompdouble = 1.0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const char s = status(v);
    if (s != 'b' && s != 'c') continue;
    const std::int32_t n = variable_size(v, errmes);
    if (n > xmcomp) xmcomp = n;
    if (static_cast<double>(n) > xmcompdouble) xmcompdouble = n;
  }

  std::int32_t condensed_blocks = 0, condensed = 0, backsolved = 0, substituted = 0, omitted = 0;
  float backsolved_sum = 0.0F, substituted_sum = 0.0F, omitted_sum = 0.0F;
  for (std::int32_t e = 1; e <= numeq; ++e)
    if (eqstat(e) == "c") ++condensed_blocks;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const char s = status(v);
    if (s == 'c') {
      ++condensed;
    } else if (s == 'b') {
      ++backsolved;
      backsolved_sum += static_cast<float>(variable_size(v, errmes));
    } else if (s == 's' || s == 'B') {
      ++substituted;
      substituted_sum += static_cast<float>(variable_size(v, errmes));
    } else if (s == 'o') {
      ++omitted;
      omitted_sum += static_cast<float>(variable_size(v, errmes));
    }
  }
  const float equations = static_cast<float>(xmnrowdouble) + backsolved_sum + substituted_sum;
  const float components = static_cast<float>(xmncoldouble) + backsolved_sum + substituted_sum + omitted_sum;

  const auto say = [](auto... pieces) { vz_output::vz_to_out('t', 0, pieces...); };
  const auto n = [](std::int32_t v) { return std::to_string(v); };
  say("\\\\n ------- MODEL REPORT ------");
  say(" The un-condensed model contains:");
  say("     ", n(numvc), " variables comprising ", whole(components), " components\\\\n and ", n(numeq),
      " equation blocks comprising ", whole(equations), " separate equations.");
  say("\\\\n     ", n(backsolved), " variables (comprising ", whole(backsolved_sum),
      " components) will be backsolved for.");
  say("     ", n(substituted), " variables (comprising ", whole(substituted_sum), " components) were substituted out.");
  say("     ", n(omitted), " variables (comprising ", whole(omitted_sum), " components) were omitted.");
  say("\\\\n So the condensed model contains:");
  say("     ", n(condensed), " variables comprising ", whole(xmncoldouble), " components\\\\n and ", n(condensed_blocks),
      " equation blocks comprising ", whole(xmnrowdouble), " separate equations.");
  say(" ------- END OF MODEL REPORT ------\\\\n");
}

void vzrpsize(float inputreal, vz::text_field outputstring, vz::errmes_t& errmes) {
  if (inputreal < 0.0F) return raise(errmes, "VZRPSIZE", "E-Expect InputReal to be positive", termination::prog_err_id);
  std::int32_t n = 0;
  std::string_view word;
  if (inputreal < 10000.0F) {
    n = static_cast<std::int32_t>(inputreal);
  } else if (inputreal < 10000000.0F) {
    n = static_cast<std::int32_t>(inputreal / 1000.0F);
    word = "thousand";
  } else {
    n = static_cast<std::int32_t>(inputreal / 1000000.0F);
    word = "million";
  }
  vz::ftext<20> digits;
  std::int32_t len = 0;
  vzpitc(n, digits, len, errmes);
  const std::size_t need = static_cast<std::size_t>(len) + word.size();
  if (need >= outputstring.size())
    return raise(errmes, "VZRPSIZE", "E-OutputString too short", termination::prog_err_id);
  std::string text(digits.view().substr(0, static_cast<std::size_t>(len)));
  if (!word.empty()) text += " " + std::string(word);
  outputstring.assign(text);
}
