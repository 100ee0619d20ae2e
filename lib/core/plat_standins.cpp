#include "core/plat_standins.hpp"

#include <string>

#include "core/state.hpp"
#include "core/vz_output.hpp"

void dcdev(std::string_view errval, vz::errmes_t& errmes) {
  const std::size_t l = errval.size();
  if (l == 0) return;
  if (l == 1) {
    errmes = errval;
  } else if (l <= 3) {
    errmes = std::string(errval.substr(0, 1)) + "- TYPE:" + std::string(errval.substr(1));
  } else {
    errmes = std::string(errval.substr(0, 1)) + "--TYPE:" + std::string(errval.substr(1, 2)) +
             "  POSITION:" + std::string(errval.substr(3));
  }
}

namespace {
void reset_seed_copy() { kxkvcom1::origseedvalues.clear(); }
const bool registered = vz::state::register_reset(&reset_seed_copy);
}  // namespace
