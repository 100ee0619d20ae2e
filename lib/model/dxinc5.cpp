#include "model/dxinc5.hpp"

#include <algorithm>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/table_family.hpp"

namespace dxinc5 {
namespace {
const bool registered = vz::state::register_reset(&reset);

template <class T>
void release(vz::farray<T>& a) {
  a.deallocate();
}

}  // namespace

void reset() {
  mmncol = mmsbt = mmlist = 0;
  texlst = tndlst = tshlst = tsubli = tsxlst = tcnlst = 0;
  mmshk = tshock = mmcomp = 0;
  release(exlst), release(endlst), release(shlst), release(sblist);
  release(colptr), release(lhsmap), release(xshock), release(xshoc2), release(xshoc3), release(cpfsol);
  release(env), release(bgset1), release(sbset1), release(cpxnap), release(cpshap), release(shenv);
  release(shock), release(cumcol), release(mstsol), release(endsol);
  mmnrow = dim1_mstsol = kxcol = 0;
  innam.deallocate();
  mmnin = numin = 0;
  nmstsl = 1;
  mstsl.fill(0);
  nsubto = 0;
}

void allmli(std::int32_t n1, vz::errmes_t& errmes) {
  mmlist = n1;
  if (exlst.allocated() || endlst.allocated() || shlst.allocated() || sblist.allocated()) {
    termination::error_stop("ALLMLI", errmes.view(), termination::alloc_err_id, vz::tables::status_already_allocated);
    return;
  }
  std::int32_t st = 0;
  for (auto* a : {&exlst, &endlst, &shlst, &sblist})
    if (st == 0) st = vz::tables::obtain(*a, n1, 0, 0);
  if (st != 0) {
    for (auto* a : {&exlst, &endlst, &shlst, &sblist}) a->deallocate();
    termination::error_stop("ALLMLI", errmes.view(), termination::alloc_err_id, st);
  }
}

void allmnc(std::int32_t n1, vz::errmes_t& errmes) {
  mmncol = n1;
  if (env.allocated() || colptr.allocated() || shenv.allocated()) {
    termination::error_stop("ALLMNC", errmes.view(), termination::alloc_err_id, vz::tables::status_already_allocated);
    return;
  }
  const std::int64_t n = std::max(n1, 0);
  std::int32_t st = vz::tables::obtain(colptr, n + 1, 0, 0);
  if (st == 0) st = vz::tables::obtain(lhsmap, n, 0, 0);
  for (auto* a : {&xshock, &xshoc2, &xshoc3, &cpfsol})
    if (st == 0) st = vz::tables::obtain(*a, n, 0, 0.0F);
  for (auto* a : {&env, &bgset1, &sbset1, &cpxnap, &cpshap})
    if (st == 0) st = vz::tables::obtain(*a, n, 0, ' ');
  if (st == 0) st = vz::tables::obtain_matrix(shenv, n, std::int64_t{mmsbt} + 1, ' ');
  if (st != 0) {
    release(colptr), release(lhsmap), release(xshock), release(xshoc2), release(xshoc3), release(cpfsol);
    release(env), release(bgset1), release(sbset1), release(cpxnap), release(cpshap), release(shenv);
    termination::error_stop("ALLMNC", errmes.view(), termination::alloc_err_id, st);
  }
}

}  // namespace dxinc5
