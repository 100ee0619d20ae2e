// The reference pages of docs/ (docs.hpp).
#include "docs.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "command/cmf_reader.hpp"
#include "driver/program_words.hpp"
#include "descriptions.hpp"
#include "instance_files.hpp"

#ifndef MODELKIT_SOURCE_DIR
#define MODELKIT_SOURCE_DIR "."
#endif

namespace modelkit {

namespace md = vz::model_desc;

namespace {

std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= s.size()) {
    const std::size_t k = s.find(sep, start);
    const std::size_t end = k == std::string_view::npos ? s.size() : k;
    parts.emplace_back(s.substr(start, end - start));
    if (k == std::string_view::npos) break;
    start = k + 1;
  }
  return parts;
}

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> w;
  for (const auto& p : split(s, ' '))
    if (!p.empty()) w.push_back(p);
  return w;
}

// A table cell: the text with its "|" escaped and no line break.
std::string cell(std::string_view s) {
  std::string t;
  for (const char c : s) {
    if (c == '|') t += "\\|";
    else if (c == '\n') t += ' ';
    else t += c;
  }
  return t;
}

// A table cell of text: as cell(), with "<" and ">" written so that they show.
std::string text(std::string_view s) {
  std::string t;
  for (const char c : cell(s)) {
    if (c == '<') t += "&lt;";
    else if (c == '>') t += "&gt;";
    else t += c;
  }
  return t;
}

std::string code(std::string_view s) { return "`" + std::string(s) + "`"; }

std::string set_name(const md::model& m, std::int32_t s) { return std::string(m.sets[static_cast<std::size_t>(s - 1)].name); }

std::string args_of(const md::model& m, const md::set_list& args) {
  if (args.empty()) return "-";
  std::string t = "(";
  for (std::int32_t k = 0; k < args.size(); ++k) t += (k > 0 ? "," : "") + set_name(m, args[k]);
  return t + ")";
}

std::string_view vpq_word(char c) {
  switch (c) {
    case 'v': return "value";
    case 'p': return "price";
    case 'q': return "quantity";
    case 'n': return "none (a shifter or index)";
    default: return "not specified";
  }
}

std::string_view status_word(md::var_status s) {
  switch (s) {
    case md::var_status::condensed: return "in the condensed system";
    case md::var_status::backsolved: return "backsolved";
    case md::var_status::substituted: return "substituted out";
    case md::var_status::omitted: return "omitted";
  }
  return "";
}

std::string_view eq_status_word(md::eq_status s) {
  switch (s) {
    case md::eq_status::condensed: return "condensed system";
    case md::eq_status::backsolve: return "backsolves its variable";
    case md::eq_status::eliminated: return "eliminated";
  }
  return "";
}

// The closure entry's variable name ("p_P(NFCOM,REG)": p_P) and its sets ("(NFCOM,REG)", or "").
std::pair<std::string, std::string> entry_parts(std::string_view e) {
  const auto k = e.find('(');
  if (k == std::string_view::npos) return {std::string(e), {}};
  return {std::string(e.substr(0, k)), std::string(e.substr(k))};
}

// The variable's place in the example closure, and whether the examples shock or swap it.
std::string closure_status(const md::variable_def& v, const md::instance& inst) {
  std::string whole, parts;
  for (const auto e : inst.exogenous) {
    const auto [name, sets] = entry_parts(e);
    if (name != v.name) continue;
    if (sets.empty()) whole = "exogenous";
    else parts += (parts.empty() ? "" : ", ") + sets;
  }
  std::string t;
  if (!whole.empty()) t = whole;
  else if (!parts.empty()) t = "exogenous over " + parts + ", else endogenous";
  else if (v.status == md::var_status::omitted) t = "omitted (no change)";
  else t = "endogenous";
  if (v.name == inst.shocked) t += "; shocked in the examples";
  if (v.name == inst.swap_out) t += "; made endogenous by the swap of `swap.cmf`";
  if (v.name == inst.swap_in) t += "; made exogenous by the swap of `swap.cmf`";
  for (const auto n : inst.numeraire)
    if (entry_parts(n).first == v.name) {
      t += "; numeraire";
      break;
    }
  return t;
}

// The equation block named after a variable (E_X for p_X or s_X), "-" when there is none.
std::string block_of(const md::model& m, std::string_view variable) {
  const std::string stem(variable.substr(std::min<std::size_t>(2, variable.size())));
  for (const auto& e : m.equations)
    if (e.name == "E_" + stem) return code(e.name);
  return "-";
}

