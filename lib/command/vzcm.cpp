#include "command/vzcm.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

namespace vzcm {
namespace {
const bool registered = vz::state::register_reset(&reset);

void alloc_store(std::int32_t n1, std::int32_t n2) {
  cmst.allocate({std::max(n1, 0)});
  cmen.allocate({std::max(n1, 0)});
  cmch.allocate({std::max(n2, 0)}, ' ');
  mmcm = n1 > 0 ? n1 : 0;
  mmcmch = n2 > 0 ? n2 : 0;
  ++generation;
}
}  // namespace

void reset() {
  cmch.deallocate();
  cmst.deallocate();
  cmen.deallocate();
  ncm = mmcm = mmcmch = 0;
  cmflines.deallocate();
  dimcmflines = numcmflines = 0;
  line_starts.clear();
}

std::int32_t line_of(std::int32_t pos) {
  const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), pos,
                                      [](std::int32_t p, const auto& e) { return p < e.first; });
  return after == line_starts.begin() ? 0 : std::prev(after)->second;
}

void vzalcm(std::string_view action, std::int32_t n1, std::int32_t n2, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZALCM");
  if (action == "p") {
    if (cmch.allocated() || cmst.allocated() || cmen.allocated()) {
      errmes = "E-Allocating the statement store twice";
      termination::error_stop("VZALCM", errmes.view(), termination::alloc_err_id);
      return;
    }
    alloc_store(n1, n2);
  } else if (action == "d") {
    if (!cmch.allocated() || !cmst.allocated() || !cmen.allocated()) {
      errmes = "E-Statement store not allocated";
      termination::error_stop("VZALCM", errmes.view(), termination::dealloc_err_id);
      return;
    }
    alloc_store(n1, n2);
  } else {
    errmes = "E-Unexpected ACTION";
    termination::error_stop("VZALCM", errmes.view(), termination::prog_err_id);
  }
}

void vzalcmfl(std::int32_t nlines, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZALCMFL");
  cmflines.deallocate();
  dimcmflines = nlines;
  cmflines.allocate({std::max(nlines, 0)});
  numcmflines = 0;
}

void free_lines(vz::errmes_t& errmes) {
  if (!cmflines.allocated()) {
    errmes = "E-Line store not allocated";
    termination::error_stop("KVRCMF", errmes.view(), termination::dealloc_err_id);
    return;
  }
  cmflines.deallocate();
  dimcmflines = numcmflines = 0;
}

std::string_view statement(std::int32_t i) {
  const std::int32_t s = std::abs(cmst(i));
  const std::int32_t e = cmen(i);
  if (e < s) return {};
  return std::string_view(&cmch(s), static_cast<std::size_t>(e - s + 1));
}

bool used(std::int32_t i) { return cmst(i) < 0; }

}  // namespace vzcm
