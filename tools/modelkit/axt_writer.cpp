// The Auxiliary Table file: a Header Array file holding the identity of the model compiler's
// run, the counts the main program reads itself, and the model tables header by header, each
// with the shape its reader asks for (a count given by a name is that count of the model).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "ha_out.hpp"
#include "model_facts.hpp"

namespace modelkit {

namespace {

constexpr std::int32_t axt_unit = 72;

template <class T, class F>
std::vector<std::string> strings_of(const T& table, F&& f) {
  std::vector<std::string> out;
  for (const auto& x : table) out.emplace_back(f(x));
  return out;
}
template <class T, class F>
std::vector<std::int32_t> ints_of(const T& table, F&& f) {
  std::vector<std::int32_t> out;
  for (const auto& x : table) out.push_back(f(x));
  return out;
}
template <class T, class F>
std::string codes_of(const T& table, F&& f) {
  std::string out;
  for (const auto& x : table) out += f(x);
  return out;
}

// A label of at most 80 characters: the name when the description gives none.
std::string label_or(std::string_view label, std::string_view name) { return std::string(label.empty() ? name : label); }

// A variable's label: its text's, or its name when the description has no texts.
std::string variable_label(const md::model& m, const md::variable_def& v) {
  const auto k = static_cast<std::size_t>(v.number - 1);
  return label_or(k < m.variable_texts.size() ? m.variable_texts[k].label : std::string_view{}, v.name);
}

}  // namespace

std::string write_axt(const md::model& m, const std::string& path) {
  const facts f = derive(m);
  ha_out o(axt_unit, path);
  if (!o.error().empty()) return o.error();
  const std::string_view none = "";

  // Identity: where the file came from and which compiler run made it.
  o.texts("XXCR", {std::string("<KAVRO model compiler for ") + std::string(m.id.program) + ">",
                   "<ORVANTE Release 12.0.002   December 2018>"},
          70, "CREATION INFORMATION");
  o.texts("XXCD", {std::string(m.id.stamp)}, 70, "CREATION INFORMATION");
  o.texts("DTXT", {std::string(m.id.stamp)}, 40, "Time and date at which the auxiliary files were written");
  o.codes("90CD", "y", "Code of the current code generation");
  o.ints("XXPR", {m.id.compiler_version, m.id.release}, "Version and release of the model compiler");
  o.texts("XXCP", {std::string(m.id.compiler)}, 6, "Compiler that built the model compiler");
  o.texts("TSFN", {std::string(m.id.model_file), std::string(m.id.stored_input)}, 256,
          "Model-description file and Stored-input file");

  // Read by the main program itself.
  o.one_int("COPR", m.id.coefficient_bytes, "Precision of coefficient values in bytes");
  o.one_int("TPCR", 0, "Number of range restrictions of coefficients");
  std::vector<std::int32_t> pgcn{f.numcs, f.numvc, f.numeq, f.numfl, f.numst, f.numss, f.numrd,
                                 f.numwr, f.numds, f.numfm, f.numud, f.numig, f.numtr};
  o.ints("PGCN", pgcn, "Program counts");
  o.codes("UDTP", codes_of(m.updates, [](const auto& u) { return static_cast<char>(u.kind); }), "Kind of each update");
  o.ints("UDLC", f.udlscn, "Coefficient of each update");
  o.ints("UDNC", f.udncvi, "Number of coefficients and variables of each update");
  o.ints("UDCP", f.udcvip, "Start of each update's coefficients and variables");
  o.ints("UDCV", f.udcvi, "Coefficients (positive) and variables (negative) of the updates");
  o.one_int("NOMF", f.nummf, "Number of set mappings");
  o.ints("MFDM", {}, "Domain of each set mapping");
  o.ints("MFCD", {}, "Codomain of each set mapping");
  o.codes("MFGT", none, "Use of each set mapping");
  o.codes("CITS", "n", "Intersections converted to sums");
  o.codes("SVFM", "n", "Formula-evaluation stacks wanted");
  o.one_int("MXDP", m.id.max_rank, "Largest number of dimensions of the program's arrays");

  // Instruction groups.
  o.texts("IGTP", strings_of(m.igs, [](const auto& g) { return std::string(g.type); }), 2, "Kind of each statement");
  o.ints("IGLN", ints_of(m.igs, [](const auto& g) { return g.line; }), "Line of each statement");
  o.ints("IGCN", ints_of(m.igs, [](const auto&) { return 1; }), "Column of each statement");
  o.ints("NCSR", f.ncsrig, "Number of coefficients of each statement");
  o.ints("CSRI", f.csrig, "Coefficients of the statements");
  o.codes("IGPS", std::string(m.igs.size(), 'n'), "Post-simulation statements");
  o.ints("IGTN", ints_of(m.igs, [](const auto& g) { return g.table; }), "Number of each statement in its table");

  // Formulas.
  o.codes("FMHR", std::string(m.formulas.size(), 'n'), "Formulas with the RAS function");
  o.ints("FSLM", ints_of(m.formulas, [](const auto&) { return 0; }), "Size of left-hand-side map information");
  o.ints("FMLM", {}, "Left-hand-side map information");
  o.codes("FMIN", codes_of(m.formulas, [](const auto& x) { return x.initial ? 'y' : 'n'; }), "FORMULA(INITIAL)s");
  o.ints("FMLC", ints_of(m.formulas, [](const auto& x) { return x.coefficient; }), "Coefficient of each formula");
  o.codes("FMTP", codes_of(m.formulas, [](const auto& x) { return x.condensation ? 'e' : 'u'; }), "Kind of each formula");
  o.codes("FMRA", std::string(m.formulas.size(), 'n'), "Formulas with random numbers");
  o.codes("FMIU", std::string(m.formulas.size(), 'n'), "Formulas written to updated formula-initial data");
  o.ints("FMIF", ints_of(m.formulas, [](const auto&) { return 0; }), "File of updated formula-initial data");
  o.texts("FMIH", std::vector<std::string>(m.formulas.size()), 4, "Header of updated formula-initial data");
  o.texts("FMIL", std::vector<std::string>(m.formulas.size()), 70, "Long name of updated formula-initial data");

  // Loops.
  o.one_int("NMLP", f.numloopig, "Number of loop records");
  o.ints("LPIG", ints_of(f.loops, [](const auto& l) { return l.ig; }), "Statement of each loop record");
  o.ints("LPIN", ints_of(f.loops, [](const auto& l) { return l.index; }), "Index of each loop");
  o.ints("LPSN", ints_of(f.loops, [](const auto& l) { return l.set; }), "Set of each loop");
  o.ints("LPMI", ints_of(f.loops, [](const auto& l) { return l.matching_ig; }), "Matching begin or end");
  o.codes("LPBE", codes_of(f.loops, [](const auto& l) { return l.begin_end; }), "Begin or end of a loop");
  o.texts("LPNM", strings_of(f.loops, [](const auto& l) { return std::string(l.name); }), 32, "Name of each loop");
  o.ints("LPLV", ints_of(f.loops, [](const auto& l) { return l.level; }), "Nesting level of each loop");

  o.texts("INNM", strings_of(m.index_names, [](std::string_view s) { return std::string(s); }), 12, "Index names");

  // Coefficients.
  o.texts("CSNM", strings_of(m.coefficients, [](const auto& c) { return std::string(c.name); }), 12, "Coefficient names");
  o.ints("CNIN", f.csnind, "Number of arguments of each coefficient");
  o.ints("CSTN", f.csstn, "Argument sets of the coefficients");
  o.codes("CSOW", std::string(m.coefficients.size(), 'n'), "Coefficients kept off the work files");
  o.codes("CSSM", std::string(m.coefficients.size(), 'y'), "Coefficients in the value dumps");
  o.codes("CSTP", codes_of(m.coefficients, [](const auto& c) { return c.type; }), "Type of each coefficient");
  o.codes("CSAS", f.csas, "Values assigned by the model");
  o.codes("CSVT", std::string(m.coefficients.size(), 'u'), "Value/price/quantity type");
  o.ints("CSCL", ints_of(m.coefficients, [](const auto&) { return 0; }), "Length of string values");
  o.codes("CSNU", std::string(m.coefficients.size(), 'y'), "Coefficients every pass of a simulation needs");
  o.ints("CSMD", ints_of(m.coefficients, [](const auto& c) { return c.domain; }), "Domain of set mappings");
  o.ints("CSMC", ints_of(m.coefficients, [](const auto& c) { return c.codomain; }), "Codomain of set mappings");
  o.codes("CSIU", codes_of(m.coefficients, [](const auto& c) { return c.updated ? 'y' : 'n'; }), "Updated coefficients");
  std::vector<std::int32_t> csdif(m.coefficients.size(), 0);
  for (const auto& v : m.variables)
    if (v.levels > 0) csdif[static_cast<std::size_t>(v.levels - 1)] = v.number;
  o.ints("CSDI", csdif, "Variable associated with each coefficient");
  o.texts("CSLB", strings_of(m.coefficients, [](const auto& c) { return label_or({}, c.name); }), 80, "Coefficient labels");
  o.ints("CSRP", ints_of(m.coefficients, [](const auto&) { return 0; }), "Range restriction of each coefficient");
  o.texts("CSRT", {}, 1, "Range restrictions");
  o.one_int("NUCS", f.numcs, "Number of coefficients of the model description");
  o.codes("CSPI", std::string(m.coefficients.size(), 'n'), "Post-simulation coefficients");
  o.texts("CSMT", strings_of(m.coefficients, [](const auto& c) { return std::string(c.domain > 0 ? "? " : "  "); }), 2,
          "Kind of each set mapping");
  o.codes("CSRC", std::string(m.coefficients.size(), 'n'), "Coefficients range-checked when read");

  // Sets.
  o.texts("STNM", strings_of(m.sets, [](const auto& s) { return std::string(s.name); }), 12, "Set names");
  o.ints("SZUB", f.stszub, "Declared maximum size of each set");
  o.ints("ELAD", f.stadd, "Position of each listed set's first element");
  o.texts("STLB", strings_of(m.sets, [](const auto& s) { return label_or(s.label, s.name); }), 80, "Set labels");
  o.texts("STEH", strings_of(m.sets, [](const auto& s) { return std::string(s.header); }), 4, "Header of element names");
  o.ints("STEF", ints_of(m.sets, [](const auto& s) { return s.file; }), "File of element names");
  o.codes("ELST", codes_of(m.sets, [](const auto& s) { return static_cast<char>(s.kind); }), "How the elements are known");
  o.codes("STTP", std::string(m.sets.size(), 'n'), "Set types");
  const auto code = [](const md::set_def& s) { return s.kind == md::set_kind::selected ? -200 : 0; };
  o.ints("STIS", ints_of(m.sets, code), "Construction of each set");
  o.ints("STIE", ints_of(m.sets, code), "Construction of each set");
  o.ints("STSI", ints_of(m.sets, [](const auto& s) { return s.big; }), "Construction parameter");
  o.ints("STEI", ints_of(m.sets, [](const auto& s) { return s.flags_subset; }), "Construction parameter");
  o.texts("STTM", std::vector<std::string>(m.sets.size()), 6, "Element stems");
  o.ints("STZC", ints_of(m.sets, [](const auto&) { return 0; }), "Coefficient giving the size");
  o.codes("STZS", codes_of(m.sets, [](const auto& s) { return s.kind == md::set_kind::listed ? 'f' : 'e'; }), "Size status");
  o.codes("STPS", std::string(m.sets.size(), 'n'), "Post-simulation sets");
  o.texts("STEL", f.listed_elements, 12, "Element names of the listed sets");
  o.texts("LSTL", f.listed_elements, 40, "Long element names of the listed sets");

  // Subset relations.
  o.ints("SSLS", ints_of(m.subsets, [](const auto& s) { return s.small; }), "Small set of each subset relation");
  o.ints("SSBS", ints_of(m.subsets, [](const auto& s) { return s.big; }), "Big set of each subset relation");
  o.ints("SSEF", ints_of(m.subsets, [](const auto&) { return 0; }), "File of element numbers");
  o.texts("SSEH", std::vector<std::string>(m.subsets.size()), 4, "Header of element numbers");
  o.codes("SSPS", std::string(m.subsets.size(), 'n'), "Post-simulation subset relations");
  o.codes("SSTP", codes_of(m.subsets, [](const auto& s) { return static_cast<char>(s.kind); }), "Kind of each relation");

  // Logical files.
  o.codes("FLSM", std::string(m.files.size(), 'y'), "Files in use");
  o.texts("FLTP", std::vector<std::string>(m.files.size(), "old"), 3, "Origin of each file");
  o.codes("FLST", std::string(m.files.size(), ' '), "Actual name given by the model");
  o.codes("FLFM", std::string(m.files.size(), 'h'), "Form of each file");
  o.texts("FLLN", strings_of(m.files, [](const auto& x) { return std::string(x.name); }), 20, "Logical file names");
  o.texts("FLAN", std::vector<std::string>(m.files.size()), 40, "Actual file names given by the model");
  o.texts("FLTO", std::vector<std::string>(m.files.size()), 3, "Text output order");
  o.codes("FLSP", std::string(m.files.size(), ' '), "Spreadsheet separators");
  o.codes("FLUS", f.fludst, "Files whose data are updated");

  // Reads.
  o.ints("RDFN", ints_of(m.reads, [](const auto& r) { return r.file; }), "File of each read");
  std::vector<std::int32_t> rdag(m.reads.size() * 7, 0);
  for (std::size_t k = 0; k < m.reads.size(); ++k) {
    const auto& c = m.coefficients[static_cast<std::size_t>(m.reads[k].coefficient - 1)];
    for (std::int32_t a = 0; a < c.args.size(); ++a)
      rdag[k + m.reads.size() * static_cast<std::size_t>(a)] = c.args[a];
  }
  const auto nrd = static_cast<std::int32_t>(m.reads.size());
  o.ints("RDAG", rdag, nrd, 7, "Arguments of each read");
  o.ints("RDEI", std::vector<std::int32_t>(m.reads.size() * 7, 0), nrd, 7, "Sets of single-element arguments");
  o.codes("RDIN", std::string(m.reads.size(), 'y'), "Reads carried out in every pass that needs them");
  o.texts("RDHD", strings_of(m.reads, [](const auto& r) { return std::string(r.header); }), 4, "Header of each read");
  o.codes("RDTP", codes_of(m.reads,
                           [&](const auto& r) {
                             return m.coefficients[static_cast<std::size_t>(r.coefficient - 1)].domain > 0 ? 'e' : 'c';
                           }),
          "Kind of each read");
  o.texts("RDLN", strings_of(m.reads, [&](const auto& r) {
            return std::string(m.coefficients[static_cast<std::size_t>(r.coefficient - 1)].name);
          }),
          70, "Long name of each header read");
  o.codes("RDIH", std::string(m.reads.size(), 'n'), "Reads only when the header exists");

  // Transfers, writes and displays: the models have none.
  o.ints("TRF1", {}, "File transferred from");
  o.ints("TRF2", {}, "File transferred to");
  o.texts("TRHD", {}, 4, "Header transferred");
  o.codes("TRIH", none, "Transfers only when the header exists");
  o.ints("WRFN", {}, "File of each write");
  o.texts("WRHD", {}, 4, "Header of each write");
  o.codes("WRVL", none, "Coefficient or variable written");
  o.texts("WRLN", {}, 70, "Long name of each header written");
  o.texts("WRLB", {}, 80, "Label of each write");
  o.ints("WRAG", {}, 0, 7, "Arguments of each write");
  o.ints("WREI", {}, 0, 7, "Sets of single-element arguments");
  o.ints("WRCN", {}, "Coefficient or variable of each write");
  o.codes("WRTB", none, "Table writes");
  o.ints("WRTN", {}, "Numbers written by each table write");
  o.ints("WRCV", {}, "Coefficients and variables of the table writes");
  o.codes("WRVR", none, "Writes of variables");
  o.codes("WRTP", none, "Kind of each write");
  o.codes("WRMT", none, "Set-mapping writes");
  o.texts("DSLB", {}, 80, "Label of each display");
  o.ints("DSAG", {}, 0, 7, "Arguments of each display");
  o.ints("DSEI", {}, 0, 7, "Sets of single-element arguments");
  o.ints("DSCN", {}, "Coefficient or variable of each display");

  // Variables.
  o.texts("VCNM", strings_of(m.variables, [](const auto& v) { return std::string(v.name); }), 15, "Variable names");
  o.codes("VCST", codes_of(m.variables, [](const auto& v) { return static_cast<char>(v.status); }), "Status of each variable");
  o.ints("VNIN", f.vcnind, "Number of arguments of each variable");
  o.ints("VSTN", f.vcstn, "Argument sets of the variables");
  o.codes("VCPG", codes_of(m.variables, [](const auto& v) { return v.array ? 'y' : 'n'; }), "Variables of the program");
  o.texts("VCLB", strings_of(m.variables, [&m](const auto& v) { return variable_label(m, v); }), 80, "Variable labels");
  o.ints("NCSV", f.ncsmvc, "Coefficients of each variable's submatrices");
  o.ints("CSMV", f.csmvc, "Coefficients of the submatrices");
  o.ints("VCLV", ints_of(m.variables, [](const auto& v) { return v.levels; }), "Coefficient of levels values");
  o.texts("VCLC", std::vector<std::string>(m.variables.size()), 16, "Constant levels values");
  o.codes("VCVT", codes_of(m.variables, [](const auto& v) { return v.vpq; }), "Value/price/quantity type");
  o.ints("VCBE", f.vcbseq, "Equation of each backsolved variable");
  o.codes("VCTP", codes_of(m.variables, [](const auto& v) { return v.change; }), "Kind of change");
  o.codes("VCHO", std::string(m.variables.size(), 'n'), "Variables with intertemporal parts");
  std::string cvtp, bvtp;
  for (const auto& v : m.variables) {
    if (v.status == md::var_status::condensed) cvtp += v.change;
    if (v.status == md::var_status::condensed || v.status == md::var_status::backsolved) bvtp += v.change;
  }
  o.codes("CVTP", cvtp, "Kind of change of the condensed variables");
  o.codes("BVTP", bvtp, "Kind of change of the condensed and backsolved variables");

  // Equation blocks.
  o.texts("EQNM", strings_of(m.equations, [](const auto& e) { return std::string(e.name); }), 20, "Equation names");
  o.texts("EQLB", strings_of(m.equations, [](const auto& e) { return std::string(e.name); }), 80, "Equation labels");
  o.codes("EQST", codes_of(m.equations, [](const auto& e) { return static_cast<char>(e.status); }), "Status of each block");
  o.ints("ENIN", f.eqnind, "Number of ALL indices of each block");
  o.ints("ESTN", f.eqstn, "Sets of the ALL indices");
  o.codes("EQPG", codes_of(m.equations, [](const auto& e) { return e.status == md::eq_status::condensed ? 'y' : 'n'; }),
          "Blocks of the equation system");
  o.ints("ENSB", f.eqnsubmat, "Number of submatrices of each block");
  o.ints("EOIN", f.eqoccinfo, "Submatrices of the blocks");
  o.ints("VOIN", f.vcoccinfo, "Index of each argument of an occurrence");
  o.ints("VOSI", f.vcoccsinfo, "Set of each argument of an occurrence");

  // Complementarities: the integer description (11 rows per complementarity) and the character
  // description (kind, bound types, name, bound texts).
  std::vector<std::int32_t> cpin;
  std::vector<std::string> cpch;
  auto field = [](std::string_view t, std::size_t n) {
    std::string s(t.substr(0, std::min(t.size(), n)));
    s.resize(n, ' ');
    return s;
  };
  for (const auto& c : m.complementarities) {
    cpin.insert(cpin.end(), c.cpint.begin(), c.cpint.end());
    cpch.push_back(std::string{c.kind, c.lower_type, c.upper_type} + field(c.name, 20) + field(c.lower, 20) +
                   field(c.upper, 20));
  }
  o.ints("CPIN", cpin, 11, static_cast<std::int32_t>(m.complementarities.size()), "Complementarities");
  o.texts("CPCH", cpch, 63, "Complementarities");

  o.close();
  return o.error();
}

std::string write_aux_files(const md::model& m, const std::string& stem) {
  std::string e = write_axs(m, stem + ".axs");
  if (e.empty()) e = write_axt(m, stem + ".axt");
  return e;
}

}  // namespace modelkit
