#include "closure/terminal_shocks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "closure/text_values.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/m_str.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "run/answers.hpp"
#include "run/list_writers.hpp"
#include "run/open_files.hpp"
#include "run/typed_answers.hpp"

namespace {

constexpr std::int32_t user = termination::user_err_id;

using vz_output::say;

char answer(std::string_view letters, vz::errmes_t& errmes) {
  vz::ftext<1> a;
  ansck(a, letters, errmes);
  const char c = a.view()[0];
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

}  // namespace

void pzshk(std::int32_t nvar, const vz::text_array& vnam, std::span<const std::int32_t>,
           std::span<const std::int32_t> shkcmp, std::int32_t mmshk, std::int32_t tshock, std::span<float> shock,
           std::int32_t shkun, vz::text_field shfile, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZSHK");
  mmshk = std::min<std::int32_t>(mmshk, static_cast<std::int32_t>(shock.size()));
  if (tshock > mmshk) return termination::stop("PZSHK", "E-MMSHK too small", user, errmes);
  say("");
  say("  Are all (repeat ALL) shocks equal to 1.0? [y/n]");
  if (answer("yn", errmes) == 'y') {
    std::fill_n(shock.begin(), std::max(tshock, 0), 1.0F);
    say(" All shocks equal 1%.");
    say(" Total number of components shocked is " + std::to_string(tshock) + ".");
    return;
  }
  std::int32_t nshock = 0;
  for (std::int32_t j = 1; j <= nvar; ++j) {
    const std::int32_t b = shkcmp[static_cast<std::size_t>(j - 1)];
    if (b == 0) continue;
    if (nshock + b > mmshk) return termination::stop("PZSHK", "E-MMSHK too small", user, errmes);
    const std::string name(vz::trim_right(vnam(j)));
    float* at = shock.data() + nshock;
    if (b == 1) {
      say(" Type in numerical shock for '" + name + "'.");
      vzinrl(at[0], errmes);
    } else {
      say(" Do you want uniform shocks for '" + name + "'  [y/n]?");
      if (answer("yn", errmes) == 'y') {
        say(" Type in numerical uniform shock for '" + name + "'.");
        float v = 0.0F;
        vzinrl(v, errmes);
        std::fill_n(at, b, v);
      } else {
        say("");
        say("  Do you want to read the shocks for '" + name);
        say("   from a file [f] or the terminal [t] ?   ");
        if (answer("ft", errmes) == 't') {
          say(" Type in the " + std::to_string(b) + " numerical shocks for '" + name + "'");
          bool doneok = false;
          vzinra(0, "vz", mmshk, shock.data(), nshock + 1, b, 1, doneok, errmes);
        } else {
          say("");
          say("  NAME OF FILE CONTAINING THE SHOCKS");
          say("  ----------------------------------");
          bool eci = false;
          vzeci(eci, errmes);
          vzseci(false, errmes);
          bool openok = false;
          opfile(shkun, "old", "formatted", shfile, openok, errmes);
          vzseci(eci, errmes);
          if (!openok) return termination::stop("PZSHK", "E-Shock file not opened", user, errmes);
          std::array<std::int32_t, 7> sizes{};
          bool doneok = false;
          vz::read_text_array(shkun, mmshk, "MMSHK in PZSHK", shock.data(), nshock + 1, sizes, doneok, errmes);
          if (doneok) {
            const std::int64_t found = saturated_product(std::span<const std::int32_t>(sizes));
            if (found == b) {
              clseq(shkun, "keep", errmes);
              vztoar('t', 0, mmshk, shock.data(), nshock + 1, b, 1, errmes);
            } else {
              say("");
              // Sizes whose product passes every count are held at the largest 8-byte value.
              const bool uncounted = found == std::numeric_limits<std::int64_t>::max();
              say(" Expected " + std::to_string(b) + " values but found " +
                  (uncounted ? std::string("more than can be counted") : std::to_string(found)) + ".");
              doneok = false;
            }
          }
          if (!doneok) return termination::stop("PZSHK", "E-Error reading shocks", user, errmes);
        }
      }
    }
    // A shock that is not a finite number cannot be applied.
    for (std::int32_t k = 0; k < b; ++k) {
      if (std::isfinite(at[k])) continue;
      say("\\\\n %% The shock value for component number " + std::to_string(k + 1) + " of the shocked components of "
          "variable \"" + name + "\"\\\\n   is not a finite number (" + std::string(m_str::str_from_re(at[k]).view()) +
          ").");
      return termination::stop("PZSHK", "E-Shock value is not a finite number", user, errmes);
    }
    nshock += b;
  }
  tsteqi(nshock, tshock, "E 4 170", errmes);
}
