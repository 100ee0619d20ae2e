// The variable tables of the model and the start positions of the variables in the results store.
#include "model/array_sizes.hpp"
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace kxkvcom1 {
namespace {

using vz::tables::col;
using vz::tables::col_by;
using vz::tables::col_plus1;
using vz::tables::family;
using vz::tables::kind;

family variables_shared{"kxkvcom1", mmnvc,         col(vcnam),  col_plus1(vcnind), col(vctp),
                        col(vcstnp), col(vcstat),  col(vclb),   col(ncsmvc),       col(vclev),
                        col(vclevc), col(vcvpqtype), col(vchasios)};
family variables_program{"kxkvcom1",     mmnvc,     col(ncp),  col_plus1(vcwkst), col(colbf), col_by(vcdim, 7),
                         col_by(vcmult, 7), col(vcpgch), col(smnd), col(vcbseq)};

const bool entered = [] {
  using vz::tables::enter;
  enter({"KXKVALVC", kind::shared_renewing, {&variables_shared},
         [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
           kxkvalvc(a, static_cast<std::int32_t>(d), e);
         }});
  enter({"ALLVC ", kind::program, {&variables_shared, &variables_program},
         [](std::string_view, std::int64_t d, std::int64_t, vz::errmes_t& e) {
           allvc(static_cast<std::int32_t>(d), e);
         }});
  return true;
}();

}  // namespace

void kxkvalvc(std::string_view action, std::int32_t desval, vz::errmes_t& errmes) {
  vz::tables::allocate_shared_renewing("KXKVALVC", variables_shared, action, desval, errmes);
}

void allvc(std::int32_t n1, vz::errmes_t& errmes) {
  kxkvalvc("p", n1, errmes);
  vz::tables::allocate_program_part("ALLVC ", variables_program, mmnvc, errmes);
}

void setupvcwkst(vz::errmes_t& errmes) {
  // Positions are 8-byte: the results of all selected variables together may pass 2^31 values.
  std::int64_t total = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const vz::ftext<1> st = vcstat(v);
    if (st == "b" || st == "c" || st == "B") {
      std::int64_t size = 0;
      kvcvsizi8("vc", v, size, errmes);
      vcwkst(v) = total + 1;
      total += size;
    } else {
      vcwkst(v) = 0;
    }
  }
  vcwkst(numvc + 1) = total + 1;
}

}  // namespace kxkvcom1