// The sections of description.md that say what the given terms let a shock show: every section
// whose heading names the findings of the checks, the shocks or what the given terms imply, and
// every paragraph beginning "What the given terms", copied as they stand (their headings one level
// below this page's).
std::string findings_text(std::string_view description_md) {
  const std::vector<std::string> lines = split(description_md, '\n');
  const auto wanted = [](const std::string& heading) {
    return heading.find("do not let hold") != std::string::npos || heading.find("checks of real runs") != std::string::npos ||
           heading.find("shock") != std::string::npos || heading.find("What the given terms imply") != std::string::npos;
  };
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind("#", 0) == 0) {
      const std::size_t level = l.find_first_not_of('#');
      if (!wanted(l)) continue;
      out += "### " + trim(l.substr(level)) + "\n";
      std::size_t j = i + 1;
      for (; j < lines.size(); ++j) {
        const std::string& t = lines[j];
        if (t.rfind("#", 0) == 0 && t.find_first_not_of('#') <= level) break;
        out += (t.rfind("#", 0) == 0 ? "#" : "") + t + "\n";
      }
      i = j - 1;
      if (!out.empty() && out.back() == '\n' && out.size() > 1 && out[out.size() - 2] != '\n') out += "\n";
    } else if (l.rfind("What the given terms", 0) == 0) {
      std::size_t j = i;
      for (; j < lines.size() && !lines[j].empty(); ++j) out += lines[j] + "\n";
      out += "\n";
      i = j;
    }
  }
  while (out.size() > 1 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  return out;
}

}  // namespace

std::string_view source_folder() { return MODELKIT_SOURCE_DIR; }

std::vector<std::pair<std::string, std::string>> block_relations(const md::model& m, std::string_view description_md) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto index = [&m](std::string_view name) -> std::int64_t {
    for (std::size_t k = 0; k < m.equations.size(); ++k)
      if (m.equations[k].name == name) return static_cast<std::int64_t>(k);
    return -1;
  };
  bool in_table = false;
  for (const std::string& l : split(description_md, '\n')) {
    if (!in_table) {
      const auto c = split(l, '|');
      in_table = c.size() > 3 && trim(c[0]).empty() && trim(c[1]) == "block" && trim(c[2]).rfind("levels relation", 0) == 0;
      continue;
    }
    if (l.rfind("|", 0) != 0) break;
    const auto c = split(l, '|');
    if (c.size() < 4 || trim(c[1]).rfind("---", 0) == 0) continue;
    const std::string relation = trim(c[2]);
    for (const std::string& part : split(trim(c[1]), ',')) {
      const std::string p = trim(part);
      const auto dots = p.find(" ... ");
      if (dots != std::string::npos) {
        const std::int64_t a = index(trim(p.substr(0, dots))), b = index(trim(p.substr(dots + 5)));
        if (a < 0 || b < a) continue;
        for (std::int64_t k = a; k <= b; ++k) out.emplace_back(std::string(m.equations[static_cast<std::size_t>(k)].name), relation);
      } else if (index(p) >= 0) {
        out.emplace_back(p, relation);
      }
    }
  }
  return out;
}

