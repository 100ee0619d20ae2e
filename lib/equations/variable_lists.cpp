#include "equations/variable_lists.hpp"

#include <algorithm>

#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "equations/header_writing.hpp"

void kvcvc(std::string_view action, std::int32_t numvc, const vz::text_array& vcnam, std::span<const std::int32_t> ncp,
           const vz::text_array& vcstat, std::int32_t expected, vz::text_array_ref outnam,
           std::span<std::int32_t> outncp, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCVC");
  const std::string_view a = vz::trim_right(action);
  if (a != "c" && a != "b") return (void)vz::model_headers::stop("KVCVC", errmes, "E-Unexpected ACTION");
  const auto room = std::min<std::int64_t>(outnam.size(), static_cast<std::int64_t>(outncp.size()));
  std::int32_t taken = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const std::string_view status = vz::trim_right(vcstat(v));
    if (!(status == "c" || (a == "b" && status == "b"))) continue;
    ++taken;
    if (taken > room) continue;  // more than expected: the check below stops
    outnam(taken).assign(vcnam(v));
    outncp[static_cast<std::size_t>(taken - 1)] = ncp[static_cast<std::size_t>(v - 1)];
  }
  tsteqi(taken, expected, "E 1 100", errmes);
  if (!vz::is_error(errmes) && taken > room) tsteqi(taken, static_cast<std::int32_t>(room), "E 1 100", errmes);
  if (vz::is_error(errmes)) termination::error_stop("KVCVC", errmes.view(), termination::prog_err_id);
}
