// The coefficient tables of the model: shared part and program part.
#include <algorithm>

#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace kxkvcom1 {
namespace {

using vz::tables::col;
using vz::tables::col_by;
using vz::tables::col_plus1;
using vz::tables::family;
using vz::tables::kind;

family coefficients_shared{"kxkvcom1", mmncs, col(csnam), col(csnind), col(csstnp), col(cschlen), col(cslb),
                           col(cstp), col(csiufm), col(csmpdm), col(csmpcd), col(csmptp), col(cspostsim),
                           col(csas), col(csvrp), col(csdif), col(csow, vz::logical{false}), col(csvpqtype)};
family coefficients_program{"kxkvcom1",
                            mmncs,
                            col(cschwkst, std::int64_t{0}),
                            col_by(csdim, 7),
                            col_plus1(ucwkst),
                            col(dwkpos),
                            col_by(csmult, 7),
                            col(cssmch),
                            col(cscalc),
                            col(csnud),
                            col(csrangecheckedthisstep),
                            col(dxsinglevectargetarr),
                            col(dxdoublevectargetarr),
                            col(dxintvectargetarr),
                            col(dxcharvectargetarr),
                            col(csisallocated, vz::logical{false}),
                            col(cssize, std::int64_t{-1}),
                            col(dxucsinglevectargetarr),
                            col(dxucdoublevectargetarr),
                            col(csucisallocated, vz::logical{false})};

const bool entered = [] {
  using vz::tables::enter;
  enter({"KXKVALCS", kind::shared_keeping, {&coefficients_shared},
         [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
           kxkvalcs(a, static_cast<std::int32_t>(d), e);
         }});
  enter({"ALLCS ", kind::program, {&coefficients_shared, &coefficients_program},
         [](std::string_view, std::int64_t d, std::int64_t, vz::errmes_t& e) {
           allcs(static_cast<std::int32_t>(d), e);
         }});
  return true;
}();

}  // namespace

void kxkvalcs(std::string_view action, std::int32_t desval, vz::errmes_t& errmes) {
  vz::tables::allocate_shared_keeping("KXKVALCS", coefficients_shared, action, desval, errmes);
}

void csarrpos(std::int32_t n, std::span<const std::int32_t> indices, std::int64_t& position) {
  position = 1;
  for (std::int32_t k = 1; k <= csnind(n); ++k)
    position += (indices[static_cast<std::size_t>(k - 1)] - 1) * csmult(n, std::min(k, 7));
}

void allcs(std::int32_t n1, vz::errmes_t& errmes) {
  kxkvalcs("p", n1, errmes);
  vz::tables::allocate_program_part("ALLCS ", coefficients_program, mmncs, errmes);
}

}  // namespace kxkvcom1
