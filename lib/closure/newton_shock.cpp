#include "closure/newton_shock.hpp"

#include <algorithm>

#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

void kvnwsh(std::string_view action, std::int32_t numcvc, const vz::text_array& cvcnam,
            std::span<const std::int32_t> shcmp, std::int32_t mmshk, std::int32_t tshock, std::span<float> shock,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVNWSH");
  auto stop = [&](const char* text) {
    errmes = text;
    termination::error_stop("KVNWSH", errmes.view(), termination::prog_err_id);
  };
  bool found = false;
  std::int32_t pos = 0;
  if (numcvc > 0) gicfd("$del_Newton", numcvc, cvcnam, 1, numcvc, found, pos, errmes);
  if (!found) return stop("E-Newton variable not found");
  std::int64_t nbef = 0;
  for (std::int32_t v = 1; v < pos; ++v) nbef += shcmp[static_cast<std::size_t>(v - 1)];
  if (nbef >= tshock || tshock > mmshk || static_cast<std::int64_t>(shock.size()) < tshock)
    return stop("E-NBEF problem");
  const std::string_view a = vz::trim_right(action);
  if (a == "add") {
    shock[static_cast<std::size_t>(nbef)] = 1.0F;
  } else if (a == "only") {
    std::fill_n(shock.begin(), tshock, 0.0F);
    shock[static_cast<std::size_t>(nbef)] = 1.0F;
  } else {
    stop("E-Unexpected ACTION");
  }
}
