// STAND-INS, see value_access_standins.hpp.
#include "output/value_access_standins.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/farray.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/array_utils.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "model/subset_search.hpp"
#include "output/display_settings.hpp"
#include "output/paged_display.hpp"
#include "output/text_headings.hpp"
#include "output/value_writer.hpp"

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


void kvhwct2(const text_heading& heading, vz::errmes_t& errmes) {
  if (value_access_standins::heading2_hook()) return value_access_standins::heading2_hook()(heading);
  // The value writer's heading carries no label.
  ::kvhwct2(heading.unit, heading.name, heading.type, heading.nind, heading.counts, std::string(1, heading.setsep), "",
            heading.setno, heading.eltno, model_heading_sets(), errmes);
}

void kvhwct(std::int32_t unit, std::string_view csname, std::int32_t nind, std::int32_t start, std::int32_t count,
            char setsep, std::int32_t setno, std::int32_t eltno, vz::errmes_t& errmes) {
  if (value_access_standins::heading_hook()) return value_access_standins::heading_hook()(unit, csname, start, count);
  // The set-mapping writer's one argument; no label.
  std::array<std::int32_t, 7> st{}, num{}, stn{}, eln{};
  st[0] = start;
  num[0] = count;
  stn[0] = setno;
  eln[0] = eltno;
  ::kvhwct(unit, csname, nind, st, num, std::string(1, setsep), "", stn, eln, model_heading_sets(), errmes);
}

void kvdspss(const display_handover& block, vz::errmes_t& errmes) {
  if (value_access_standins::display_hook()) return value_access_standins::display_hook()(block);
  // The value writer's block on the Display file, with one blank label line and the run's settings.
  display_block b;
  b.cname = block.name;
  b.cdim = block.nind;
  b.dimarray = block.dimarray;
  b.stposarray = block.stposarray;
  b.hmtowritearray = block.hmto;
  b.values.usesinglearray = block.usesingle;
  b.values.usedoublearray = block.usedouble;
  b.values.useintarray = block.useint;
  if (block.usesingle) b.values.sizesinglearray = block.size;
  if (block.usedouble) b.values.sizedoublearray = block.size;
  if (block.useint) b.values.sizeintarray = block.size;
  b.values.singlearray = block.single;
  b.values.doublearray = block.dbl;
  b.values.intarray = block.ints;
  b.bigsetnoarray = block.bigsets;
  b.smallsetnoarray = block.smallsets;
  b.eltnoarray = block.eltno;
  std::array<vz::ftext<80>, 1> label{};
  const subset_maps maps = model_subset_maps();
  ::kvdspss("kv", block.unit, b, model_text_sets(), 1, vz::text_array(label), run_display_page(), block.steps.nssmap,
            block.steps.ssmpsk, maps.ssmp, maps.ssios, errmes);
}

void kvdorwd(std::int32_t igno, vz::errmes_t& errmes) {
  if (value_access_standins::write_hook()) return value_access_standins::write_hook()(igno);
  if (!value_access_standins::body_hook()) return stop("KVDORWD", "E-No WRITE action", errmes);
  value_access_standins::body_hook()(igno, errmes);
}
