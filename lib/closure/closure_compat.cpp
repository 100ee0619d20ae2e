#include "closure/closure_compat.hpp"

#include <string>

#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"

void compat(std::string_view, std::int32_t, std::int32_t nvar, const vz::text_array& var,
            std::span<const std::int32_t> vectle, std::string_view, std::int32_t, std::int32_t nvold,
            const vz::text_array& oldvar, std::span<const std::int32_t> oldvec, std::string_view eqssuf,
            std::string_view oldfil, char, vz::text_field reply, vz::errmes_t& errmes) {
  if (!vz::text_equal(eqssuf, "current model")) {
    errmes = "E-unexpected EQSSUF: " + std::string(eqssuf);
    termination::error_stop("COMPAT", errmes.view(), termination::prog_err_id);
    return;
  }
  int kind = 1;
  std::int32_t at = 0;
  if (nvar == nvold) {
    kind = 0;
    for (std::int32_t i = 1; i <= nvar && kind == 0; ++i) {
      bool same = false;
      const std::string_view a = var(i), b = oldvar(i);
      if (a.size() == b.size()) {
        iccheq(a, b, same, errmes);
      } else {
        same = vz::equal_ignoring_case(vz::trim_right(a), vz::trim_right(b));
      }
      if (!same) {
        kind = 2;
        at = i;
      } else if (oldvec[static_cast<std::size_t>(i - 1)] != vectle[static_cast<std::size_t>(i - 1)]) {
        kind = 3;
        at = i;
      }
    }
  }
  if (kind == 0) {
    reply.assign("ok");
    return;
  }
  auto say = [](const std::string& s) { vz_output::vz_to_out_1('t', 0, s); };
  say("\\\\n  %% ERROR reading old economic environment.");
  say(" Some information on the old file '" + std::string(vz::trim_right(oldfil)) + "' is incompatible with");
  say(" the corresponding information in the current model.");
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  if (kind == 1) {
    say(" The environment read from the file indicates there are\\\\n   " + n(nvold) +
        " vector variables\\\\n but the current model has\\\\n   " + n(nvar) + " vector variables");
  } else if (kind == 2) {
    say(" The environment read from the file indicates that\\\\n   variable number " + n(at) + " has name '" +
        std::string(vz::trim_right(oldvar(at))) + "'\\\\n but in the current model\\\\n   variable number " + n(at) +
        " has name '" + std::string(vz::trim_right(var(at))) + "'.");
  } else {
    say(" The environment read from the file indicates that\\\\n   variable '" + std::string(vz::trim_right(var(at))) +
        "' has length " + n(oldvec[static_cast<std::size_t>(at - 1)]) + "\\\\n but in the current model\\\\n   variable '" +
        std::string(vz::trim_right(var(at))) + "' has length " + n(vectle[static_cast<std::size_t>(at - 1)]) + ".");
  }
  reply.assign("no");
}
