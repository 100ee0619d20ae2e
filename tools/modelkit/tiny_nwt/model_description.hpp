// The tiny model in levels, with Newton's method: besides the market values VALUE(c,r), the totals
// TOTAL(r) and the prices PRICE(c,r) are levels data, read and updated, so that a run by Euler's
// method drifts from the levels equations
//
//   TOTAL(r) = SUM(c,COM, VALUE(c,r)),   PRICE(c,r) = VALUE(c,r)^ELAS,
//
// whose linearised forms are E_TOTAL and E_PRICE of the tiny model. The model was compiled with
// option NWT: every equation carries a term in the one-component variable $del_Newton whose
// coefficient is the equation's levels error, scaled as its linearised form,
//   E_TOTAL(r):   100 * (TOTAL(r) - SUM(c,COM, VALUE(c,r))),
//   E_PRICE(c,r): 100 * (LOGE(PRICE(c,r)) - ELAS * LOGE(VALUE(c,r))).
//
//   FILE DATA;  SET REG, COM, S@food; SUBSET;                            ! 1-5
//   COEFFICIENT VALUE, TOTAL, SHARE, ELAS, PRICE;                        ! 6-10
//   READ VALUE, TOTAL, ELAS, PRICE;                                      ! 11-14
//   LOOP FORMULA SHARE ENDLOOP;                                          ! 15-17
//   VARIABLE (LEVELS) p_VALUE, p_TOTAL, p_PRICE;  $del_Newton;           ! 18-21
//   EQUATION E_TOTAL, E_PRICE;                                           ! 22-23
//   (the automatic updates of VALUE, TOTAL and PRICE)                    ! 24-26
#pragma once

#include <string_view>

#include "models/description_types.hpp"

namespace tiny_nwt_model {

using namespace vz::model_desc;

inline constexpr identity id{
    .program = "tiny_nwt",
    .banner = "<tiny_nwt 01-JAN-2025 (the tiny model in levels, with Newton's method)>",
    .stamp = "at 12:00:00 on 01-JAN-2025",
    .model_file = "tiny_nwt.kav",
    .stored_input = "",
    .information_file = "tiny_nwt.inf",
    .version = 62,
    .compiler_version = 1,
    .release = 120002,
    .compiler = "GF64",
    .coefficient_bytes = 4,
    .max_rank = 2,
};

inline constexpr program_flags flags{};

inline constexpr std::string_view index_names[] = {"c", "r"};

inline constexpr set_def sets[] = {
    {1, "REG", "Regions", set_kind::read, 2, 3, 1, "REG"},
    {2, "COM", "Commodities", set_kind::read, 3, 2, 1, "COM"},
    {3, "S@food", "Element food", set_kind::listed, 4, 1, 0, {}, "food"},
};

inline constexpr subset_def subsets[] = {
    {1, 3, 2, subset_kind::by_names, 5},
};

inline constexpr file_def files[] = {
    {1, "DATA", "Sets and data", 1},
};

inline constexpr coefficient_def coefficients[] = {
    {1, "VALUE", 'r', {2, 1}, source::read, true},
    {2, "TOTAL", 'r', {1}, source::read, true},
    {3, "SHARE", 'r', {2, 1}, source::formula, false},
    {4, "ELAS", 'r', {}, source::read, false},
    {5, "PRICE", 'r', {2, 1}, source::read, true},
};

inline constexpr variable_def variables[] = {
    {1, "p_VALUE", {2, 1}, var_status::condensed, true, 1, 'p', 'v'},
    {2, "p_TOTAL", {1}, var_status::condensed, true, 2, 'p', 'v'},
    {3, "p_PRICE", {2, 1}, var_status::condensed, true, 5, 'p', 'p'},
    {4, "$del_Newton", {}, var_status::condensed, true, 0, 'c', 'n'},
};

inline constexpr equation_def equations[] = {
    {1, "E_TOTAL", 22, {1}, eq_status::condensed, 1},
    {2, "E_PRICE", 23, {2, 1}, eq_status::condensed, 2},
};

inline constexpr term_def terms[] = {
    {1, 3, false, 2}, {1, 4, false, 1}, {1, 5, true, 4}, {2, 6, false, 3}, {2, 7, false, 1}, {2, 8, true, 4},
};

inline constexpr simple_term_def simple_terms[] = {
    {1, 2, '+', false, {}, 2, {1}, 1, {1}, {1}},
    {1, 1, '-', false, {}, 1, {1, 2}, 1, {2, 1}, {2, 1}},
    {2, 3, '+', true, "1.0", 0, {1, 2}, 2, {2, 1}, {}},
    {2, 1, '-', false, {}, 4, {1, 2}, 2, {2, 1}, {}},
};

inline constexpr formula_def formulas[] = {
    {1, 16, 3, 0, false, false, {1, 2}},
};

inline constexpr read_def reads[] = {
    {1, 11, 1, 1, "VAL"},
    {2, 12, 2, 1, "TOT"},
    {3, 13, 4, 1, "ELAS"},
    {4, 14, 5, 1, "PRC"},
};

inline constexpr update_def updates[] = {
    {1, 24, 9, 1, update_kind::levels, {1}},
    {2, 25, 10, 2, update_kind::levels, {2}},
    {3, 26, 11, 5, update_kind::levels, {3}},
};

inline constexpr loop_def loops[] = {
    {15, 17, 1, 2, "over the regions"},
};

inline constexpr ig_def igs[] = {
    {1, "fl", 1, 1},   {2, "st", 1, 2},   {3, "st", 2, 3},   {4, "st", 3, 4},   {5, "ss", 1, 4},
    {6, "cs", 1, 5},   {7, "cs", 2, 6},   {8, "cs", 3, 7},   {9, "cs", 4, 8},   {10, "cs", 5, 9},
    {11, "rd", 1, 10}, {12, "rd", 2, 10}, {13, "rd", 3, 10}, {14, "rd", 4, 10}, {15, "lp", 1, 11},
    {16, "fm", 1, 12}, {17, "lp", 2, 13}, {18, "vc", 1, 14}, {19, "vc", 2, 14}, {20, "vc", 3, 15},
    {21, "vc", 4, 0},  {22, "eq", 1, 16}, {23, "eq", 2, 18}, {24, "ud", 1, 0},  {25, "ud", 2, 0},
    {26, "ud", 3, 0},
};

inline constexpr model description{
    .id = id,
    .flags = flags,
    .index_names = index_names,
    .sets = sets,
    .subsets = subsets,
    .files = files,
    .coefficients = coefficients,
    .variables = variables,
    .equations = equations,
    .terms = terms,
    .simple_terms = simple_terms,
    .formulas = formulas,
    .reads = reads,
    .updates = updates,
    .backsolves = {},
    .zerodivides = {},
    .loops = loops,
    .igs = igs,
};

// ---- The example instance ----

inline constexpr set_instance instance_sets[] = {
    {1, 3, {}, {}, "r"},
    {2, 2, "food fibre", {}, "c"},
};

inline constexpr file_instance instance_files[] = {
    {1, "data.har"},
};

inline constexpr std::string_view instance_exogenous[] = {"p_VALUE", "$del_Newton"};

inline constexpr instance example{
    .sets = instance_sets,
    .files = instance_files,
    .exogenous = instance_exogenous,
    .shocked = "p_VALUE",
    .swap_out = "p_VALUE",
    .swap_in = "p_PRICE",
};

}  // namespace tiny_nwt_model
