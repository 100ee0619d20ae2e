#include "lu/reuse_state.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/seq_files.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50flo.hpp"
#include "lu/step_solve_common.hpp"
#include "run/open_files.hpp"

namespace vz::lu_reuse_state {
namespace {

using i32 = std::int32_t;
constexpr i32 layout = 1;

template <class A>
void put_array(std::vector<i32>& out, const A& a) {
  out.push_back(a.allocated() ? 1 : 0);
  out.push_back(a.allocated() ? static_cast<i32>(a.size()) : 0);
  if (a.allocated()) out.insert(out.end(), a.data(), a.data() + a.size());
}

// Reads the integers of the state in the order they were written; any inconsistency is a
// damaged file.
class reader {
 public:
  explicit reader(const std::vector<i32>& v) : v_(v) {}
  bool ok() const { return ok_; }
  i32 next() {
    if (at_ >= v_.size()) {
      ok_ = false;
      return 0;
    }
    return v_[at_++];
  }
  template <class A>
  void array(A& a) {
    const i32 allocated = next();
    const i32 n = next();
    if (!ok_ || (allocated != 0 && allocated != 1) || n < 0 || static_cast<std::size_t>(n) > v_.size() - at_) {
      ok_ = false;
      return;
    }
    if (allocated == 0) {
      a.deallocate();
      return;
    }
    a.allocate({n});
    // (written from the first element on, which every kind of list read here offers)
    if (n > 0) std::copy_n(v_.begin() + static_cast<std::ptrdiff_t>(at_), n, &a(1));
    at_ += static_cast<std::size_t>(n);
  }

