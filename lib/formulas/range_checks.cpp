#include "formulas/range_checks.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/conversions.hpp"
#include "core/kvdebg.hpp"
#include "core/labels.hpp"
#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/value_copy.hpp"

namespace {

using namespace kxkvcom1;

void reset_counts() {
  kvrcw1::ninrw = kvrcw1::nudrw = kvrcw1::nexrw = 0;
  kvrcw1::mxinrw = kvrcw1::mxudrw = kvrcw1::mxexrw = 5;
}
const bool reset_registered = vz::state::register_reset(&reset_counts);

bool internal(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
  return false;
}

// One restriction: its operator and constant text.
struct restriction {
  std::string op, constant;
};

// The restriction texts of coefficient csno (one or two).
std::vector<restriction> restrictions_of(std::int32_t csno) {
  std::vector<restriction> out;
  const std::int32_t start = std::abs(csvrp(csno));  // the text begins after position start - 1
  const std::int32_t count = csvrp(csno) < 0 ? 2 : 1;
  const std::int32_t end = std::min<std::int32_t>(tpcsvr, static_cast<std::int32_t>(csvrst.size()));
  std::int32_t pos = start;
  const auto at = [&](std::int32_t k) { return k >= 1 && k <= end ? csvrst(k).view()[0] : ' '; };
  for (std::int32_t r = 0; r < count; ++r) {
    restriction x;
    x.op = std::string{at(pos), at(pos + 1)};
    pos += 2;
    while (pos <= end && at(pos) != 'L' && at(pos) != 'G' && static_cast<std::int32_t>(x.constant.size()) < 20) {
      x.constant += at(pos);
      ++pos;
    }
    out.push_back(x);
  }
  return out;
}

// The coefficient's name with the element names of one value, e.g. C1("aus","agr").
std::string element_text(std::int32_t csno, const std::array<std::int32_t, 7>& position) {
  const std::int32_t nind = std::clamp(csnind(csno), 0, 7);
  std::string text(vz::trim_right(csnam(csno).view()));
  if (nind == 0) return text;
  std::array<std::int32_t, 7> sets{};
  for (std::int32_t k = 0; k < nind; ++k) sets[static_cast<std::size_t>(k)] = csstn(csstnp(csno) + k);
  std::string tuple(128, ' ');
  std::int32_t lchar = 0;
  vz::errmes_t e;
  vzatc2(nind, 7, position, sets, mmnst, vz::text_array(stelst), std::span<const std::int32_t>(stadd.data(), stadd.size()),
         dxinc3::mmel, vz::text_array(dxinc3::stel), ",", true, tuple, lchar, e);
  tuple.resize(static_cast<std::size_t>(std::max(lchar, 0)));
  return text + (tuple.starts_with("(") ? tuple : "(" + tuple + ")");
}

}  // namespace

