// A tiny model for the tests of the auxiliary-file readers: two read sets and a listed one, four
// coefficients, three variables and two equation blocks made only of simple terms, one formula
// inside a loop, and one update. Written by hand; every object is small enough to check by eye.
//
//   FILE DATA;                                                           ! statement 1
//   SET REG read elements from file DATA header "REG";                  ! 2
//   SET COM read elements from file DATA header "COM";                  ! 3
//   SET S@food (food);  SUBSET S@food is subset of COM;                 ! 4, 5
//   COEFFICIENT (all,c,COM)(all,r,REG) VALUE(c,r);                      ! 6
//   COEFFICIENT (all,r,REG) TOTAL(r);                                   ! 7
//   COEFFICIENT (all,c,COM)(all,r,REG) SHARE(c,r);                      ! 8
//   COEFFICIENT ELAS;                                                   ! 9
//   READ VALUE from file DATA header "VAL";  READ ELAS ... "ELAS";      ! 10, 11
//   FORMULA (all,r,REG) TOTAL(r) = SUM(c,COM, VALUE(c,r));              ! 12
//   LOOP (all,r,REG)                                                    ! 13
//     FORMULA (all,c,COM) SHARE(c,r) = VALUE(c,r) / TOTAL(r);           ! 14
//   ENDLOOP;                                                            ! 15
//   VARIABLE (LEVELS) p_VALUE of VALUE;  VARIABLE (all,r,REG) p_TOTAL;   ! 16, 17
//   VARIABLE (all,c,COM)(all,r,REG) p_PRICE;                            ! 18
//   (p_VALUE and p_TOTAL are values, p_PRICE a price)
//   EQUATION E_TOTAL (all,r,REG)
//     TOTAL(r)*p_TOTAL(r) - SUM(c,COM, VALUE(c,r)*p_VALUE(c,r)) = 0;    ! 19
//   EQUATION E_PRICE (all,c,COM)(all,r,REG)
//     1.0*p_PRICE(c,r) - ELAS*p_VALUE(c,r) = 0;                          ! 20
//   (the automatic update of VALUE)                                     ! 21
#pragma once

#include <string_view>

#include "models/description_types.hpp"

namespace tiny_model {

using namespace vz::model_desc;

inline constexpr identity id{
    .program = "tiny",
    .banner = "<tiny 01-JAN-2025 (a model for the tests of the auxiliary files)>",
    .stamp = "at 12:00:00 on 01-JAN-2025",
    .model_file = "tiny.kav",
    .stored_input = "",
    .information_file = "tiny.inf",
    .version = 62,
    .compiler_version = 1,
    .release = 120002,
    .compiler = "GF64",
    .coefficient_bytes = 4,
    .max_rank = 2,
};

// The Command file may hold extra statements (the tests of their actions in a pass use them).
inline constexpr program_flags flags{.all_extra = true};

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
};

inline constexpr variable_def variables[] = {
    {1, "p_VALUE", {2, 1}, var_status::condensed, true, 1, 'p', 'v'},
    {2, "p_TOTAL", {1}, var_status::condensed, true, 0, 'p', 'v'},
    {3, "p_PRICE", {2, 1}, var_status::condensed, true, 0, 'p', 'p'},
};

inline constexpr equation_def equations[] = {
    {1, "E_TOTAL", 19, {1}, eq_status::condensed, 1},
    {2, "E_PRICE", 20, {2, 1}, eq_status::condensed, 2},
};

inline constexpr term_def terms[] = {
    {1, 3, false, 2},
    {1, 4, false, 1},
    {2, 5, false, 3},
    {2, 6, false, 1},
};

// Loops of a term: 1 = r over REG (the equation's ALL index), 2 = c over COM (a sum); in
// E_PRICE(c,r) the equation's loops run from its last index to its first, so that its first index
// runs fastest: loop 1 is r over REG and loop 2 is c over COM.
inline constexpr simple_term_def simple_terms[] = {
    {1, 2, '+', false, {}, 2, {1}, 1, {1}, {1}},
    {1, 1, '-', false, {}, 1, {1, 2}, 1, {2, 1}, {2, 1}},
    {2, 3, '+', true, "1.0", 0, {1, 2}, 2, {2, 1}, {}},
    {2, 1, '-', false, {}, 4, {1, 2}, 2, {2, 1}, {}},
};

inline constexpr formula_def formulas[] = {
    {1, 12, 2, 0, false, false, {1}},
    {2, 14, 3, 0, false, false, {1, 2}},
};

inline constexpr read_def reads[] = {
    {1, 10, 1, 1, "VAL"},
    {2, 11, 4, 1, "ELAS"},
};

inline constexpr update_def updates[] = {
    {1, 21, 7, 1, update_kind::levels, {1}},
};

inline constexpr loop_def loops[] = {
    {13, 15, 1, 2, "over the regions"},
};

inline constexpr ig_def igs[] = {
    {1, "fl", 1, 1},  {2, "st", 1, 2},   {3, "st", 2, 3},   {4, "st", 3, 4},   {5, "ss", 1, 4},
    {6, "cs", 1, 5},  {7, "cs", 2, 6},   {8, "cs", 3, 7},   {9, "cs", 4, 8},   {10, "rd", 1, 9},
    {11, "rd", 2, 9}, {12, "fm", 1, 10}, {13, "lp", 1, 11}, {14, "fm", 2, 12}, {15, "lp", 2, 13},
    {16, "vc", 1, 14}, {17, "vc", 2, 14}, {18, "vc", 3, 15}, {19, "eq", 1, 16}, {20, "eq", 2, 18},
    {21, "ud", 1, 0},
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

inline constexpr std::string_view instance_exogenous[] = {"p_VALUE"};

inline constexpr instance example{
    .sets = instance_sets,
    .files = instance_files,
    .exogenous = instance_exogenous,
    .shocked = "p_VALUE",
    .swap_out = "p_VALUE",
    .swap_in = "p_PRICE",
};

}  // namespace tiny_model
