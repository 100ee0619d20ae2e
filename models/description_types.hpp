// The building blocks of a model description: the tables that say what a model is made of
// (sets, subsets, coefficients, variables, equation blocks, the statement list and its
// statements) as plain constant tables.
//
// Each program has one description (`models/<program>/model_description.hpp`). It is the single
// record of the model: the model kit writes the Auxiliary Statement and Auxiliary Table files,
// the base data and the example Command files from it, and the program's generated storage and
// statement code take their numbers, shapes and statement numbers from the same tables, so the
// files and the program cannot disagree.
//
// Numbers are 1-based, as the model tables use them; 0 means "none".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace vz::model_desc {

// A short list of integers held in place (argument sets, the variables of an update ...).
template <std::size_t Cap>
struct ints {
  std::array<std::int32_t, Cap> v{};
  std::int32_t n = 0;
  constexpr ints() = default;
  constexpr ints(std::initializer_list<std::int32_t> list) {
    for (const std::int32_t x : list) {
      if (static_cast<std::size_t>(n) == Cap) throw "ints: list longer than its capacity";
      v[static_cast<std::size_t>(n++)] = x;
    }
  }
  constexpr std::int32_t size() const { return n; }
  constexpr bool empty() const { return n == 0; }
  constexpr std::int32_t operator[](std::int32_t i) const { return v[static_cast<std::size_t>(i)]; }
  constexpr const std::int32_t* begin() const { return v.data(); }
  constexpr const std::int32_t* end() const { return v.data() + n; }
};

// The argument sets of a coefficient, variable or equation block, by set number, in argument
// order (first argument fastest in storage). At most seven.
using set_list = ints<7>;

// What ties the program, its two auxiliary files and its model together.
struct identity {
  std::string_view program;       // the program's name (the stem of its auxiliary files)
  std::string_view banner;        // the name-and-version line built into the program (70)
  std::string_view stamp;         // creation stamp of the program and of both auxiliary files (40)
  std::string_view model_file;    // name of the model-description file (256)
  std::string_view stored_input;  // name of the Stored-input file the model was compiled from (blank: none)
  std::string_view information_file;  // name of the compiler's Information file (512)
  std::int32_t version = 62;      // layout version of the Auxiliary Statement file
  std::int32_t compiler_version = 0;  // version integer of the model compiler (not compared)
  std::int32_t release = 120002;  // suite release of the model compiler
  std::string_view compiler = "GF64";  // code of the compiler that built the model compiler (6)
  std::int32_t coefficient_bytes = 4;  // precision of coefficient and update values
  std::int32_t max_rank = 3;      // largest number of dimensions of the program's arrays
};

// How a set gets its elements.
enum class set_kind : char {
  read = 'r',      // element names read from a header of a logical file; size from the names
  listed = 'f',    // element names listed in the model (stored on the Auxiliary Table file)
  selected = 'F',  // the elements of a bigger set for which a set formula says yes
};

struct set_def {
  std::int32_t number;
  std::string_view name;  // 12 characters at most
  std::string_view label;
  set_kind kind;
  std::int32_t ig;                 // instruction group of its SET statement
  std::int32_t max_size;           // declared maximum size (a listed set: its number of names)
  std::int32_t file = 0;           // read: logical file of the element names
  std::string_view header = {};    // read: header of the element names
  std::string_view elements = {};  // listed: the element names, separated by blanks
  std::int32_t big = 0;            // selected: the bigger set
  std::int32_t flags_subset = 0;   // selected: the subset relation whose map holds the flags
};

// A declared subset relation: small set within big set.
enum class subset_kind : char {
  by_names = 'e',  // map made by finding the small set's names among the big set's
  made = 'f',      // map made by the set builder (selected sets): nothing to do here
};

struct subset_def {
  std::int32_t number;
  std::int32_t small;
  std::int32_t big;
  subset_kind kind;
  std::int32_t ig;  // instruction group of its SUBSET statement
};

// Where a coefficient's values come from.
enum class source : char {
  read = 'r',          // a READ statement
  formula = 'f',       // formulas of the model description
  condensation = 'c',  // a formula the model compiler introduced when it condensed the model
};

struct coefficient_def {
  std::int32_t number;
  std::string_view name;  // 12 characters at most
  char type;              // 'r' real, 'i' integer
  set_list args;
  source from;
  bool updated;           // has an update statement (and an update-change array)
  std::int32_t domain = 0;    // set mapping: domain set (the argument set)
  std::int32_t codomain = 0;  // set mapping: set whose positions the values are
};

enum class var_status : char {
  condensed = 'c',    // stays in the system that is solved
  backsolved = 'b',   // taken out, computed after each solve from its equation
  substituted = 's',  // taken out and not computed
  omitted = 'o',      // omitted: its levels coefficient changes by nothing
};

struct variable_def {
  std::int32_t number;
  std::string_view name;  // 15 characters at most
  set_list args;
  var_status status;
  bool array;          // the program stores its values (condensed and backsolved variables)
  std::int32_t levels; // coefficient that holds its levels values, 0 if none
  char change;         // 'p' percentage change, 'c' ordinary change
  char vpq = 'u';      // 'v' value, 'p' price, 'q' quantity, 'n' none, 'u' not specified
};

