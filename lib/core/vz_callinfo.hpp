// The call-information stack: every routine pushes its name on entry and pops it on exit.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

namespace vz_callinfo {

void init_callinfo(float time_limit, bool trace, std::int32_t max_trace_depth);
void callinfo_push(std::string_view name, std::int32_t level = 1);
void callinfo_pop(std::string_view name, std::int32_t level = 1);

}  // namespace vz_callinfo

namespace vz {

// Pushes on construction and pops on every way out of the scope. While an exception unwinds
// (a test's ProcessExit) the pop is skipped: the stack is reset with the rest of the state.
class routine_scope {
 public:
  explicit routine_scope(std::string_view name, std::int32_t level = 1)
      : name_(name), level_(level), exceptions_(std::uncaught_exceptions()) {
    vz_callinfo::callinfo_push(name_, level_);
  }
  ~routine_scope() {
    if (std::uncaught_exceptions() == exceptions_) vz_callinfo::callinfo_pop(name_, level_);
  }
  routine_scope(const routine_scope&) = delete;
  routine_scope& operator=(const routine_scope&) = delete;

 private:
  std::string_view name_;
  std::int32_t level_;
  int exceptions_;
};

}  // namespace vz

#define VZ_ROUTINE_CAT2(a, b) a##b
#define VZ_ROUTINE_CAT(a, b) VZ_ROUTINE_CAT2(a, b)
// VZ_ROUTINE("NAME"): the routine's entry on the call-information stack for its whole body.
#define VZ_ROUTINE(...) ::vz::routine_scope VZ_ROUTINE_CAT(vz_routine_scope_, __LINE__)(__VA_ARGS__)
