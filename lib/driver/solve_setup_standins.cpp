// STAND-IN for subsystems 22 and 17, see solve_setup_standins.hpp.
#include "driver/solve_setup_standins.hpp"

namespace kvprog {

void kvsnz(std::string_view /*caller*/, bool /*use48*/, std::int32_t& stmnz, std::int32_t& stmnz1, std::int32_t& stmnz2,
           vz::errmes_t& /*errmes*/) {
  stmnz = stmnz1 = stmnz2 = 0;
}

void vzwiacs(std::string_view /*action*/, std::int32_t /*writeun*/, std::int32_t /*readun*/, vz::errmes_t& /*errmes*/) {
}

}  // namespace kvprog
