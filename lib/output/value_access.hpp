// One value of a coefficient or variable by its index tuple (one element number per argument,
// from 1 within the argument's set), read through the storage hooks. The library's read path
// into the model's arrays for callers that work element by element (the text and table writers).
//
// An object with 8 to 12 arguments stored with seven dimensions (the program's largest rank 7)
// keeps the combinations of its arguments 7 and up along the seventh dimension; kvca78 ... kvca712
// fold those arguments into that one position.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "model/kvbas1.hpp"

// csvctp "cs" or "vc". isreal: the value is in realvalue (4-byte); isdouble: in doublevalue
// (coefficients held in double precision with kvbas1::usedoublec, variables with usedoublev);
// neither: an integer coefficient's value in intvalue. Only the matching output is written. The
// number, the positions and the storage's extents are checked (15300: the caller's mistake).
void kvget1vri(std::int32_t csvcno, std::string_view csvctp, const std::array<std::int32_t, 15>& argarray,
               bool& isreal, bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue,
               vz::errmes_t& errmes);

// The position along the seventh storage dimension of the element with index entries 7 ... N.
std::int32_t kvca78(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8);
std::int32_t kvca79(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9);
std::int32_t kvca710(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10);
std::int32_t kvca711(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11);
std::int32_t kvca712(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11, std::int32_t i12);

namespace value_access_hooks {
// Where kvget1vri takes the value-pointer records of an object from: kvctp and kvvtp unless a
// test points the records at values of its own (no model program's storage holds values in double
// precision). A process reset forgets it.
using pointer_records_fn = void (*)(std::string_view csvctp, std::int32_t csvcno, kvbas1::tpcsvcrpointers& rp,
                                    kvbas1::tpcsvcdpointers& dp, kvbas1::tpcsvcipointers& ip,
                                    kvbas1::tpcscpointers& cp, vz::errmes_t& errmes);
void set_pointer_records(pointer_records_fn fn);
}  // namespace value_access_hooks