std::string model_page(const md::model& m, const md::instance& inst, std::string_view description_md) {
  std::ostringstream o;
  const std::string program(m.id.program);
  const auto elements = instance_elements(m, inst, 1);
  std::int32_t stored = 0, condensed_blocks = 0;
  for (const auto& v : m.variables) stored += v.array ? 1 : 0;
  for (const auto& e : m.equations) condensed_blocks += e.status == md::eq_status::condensed ? 1 : 0;

  o << "# " << program << ": model reference\n\n";
  o << "Written by `modelkit docs` from the model description (`models/" << program
    << "/model_description.hpp`, the texts in `models/" << program << "/model_texts.hpp`) and `models/" << program
    << "/description.md`; regenerate it rather than edit it.\n\n";
  o << program << " has " << m.sets.size() << " sets, " << m.coefficients.size() << " coefficients, "
    << m.variables.size() << " variables (" << stored << " of them on the Solution file) and " << m.equations.size()
    << " equation blocks (" << condensed_blocks << " of them in the condensed system). A variable named `p_...` is a "
    << "percentage change, one named `s_...` an ordinary change. The example data of the kit are invented: they "
    << "describe no real economy and define no units, so a unit is given only where the model's formulas fix one.\n\n";

  o << "## Sets\n\n| set | label | how its elements are known | elements in the example |\n|---|---|---|---|\n";
  for (const auto& s : m.sets) {
    std::string how, el;
    const auto& names = elements[static_cast<std::size_t>(s.number - 1)];
    switch (s.kind) {
      case md::set_kind::read:
        how = "read from header " + code(s.header) + " of file " + code(m.files[static_cast<std::size_t>(s.file - 1)].name);
        for (std::size_t k = 0; k < names.size(); ++k) el += (k > 0 ? " " : "") + names[k];
        el = std::to_string(names.size()) + ": " + el;
        break;
      case md::set_kind::listed:
        how = "listed in the model";
        el = std::string(s.elements);
        break;
      case md::set_kind::selected:
        how = "selected from " + set_name(m, s.big) + " by a set formula";
        el = "the elements of " + set_name(m, s.big) + " that the set formula selects";
        break;
    }
    o << "| " << code(s.name) << " | " << cell(s.label) << " | " << cell(how) << " | " << cell(el) << " |\n";
  }

  o << "\n## Variables\n\nType: what the variable measures for the homogeneity checks. Status: whether the program "
       "solves it in the condensed system, backsolves it after each solve, substitutes it out (it is not on the "
       "Solution file) or omits it (its change is zero). Closure: its place in the example closure of the kit's "
       "Command files.\n\n";
  o << "| variable | sets | meaning | unit | type | change | status | example closure | block |\n"
       "|---|---|---|---|---|---|---|---|---|\n";
  for (const auto& v : m.variables) {
    const auto k = static_cast<std::size_t>(v.number - 1);
    const md::variable_text* t = k < m.variable_texts.size() ? &m.variable_texts[k] : nullptr;
    o << "| " << code(v.name) << " | " << args_of(m, v.args) << " | " << cell(t != nullptr ? t->label : "") << " | "
      << cell(t != nullptr && !t->unit.empty() ? t->unit : "-") << " | " << vpq_word(v.vpq) << " | "
      << (v.change == 'c' ? "ordinary" : "percentage") << " | " << status_word(v.status) << " | "
      << cell(closure_status(v, inst)) << " | " << block_of(m, v.name) << " |\n";
  }

  const auto relations = block_relations(m, description_md);
  o << "\n## Equation blocks\n\nEvery block is the differential of a relation in levels, but where its relation "
       "below says that it is not (a block reads SUM(terms) = 0, a term a coefficient or constant times a variable's "
       "change). The relation is description.md's "
       "where its table of the blocks gives one; the blocks whose terms the program alone fixes say where they come "
       "from.\n\n";
  o << "| block | rows over | status | meaning | levels relation |\n|---|---|---|---|---|\n";
  for (const auto& e : m.equations) {
    const auto k = static_cast<std::size_t>(e.number - 1);
    const md::equation_text* t = k < m.equation_texts.size() ? &m.equation_texts[k] : nullptr;
    std::string relation;
    for (const auto& [name, r] : relations)
      if (name == e.name) relation = r;
    if (relation.empty() && t != nullptr) relation = std::string(t->relation);
    o << "| " << code(e.name) << " | " << args_of(m, e.args) << " | " << eq_status_word(e.status) << " | "
      << cell(t != nullptr ? t->meaning : "") << " | " << cell(relation.empty() ? "-" : relation) << " |\n";
  }

  o << "\n## The example closure\n\nThe kit's Command files (`models/" << program
    << "/examples/*.cmf`) make these exogenous and the rest endogenous:\n\n";
  for (const auto e : inst.exogenous) o << "- " << code(e) << "\n";
  o << "\nThe examples shock " << code(inst.shocked) << "; `swap.cmf` makes " << code(inst.swap_out)
    << " endogenous and " << code(inst.swap_in) << " exogenous.";
  if (!inst.numeraire.empty()) {
    o << " The numeraire (the exogenous nominal variables whose uniform rise leaves every real quantity where it is):";
    for (std::size_t k = 0; k < inst.numeraire.size(); ++k) o << (k > 0 ? ", " : " ") << code(inst.numeraire[k]);
    o << ".";
  }
  o << "\n";
  if (!inst.command_sets.empty()) {
    o << "\nSets the Command files define for the closure (with \"xset\" and \"xsubset\", when they have elements):\n\n";
    for (const auto& c : inst.command_sets)
      o << "- " << code(c.name) << ": " << c.label << " (the elements of " << set_name(m, c.big) << " but "
        << c.leave_out << ")\n";
  }

  o << "\n## What the given terms let a shock show\n\n";
  if (!inst.exceptions.empty()) {
    o << "The findings of the kit's checks of real runs (`modelkit verify`) that given terms and formulas of the "
         "program make unavoidable, as the model description records them:\n\n| check | name | why |\n|---|---|---|\n";
    for (const auto& x : inst.exceptions) o << "| " << x.check << " | " << code(x.name) << " | " << cell(x.why) << " |\n";
    o << "\n";
  }
  o << "From `models/" << program << "/description.md`:\n\n" << findings_text(description_md);
  return o.str();
}

namespace {

// The table of the files that rows write: "| <first cells> | the file | written by | under the name |".
std::string written_cells(const written_files::written_file& f) {
  std::string by = code(cell(f.names));
  if (!f.with.empty()) by += ", the Command file holding " + code(cell(f.with));
  return text(f.what) + " | " + by + " | " + written_name(f);
}

}  // namespace

