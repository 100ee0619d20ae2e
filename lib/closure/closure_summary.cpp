#include "closure/closure_summary.hpp"

#include <string>

#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

void ensum(std::int32_t ncol, std::int32_t nequat, std::int32_t nvar, std::span<const std::int32_t> exog, bool& enok,
           vz::errmes_t&) {
  VZ_ROUTINE("ENSUM");
  std::int64_t totex = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) totex += exog[static_cast<std::size_t>(i - 1)];
  const std::int64_t endo = std::int64_t{ncol} - totex;
  const std::int64_t required = std::int64_t{ncol} - nequat;
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  enok = totex == required;
  if (enok) {
    vz_output::vz_to_out('t', 0, "\\\\n [ Current closure is valid, namely,\\\\n   there are ", n(totex), " exogenous and ",
                         n(endo), " endogenous.]");
  } else {
    vz_output::vz_to_out('t', 0, "\\\\n [ Closure is not yet valid.\\\\n   Current closure : ", n(totex), " exog, ",
                         n(endo), " endog.");
    vz_output::vz_to_out('t', 0, "   You require     : ", n(required), " exog, ", n(nequat), " endog.  ]");
    if (totex < required) {
      vz_output::vz_to_out('t', 0, "   (You require ", n(required - totex), " more exogenous.)");
    } else {
      vz_output::vz_to_out('t', 0, "   (You require ", n(nequat - endo), " more endogenous.)");
    }
  }
  vz_output::vz_to_out_1('t', 0, "");
}

std::string ensum_line(std::int32_t ncol, std::int32_t nequat, std::int32_t nvar, std::span<const std::int32_t> exog) {
  std::int64_t totex = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) totex += exog[static_cast<std::size_t>(i - 1)];
  const std::int64_t endo = std::int64_t{ncol} - totex;
  const std::int64_t required = std::int64_t{ncol} - nequat;
  if (totex == required) return {};
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  return "Closure is not yet valid. Current closure: " + n(totex) + " exog, " + n(endo) + " endog. You require: " +
         n(required) + " exog, " + n(nequat) + " endog (" +
         (totex < required ? n(required - totex) + " more exogenous" : n(nequat - endo) + " more endogenous") + ").";
}
