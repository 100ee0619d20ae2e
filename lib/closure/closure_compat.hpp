// Whether a closure read from an old file refers to the current model's variables: the same
// number of variables, with the same names (letters in either case) and numbers of components,
// in the same order. The model names and versions are not compared.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// reply "ok" when compatible; otherwise "no" after a report naming oldfil. eqssuf must be
// "current model".
void compat(std::string_view model, std::int32_t versio, std::int32_t nvar, const vz::text_array& var,
            std::span<const std::int32_t> vectle, std::string_view oldmod, std::int32_t oldver, std::int32_t nvold,
            const vz::text_array& oldvar, std::span<const std::int32_t> oldvec, std::string_view eqssuf,
            std::string_view oldfil, char oldenv, vz::text_field reply, vz::errmes_t& errmes);
