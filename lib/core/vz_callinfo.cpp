#include "core/vz_callinfo.hpp"

namespace vz_callinfo {

void init_callinfo(float, bool, std::int32_t) {}
void callinfo_push(std::string_view, std::int32_t) {}
void callinfo_pop(std::string_view, std::int32_t) {}

}  // namespace vz_callinfo
