// The tiny model with a complementarity: a floor price. Besides the tiny model's objects, the
// price FP(c,r) that buyers pay follows the market value VALUE(c,r) but never falls below 8:
//
//   COEFFICIENT (all,c,COM)(all,r,REG) FPRICE(c,r);   READ FPRICE ... "FPRC";
//   VARIABLE (LEVELS,CHANGE) (all,c,COM)(all,r,REG) c_FP of FPRICE;
//   COMPLEMENTARITY (Variable = FP, Lower_Bound = 8.0) FLOOR (all,c,COM)(all,r,REG)
//     FP(c,r) - VALUE(c,r);
//
// The model compiler turns the complementarity into the levels variable c_CEXP of its expression
// (values CEXP, read as 0 and kept equal to FPRICE - VALUE by E_CEXP), the dummy variable
// d_FLOOR, the switch $del_Comp, and the equation E_COMP, whose row of each component depends
// on the component's state: on the bound (VALUE below 8) c_FP - d_FLOOR = 0, between the bounds
// c_CEXP - d_FLOOR = 0. So FP(c,r) = max(VALUE(c,r), 8) and CEXP(c,r) = FP(c,r) - VALUE(c,r).
//
//   FILE DATA;  SET REG, COM, S@food; SUBSET;                            ! 1-5
//   COEFFICIENT VALUE, TOTAL, SHARE, ELAS, FPRICE, CEXP;                 ! 6-11
//   READ VALUE, ELAS, FPRICE, CEXP;                                      ! 12-15
//   FORMULA TOTAL; LOOP FORMULA SHARE ENDLOOP;                           ! 16-19
//   VARIABLE p_VALUE, p_TOTAL, p_PRICE, c_FP, c_CEXP, d_FLOOR, $del_Comp; ! 20-26
//   EQUATION E_TOTAL, E_PRICE, E_CEXP, E_COMP;                           ! 27-30
//   (the automatic updates of VALUE, FPRICE and CEXP)                    ! 31-33
#pragma once

#include <string_view>

#include "models/description_types.hpp"