void kvcuv(std::int32_t csno, char when, const std::array<std::int32_t, 7>& dimarray, const float* rarray,
           const std::array<std::int32_t, 7>& sizearray, double silen, float minsil, char minsfl, bool& rtsiok,
           bool& contsi, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCUV");
  if (csvrp(csno) == 0) return;
  const bool autac0 = cplog4::autac0;
  const bool debug76 = kvdebg::debg(76) != 0;
  bool anyfail = false;
  for (const restriction& r : restrictions_of(csno)) {
    if (r.op != "LE" && r.op != "LT" && r.op != "GE" && r.op != "GT") {
      internal("KVCUV", "E-Unexpected RSTOP", errmes);
      return;
    }
    bool isnum = false;
    float limit = 0.0F;
    vzchtr(r.constant, isnum, limit, errmes);
    if (!isnum) {
      internal("KVCUV", "E-Not a real", errmes);
      return;
    }
    bool isok = true;
    std::array<std::int32_t, 7> at{1, 1, 1, 1, 1, 1, 1};
    std::int64_t total = 1;
    for (std::size_t d = 0; d < 7; ++d) total *= std::max(sizearray[d], 0);
    for (std::int64_t n = 0; n < total; ++n) {
      // Position of `at` in the declared array, the first index fastest.
      std::int64_t pos = 0, mult = 1;
      for (std::size_t d = 0; d < 7; ++d) {
        pos += (at[d] - 1) * mult;
        mult *= dimarray[d];
      }
      const float v = rarray[pos];
      bool fails = false;
      if (r.op == "GE") fails = v < limit;
      else if (r.op == "GT") fails = v <= limit;
      else if (r.op == "LE") fails = v > limit;
      else fails = v >= limit;
      if (fails) {
        bool echo = false;
        if (when == 's') {
          ++kvrcw1::ninrw;
          if (autac0) {
            echo = true;
          } else {
            errmes = "W-Initial value out of range";
            echo = kvrcw1::ninrw <= kvrcw1::mxinrw || debug76;
          }
        } else if (isok || debug76) {
          std::int32_t& count = when == 'u' ? kvrcw1::nudrw : kvrcw1::nexrw;
          const std::int32_t limit_echo = when == 'u' ? kvrcw1::mxudrw : kvrcw1::mxexrw;
          ++count;
          if (autac0) {
            echo = true;
          } else {
            errmes = when == 'u' ? "W-Updated value out of range" : "W-Extrapolated value out of range";
            echo = count <= limit_echo || debug76;
          }
        }
        if (echo) {
          const char* kind = when == 's' ? "initial" : when == 'u' ? "updated" : "extrapolated";
          vz_output::vz_to_out('t', 0, "\\\\n %% Test that ", kind, " values of ", vz::trim_right(csnam(csno).view()),
                               " ", r.op, " ", vz::trim_right(r.constant), " fails since");
          vz_output::vz_to_out('t', 0, "   ", element_text(csno, at), "=", m_str::str_from_re(v));
        }
        isok = false;
        anyfail = true;
      }
      for (std::size_t d = 0; d < 7; ++d) {
        if (++at[d] <= sizearray[d]) break;
        at[d] = 1;
      }
    }
  }
  // A value that breaks either restriction counts.
  if (!anyfail) {
    contsi = true;
    return;
  }
  bool hard = true;
  if (when == 's') {
    if (kvrcw2::inrtst == 'w') return;
  } else if (when == 'u') {
    hard = !(kvrcw2::udrtst == 'e' || kvrcw2::udrtst == 'w');
  } else if (when == 'e') {
    hard = !(kvrcw2::udrtst == 'u' || kvrcw2::udrtst == 'w');
  }
  bool minimum_step = false;
  if (hard) {
    rtsiok = false;
    if (autac0) {
      contsi = false;
      if (when == 's') return;
      minimum_step = true;
    }
  } else if (autac0) {
    minimum_step = true;
  }
  if (minimum_step && static_cast<float>(silen) <= minsil && minsfl == 'c') {
    contsi = true;
    vz_output::vz_to_out('t', 0, "(But continuing since subinterval length is minimum.)");
  }
  if (contsi) return;
  if (when == 'u') vz_output::vz_to_out('t', 0, " Redoing this subinterval.\\\\n");
  if (when == 'e') vz_output::vz_to_out('t', 0, " (Will redo this subinterval.)");
}

void kvpcuv(std::int32_t csno, char when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc,
            bool postsimpass3, double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& rtsiok,
            bool& contsi, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPCUV");
  const std::int32_t nind = csnind(csno);
  if (nind > 7) {
    internal("KVPCUV", "E-Not implemented NIND>7 here", errmes);
    return;
  }
  bool test = false;
  if (when == 's') {
    const std::string_view post = cspostsim(csno).view();
    if (post == "n") {
      test = kstepa == 1 && kmstsl == 1 && ksinta == 1;
    } else if (post == "y") {
      test = postsimpass3;
    } else {
      internal("KVPCUV", "E-Unexpected CSPOSTSIM value:" + std::string(post), errmes);
      return;
    }
    if (inrtst == 'n' || csow(csno)) test = false;
  } else if (when == 'u') {
    test = udrtst != 'n';
  } else {
    internal("KVPCUV", "E-Unexpected WHEN", errmes);
    return;
  }
  if (!test) {
    contsi = true;
    return;
  }
  const std::string_view checked = csrangecheckedthisstep(csno).view();
  if (checked == "y") {
    contsi = true;
    return;
  }
  if (checked != "n") {
    internal("KVPCUV", "E-Unexpected value for csRangeCheckedThisStep: " + std::string(checked), errmes);
    return;
  }
  if (!csisallocated(csno)) {
    internal("KVPCUV", "E-Expect CSNO to be allocated", errmes);
    return;
  }
  csrangecheckedthisstep(csno) = "y";
  std::array<std::int32_t, 7> sizes{1, 1, 1, 1, 1, 1, 1};
  std::int64_t size = 1;
  for (std::int32_t k = 1; k <= nind; ++k) {
    const std::int32_t s = csstn(csstnp(csno) + k - 1);
    sizes[static_cast<std::size_t>(k - 1)] = s >= 1 && s <= numst ? std::max(ssz(s), 0) : 1;
    size *= sizes[static_cast<std::size_t>(k - 1)];
  }
  if (when == 's') {
    vz_output::vz_to_out('t', 0, " (Checking that values of '", vz::trim_right(csnam(csno).view()),
                         "' are in the required range.)");
  }
  if (kvbas1::usedoublec && cstp(csno).view() != "r") {
    internal("KVPCUV", "E-Expect real values here", errmes);
    return;
  }
  // The current or updated values as single-precision reals (converted from double precision when
  // the coefficients are held so).
  std::vector<float> values(static_cast<std::size_t>(std::max<std::int64_t>(size, 1)), 0.0F);
  std::vector<std::int32_t> ints(1, 0);
  kvcuvtv("kv", "cs", csno, when == 'u', static_cast<std::int32_t>(values.size()), values.data(), 1, 1, ints.data(), 1,
          errmes);
  if (vz::is_error(errmes)) return;
  kvcuv(csno, when, sizes, values.data(), sizes, silen, minsil, minsfl, rtsiok, contsi, errmes);
  if (autacc || rtsiok) return;
  if ((when == 's' && inrtst != 'y') || (when == 'u' && udrtst != 'u' && udrtst != 'b')) rtsiok = true;
}

