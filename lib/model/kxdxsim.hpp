// Code arrays of the suite's simulator with the stacks that go with them, and the function-name
// stacks of the expression processor. The groups grow as the expression stacks do ("p" creates,
// "d" grows keeping entries 1..old capacity, to minval when desval cannot be had).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace kxdxsim {

// Function calls the rewriter is rebuilding, innermost last: name, arguments met so far, their
// value type so far.
inline vz::farray<vz::ftext<12>> fnskkxrwof;
inline vz::farray<std::int32_t> fnnaskkxrwof;
inline vz::farray<vz::ftext<1>> fnvtskkxrwof;
inline std::int32_t mmfskkxrwof = 0, tpfskkxrwof = 0;
// Functions entered and not yet left while the expression of an arithmetic error is found.
inline vz::farray<vz::ftext<12>> fnsk;
inline vz::farray<std::int32_t> fnnask;
inline std::int32_t mmfsk = 0, tpfsk = 0;
// Function extras and code values (not used by the model programs).
inline vz::farray<vz::ftext<1>> fnvtsk;
inline vz::farray<std::int32_t> fnrssk, fnlnsk;
inline std::int32_t mmfxsk = 0, tpfxsk = 0;
inline vz::farray<vz::ftext<1>> dxvtsk;
inline vz::farray<std::int32_t> dxrssk, dxlnsk;
inline std::int32_t mmdxsk = 0, tpdxsk = 0;
// Code arrays.
inline vz::farray<vz::ftext<2>> dxop;
inline std::int32_t mmdxop = 0, dxnop = 0;
inline vz::farray<std::int32_t> dxint;
inline std::int32_t mmdxin = 0, dxnint = 0;
inline vz::farray<vz::ftext<20>> dxic;
inline std::int32_t mmdxic = 0, dxnic = 0;
inline vz::farray<vz::ftext<20>> dxrc;
inline std::int32_t mmdxrc = 0, dxnrc = 0;
inline std::int32_t mxdxop = 0, mxdxin = 0, mxdxic = 0, mxdxrc = 0, mxdxrs = 0, mxdxis = 0, mxdxlg = 0, mxdxns = 0;
inline std::int32_t dxstrno = 0, cint = 0, copn = 0;
// Modes of the model compiler and the simulator (never set by a model program).
inline bool doingcode = false, doingcheck = false, doingcondense = false;

void kxafskkxrwof(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxafsk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxafxk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxagsk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxagop(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxagin(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxagic(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxagrc(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);

void reset();

}  // namespace kxdxsim
