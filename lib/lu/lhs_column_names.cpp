#include "lu/lhs_column_names.hpp"

#include <span>

#include "memory/dxinc5.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"

namespace {
template <class T>
std::span<const T> whole(const vz::farray<T>& a) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(a.size()));
}
}  // namespace

void kvlhscoldesc(std::int32_t lhscolnumber, vz::text_field coldesc, std::int32_t& lencoldesc, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVLHSCOLDESC");
  using namespace kxkvcom1;
  std::int32_t kcvc = 0, passed = 0, listskip = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    if (!(vcstat(v) == "c")) continue;
    ++kcvc;
    const std::int32_t here = dxinc1::endcmp(kcvc);
    if (passed + here >= lhscolnumber) {
      const std::int32_t comp =
          here == dxinc1::cvcncp(kcvc) ? lhscolnumber - passed : dxinc5::endlst(listskip + lhscolnumber - passed);
      vzcta2(v, comp, mmnvc, numvc, vcnam, whole(vcnind), dvcstn, whole(vcstn), mmnst, stelst, whole(ssz),
             whole(stadd), dxinc3::mmel, dxinc3::stel, ",", true, coldesc, lencoldesc, errmes);
      return;
    }
    passed += here;
    if (here < dxinc1::cvcncp(kcvc)) listskip += here;
  }
  errmes = "E-LHS column beyond the condensed variables";
  termination::error_stop("KVLHSCOLDESC", errmes.view(), termination::prog_err_id);
}