void kvcaiv(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc, bool postsimpass3,
            double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& ovok, bool& contsi,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCAIV");
  for (std::int32_t c = 1; c <= numcs; ++c) {
    if (csvrp(c) == 0) continue;
    kvpcuv(c, 's', kstepa, kmstsl, ksinta, autacc, postsimpass3, silen, minsil, minsfl, udrtst, inrtst, ovok, contsi,
           errmes);
    if (errmes.view().starts_with("E")) return;
  }
}

namespace {

// The range test of a coefficient that the coefficient memory of a low-memory data job frees:
// passed when its values lie in their range.
bool range_test_before_freeing(std::int32_t csno, vz::errmes_t& errmes) {
  bool rtsiok = true, contsi = true;
  kvpcuv(csno, 's', kvrun1::kstepa, kvrun1::kmstsl, kvrun1::ksinta, kvrcw1::autacc, psimmod1::postsimpass3, 1.0, 0.0F,
         ' ', kvrcw2::udrtst, kvrcw2::inrtst, rtsiok, contsi, errmes);
  return rtsiok && contsi;
}
const bool range_test_registered = (vz::mem::coefficient_hooks.range_test = &range_test_before_freeing, true);

}  // namespace

void kvirwa(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVIRWA");
  (void)errmes;
  reset_counts();
  kvbas1::naswn = 0;
  kvbas1::mxaswn = 5;
  kvbas1::mxassfailpos = 20;
}

void kverwa(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVERWA");
  (void)errmes;
  using m_str::str_from_int;
  const std::int32_t total = kvrcw1::ninrw + kvrcw1::nudrw + kvrcw1::nexrw;
  if (total > 0) {
    vz_output::vz_to_out('t', 0, "\\\\n %%WARNING. There have been ", str_from_int(total),
                         " range-check warnings.\\\\n  [Search for '%% Test that ' in your log \\\\n    file to see the "
                         "first few of each type of these warnings.]");
    std::string kinds = " ";
    if (kvrcw1::ninrw > 0) kinds += "Initial ";
    if (kvrcw1::nudrw > 0) kinds += "Updated ";
    if (kvrcw1::nexrw > 0) kinds += "Extrapolated ";
    kinds.resize(std::min<std::size_t>(kinds.size(), 80));
    vz_output::vz_to_out('t', 0, "  These warnings relate to the following types of values:\\\\n", vz::trim_right(kinds));
    termination::vzwrn("in", 1);
  }
  if (kvbas1::naswn > 0) {
    vz_output::vz_to_out('t', 0, "\\\\n %%WARNING. There have been ", str_from_int(kvbas1::naswn),
                         " warnings that an assertion failed.\\\\n  [Search for \"%% Assertion \" or \"%% This "
                         "assertion\"\\\\n in your log file to see the first few of these warnings.]");
    vz_output::vz_to_out('t', 0,
                         " The values of the Coefficients and Variables involved in  these assertion failures are in "
                         "Header Array file\\\\n  \"",
                         vz::trim_right(kvbas1::assertfailfilename.view()), "\".");
  }
}
