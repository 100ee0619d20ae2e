// The allocators of the variable lists of the condensed model (dxinc1) and of a few argument-set
// tables of the model tables (kxkvcom1): each stores the size and allocates every array of its
// group; a group still allocated, or storage that cannot be had, stops with code 24200 (status
// 5014 for an allocated group) under the allocator's name. Nothing is initialised.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

namespace dxinc1 {
void allcvc(std::int32_t n, vz::errmes_t& errmes);  // the condensed-model variables (mmncvc)
void allbvc(std::int32_t n, vz::errmes_t& errmes);  // the backsolve list (mmnbvc)
void allcvs(std::int32_t n, vz::errmes_t& errmes);  // cvcstn (dcvcsn)
void allbvs(std::int32_t n, vz::errmes_t& errmes);  // bvcstn (dbvcsn)
void allvcs(std::int32_t n, vz::errmes_t& errmes);  // kxkvcom1::vcstn (kxkvcom1::dvcstn)
void allcss(std::int32_t n, vz::errmes_t& errmes);  // kxkvcom1::csstn (dcsstn)
void alcsvr(std::int32_t n, vz::errmes_t& errmes);  // kxkvcom1::csvrst (kxkvcom1::dcsvrs)
void allcmv(std::int32_t n, vz::errmes_t& errmes);  // kxkvcom1::csmvc (kxkvcom1::dcsmvc)
// kxkvcom1::eqoccinfo (dimeqoccinfo = max(n1, 1)), vcoccinfo and vcoccsinfo (dimvcoccinfo =
// max(n2, 1)).
void alloccinfo(std::int32_t n1, std::int32_t n2, vz::errmes_t& errmes);
}  // namespace dxinc1