enum class eq_status : char {
  condensed = 'c',   // in the system that is solved
  backsolve = 'b',   // used to backsolve a variable
  eliminated = 'e',  // used to substitute a variable out
};

struct equation_def {
  std::int32_t number;
  std::string_view name;  // 20 characters at most
  std::int32_t ig;        // instruction group of its EQUATION statement
  set_list args;          // the sets of its ALL indices (its rows)
  eq_status status;
  std::int32_t place;     // its number among the equations of the condensed system, 0 if none
};

// One term (one variable's part) of an equation block of the condensed system, in term order.
// A generated term has a submatrix routine named after the term number; a simple term is
// described on the Auxiliary Statement file instead.
struct term_def {
  std::int32_t equation;
  std::int32_t number;     // term number (and routine number of a generated term)
  bool generated;
  std::int32_t variable;   // 0: not held by this description
};

// The description of one simple term as the Auxiliary Statement file holds it.
struct simple_term_def {
  std::int32_t equation;
  std::int32_t variable;
  char sign;                  // '+' or '-'
  bool constant;              // true: a real constant times the variable ("rc")
  std::string_view value;     // constant: its text (at most 20 characters)
  std::int32_t coefficient;   // coefficient times the variable ("cf")
  // Set of each index loop, outermost first: the equation's ALL loops from its last index to its
  // first (so that its first index runs fastest, as the rows of a block are numbered), then the
  // summations.
  ints<8> loops;
  std::int32_t equation_loops;  // how many of the loops are the equation's ALL loops
  ints<7> variable_index;     // per variable argument: loop number (>0) or minus a fixed element
  ints<7> coefficient_index;  // per coefficient argument: the same
};

struct formula_def {
  std::int32_t number;       // formula number, also the number of its statement routine
  std::int32_t ig;
  std::int32_t coefficient;  // the coefficient it computes; 0 for a set formula
  std::int32_t set = 0;      // set formula: the set whose membership flags it writes
  bool initial = false;      // FORMULA(INITIAL): carried out in the first pass only
  bool condensation = false; // introduced by the model compiler during condensation
  ints<24> uses = {};        // the coefficients its right-hand side reads
};

struct read_def {
  std::int32_t number;
  std::int32_t ig;
  std::int32_t coefficient;
  std::int32_t file;
  std::string_view header;   // 4 characters at most
};

enum class update_kind : char {
  explicit_update = 'e',  // an UPDATE statement of the model description
  levels = 'a',           // automatic update of a levels variable
};

struct update_def {
  std::int32_t number;
  std::int32_t ig;
  std::int32_t routine;
  std::int32_t coefficient;
  update_kind kind;
  ints<2> variables;   // the variables of its change formula
};

struct backsolve_def {
  std::int32_t routine;
  std::int32_t variable;
  std::int32_t equation;
};

struct file_def {
  std::int32_t number;
  std::string_view name;   // logical name, 20 characters at most
  std::string_view label;
  std::int32_t ig;
};

struct zerodivide_def {
  std::int32_t number;
  std::int32_t ig;
  std::string_view value;  // the default for zero divided by zero
};

// One loop of the statement list: its begin and end groups (two "lp" instruction groups, whose
// table numbers are the loop records, the begins and ends of all loops in group order).
struct loop_def {
  std::int32_t begin_ig;
  std::int32_t end_ig;
  std::int32_t set;          // set over which its index runs
  std::int32_t index;        // number of its index name
  std::string_view name;     // 32 characters at most
};

// What a variable measures, in the words of the model reference and of the files a run writes.
// The table of a model holds every variable in number order.
struct variable_text {
  std::string_view name;       // the variable's name (as the variables table has it)
  std::string_view label;      // its label on the Auxiliary Table file and the Solution file (80)
  std::string_view unit = {};  // the unit of its levels, where the data define one
};

// What an equation block stands for, in the words of the model reference. The table of a model
// holds every block in number order.
struct equation_text {
  std::string_view name;          // the block's name (as the equations table has it)
  std::string_view meaning;       // what it says about the economy
  std::string_view relation = {}; // the relation in levels (where description.md's table of the
                                  // blocks gives none)
};

// One entry of the statement list (an instruction group), in model order.
struct ig_def {
  std::int32_t number;
  std::string_view type;  // two letters: "st" set, "ss" subset, "rd" read, "fm" formula (and set
                          // formula), "eq" equation, "ud" update, "cs" coefficient, "vc" variable,
                          // "fl" file, "zd" zero-divide default, "om" omit, "sb" substitute,
                          // "bk" backsolve, "lp" loop begin or end
  std::int32_t table;     // number of its object in that kind's table
  std::int32_t line;      // line in the model-description file (0: made by the compiler)
};

