#include "model/table_family.hpp"

#include <limits>

#include "core/ftext.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"

namespace vz::tables {
namespace {

std::vector<family*>& families() {
  static std::vector<family*> all;
  return all;
}

std::vector<allocator_entry>& entries() {
  static std::vector<allocator_entry> all;
  return all;
}

void reset_limit() { entry_limit = std::numeric_limits<std::int64_t>::max(); }
const bool registered = vz::state::register_reset(&reset_limit);

bool is(std::string_view action, std::string_view word) { return vz::text_equal(action, word); }

bool alloc_failure(std::string_view routine, const vz::errmes_t& errmes, std::int32_t status) {
  termination::error_stop(routine, errmes.view(), termination::alloc_err_id, status);
  return false;
}

bool release_failure(std::string_view routine, const vz::errmes_t& errmes) {
  termination::error_stop(routine, errmes.view(), termination::dealloc_err_id, status_not_allocated);
  return false;
}

void unexpected_action(std::string_view routine, vz::errmes_t& errmes) {
  errmes = "E-Unexpected ACTION";
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

}  // namespace

// ---- family -------------------------------------------------------------------------------------

void family::enrol() { families().push_back(this); }

bool family::any_allocated() const {
  return std::any_of(members_.begin(), members_.end(), [](const auto& m) { return m->allocated(); });
}

bool family::all_allocated() const {
  return std::all_of(members_.begin(), members_.end(), [](const auto& m) { return m->allocated(); });
}

std::int32_t family::create(std::int64_t n) {
  if (any_allocated()) return status_already_allocated;
  return rebuild(n, 0);
}

std::int32_t family::rebuild(std::int64_t n, std::int64_t keep) {
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (const std::int32_t st = members_[i]->stage(n); st != 0) {
      for (std::size_t j = 0; j <= i; ++j) members_[j]->discard();
      return st;
    }
  }
  for (auto& m : members_) {
    m->carry(keep);
    m->commit();
  }
  return 0;
}

void family::release() {
  for (auto& m : members_) m->release();
}

void family::clear() {
  release();
  set_capacity(0);
}

void clear_families(std::string_view module) {
  for (family* f : families())
    if (f->module() == module) f->clear();
}

// ---- allocator kinds --------------------------------------------------------------------------

bool allocate_program_part(std::string_view routine, family& f, std::int64_t n, vz::errmes_t& errmes) {
  f.set_capacity(n);
  if (const std::int32_t st = f.create(n); st != 0) return alloc_failure(routine, errmes, st);
  return true;
}

bool allocate_shared_part(std::string_view routine, family& f, std::string_view action, std::int64_t desval,
                          std::int64_t minval, bool report_first, vz::errmes_t& errmes) {
  bool p = is(action, "p");
  const bool d = is(action, "d");
  const bool dnc = is(action, "dnc");
  if (!p && f.capacity() >= desval) return true;
  if (!p && !d && !dnc) {
    unexpected_action(routine, errmes);
    p = true;
  }
  if (p) {
    f.set_capacity(desval);
    if (const std::int32_t st = f.create(desval); st != 0) {
      alloc_failure(routine, errmes, st);
      if (report_first) alloc_failure(routine, errmes, st);
      return false;
    }
    return true;
  }
  if (!f.all_allocated()) return release_failure(routine, errmes);
  const std::int64_t keep = d ? f.capacity() : 0;
  f.set_capacity(desval);
  if (const std::int32_t st = f.rebuild(desval, keep); st != 0) {
    if (report_first) alloc_failure(routine, errmes, st);
    f.set_capacity(minval);
    if (const std::int32_t st2 = f.rebuild(minval, keep); st2 != 0) return alloc_failure(routine, errmes, st2);
  }
  return true;
}

bool allocate_shared_keeping(std::string_view routine, family& f, std::string_view action, std::int64_t desval,
                             vz::errmes_t& errmes) {
  bool p = is(action, "p");
  const bool d = is(action, "d");
  const bool dnc = is(action, "dnc");
  if (!p && !d && !dnc) {
    unexpected_action(routine, errmes);
    p = true;
  }
  if (p) return allocate_program_part(routine, f, desval, errmes);
  if (!f.all_allocated()) return release_failure(routine, errmes);
  const std::int64_t keep = d ? f.capacity() : 0;
  f.set_capacity(desval);
  if (const std::int32_t st = f.rebuild(desval, keep); st != 0) return alloc_failure(routine, errmes, st);
  return true;
}

bool allocate_shared_renewing(std::string_view routine, family& f, std::string_view action, std::int64_t desval,
                              vz::errmes_t& errmes) {
  if (is(action, "d")) {
    if (!f.all_allocated()) return release_failure(routine, errmes);
    f.release();
  }
  return allocate_program_part(routine, f, desval, errmes);
}

bool grow_group(std::string_view routine, family& f, std::string_view action, std::int64_t desval,
                std::int64_t minval, vz::errmes_t& errmes) {
  bool p = is(action, "p");
  const bool d = is(action, "d");
  if (!p && !d) {
    termination::error_stop(routine, "E-Unexpected ACTION", termination::prog_err_id);
    p = true;
  }
  if (p) return allocate_program_part(routine, f, desval, errmes);
  if (!f.all_allocated()) return release_failure(routine, errmes);
  const std::int64_t old = f.capacity();
  f.set_capacity(desval);
  if (f.rebuild(desval, old) != 0) {
    f.set_capacity(minval);
    if (const std::int32_t st = f.rebuild(minval, old); st != 0) return alloc_failure(routine, errmes, st);
  }
  return true;
}

bool renew_store(std::string_view routine, family& f, std::string_view action, std::int64_t n, bool stop_on_other,
                 vz::errmes_t& errmes) {
  bool p = is(action, "p");
  const bool d = is(action, "d");
  if (!p && !d) {
    unexpected_action(routine, errmes);
    if (stop_on_other) return false;
    p = true;
  }
  if (d) {
    if (!f.all_allocated()) release_failure(routine, errmes);
    f.release();
  }
  return allocate_program_part(routine, f, n, errmes);
}

// ---- catalogue ----------------------------------------------------------------------------------

const std::vector<allocator_entry>& catalogue() { return entries(); }

bool enter(allocator_entry entry) {
  entries().push_back(std::move(entry));
  return true;
}

}  // namespace vz::tables
