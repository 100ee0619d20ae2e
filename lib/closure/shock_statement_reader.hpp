// The reader of the shock statements: the state that the reading of one statement, its values,
// their conversion to shocks and their place in the shock list share, for the shock statements'
// routine and nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "closure/closure_tables.hpp"
#include "core/errmes.hpp"
#include "core/vz_output.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

namespace vz::shocks {

using vz_output::say;

// The family of a statement (the mark its components get) and what its values are.
enum class family : char { ordinary = 'y', additional = 'a', target = 't' };
enum class value_kind { shock, final_level, change, percent_change };

struct keyword {
  std::string_view word;
  family fam;
  value_kind kind;
  std::string_view header;  // printed before the first statement of the keyword
};

struct reader {
  // ---- What the caller gives.
  std::string caller;
  std::int32_t numcvc;
  const vz::text_array& cvcnam;
  std::span<const std::int32_t> cvcncp;
  const vz::text_array& cvctp;
  const vz::text_array& cvcvpqtype;
  char autohomosimtodo;
  std::int32_t numucs;
  std::int32_t mmlist;
  std::string_view name1;
  std::span<const std::int32_t> exocom;
  std::int32_t texlis;
  std::span<const std::int32_t> exolis;
  std::span<std::int32_t> shkcmp;
  std::int32_t& tshlis;
  std::span<std::int32_t> shockl;
  std::int32_t& tshock;
  std::int32_t mmshk;
  std::string_view name2;
  std::span<float> shock;
  std::int32_t shkun;
  vz::text_field shfile;
  std::int32_t dbset;
  std::span<char> bset;
  std::int32_t dsset;
  std::span<char> sset;
  std::int32_t mmcomp;
  std::string_view name3;
  std::span<std::int32_t> comps;
  const vz::closure_tables& t;
  bool autshk;
  vz::errmes_t& errmes;

  // ---- Run state.
  bool pelta = false;
  bool setup_done = false;
  std::int32_t ncol = 0;
  std::vector<std::int32_t> colbf{};   // components of the variables before each variable
  std::vector<std::int32_t> argbf{};   // argument sets of the condensed variables before each
  std::array<bool, 11> header_done{};
  // The shock file kept open between statements (only a Header Array file stays open).
  bool shkop = false;
  bool sholop = false;
  vz::ftext<512> shflol{};
  // Automated homogeneity simulation: the Command file's statement store set aside, and the next
  // condensed variable to consider.
  bool homo = false;
  std::int32_t homo_next = 0;
  bool pretend = false;

  // ---- The statement being read.
  std::int32_t cmdnum = 0;
  const keyword* kw = nullptr;
  std::string vname{};
  std::int32_t vnum = 0;
  std::int32_t varpos = 0;  // statement position of the variable part
  char which = 'a';
  bool isarg = false;
  bool isinc = true;
  std::int32_t number = 0;  // components listed in comps
  std::int32_t ncsh = 0;
  std::int32_t nextra = 0;
  std::int32_t notnew = 0;
  std::int32_t orshkc = 0;
  bool select = false;
  bool ratepc = false;
  bool uniform = false;
  bool from_coefficient = false;
  char ch1 = 'y';
  std::int32_t narg = 0;  // arguments of the variable part, when given
  std::array<std::int32_t, 15> arg{};
  std::array<vz::ftext<12>, 15> arge{};
  std::vector<std::int32_t> origshcompthisvar{};
  std::vector<float> staged{};  // the statement's values: nextra read, then ncsh after selection

  // ---- shock_statements.cpp: the statement loop, the grammar, the shock list.
  void run();
  bool next_statement();
  void set_up();
  void statement();
  void variable_part(std::int32_t& p);
  void insert();
  void combine_with_earlier_shocks();
  void finish();
  void check_finite();
  void refuse_not_finite(std::int32_t c, float v);
  void pretend_statement();

  // ---- shock_values.cpp: the values.
  void values(std::int32_t& p);
  void uniform_value(std::int32_t& p);
  void list_values(std::int32_t& p);
  void file_values(std::int32_t& p);
  // The element labels of the header just read (at the slice at dimension slicedim, 0 none)
  // checked against the sets the values are laid out over, as a data file's are.
  void header_labels(const std::string& header, const std::string& fname, std::int32_t slicedim);
  void coefficient_values(std::int32_t& p);
  void select_from();
  // The current values of coefficient csno over the argument sets setno (or, where setno is 0,
  // the declared set at element eltno) without gaps, to out(start ..).
  void coefficient_block(std::int32_t csno, std::array<std::int32_t, 15> setno, std::array<std::int32_t, 15> eltno,
                         std::span<float> out, std::int64_t start);
  void echo_values();
  void echo_pairs(const std::vector<float>& v);

  // ---- shock_levels.cpp: levels values and the conversion to shocks.
  void convert();

  // ---- Helpers.
  void show(std::int32_t pos) const;
  std::string word_at(std::int32_t p, std::int32_t& next) const;
  // The statement-store position of the word that word_at gave, ending before next.
  std::int32_t word_position(std::int32_t next, const std::string& word) const;
  std::int32_t offset(std::int32_t v) const { return colbf[static_cast<std::size_t>(v - 1)]; }
  char& mark(std::int32_t v, std::int32_t c) { return sset[static_cast<std::size_t>(offset(v) + c - 1)]; }
  std::int32_t shksk() const;  // shocks of the variables before vnum
  // The variable's declared argument sets.
  std::vector<std::int32_t> variable_sets(std::int32_t v) const;
  char type_of(std::int32_t v) const;
};

}  // namespace vz::shocks
