// The shock statements of the Command file turned into the run's shock list: which components of
// which condensed variables are shocked, and by how much. Statements are taken by keyword, in the
// order "shock", "final_level", "change", "percent_change", then the Additional ("ashock",
// "achange", "apercent_change") and the Target ("tshock", "tfinal_level", "tchange",
// "tpercent_change") kinds. Values come as "uniform" or "rate%" values, lists with repeat counts
// ("3*1.5"), text files, headers or slices of headers of Header Array files, or coefficients;
// final levels, changes and percentage changes of levels values become shocks of the linear
// variables; Additional shocks accumulate on earlier ones, Target shocks replace them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// caller "kv", "dx" or "pz"; autohomosimtodo 'r' or 'n' for the shocks of an automated
// homogeneity simulation (real or nominal), anything else for an ordinary run. The condensed
// variables: numcvc names cvcnam, components cvcncp, change types cvctp ('c', 'p'), value classes
// cvcvpqtype; their argument sets, set and subset tables and levels names come from t. The model's
// full variable and coefficient tables (levels values, coefficients named in statements) are those
// of kxkvcom1; coefficients numbered above numucs were made by the system. The exogenous list
// gives the components that may be shocked. Results: the shocked list (capacity mmlist named
// name1), tshock shocks in shock (capacity mmshk named name2) in list order, the final marks in
// sset ('y' shocked). shkun is the unit for shock files and shfile a buffer for their names; bset
// and sset hold one letter per component (dbset, dsset long); work.comps is work space. autshk: the complementarity
// variable "$del_Comp" is shocked by 1.
void cmchsh(std::string_view caller, std::int32_t numcvc, const vz::text_array& cvcnam,
            std::span<const std::int32_t> cvcncp, const vz::text_array& cvctp, const vz::text_array& cvcvpqtype,
            char autohomosimtodo, std::int32_t numucs, std::int32_t mmlist, std::string_view name1,
            const vz::component_list_view& exogenous, const vz::component_list& shocked, std::int32_t& tshock,
            std::int32_t mmshk, std::string_view name2, std::span<float> shock, std::int32_t shkun,
            vz::text_field shfile, std::int32_t dbset, std::span<char> bset, std::int32_t dsset, std::span<char> sset,
            const vz::component_work& work, const vz::closure_tables& t, bool autshk, vz::errmes_t& errmes);

// An error found later about the shock of a variable (a value its levels value cannot take) is
// about the statement that gives it: the line of the first shock statement of that variable with a
// number below `below` among its values, else of its first shock statement, is the place of the
// error told next. Nothing when no statement shocks the variable.
void place_at_shock_of(std::string_view variable, double below);
