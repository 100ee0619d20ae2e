// STAND-IN for subsystem 16 (memory planning).
// STAND-INS for the memory-planning services that the model tables and the model's storage use,
// with their final names and signatures: the number of values of a coefficient or variable, its
// size in bytes and the check made before its array is allocated, and the memory totals of the
// coefficient values. They live here, below the memory planning, because the model tables and
// the storage need them; the memory planning takes them over (and the totals join the rest of
// kvmemwf).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "model/kvmemwf.hpp"

// Number of values of coefficient ("cs") or variable ("vc") csvcno: the product of the sizes of
// its argument sets (1 without arguments), times the text length for a coefficient of strings.
void kvcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, vz::errmes_t& errmes);

// The same in bytes: 4 per value of a variable or of an integer coefficient, 4 (8 with
// kvbas1::usedoublec) per value of a real coefficient, 1 per character of a coefficient of
// strings. A coefficient of another type leaves sizebytes as it was.
void kvcvsizbytes(std::string_view csvctp, std::int32_t csvcno, std::int64_t& sizebytes, vz::errmes_t& errmes);

// The check made before the array of coefficient ("cs") or variable ("vc") csvcno is allocated:
// returns when the platform allows an array of its size, and stops the run otherwise ("E-One
// array too large"); also stops for a number out of range, another kind, or an unknown
// coefficient type ("E-Unexpected CSTP: ").
void kvtarsz2(std::string_view csvctp, std::int32_t csvcno, vz::errmes_t& errmes);
