#include "core/ha_unit_standins.hpp"

#include "core/termination.hpp"
#include "core/unit_pool.hpp"

namespace vzbas1_procedures {
namespace {
namespace v = vzbas1_variables;
// The handed-out slot that holds the unit, or 0.
std::size_t handed_out_slot(std::int32_t unit) {
  const std::int32_t i = unit - 50;
  if (i < 1 || i > v::mmaxun) return 0;
  const auto s = static_cast<std::size_t>(i);
  return v::unitalloc[s] && v::vzunitnumber[s] == unit ? s : 0;
}
}  // namespace

void setvzishafile(std::int32_t unit, bool flag, vz::errmes_t& errmes) {
  const std::size_t s = handed_out_slot(unit);
  if (s == 0) {
    errmes = "E-Unit not allocated";
    termination::error_stop("SetVZIsHAFile", errmes.view(), termination::prog_err_id);
    return;
  }
  v::vzishafile[s] = flag;
}

void getvzishafile(std::int32_t unit, bool& flag, vz::errmes_t& errmes) {
  flag = false;
  const std::size_t s = handed_out_slot(unit);
  if (s == 0) {
    errmes = "E-Unit not allocated";
    termination::error_stop("GetVZISHAFile", errmes.view(), termination::prog_err_id);
    return;
  }
  flag = v::vzishafile[s];
}

}  // namespace vzbas1_procedures
