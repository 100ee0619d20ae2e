#include "driver/solve_setup_standins.hpp"

#include <string>

#include "command/vzcm.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/vz_output.hpp"

namespace kvprog {

void kvcsbt(bool iscmdf, bool pgdsim, std::int32_t& nsubto, vz::errmes_t& /*errmes*/) {
  nsubto = 0;
  if (iscmdf && pgdsim) {
    for (std::int32_t n = 1; n <= vzcm::ncm; ++n) {
      if (vzcm::cmst(n) <= 0) continue;
      const std::string_view st = vzcm::statement(n);
      std::size_t b = st.find_first_not_of(' ');
      if (b == std::string_view::npos) continue;
      std::size_t e = st.find_first_of(" ;", b);
      if (e == std::string_view::npos) e = st.size();
      if (vz::equal_ignoring_case(st.substr(b, e - b), "subtotal")) ++nsubto;
    }
  }
  if (kvdebg::debg(81) != 0) vz_output::vz_to_out('t', 0, " NSUBTO=", std::to_string(nsubto));
}

void kvsnz(std::string_view /*caller*/, bool /*use48*/, std::int32_t& stmnz, std::int32_t& stmnz1, std::int32_t& stmnz2,
           vz::errmes_t& /*errmes*/) {
  stmnz = stmnz1 = stmnz2 = 0;
}

void kvirwa(vz::errmes_t& /*errmes*/) {}

}  // namespace kvprog