std::string written_name(const written_files::written_file& f) {
  using written_files::name_rule;
  const std::string suffix = code(cell(f.suffix));
  switch (f.rule) {
    case name_rule::fixed: return suffix + ", in the folder the run starts in";
    case name_rule::in_folder: return "a name beginning with " + suffix + " in the folder given";
    case name_rule::command:
      return "the Command file's name without its " + code(".cmf") + ", followed by " + suffix;
    case name_rule::temporary: return "a name of the run's own ending with " + suffix + ", in the system's folder of temporary files";
    case name_rule::answer:
      return "the name on line " + std::to_string(f.line) + " of the Stored-input file given" +
             (f.suffix.empty() ? std::string() : ", followed by " + suffix);
    case name_rule::replaced: return "the name given without its " + suffix + " (in any case), followed by " + suffix;
    case name_rule::added: return "the name given, followed by " + suffix + " where it does not end with it (in any case)";
    case name_rule::always: return "the name given followed by " + suffix;
    case name_rule::solution:
      return "the Solution file's name without its " + code(".sl4") + " (in any case), followed by " + suffix;
    case name_rule::as_given: break;
  }
  return "the name given";
}

std::string statements_page(const std::vector<std::string>& prototypes, std::vector<std::string>& missing) {
  std::ostringstream o;
  o << "# Command-file statements\n\n";
  o << "Written by `modelkit docs` from the Command-file reader's table of statement prototypes "
       "(`lib/command/cmf_reader.cpp`); regenerate it rather than edit it.\n\n";
  o << "A Command file is a sequence of statements, each ending with \";\" and free to run over lines; \"!\" starts a "
       "comment to the end of the line (\"!!\" stands for one \"!\"). A statement has the shape of one prototype below: a word matches an "
       "alternative (`a|b|c`) when it is a leading part of exactly one of them, in any case; `*` is one word of the "
       "user's (a file name, a number); `...` any number of words up to the \";\". A number's decimal mark is a "
       "point: a comma or \"/\" ends a number, and a number whose word goes on with digits after one (`10,5`, "
       "`2/3`) is refused, naming its line and the value; a bare trailing comma is read as the number before it where a "
       "statement takes a real number (`accuracy percent = 80, ;`, `shock p_POP = uniform 10, ;`), and refused where "
       "it takes whole numbers (`subintervals = 5, ;`: \"E-Expected integer in Command file statement\"; `steps = "
       "2, 4, 6 ;`: \"E-Integer steps >= 1 expected\"). The alternative in capitals is the "
       "default, taken when the statement is absent; the other defaults are the reader's own. The programs accept the "
    << prototypes.size()
    << " statements below; any other first word is an unknown keyword. Each example runs as it stands when it takes its "
       "place in a Command file of the kit's examples (a closure statement in the closure, a file statement in place of "
       "the one for its file, a multi-step setting under a multi-step method). Where a program refuses a statement, "
       "\"what it does\" says so: \"the run stops with\" and the message where the statement is always refused, "
       "\"refused with\" and the message where it is refused in the case named.\n\n";
  o << "| # | statement | values | default | what it does | example |\n|---|---|---|---|---|---|\n";
  const auto texts = statement_texts();
  for (std::size_t k = 0; k < prototypes.size(); ++k) {
    const std::string p = trim(prototypes[k]);
    const statement_text* t = nullptr;
    for (const auto& s : texts)
      if (s.prototype == prototypes[k]) t = &s;
    if (t == nullptr) {
      missing.push_back(prototypes[k]);
      continue;
    }
    // The values: the alternatives after "=", or the statement's own words.
    const auto w = words_of(prototypes[k]);
    const auto eq = std::find(w.begin(), w.end(), "=");
    std::string values(t->values), fallback = statement_default(*t);
    if (values.empty() && eq != w.end() && eq + 1 != w.end()) {
      const auto alternatives = split(*(eq + 1), '|');
      for (std::size_t a = 0; a < alternatives.size(); ++a) values += (a > 0 ? ", " : "") + alternatives[a];
    }
    if (fallback.empty() && eq != w.end() && eq + 1 != w.end()) {
      for (const auto& a : split(*(eq + 1), '|')) {
        const bool capitals = std::any_of(a.begin(), a.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                              std::none_of(a.begin(), a.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (capitals && a.size() > 1) fallback = fallback.empty() ? a : fallback + " / " + a;
      }
    }
    o << "| " << k + 1 << " | " << code(cell(p)) << " | " << text(values.empty() ? "-" : values) << " | "
      << text(fallback.empty() ? "-" : fallback) << " | " << text(t->meaning) << " | " << code(cell(t->example)) << " |\n";
  }
  o << "\n## Statements that write a file\n\n"
       "Each statement below makes the run write a file, under a name it gives. The statements of the column "
       "\"written by\" make a run of a kit example under Johansen's method write it (with the setting the file needs, "
       "where it needs one), `{}` standing for the name, and the last column says which name the file is written "
       "under. No file a run writes may be a file it reads, or another that it writes, however it is named: such "
       "a name is refused before the first pass, and the file it names stays as it was (runs.md, \"What a run "
       "writes\"). A test names each of these files as each file a run reads.\n\n"
       "| # | statement | the file | written by | under the name |\n|---|---|---|---|---|\n";
  for (const written_files::written_file& w : written_files::all()) {
    if (w.by != written_files::writer::statement) continue;
    const auto at = std::find(prototypes.begin(), prototypes.end(), std::string(w.source));
    if (at == prototypes.end()) {
      missing.push_back(std::string(w.source));
      continue;
    }
    o << "| " << at - prototypes.begin() + 1 << " | " << code(cell(trim(w.source))) << " | " << written_cells(w)
      << " |\n";
  }
  return o.str();
}

// What the accuracy summary of a multi-step run says, and where it overstates. The figures are
// those of the kit's runs named here; tests/driver/accuracy_summary_test.cpp runs them again.
std::string accuracy_section() {
  std::ostringstream o;
  o << "## The accuracy summary of a multi-step run\n\n"
       "A run of two or three multi-step calculations (Euler, midpoint or Gragg with `steps = 2 4 6 ;`) extrapolates "
       "their results at the end of each subinterval and prints in its LOG a \"SUMMARY OF CONVERGENCE RESULTS\": how "
       "many results took each verdict (XMA, CX, MC?, OD! ...) with the fewest figures among them, then \"N results "
       "are judged accurate to k figures\" twice, first for the results themselves (the percentage changes and "
       "changes: \"Above is for linearised variables\"), then for their levels values (\"Below are for levels values "
       "...\"); the same follows for the updated data, and the accuracy \"face\" numbers (0 to 10, from the figures "
       "of the levels values and of the data; one of 3 or less stops the run with \"E-Accuracy too low\"). The Extrapolation Accuracy file (`extrapolation accuracy file = yes ;`) gives each result's "
       "calculations, its extrapolation, its verdict and its figures, subinterval by subinterval.\n\n"
       "k figures means that the calculations agree on k significant figures: it measures how far they agree with "
       "one another, not how far the result is from the solution of the model's levels equations. The two are "
       "close where the calculations are near that solution and their error falls with the steps as the method's "
       "order says. Two cases where the figures do not tell the accuracy:\n\n"
       "- A percentage change far off while its level agrees. A change near zero is the small difference of two "
       "close levels; its own figures say little, and the run judges it by its levels value, as the face numbers "
       "do. The kit's agrolat instance at 10 times (`modelkit instance agrolat DIR 10`), with `gragg.cmf` changed to "
       "`method = euler ;` and `subintervals = 1 ;` (Euler 2-4-6 over one subinterval), gives "
       "`p_QCONS(\"crops\",\"NAF\")` +0.005135 %, against -0.000418 % and -0.000417 % by Gragg 2-4-6 over one and "
       "over three subintervals; its levels values (14.810802 before) 14.811563 and 14.810741 agree to 4 figures. "
       "The summary counts 7 results accurate to 0 figures and no levels value below 4 figures; the run ends with "
       "exit 0 and no warning, since a result whose levels value agrees to a figure or more is not counted as "
       "outside the domain. Read such a change as accurate in proportion to its level (here about 5e-5 of it), not "
       "to itself.\n"
       "- Near a pole of the model, where a levels value rises steeply over the shock, every calculation errs the "
       "same way and their agreement can overstate the accuracy. The kit's agrolat examples with `swap p_AOCROPm = "
       "p_P(\"crops\",REG) ;` and the shocks `shock p_POP = uniform 10 ;` and `shock p_P(\"crops\",REG) = uniform "
       "X ;`, where `p_OV_GP_m(\"BRA\")` rises steeply as the fall X nears 72 % (the overweight gap's divisor "
       "vanishes as the mean intake nears twice the limit): `gragg.cmf` (Gragg 2-4-6 over 3 subintervals) ends with "
       "exit 0 and no warning of any kind for every fall up to 71.94 %, and with the domain warning from 72 %. In "
       "that silent band it overstates the result, against Gragg 4-6-8 over 30 subintervals (which agrees with 100 "
       "subintervals within 0.1 % of the level): at -71 % it gives +798 % against +771.3 %, a levels value 3.1 % "
       "too high, to which its Extrapolation Accuracy file gives 2 figures in the third subinterval, figures the "
       "two levels values do not share; at -71.9 % +1,468 % against +1,368.0 %, 6.8 % too high (over 10 and 30 "
       "subintervals +1,395 % and +1,368 %; the file gives it 1 figure, its 2, 4 and 6 steps in the third "
       "subinterval +534.7 %, +781.8 % and +853.4 %, extrapolated +916.5 %); from -71.6 % to -71.92 % the levels "
       "value is 5 % to 7 % too high, and at -71.93 % and -71.94 % it comes within 0.1 % again. At -71.9 % Euler's "
       "method over the same subintervals stops with \"E-Accuracy too low\" after the domain warning, midpoint "
       "(+573 %) and Gragg over one subinterval (+835 %) end with the domain warning, and automatic accuracy "
       "(`autoacc.cmf` with the same swap and shocks) gives +1,440 %, 4.9 % too high, with exit 0 and no warning.\n\n"
       "To check a result: run it again with a second method, or with more subintervals and more steps, and "
       "compare several such runs; a result that moves by more than its figures allow is not accurate to them, and "
       "one run more is not enough near a pole. Just past the silent band, at -72.25 %, `gragg.cmf` ends with the "
       "domain warning at +1,957 % (a levels value 2.6 % below that of Gragg 4-6-8 over 30 subintervals, +2,013 %); "
       "over 10 subintervals the warning goes and the answer moves away, +2,087 % (3.5 % above); over 30 it comes "
       "back, +2,028 % (0.7 % above). The domain warning (one line on the standard error stream, \"%%WARNING\" in "
       "the LOG and header `XDOM` in the updated data, which `ha_table` names) says where the calculations do not "
       "agree on a first figure or a levels value changed sign: such results are no answer of the model; its "
       "absence is no proof of accuracy. Automatic accuracy redoes a subinterval until its results agree to the "
       "figures asked for, which is agreement, not accuracy, near a pole too.\n\n";
  return o.str();
}

std::string runs_page(std::string_view notes) {
  std::ostringstream o;
  o << "# Runs: what a run reads and writes, its exit codes, how to follow it\n\n";
  o << "Written by `modelkit docs` (the start-up words and exit codes from the programs' own table of them, "
       "`lib/driver/program_words.cpp`, the sections from \"How long a build and a run take\" to \"Reading a Solution "
       "file of any size\" from `tools/modelkit/runs_notes.md`); regenerate it rather than edit it. The statements of a Command file are in "
       "[statements.md](statements.md), the variables and equations of each program in [agrolat.md](agrolat.md) and "
       "[agrolat_noAdapt_ghg.md](agrolat_noAdapt_ghg.md).\n\n";
  o << "## Starting a run\n\n"
       "```sh\n"
       "agrolat -cmf johansen.cmf -los johansen.log\n"
       "```\n\n"
       "runs the experiment of the Command file `johansen.cmf` and writes what it prints to the LOG file "
       "`johansen.log`. A file name in a Command file is relative to the folder the run starts in; the key `<cmf>` in "
       "a name stands for the Command file's name without `.cmf` (in every name but that of an Environment file to "
       "save, which keeps the key as written: statements.md). The program finds its Auxiliary Statement and "
       "Table files (`<program>.axs`, `<program>.axt`) next to its binary.\n\n";
  o << "## Start-up words\n\n| word | what it does |\n|---|---|\n";
  for (const auto& h : program_words::help_entries()) o << "| " << code(cell(h.word)) << " | " << text(h.what) << " |\n";
  o << "\nThe program's own words (from `-meth=` on) need `-cmf`; at most 15 of them are taken. A word that takes no "
       "value refuses one (all but `-shm`, which takes any value and has no effect), and a value out of its range is "
       "refused. `--trace=` times every routine (its table \"TIMING INFORMATION\" at the end of the LOG) and traces "
       "each entry and exit into the LOG; a level takes the routines of that level and below, and every routine of "
       "these programs is of level 1, so that the levels 1 to 4 give the same LOG. A run given `-newcmf=<file>` writes "
       "the Command file with the parameters put in to that file and runs from it: `<cmf>` then stands for the new "
       "file's name, and so do the names of the outputs named after the Command file (`-newcmf=new` with "
       "`-cmf johansen.cmf` writes `new.sl4`, not `johansen.sl4`); the LOG says so. That file stays, also when the "
       "run fails; one that replaces an earlier file does so once the run knows that file is none it reads (a run "
       "that fails before leaves the earlier file as it was).\n\n";
  o << "### Start-up words that write a file\n\n"
       "Each word below makes the run write a file, under the name it gives: the words of the column \"written by\" "
       "do so in a run of a kit example (`{}` standing for the name), and the last column says which name the file "
       "is written under. As for the statements that write a file (statements.md), no such file may be a file the "
       "run reads.\n\n"
       "| word | the file | written by | under the name |\n|---|---|---|---|\n";
  using written_files::writer;
  for (const auto& w : written_files::all())
    if (w.by == writer::word || w.by == writer::debug_switch)
      o << "| " << code(cell(w.source)) << " | " << written_cells(w) << " |\n";
  o << "\n### Options that write a file\n\n"
       "Each start-up option below, chosen among the answers of a Stored-input file (`-sti`) or at the terminal, "
       "takes the name of a file on the next line: the column \"written by\" gives the option's line and the "
       "name's (`{}` standing for the name). No such file may be a file the run reads, its LOG, one of its outputs or "
       "another option's file.\n\n"
       "| option | the file | written by | under the name |\n|---|---|---|---|\n";
  for (const auto& w : written_files::all())
    if (w.by == writer::option) o << "| " << code(cell(w.source)) << " | " << written_cells(w) << " |\n";
  o << "\n### Jobs that write a file\n\n"
       "The automated homogeneity check (`homogeneity simulation = real ;`, statements.md) runs the program's own "
       "jobs, the program started with `-job` and the job's words. Each job writes the files below, `{}` standing for "
       "the name of its first input; a job refuses to write a file that is one of its inputs, or one that exists "
       "already (the check runs them in a folder of its own, where none does).\n\n"
       "| job | the file | written by | under the name |\n|---|---|---|---|\n";
  for (const auto& w : written_files::all())
    if (w.by == writer::job) o << "| " << code(cell(w.source)) << " | " << written_cells(w) << " |\n";
  o << "\n### The servants' files\n\n"
       "A run with servants (`servants = 1 ;` or `2`, `-serv1`, `-serv2`) makes a folder of its own for each servant "
       "and exchanges files with it there; a servant is the program started by its master with "
       "`-servant<k>=<folder>`. Every such folder and file is the run's own and is removed at its end.\n\n"
       "| statement or word | the file | written by | under the name |\n|---|---|---|---|\n";
  for (const auto& w : written_files::all())
    if (w.by == writer::servant) o << "| " << code(cell(w.source)) << " | " << written_cells(w) << " |\n";
  o << "\n### Work files\n\n"
       "Every run makes the work files below for its own use, and removes them at its end.\n\n"
       "| the file | under the name |\n|---|---|\n";
  for (const auto& w : written_files::all())
    if (w.by == writer::run) o << "| " << text(w.what) << " | " << written_name(w) << " |\n";
  o << "\n";
  o << "## What a run reads\n\n| file | what it holds |\n|---|---|\n"
       "| the Command file (`-cmf`) | the experiment: files, closure, shocks, method and options (statements.md) |\n"
       "| `<program>.axs`, `<program>.axt` | the Auxiliary Statement and Table files: the model's statements and "
       "tables, written by `modelkit aux` from the model description; checked to belong to the program |\n"
       "| the data files (`file <logical name> = <file> ;`) | the base data as Header Array files (the kit's examples: "
       "`sets.har` with the set elements, then the data of each logical file) |\n"
       "| a shock file (`shock p_POP = file shocks.har header \"SHK1\" ;`) | shock values as a Header Array (the "
       "examples' `shocks.har`) |\n"
       "| an earlier run's Environment, LU, Solution, Equations, SLC or BCV file (`take closure from`, `use ... file`) "
       "| its closure, its LU decomposition or its equations |\n"
       "| a Stored-input file (`-sti`) | the answers to the start-up options and the Command file |\n\n"
       "An input that is not there is looked for four times, a second apart, before the run says so: a missing "
       "Command, data or shock file ends the run after about three seconds (\"UNABLE TO OPEN FILE '<file>'. It seems "
       "that the file does not exist.\").\n\n";
  o << "## What a run writes\n\n| file | what it holds |\n|---|---|\n"
       "| the Solution file (`<cmf>.sl4`, or `solution file = ... ;`) | the results: for every stored variable its "
       "sets, closure, change type, label and the cumulative change of each component, the subtotals and "
       "individual solutions asked for, the levels before and after where the model has them; `ha_table` shows it "
       "by set element |\n"
       "| the SLC file (the Solution file's name with `.slc`: `<cmf>.slc` when the Solution file is `<cmf>.sl4`, "
       "`sim.slc` after `solution file = sim.sl4 ;`) | the coefficients' values at the start of the simulation |\n"
       "| the updated data (`updated file <logical name> = <file> ;`) | the base data moved by the results: the "
       "start of a next run |\n"
       "| the LOG file (`-log`, `-lon`, `-los`, `log file = ... ;`) | everything the run prints; an error is marked "
       "\"%%\" |\n"
       "| an Equations, Environment, LU, CVL, UDC, AVC, Extrapolation Accuracy, Closure Information or SVI file, a "
       "display file | only when a statement asks for it (statements.md) |\n"
       "| work files | hidden names of their own to each run, removed at its end |\n"
       "| servants' folders (`<stem>-ms2`, `<stem>-ms3`) | new folders of each run's own (a folder that stands at the name already is never used: the run takes `<stem>-ms2-2` and so on), removed at its end; a servant that fails leaves its LOG file there |\n\n";
  o << "Every file a run writes, but the LOG, is written under a hidden temporary name in its own folder "
       "(`.<name>.vz` and six characters) and renamed over its name only when the run ends without error: until "
       "then an earlier file of that name is untouched. A run that fails, or is stopped by a signal, removes its "
       "temporaries, keeps the LOG, and leaves every earlier result unchanged; its LOG says what was kept. No file "
       "a run writes may be a file it reads (the Command or Stored-input file, the program or its auxiliary files, a "
       "data, shock or closure file, an Environment, Equations, SLC or LU file it starts from), however it is named: "
       "such a name is refused before the first pass (\"E-New file would replace an input file\"), and so is a "
       "result or a LOG named in a folder that refuses new files (\"E-The folder of a new file cannot be written\"). "
       "The LOG replaces only an earlier LOG of these programs or an empty file.\n\n";
  if (!notes.empty()) o << notes << (notes.back() == '\n' ? "\n" : "\n\n");
  o << accuracy_section();
  o << "## Following a run\n\n"
       "The LOG is written at its own name from the start (one that replaces an earlier LOG, from the moment the "
       "run has checked the files it reads, before its first pass) and flushed line by line, so that\n\n"
       "```sh\n"
       "tail -f johansen.log\n"
       "```\n\n"
       "follows a run while it goes (with `-los` or `-lon` the terminal stays silent). An error is marked \"%%\" "
       "in the LOG (\"Search for %% in this LOG file.\"); in every output mode (`-los`, `-lon`, `-log` or no "
       "LOG word) a failed run also writes one line on the standard error stream that names the error, its "
       "Command-file line where it has one, and the LOG.\n\n";
  o << "## Exit codes\n\n";
  const std::string help = program_words::help_text("program");
  const auto k = help.find("Exit code:");
  std::string codes = k == std::string::npos ? std::string() : help.substr(k);
  std::replace(codes.begin(), codes.end(), '\n', ' ');
  o << trim(codes) << " An interrupted run (SIGINT, SIGTERM, SIGHUP, SIGPIPE or any other signal that would end it, but SIGKILL) ends with 1 once it has cleaned up.\n";
  return o.str();
}

std::vector<doc_page> docs_pages(const std::string& source_dir, std::vector<std::string>& problems) {
  std::vector<doc_page> pages;
  for (const std::string_view program : {std::string_view("agrolat"), std::string_view("agrolat_noAdapt_ghg")}) {
    const known_model* k = find_model(program);
    if (k == nullptr) {
      problems.push_back("no model description named " + std::string(program));
      continue;
    }
    const std::filesystem::path md = std::filesystem::path(source_dir) / "models" / std::string(program) / "description.md";
    std::ifstream in(md, std::ios::binary);
    if (!in) {
      problems.push_back("cannot read " + md.string());
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const md::model& m = *k->model;
    if (m.variable_texts.size() != m.variables.size()) problems.push_back(std::string(program) + ": a variable without a text");
    if (m.equation_texts.size() != m.equations.size()) problems.push_back(std::string(program) + ": a block without a text");
    pages.push_back({std::string(program) + ".md", model_page(m, *k->instance, text.str())});
  }
  std::vector<std::string> prototypes;
  for (const auto& p : cmf_prototypes()) prototypes.emplace_back(p.view().substr(0, p.view().find_last_not_of(' ') + 1));
  std::vector<std::string> missing;
  pages.push_back({"statements.md", statements_page(prototypes, missing)});
  for (const auto& p : missing) problems.push_back("no statement text for the prototype \"" + p + "\"");
  for (const auto& w : written_files::all()) {
    if (w.by != written_files::writer::word && w.by != written_files::writer::debug_switch) continue;
    const auto entries = program_words::help_entries();
    if (std::none_of(entries.begin(), entries.end(), [&](const auto& h) { return h.word == w.source; }))
      problems.push_back("no start-up word \"" + std::string(w.source) + "\" for the file it writes");
  }
  const std::filesystem::path notes_file = std::filesystem::path(source_dir) / "tools" / "modelkit" / "runs_notes.md";
  std::ifstream notes_in(notes_file, std::ios::binary);
  if (!notes_in) problems.push_back("cannot read " + notes_file.string());
  std::ostringstream notes;
  notes << notes_in.rdbuf();
  std::string text = notes.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  pages.push_back({"runs.md", runs_page(text.empty() ? text : text + "\n")});
  return pages;
}

std::string write_docs(const std::string& dir, const std::string& source_dir) {
  std::vector<std::string> problems;
  const auto pages = docs_pages(source_dir, problems);
  if (!problems.empty()) {
    std::string t;
    for (const auto& p : problems) t += (t.empty() ? "" : "\n") + p;
    return t;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot make the folder " + dir + ": " + ec.message();
  for (const auto& p : pages) {
    const std::string path = dir + "/" + p.name;
    std::ofstream out(path, std::ios::binary);
    out << p.text;
    out.close();
    if (!out) return "cannot write " + path;
  }
  return {};
}

}  // namespace modelkit
