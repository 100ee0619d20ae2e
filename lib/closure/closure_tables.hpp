// The model tables as the closure routines see them: the sets, their elements, the argument sets
// of the variables of the closure (the condensed variables), subsets and subset maps, levels
// names and the equation blocks, with the flags that say which of them are available. The
// routines receive one of these instead of some forty separate table arguments, and the groups of
// arguments that travel together as the structs below: the variables, a status-character buffer,
// component work lists, the closure's lists, other component lists, a choice of components and
// the order of choice.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "command/component_numbers.hpp"
#include "core/text_array.hpp"

namespace vz {

struct closure_tables {
  bool stvaav = false;          // set names and the argument sets of the variables are available
  bool ssinav = false;          // subsets, elements and subset maps are available
  bool knowseteltinfo = false;  // element names may be used to name components in messages
  // Sets.
  std::int32_t mmnst = 0, numst = 0;
  vz::text_array stnam;   // 12-character names
  std::span<const std::int32_t> ssz;
  vz::text_array stelst;  // 1 character: "k" when the element names are known
  vz::text_array sttp;    // 1 character: "i" intertemporal
  vz::text_array stlb;    // 80-character labels
  std::span<const std::int32_t> elad;  // position of each set's first element in stel
  std::int32_t mmel = 0;
  vz::text_array stel;    // 12-character element names
  // Argument sets of the variables of the list, a run of vcnind(v) set numbers per variable.
  std::span<const std::int32_t> vcnind;
  std::int32_t dvcstn = 0;
  std::span<const std::int32_t> vcstn;
  // Subsets: small and big set, offset in the big set (intertemporal sets), start of each map in
  // ssmp (the position in the big set of each element of the small set).
  std::int32_t mmnss = 0, numss = 0;
  std::span<const std::int32_t> ssios, ssltsn, ssbgsn, ssmpst;
  std::int32_t dssmp = 0, nssmp = 0;
  std::span<const std::int32_t> ssmp;
  // Levels names of the variables of the list (12 characters, blank when none).
  bool levok = false;
  vz::text_array cvclvn;
  // Equation blocks.
  std::int32_t mmneq = 0, numeq = 0;
  vz::text_array eqnam;   // 20 characters
  std::span<const std::int32_t> eqnind;
  vz::text_array eqstat;  // 1 character: "c" in the condensed system
  std::int32_t deqstn = 0;
  std::span<const std::int32_t> eqstn;
  // The variables that occur in each block: eqnsubmat(b) records of three numbers each in
  // eqoccinfo, the blocks one after another, the first a variable's number in the model's
  // variables vcnam (15 characters). Empty when not known.
  std::span<const std::int32_t> eqnsubmat, eqoccinfo;
  vz::text_array allvcnam;
};

// The tables of the condensed system: sets and elements of kxkvcom1 and dxinc3, the argument
// sets and levels names of the condensed variables of dxinc1, the subsets with the 4-byte copies
// of their maps (dxinc6::setupssi4 must have run), and the equation blocks; everything marked
// available.
closure_tables condensed_tables();

// The variables of a closure: how many, their names, the components of each, the columns in all
// and the columns before each variable.
struct closure_variables {
  std::int32_t nvar = 0, ncol = 0;
  std::span<const std::int32_t> ncomp;
  const vz::text_array& vcnam;
  std::span<const std::int32_t> colbf;
};

// A status-character work buffer over the columns: room dsset, the closure's columns from
// position sksset + 1.
struct column_status {
  std::int32_t dsset = 0, sksset = 0;
  std::span<char> subset;
};

// Two work lists of component numbers (room mmcomp, named dname in messages), used from position
// skcomp + 1.
struct component_work {
  std::int32_t mmcomp = 0;
  std::string_view dname;
  std::int32_t skcomp = 0;
  std::span<std::int32_t> comps, comp2;
};

// A closure: per variable the number of exogenous and endogenous components, and the lists of
// exogenous and endogenous component numbers (room mmlist, named mmnam1 in messages).
struct closure_lists {
  std::span<std::int32_t> exog, endog;
  std::int32_t mmlist = 0;
  std::string_view mmnam1;
  std::int32_t& texlst;
  std::span<std::int32_t> exlst;
  std::int32_t& tndlst;
  std::span<std::int32_t> endlst;
};

// A list of components of the closure's variables: per variable the number in the list (counts),
// the total, and the component numbers, variable after variable.
struct component_list {
  std::span<std::int32_t> counts;
  std::int32_t& total;
  std::span<std::int32_t> list;
};
// A component list that is only read.
struct component_list_view {
  std::span<const std::int32_t> counts;
  std::int32_t total = 0;
  std::span<const std::int32_t> list;
};

// A choice of components at the terminal or by a statement: the variables (nvar, their components
// ncomp, names vnam, columns before each colbf), the status characters they are chosen from
// (bigset from position skbset + 1, room dbset, described as bsdesc) and the ones being set
// (subset from position sksset + 1, room dsset, described as ssdesc).
struct status_choice {
  std::int32_t nvar = 0;
  std::span<const std::int32_t> ncomp;
  const vz::text_array& vnam;
  std::span<const std::int32_t> colbf;
  std::string_view bsdesc, ssdesc;
  std::int32_t dbset = 0, skbset = 0;
  std::span<const char> bigset;
  std::int32_t dsset = 0, sksset = 0;
  std::span<char> subset;
};

// The variables chosen, in the order of choice, when remord: vord(1 .. nvch), room dvord.
struct choice_order {
  bool remord = false;
  std::int32_t dvord = 0;
  std::span<std::int32_t> vord;
  std::int32_t& nvch;
};

// The view through which the Command file's argument-list reader sees the variables vnam of the
// list with these tables.
model_tables_view argument_view(const closure_tables& t, const vz::text_array& vnam);

}  // namespace vz
