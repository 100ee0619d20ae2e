// The stacks on which the expression processor takes a stored formula, update, equation or
// backsolve expression apart and rebuilds it: operators, the token words of operators and
// values, value types, active indices, marks, integer pairs. Each group of arrays has one
// capacity and one grower: "p" creates the group, "d" grows it keeping entries 1..old capacity
// (to minval when desval cannot be had). The tops belong to the users.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace kxstack {

// Operators: code, bracket mark, two integer arrays (not used by the model programs), and the
// number of words of each operator on the operator-word stack.
inline vz::farray<vz::ftext<6>> opsk;
inline vz::farray<vz::ftext<1>> opbrsk;
inline vz::farray<std::int32_t> opsk_int1, opsk_int2;
inline vz::farray<std::int32_t> oelsk;
inline std::int32_t mmopsk = 0, tpopsk = 0;
// Operator words: the 4-character token words of the stacked operators, end to end.
inline vz::farray<vz::ftext<4>> oesk;
inline std::int32_t mmoesk = 0, tpoesk = 0;
// Values: type, number of words on the value-word stack, (unused), and two marks.
inline vz::farray<vz::ftext<1>> vtsk;
inline vz::farray<std::int32_t> velsk;
inline vz::farray<std::int32_t> nsvesk;
inline vz::farray<vz::ftext<1>> ecsk;
inline vz::farray<vz::ftext<4>> eisk;
inline std::int32_t mmvtsk = 0, tpvtsk = 0;
// Value words.
inline vz::farray<vz::ftext<4>> vesk;
inline std::int32_t mmvesk = 0, tpvesk = 0;
// Indices entered by the rewriter: set and index numbers (the count is the rewriter's own).
inline vz::farray<std::int32_t> stnisk;
inline vz::farray<std::int32_t> innisk;
inline vz::farray<std::int32_t> xxused;
inline vz::farray<vz::ftext<12>> inisk;
inline vz::farray<vz::ftext<12>> stisk;
inline std::int32_t mminsk = 0;
// Marks of the condition-text writer and the rewriter.
inline vz::farray<vz::ftext<1>> mosk;
inline std::int32_t mmmosk = 0, tpmosk = 0;
// Integer pairs (code-generation mode only).
inline vz::farray<std::int32_t> ncsk;
inline std::int32_t mmncsk = 0, tpncsk = 0;
// Value numbers, labels and extra value words (not used by the model programs).
inline vz::farray<std::int32_t> vnsk;
inline std::int32_t mmvnsk = 0, tpvnsk = 0;
inline vz::farray<std::int32_t> xlbsk;
inline vz::farray<std::int32_t> xlbsklgno;
inline std::int32_t mmlbsk = 0, tplbsk = 0;
inline vz::farray<vz::ftext<4>> xvesk;
inline std::int32_t mxvesk = 0, tpxves = 0;

// The mark given to the value produced by a division.
inline vz::ftext<1> divisionecskchar{"s"};

struct tpexpop {
  vz::ftext<6> op;
  std::int32_t nextpos = 0;
  std::int32_t stpos = 0;
};
inline constexpr std::int32_t dimexpopstack = 1000;
inline vz::farray<tpexpop> expopstack{vz::fdim(dimexpopstack)};
inline std::int32_t topexpopstack = 0;

void kxaopk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxaoek(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxavtk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxavek(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxaink(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxamok(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxanck(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxavnk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxalbk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);
void kxaxvk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);

void reset();

}  // namespace kxstack