namespace tiny_cp_model {

using namespace vz::model_desc;

inline constexpr identity id{
    .program = "tiny_cp",
    .banner = "<tiny_cp 01-JAN-2025 (the tiny model with a floor price)>",
    .stamp = "at 12:00:00 on 01-JAN-2025",
    .model_file = "tiny_cp.kav",
    .stored_input = "",
    .information_file = "tiny_cp.inf",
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
    {2, "TOTAL", 'r', {1}, source::formula, false},
    {3, "SHARE", 'r', {2, 1}, source::formula, false},
    {4, "ELAS", 'r', {}, source::read, false},
    {5, "FPRICE", 'r', {2, 1}, source::read, true},
    {6, "CEXP", 'r', {2, 1}, source::read, true},
};

inline constexpr variable_def variables[] = {
    {1, "p_VALUE", {2, 1}, var_status::condensed, true, 1, 'p', 'v'},
    {2, "p_TOTAL", {1}, var_status::condensed, true, 0, 'p', 'v'},
    {3, "p_PRICE", {2, 1}, var_status::condensed, true, 0, 'p', 'p'},
    {4, "c_FP", {2, 1}, var_status::condensed, true, 5, 'c', 'p'},
    {5, "c_CEXP", {2, 1}, var_status::condensed, true, 6, 'c', 'p'},
    {6, "d_FLOOR", {2, 1}, var_status::condensed, true, 0, 'c', 'n'},
    {7, "$del_Comp", {}, var_status::condensed, true, 0, 'c', 'n'},
};

inline constexpr equation_def equations[] = {
    {1, "E_TOTAL", 27, {1}, eq_status::condensed, 1},
    {2, "E_PRICE", 28, {2, 1}, eq_status::condensed, 2},
    {3, "E_CEXP", 29, {2, 1}, eq_status::condensed, 3},
    {4, "E_COMP", 30, {2, 1}, eq_status::condensed, 4},
};

inline constexpr term_def terms[] = {
    {1, 3, false, 2},  {1, 4, false, 1}, {2, 5, false, 3}, {2, 6, false, 1}, {3, 7, true, 5},
    {3, 8, true, 4},   {3, 9, true, 1},  {4, 10, true, 4}, {4, 11, true, 5}, {4, 12, true, 6},
};

inline constexpr simple_term_def simple_terms[] = {
    {1, 2, '+', false, {}, 2, {1}, 1, {1}, {1}},
    {1, 1, '-', false, {}, 1, {1, 2}, 1, {2, 1}, {2, 1}},
    {2, 3, '+', true, "1.0", 0, {1, 2}, 2, {2, 1}, {}},
    {2, 1, '-', false, {}, 4, {1, 2}, 2, {2, 1}, {}},
};

inline constexpr formula_def formulas[] = {
    {1, 16, 2, 0, false, false, {1}},
    {2, 18, 3, 0, false, false, {1, 2}},
};

inline constexpr read_def reads[] = {
    {1, 12, 1, 1, "VAL"},
    {2, 13, 4, 1, "ELAS"},
    {3, 14, 5, 1, "FPRC"},
    {4, 15, 6, 1, "CEXP"},
};

inline constexpr update_def updates[] = {
    {1, 31, 13, 1, update_kind::levels, {1}},
    {2, 32, 14, 5, update_kind::levels, {4}},
    {3, 33, 15, 6, update_kind::levels, {5}},
};

inline constexpr loop_def loops[] = {
    {17, 19, 1, 2, "over the regions"},
};

inline constexpr ig_def igs[] = {
    {1, "fl", 1, 1},   {2, "st", 1, 2},   {3, "st", 2, 3},   {4, "st", 3, 4},   {5, "ss", 1, 4},
    {6, "cs", 1, 5},   {7, "cs", 2, 6},   {8, "cs", 3, 7},   {9, "cs", 4, 8},   {10, "cs", 5, 9},
    {11, "cs", 6, 0},  {12, "rd", 1, 10}, {13, "rd", 2, 10}, {14, "rd", 3, 10}, {15, "rd", 4, 0},
    {16, "fm", 1, 11}, {17, "lp", 1, 12}, {18, "fm", 2, 13}, {19, "lp", 2, 14}, {20, "vc", 1, 15},
    {21, "vc", 2, 15}, {22, "vc", 3, 16}, {23, "vc", 4, 17}, {24, "vc", 5, 0},  {25, "vc", 6, 0},
    {26, "vc", 7, 0},  {27, "eq", 1, 18}, {28, "eq", 2, 20}, {29, "eq", 3, 0},  {30, "eq", 4, 0},
    {31, "ud", 1, 0},  {32, "ud", 2, 0},  {33, "ud", 3, 0},
};

// FLOOR: FPRICE's values (5), CEXP's (6), c_FP (4), c_CEXP (5), no bound coefficients, d_FLOOR (6),
// no bound differences.
inline constexpr complementarity_def complementarities[] = {
    {"FLOOR", 'L', 's', 's', "8.0", {}, {5, 6, 4, 5, 0, 0, 6, 0, 0, 0, 0}},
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
    .complementarities = complementarities,
};

// ---- The example instance ----

inline constexpr set_instance instance_sets[] = {
    {1, 3, {}, {}, "r"},
    {2, 2, "food fibre", {}, "c"},
};

inline constexpr file_instance instance_files[] = {
    {1, "data.har"},
};

inline constexpr std::string_view instance_exogenous[] = {"p_VALUE"};

inline constexpr instance example{
    .sets = instance_sets,
    .files = instance_files,
    .exogenous = instance_exogenous,
    .shocked = "p_VALUE",
    .swap_out = "p_VALUE",
    .swap_in = "p_PRICE",
};

}  // namespace tiny_cp_model
