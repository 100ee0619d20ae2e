// The part of every shock that belongs to a span of the simulation (a subinterval, or the start of
// the simulation up to the end of one) and to a pass. The closure variables are walked in order;
// each has shcmp(k) values in shock, in the order of the shocked-component list. A change shock is
// split evenly; a percentage-change shock spreads the change of the levels value evenly (or, with
// debug switch 43, compounds the same percentage in every step). Arithmetic: each value widened
// to double, the result rounded to single.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Reads the whole-simulation shocks of the closure and shock work file ("SHOC") into shock and
// replaces them by the shocks of the span that starts after the fraction sidone of the simulation
// and has the length silen.
void kvcpsi(std::int32_t swkun, std::int32_t numcvc, std::span<const std::int32_t> shcomp, const vz::text_array& cvctp,
            std::int32_t mmshk, std::int32_t tshock, std::span<float> shock, double sidone, double silen,
            vz::errmes_t& errmes);

// Replaces each shock in place by its part for pass kstep of the current multi-step calculation
// (kmstsl of nmstsl, nstep steps; mstsl[1..3] the steps of each, as dxinc5::mstsl) in subinterval
// ksint of nsint.
// Once per run (ksint, kmstsl and kstepa all 1) a percentage-change shock is checked against a
// levels value of exactly zero before a pass that still shocks it, and, with Gragg's method, one
// close to zero before the last Gragg step (debug switch 223 turns that stop into a warning).
// autacc, sidone and silen: automatic accuracy and its span.
void kvpshk(std::int32_t kstep, std::int32_t kstepa, std::int32_t nstep, std::int32_t ksint, std::int32_t nsint,
            std::int32_t numcvc, std::span<const std::int32_t> shcmp, const vz::text_array& cvctp,
            std::int32_t mmshk, std::int32_t tshock, std::span<float> shock, std::int32_t nmstsl,
            std::span<const std::int32_t> mstsl, std::int32_t kmstsl, const vz::text_array& cvcnam, bool autacc,
            double sidone, double silen, vz::errmes_t& errmes);
