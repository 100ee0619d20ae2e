// All values of one coefficient or variable moved between its storage (through the storage hooks)
// and a caller's flat array, from a given position of that array, in column-major order of the
// object's arguments. The copying out is the core value writer's, in one of its array modes; these
// routines decide what is allowed and with which settings it is called.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// The current values of coefficient ("cs") or variable ("vc") csvcno, or with copyupdatedvalues the
// updated values of a coefficient, to the double target (copytodouble), the integer target (an
// integer coefficient) or else the single target, from that target's start position. caller "kv"
// or "dx".
void kvcuvtvsd(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
               std::int32_t dimoutrealarray, float* outrealarray, std::int32_t outrealarraystartpos, bool copytodouble,
               std::int32_t dimoutdoublearray, double* outdoublearray, std::int32_t outdoublearraystartpos,
               std::int32_t dimoutintarray, std::int32_t* outintarray, std::int32_t outintarraystartpos,
               vz::errmes_t& errmes);
// kvcuvtvsd without a double target.
void kvcuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int32_t dimoutrealarray, float* outrealarray, std::int32_t outrealarraystartpos,
             std::int32_t dimoutintarray, std::int32_t* outintarray, std::int32_t outintarraystartpos,
             vz::errmes_t& errmes);
// writeto "arr-gaps" (each value at its place in the object's whole index space) or "arr-nogaps"
// (the elements of every declared set one after another; for a whole object the same array).
void kvccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutarray, float* outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, double* outarraydbl, std::int64_t outarraydblstartpos,
             bool copytooutintarray, std::int64_t dimoutintarray, std::int32_t* outintarray,
             std::int64_t outintarraystartpos, vz::errmes_t& errmes);
// The reverse: inrealarray from inrealarraystartpos into variable csvcno's storage (caller "kv";
// the integer input is accepted and not used).
void kv1datcv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, std::int32_t diminrealarray,
              const float* inrealarray, std::int32_t inrealarraystartpos, std::int32_t diminintarray,
              const std::int32_t* inintarray, std::int32_t inintarraystartpos, vz::errmes_t& errmes);
