// STAND-INS, see value_access_standins.hpp.
#include "output/value_access_standins.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/farray.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/array_utils.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"
#include "output/memory_planning_standins.hpp"
#include "model/storage_hooks.hpp"

namespace value_access_standins {
namespace {
std::function<void(const text_heading&)>& heading2_hook() {
  static std::function<void(const text_heading&)> h;
  return h;
}
std::function<void(std::int32_t, std::string_view, std::int32_t, std::int32_t)>& heading_hook() {
  static std::function<void(std::int32_t, std::string_view, std::int32_t, std::int32_t)> h;
  return h;
}
std::function<void(const display_handover&)>& display_hook() {
  static std::function<void(const display_handover&)> h;
  return h;
}
std::function<void(std::int32_t)>& write_hook() {
  static std::function<void(std::int32_t)> h;
  return h;
}
std::function<void(std::int32_t, vz::errmes_t&)>& body_hook() {
  static std::function<void(std::int32_t, vz::errmes_t&)> h;
  return h;
}
const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace
void set_kvdorwd_body(std::function<void(std::int32_t, vz::errmes_t&)> body) { body_hook() = std::move(body); }
void register_kvhwct2(std::function<void(const text_heading&)> hook) { heading2_hook() = std::move(hook); }
void register_kvhwct(std::function<void(std::int32_t, std::string_view, std::int32_t, std::int32_t)> hook) {
  heading_hook() = std::move(hook);
}
void register_kvdspss(std::function<void(const display_handover&)> hook) { display_hook() = std::move(hook); }
void register_kvdorwd(std::function<void(std::int32_t)> hook) { write_hook() = std::move(hook); }
void reset() {
  heading2_hook() = nullptr;
  heading_hook() = nullptr;
  display_hook() = nullptr;
  write_hook() = nullptr;
}
}  // namespace value_access_standins

namespace {

void stop(std::string_view routine, std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

}  // namespace


void kvhwct2(const text_heading& heading, vz::errmes_t&) {
  if (value_access_standins::heading2_hook()) value_access_standins::heading2_hook()(heading);
}

void kvhwct(std::int32_t unit, std::string_view csname, std::int32_t, std::int32_t start, std::int32_t count, char,
            std::int32_t, std::int32_t, vz::errmes_t&) {
  if (value_access_standins::heading_hook()) value_access_standins::heading_hook()(unit, csname, start, count);
}

void kvdspss(const display_handover& block, vz::errmes_t& errmes) {
  if (!value_access_standins::display_hook()) return stop("KVDSPSS", "E-No Display writer", errmes);
  value_access_standins::display_hook()(block);
}

void kvdorwd(std::int32_t igno, vz::errmes_t& errmes) {
  if (value_access_standins::write_hook()) return value_access_standins::write_hook()(igno);
  if (!value_access_standins::body_hook()) return stop("KVDORWD", "E-No WRITE action", errmes);
  value_access_standins::body_hook()(igno, errmes);
}
