// STAND-IN until the accuracy-summary headers of subsystem 17 exist; see the header.
#include "driver/solve_setup_standins.hpp"

namespace kvprog {

void vzwiacs(std::string_view /*action*/, std::int32_t /*writeun*/, std::int32_t /*readun*/, vz::errmes_t& /*errmes*/) {
}

}  // namespace kvprog
