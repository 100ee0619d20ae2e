// The element names of sets written by WRITE statements: one set to a Header Array, text or GAMS
// file, and all sets whose elements are known to a Header Array file, one header per set.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// The set tables the writers read (set s is entry s; stadd(s) the position of its first element
// name in stel, 12 characters each).
struct set_tables {
  std::int32_t mmnst = 0;
  std::int32_t numst = 0;
  vz::text_array stnam;      // 12 characters
  std::span<const std::int32_t> ssz;
  vz::text_array stelst;     // "k": the element names are known
  std::span<const std::int32_t> stadd;
  vz::text_array stlb;       // 80 characters
  vz::text_array stelhd;     // 4 characters: the header the elements were read from
  vz::text_array stpostsim;  // "y" a set of the post-simulation part
  std::int32_t mmel = 0;
  vz::text_array stel;       // 12 characters
};
// The model's set tables (kxkvcom1 and the element-name store dxinc3).
set_tables model_set_tables();

// flform "h" (a character header), "t" (strings form of a text file) or "g" (a GAMS SET block).
void kvwse(char flform, std::int32_t actun, std::int32_t setno, const set_tables& t, std::string_view header,
           std::string_view lname, vz::errmes_t& errmes);
// One set as a GAMS SET block.
void kvwseg(std::int32_t actun, std::int32_t setno, const set_tables& t, vz::errmes_t& errmes);
// All sets with known elements (of the simulation part in the first pass, of the post-simulation
// part in its third pass) to the Header Array file on actun.
void kvwase(char flform, std::int32_t actun, bool fstpas, bool postsimpass3, const set_tables& t,
            vz::errmes_t& errmes);
