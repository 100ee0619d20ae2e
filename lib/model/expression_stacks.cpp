// The stack groups of the expression processor and of the simulator's code, each grown by its
// own grower under the one contract of the stack groups.
#include "core/state.hpp"
#include "model/kxdxsim.hpp"
#include "model/kxstack.hpp"
#include "model/table_family.hpp"

namespace {

using vz::tables::col;
using vz::tables::family;

using grower = void (*)(std::string_view, std::int32_t, std::int32_t, vz::errmes_t&);

struct group {
  std::string_view routine;
  family& f;
  grower call;
};

}  // namespace

namespace kxstack {
namespace {

family operators{"kxstack", mmopsk, col(opsk), col(opbrsk), col(opsk_int1), col(opsk_int2), col(oelsk)};
family operator_words{"kxstack", mmoesk, col(oesk)};
family values{"kxstack", mmvtsk, col(vtsk), col(velsk), col(nsvesk), col(ecsk), col(eisk)};
family value_words{"kxstack", mmvesk, col(vesk)};
family indices{"kxstack", mminsk, col(stnisk), col(innisk), col(xxused), col(inisk), col(stisk)};
family marks{"kxstack", mmmosk, col(mosk)};
family integer_pairs{"kxstack", mmncsk, col(ncsk)};
family value_numbers{"kxstack", mmvnsk, col(vnsk)};
family labels{"kxstack", mmlbsk, col(xlbsk), col(xlbsklgno)};
family extra_value_words{"kxstack", mxvesk, col(xvesk)};

const bool registered = vz::state::register_reset(&reset);

}  // namespace

void reset() {
  vz::tables::clear_families("kxstack");
  tpopsk = tpoesk = tpvtsk = tpvesk = tpmosk = tpncsk = tpvnsk = tplbsk = tpxves = 0;
  divisionecskchar = "s";
  expopstack.fill(tpexpop{});
  topexpopstack = 0;
}

#define VZ_STACK_GROWER(routine, name, fam)                                                             \
  void routine(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes) { \
    vz::tables::grow_group(name, fam, action, desval, minval, errmes);                                  \
  }
VZ_STACK_GROWER(kxaopk, "KXAOPK", operators)
VZ_STACK_GROWER(kxaoek, "KXAOEK", operator_words)
VZ_STACK_GROWER(kxavtk, "KXAVTK", values)
VZ_STACK_GROWER(kxavek, "KXAVEK", value_words)
VZ_STACK_GROWER(kxaink, "KXAINK", indices)
VZ_STACK_GROWER(kxamok, "KXAMOK", marks)
VZ_STACK_GROWER(kxanck, "KXANCK", integer_pairs)
VZ_STACK_GROWER(kxavnk, "KXAVNK", value_numbers)
VZ_STACK_GROWER(kxalbk, "KXALBK", labels)
VZ_STACK_GROWER(kxaxvk, "KXAXVK", extra_value_words)

}  // namespace kxstack

namespace kxdxsim {
namespace {

family rewrite_functions{"kxdxsim", mmfskkxrwof, col(fnskkxrwof), col(fnnaskkxrwof), col(fnvtskkxrwof)};
family function_names{"kxdxsim", mmfsk, col(fnsk), col(fnnask)};
family function_extras{"kxdxsim", mmfxsk, col(fnvtsk), col(fnrssk), col(fnlnsk)};
family code_values{"kxdxsim", mmdxsk, col(dxvtsk), col(dxrssk), col(dxlnsk)};
family code_ops{"kxdxsim", mmdxop, col(dxop)};
family code_ints{"kxdxsim", mmdxin, col(dxint)};
family code_ic{"kxdxsim", mmdxic, col(dxic)};
family code_rc{"kxdxsim", mmdxrc, col(dxrc)};

const bool registered = vz::state::register_reset(&reset);

}  // namespace

void reset() {
  vz::tables::clear_families("kxdxsim");
  tpfskkxrwof = tpfsk = tpfxsk = tpdxsk = 0;
  dxnop = dxnint = dxnic = dxnrc = 0;
  mxdxop = mxdxin = mxdxic = mxdxrc = mxdxrs = mxdxis = mxdxlg = mxdxns = 0;
  dxstrno = cint = copn = 0;
  doingcode = doingcheck = doingcondense = false;
}

VZ_STACK_GROWER(kxafskkxrwof, "KXAFSKKXRWOF", rewrite_functions)
VZ_STACK_GROWER(kxafsk, "KXAFSK", function_names)
VZ_STACK_GROWER(kxafxk, "KXAFXK", function_extras)
VZ_STACK_GROWER(kxagsk, "KXAGSK", code_values)
VZ_STACK_GROWER(kxagop, "KXAGOP", code_ops)
VZ_STACK_GROWER(kxagin, "KXAGIN", code_ints)
VZ_STACK_GROWER(kxagic, "KXAGIC", code_ic)
VZ_STACK_GROWER(kxagrc, "KXAGRC", code_rc)
#undef VZ_STACK_GROWER

}  // namespace kxdxsim

namespace {

const bool entered = [] {
  const group all[] = {
      {"KXAOPK", kxstack::operators, kxstack::kxaopk},
      {"KXAOEK", kxstack::operator_words, kxstack::kxaoek},
      {"KXAVTK", kxstack::values, kxstack::kxavtk},
      {"KXAVEK", kxstack::value_words, kxstack::kxavek},
      {"KXAINK", kxstack::indices, kxstack::kxaink},
      {"KXAMOK", kxstack::marks, kxstack::kxamok},
      {"KXANCK", kxstack::integer_pairs, kxstack::kxanck},
      {"KXAVNK", kxstack::value_numbers, kxstack::kxavnk},
      {"KXALBK", kxstack::labels, kxstack::kxalbk},
      {"KXAXVK", kxstack::extra_value_words, kxstack::kxaxvk},
      {"KXAFSKKXRWOF", kxdxsim::rewrite_functions, kxdxsim::kxafskkxrwof},
      {"KXAFSK", kxdxsim::function_names, kxdxsim::kxafsk},
      {"KXAFXK", kxdxsim::function_extras, kxdxsim::kxafxk},
      {"KXAGSK", kxdxsim::code_values, kxdxsim::kxagsk},
      {"KXAGOP", kxdxsim::code_ops, kxdxsim::kxagop},
      {"KXAGIN", kxdxsim::code_ints, kxdxsim::kxagin},
      {"KXAGIC", kxdxsim::code_ic, kxdxsim::kxagic},
      {"KXAGRC", kxdxsim::code_rc, kxdxsim::kxagrc},
  };
  for (const group& g : all)
    vz::tables::enter({g.routine, vz::tables::kind::stack_group, {&g.f},
                       [call = g.call](std::string_view a, std::int64_t d, std::int64_t m, vz::errmes_t& e) {
                         call(a, static_cast<std::int32_t>(d), static_cast<std::int32_t>(m), e);
                       }});
  return true;
}();

}  // namespace