// A complementarity as the model compiler leaves it: a levels variable kept within bounds, and the
// variables and coefficients it introduced. cpint holds, in order: the coefficient of the
// variable's levels values, the coefficient of the expression's values, the variable, the levels
// variable of the expression, the coefficients of the lower and upper bounds (when they are
// coefficients), the dummy variable, and the coefficient and variable of the lower-bound and
// upper-bound differences (0: none).
struct complementarity_def {
  std::string_view name;       // 20 characters at most
  char kind;                   // 'L' lower bound only, 'U' upper bound only, 'B' both
  char lower_type = 's';       // 's' a number (lower), 'a' a coefficient
  char upper_type = 's';
  std::string_view lower = {};  // the lower bound's number as text (20 characters at most)
  std::string_view upper = {};
  std::array<std::int32_t, 11> cpint{};
};

// The flags of the Auxiliary Statement file's program section ("BPNF"), in file order.
struct program_flags {
  bool displays = false, equations = true, updates = true, skip_submatrices = true,
       simulation = true, post_sets = false, low_memory = false, writes = false,
       equations_work_file = false, extra_updated = false, extra_intermediate = false,
       formula_initial_updated = false, shared_update_changes = false,
       shared_coefficients = true, old_text = false, assertions = false, all_extra = false;
};

// The whole description of a model: tables and the few counts that are not table lengths.
struct model {
  identity id;
  program_flags flags;
  std::span<const std::string_view> index_names;
  std::span<const set_def> sets;
  std::span<const subset_def> subsets;
  std::span<const file_def> files;
  std::span<const coefficient_def> coefficients;
  std::span<const variable_def> variables;
  std::span<const equation_def> equations;
  std::span<const term_def> terms;
  std::span<const simple_term_def> simple_terms;
  std::span<const formula_def> formulas;
  std::span<const read_def> reads;
  std::span<const update_def> updates;
  std::span<const backsolve_def> backsolves;
  std::span<const zerodivide_def> zerodivides;
  std::span<const loop_def> loops;
  std::span<const ig_def> igs;
  std::span<const complementarity_def> complementarities = {};
  std::span<const variable_text> variable_texts = {};  // none: the labels are the names
  std::span<const equation_text> equation_texts = {};
};

// ---- The invented instance: how the kit fills the set file and the base data ----

// Elements of a read set: the listed names first, then the elements of the included sets (in
// their order, without repeats and without those of the excluded sets), then generated names
// (prefix and a number) up to the size. Sizes are default sizes; a scaled instance multiplies
// them, except those of the fixed sets (sets whose elements the equations name one by one, so
// that an element more would be a component that no equation determines). Sets are built in
// table order, so a set names only sets built before it.
struct set_instance {
  std::int32_t set;
  std::int32_t size;
  std::string_view names = {};     // names that must be there, separated by blanks
  ints<4> includes = {};           // read sets whose elements come next
  std::string_view prefix = {};    // prefix of the generated names
  ints<4> excludes = {};           // read sets whose elements are left out
  bool fixed = false;              // the size stays when the instance is scaled
  bool commodity = false;          // a commodity set: scaled by the commodity scale when one is given
};

// The actual file name of each logical file in the example instance.
struct file_instance {
  std::int32_t file;
  std::string_view actual;
};

// A set that the example Command files define for their closure ("xset" and "xsubset"): the
// elements of a read set of the model less those named. The Command files define it, and use the
// closure's entries that name it, only when it has elements at the instance's sizes.
struct command_set {
  std::string_view name;       // 12 characters at most
  std::string_view label;
  std::int32_t big;            // the read set whose elements it takes
  std::string_view leave_out;  // the names of the elements left out, separated by blanks
};

// What a check of the model's runs may find and why: a finding that a given term or formula of the
// program, not a chosen part of the model, makes unavoidable. check is "consistency" (a coefficient
// that the formulas recompute from the updated data to another value than its levels variable
// gives), "chaining" (a variable whose result of two chained runs differs from one run's) or
// "homogeneity" (a variable that a uniform rise of the numeraire does not move as its type says).
struct check_exception {
  std::string_view check;
  std::string_view name;
  std::string_view why;
};

struct instance {
  std::span<const set_instance> sets;
  std::span<const file_instance> files;
  // Closure of the example experiments: a variable's name for all its components, or the name with
  // a set for each argument, "p_P(NFCOM,REG)" (a subset of the argument's set, or a command set).
  std::span<const std::string_view> exogenous;
  std::string_view shocked;                        // variable shocked in the examples
  std::string_view swap_out;                       // closure swap: exogenous variable made endogenous
  std::string_view swap_in;                        // ... and the endogenous one made exogenous
  std::span<const command_set> command_sets = {};  // sets the closure names that the model has not
  // The numeraire of the closure: the exogenous nominal variables (closure entries) that a uniform
  // rise leaves every real quantity where it is.
  std::span<const std::string_view> numeraire = {};
  std::span<const check_exception> exceptions = {};
  // What the experiments' shocks can and cannot move, as the program's own terms fix it: comment
  // lines of the Command files (without their "!"), before their shocks.
  std::span<const std::string_view> shock_notes = {};
};

}  // namespace vz::model_desc