 private:
  const std::vector<i32>& v_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

[[noreturn]] void fail(std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop("LUREUSE", errmes.view(), termination::prog_err_id);
  std::abort();
}

i32 open_unit(std::string_view file, bool make_new, vz::errmes_t& errmes) {
  i32 unit = 0;
  vzuni2("new", unit, "LURSUN", errmes);
  bool ok = false;
  opflpn(unit, file, make_new ? "new" : "old", "header", ok, errmes);
  if (!ok) {
    vzunit("end", unit, errmes);
    fail(make_new ? "E-Unable to create the LU reuse file" : "E-Unable to open the LU reuse file", errmes);
  }
  return unit;
}

// The pass's two column sorters (of the left-hand side and of its transpose), whose kept orders go
// with the state to a file: a servant's first sorts then take its entries through its master's
// order instead of finding it twice again.
std::array<vz::kept_column_sort*, 2> sorters() { return {&vz::step_solve::lhs_sort(), &vz::step_solve::transposed_lhs_sort()}; }
constexpr std::array<std::string_view, 2> order_headers{"LUC1", "LUC2"};

void write_orders(i32 unit, vz::errmes_t& errmes) {
  std::array<vz::kept_column_sort::order_of_size, 2> kept{sorters()[0]->kept(), sorters()[1]->kept()};
  std::array<i32, 4> sizes{kept[0].ncol, kept[0].nz, kept[1].ncol, kept[1].nz};
  putim(unit, "LUCN", sizes.data(), 4, 1, 4, 1, "Sizes of the kept column orders", errmes);
  for (std::size_t s = 0; s < 2; ++s) {
    if (kept[s].nz < 1) continue;
    std::vector<i32> v(std::move(kept[s].order));
    v.insert(v.end(), kept[s].starts.begin(), kept[s].starts.end());
    const i32 n = static_cast<i32>(v.size());
    putim(unit, order_headers[s], v.data(), n, 1, n, 1, "Kept column order and column starts", errmes);
  }
}

void read_orders(i32 unit, vz::errmes_t& errmes) {
  vz::ftext<70> ln;
  std::array<i32, 4> sizes{};
  getimc(unit, "LUCN", sizes.data(), 4, 1, 4, 1, ln, errmes);
  for (std::size_t s = 0; s < 2; ++s) {
    vz::kept_column_sort::order_of_size o;
    o.ncol = sizes[2 * s];
    o.nz = sizes[2 * s + 1];
    if (o.ncol < 1 || o.nz < 1) {
      sorters()[s]->release();
      continue;
    }
    if (o.ncol > (1 << 28) || o.nz > (1 << 28)) fail("E-Damaged LU reuse file", errmes);
    const i32 n = o.nz + o.ncol + 1;
    std::vector<i32> v(static_cast<std::size_t>(n), 0);
    getimc(unit, order_headers[s], v.data(), n, 1, n, 1, ln, errmes);
    o.order.assign(v.begin(), v.begin() + o.nz);
    o.starts.assign(v.begin() + o.nz, v.end());
    // An order that does not fit is only a lost shortcut: the sorter finds its own.
    sorters()[s]->adopt(std::move(o));
  }
}

}  // namespace

std::vector<std::int32_t> capture() {
  std::vector<i32> v{layout};
  put_array(v, ma48mod::diag_perm);
  put_array(v, ma48mod::strong_perm);
  put_array(v, ma48mod::block_starts);
  v.push_back(ma48mod::nblock_save);
  v.push_back(m_ma50flo::attempt_reuse ? 1 : 0);
  v.push_back(m_ma50flo::singular_j);
  v.push_back(m_ma50flo::nto_sing);
  v.push_back(m_ma50flo::pivs.allocated() ? 1 : 0);
  // The records up to the last block that has pivots of its own: the blocks after it read as
  // empty records when the state is read back.
  const i32 blocks = m_ma50flo::pivs.allocated() ? m_ma50flo::pivs.extent() : 0;
  v.push_back(blocks);
  if (m_ma50flo::pivs.allocated())
    for (i32 b = 1; b <= blocks; ++b) {
      const m_ma50flo::pivot_save& p = std::as_const(m_ma50flo::pivs)(b);
      v.push_back(p.nselect);
      put_array(v, p.ipiv);
      put_array(v, p.jpiv);
    }
  return v;
}

void write(std::string_view file, vz::errmes_t& errmes) {
  VZ_ROUTINE("LUREUSE");
  const std::vector<i32> v = capture();
  i32 unit = open_unit(file, true, errmes);
  i32 n = static_cast<i32>(v.size());
  putim(unit, "LURN", &n, 1, 1, 1, 1, "Number of values of the LU reuse state", errmes);
  putim(unit, "LURS", v.data(), n, 1, n, 1, "LU reuse state", errmes);
  write_orders(unit, errmes);
  clnwhf(unit, "keep", errmes);
  vzunit("end", unit, errmes);
}

void read(std::string_view file, vz::errmes_t& errmes) {
  VZ_ROUTINE("LUREUSE");
  i32 unit = open_unit(file, false, errmes);
  vz::ftext<70> ln;
  i32 n = 0;
  getimc(unit, "LURN", &n, 1, 1, 1, 1, ln, errmes);
  if (n < 1 || n > (1 << 28)) fail("E-Damaged LU reuse file", errmes);
  std::vector<i32> v(static_cast<std::size_t>(n), 0);
  getimc(unit, "LURS", v.data(), n, 1, n, 1, ln, errmes);
  restore(v, errmes);
  read_orders(unit, errmes);
  clseq(unit, "keep", errmes);
  vzunit("end", unit, errmes);
}

void restore(const std::vector<std::int32_t>& v, vz::errmes_t& errmes) {
  VZ_ROUTINE("LUREUSE");
  const i32 n = static_cast<i32>(v.size());
  reader r(v);
  if (r.next() != layout) fail("E-Damaged LU reuse file", errmes);
  r.array(ma48mod::diag_perm);
  r.array(ma48mod::strong_perm);
  r.array(ma48mod::block_starts);
  ma48mod::nblock_save = r.next();
  m_ma50flo::attempt_reuse = r.next() == 1;
  m_ma50flo::singular_j = r.next();
  m_ma50flo::nto_sing = r.next();
  const i32 allocated = r.next();
  const i32 blocks = r.next();
  if (!r.ok() || blocks < 0 || blocks > n) fail("E-Damaged LU reuse file", errmes);
  if (allocated == 1) {
    m_ma50flo::pivs.allocate({blocks});
    for (i32 b = 1; b <= blocks && r.ok(); ++b) {
      m_ma50flo::pivot_save p;
      p.nselect = r.next();
      r.array(p.ipiv);
      r.array(p.jpiv);
      if (p.nselect != 0 || p.ipiv.allocated() || p.jpiv.allocated()) m_ma50flo::pivs(b) = std::move(p);
    }
  } else {
    m_ma50flo::pivs.deallocate();
  }
  if (!r.ok()) fail("E-Damaged LU reuse file", errmes);
}

}  // namespace vz::lu_reuse_state
