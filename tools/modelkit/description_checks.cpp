// Consistency rules of a model description.
#include "description_checks.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

namespace modelkit {

namespace md = vz::model_desc;

namespace {

std::string lower(std::string_view s) {
  std::string t(s);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

struct checker {
  const md::model& m;
  std::vector<std::string> problems;

  void fail(const std::string& what) { problems.push_back(what); }
  template <class T>
  void numbered(std::string_view what, std::span<const T> table) {
    for (std::size_t k = 0; k < table.size(); ++k)
      if (table[k].number != static_cast<std::int32_t>(k) + 1)
        fail(std::string(what) + " " + std::to_string(k + 1) + " is numbered " + std::to_string(table[k].number));
  }
  void name(std::string_view what, std::int32_t number, std::string_view n, std::size_t longest,
            std::set<std::string>& seen) {
    const std::string id = std::string(what) + " " + std::to_string(number);
    if (n.empty() || n.size() > longest || n.find(' ') != std::string_view::npos)
      fail(id + " has the name \"" + std::string(n) + "\" (1 to " + std::to_string(longest) + " characters, no blank)");
    if (!seen.insert(lower(n)).second) fail(id + ": name " + std::string(n) + " used twice");
  }
  void sets(std::string_view what, std::int32_t number, const md::set_list& args) {
    for (const std::int32_t s : args)
      if (s < 1 || s > static_cast<std::int32_t>(m.sets.size()))
        fail(std::string(what) + " " + std::to_string(number) + " has argument set " + std::to_string(s));
  }
  bool in(std::int32_t x, std::size_t n) const { return x >= 1 && x <= static_cast<std::int32_t>(n); }
  // The statement list entry of an object: the right kind, pointing back at the object.
  void group(std::string_view what, std::int32_t number, std::int32_t ig, std::string_view type) {
    const std::string id = std::string(what) + " " + std::to_string(number);
    if (!in(ig, m.igs.size())) return fail(id + " has statement " + std::to_string(ig) + " outside the list");
    const md::ig_def& g = m.igs[static_cast<std::size_t>(ig - 1)];
    if (g.type != type || g.table != number)
      fail(id + ": statement " + std::to_string(ig) + " is \"" + std::string(g.type) + "\" " + std::to_string(g.table) +
           ", not \"" + std::string(type) + "\" " + std::to_string(number));
  }

  // The texts of the variables and blocks: none, or one for each in number order, each with a
  // label or meaning of one line and at most `longest` characters (a label: the Auxiliary Table
  // file's 80).
  template <class Def, class Text>
  void texts(std::string_view what, std::span<const Def> defs, std::span<const Text> texts, std::size_t longest,
             auto words) {
    if (texts.empty()) return;
    if (texts.size() != defs.size())
      return fail(std::to_string(texts.size()) + " " + std::string(what) + " texts for " + std::to_string(defs.size()) +
                  " " + std::string(what) + "s");
    for (std::size_t k = 0; k < defs.size(); ++k) {
      const std::string id = std::string(what) + " " + std::to_string(k + 1);
      if (texts[k].name != defs[k].name)
        fail(id + " (" + std::string(defs[k].name) + ") has the text of " + std::string(texts[k].name));
      const std::string_view w = words(texts[k]);
      if (w.empty() || w.size() > longest || w.find('\n') != std::string_view::npos)
        fail(id + " (" + std::string(defs[k].name) + ") has a text of " + std::to_string(w.size()) +
             " characters (1 to " + std::to_string(longest) + ", one line)");
    }
  }

  void run() {
    texts("variable", m.variables, m.variable_texts, 80, [](const md::variable_text& t) { return t.label; });
    texts("equation", m.equations, m.equation_texts, 400, [](const md::equation_text& t) { return t.meaning; });
    numbered("set", m.sets);
    numbered("subset", m.subsets);
    numbered("file", m.files);
    numbered("coefficient", m.coefficients);
    numbered("variable", m.variables);
    numbered("equation", m.equations);
    numbered("formula", m.formulas);
    numbered("read", m.reads);
    numbered("update", m.updates);
    numbered("zero-divide statement", m.zerodivides);
    numbered("statement", m.igs);
    if (!problems.empty()) return;  // the rules below index the tables by number

    std::set<std::string> n1, n2, n3, n4, n5, n6;
    for (const auto& s : m.sets) name("set", s.number, s.name, 12, n1);
    for (const auto& c : m.coefficients) name("coefficient", c.number, c.name, 12, n2);
    for (const auto& v : m.variables) name("variable", v.number, v.name, 15, n3);
    for (const auto& e : m.equations) name("equation", e.number, e.name, 20, n4);
    for (const auto& f : m.files) name("file", f.number, f.name, 20, n5);
    for (std::size_t k = 0; k < m.index_names.size(); ++k)
      name("index", static_cast<std::int32_t>(k + 1), m.index_names[k], 12, n6);

    // Every statement points at an object of its kind that exists; kinds without a table of
    // their own point at a coefficient, a variable or a loop record.
    const std::map<std::string_view, std::size_t> tables{
        {"st", m.sets.size()},         {"ss", m.subsets.size()},   {"rd", m.reads.size()},
        {"fm", m.formulas.size()},     {"eq", m.equations.size()}, {"ud", m.updates.size()},
        {"cs", m.coefficients.size()}, {"vc", m.variables.size()}, {"fl", m.files.size()},
        {"zd", m.zerodivides.size()},  {"om", m.variables.size()}, {"sb", m.variables.size()},
        {"bk", m.variables.size()},    {"lp", 2 * m.loops.size()}};
    std::map<std::string_view, std::set<std::int32_t>> met;
    for (const auto& g : m.igs) {
      const auto t = tables.find(g.type);
      if (t == tables.end()) {
        fail("statement " + std::to_string(g.number) + " is of unknown kind \"" + std::string(g.type) + "\"");
        continue;
      }
      if (!in(g.table, t->second))
        fail("statement " + std::to_string(g.number) + " (\"" + std::string(g.type) + "\") points at " +
             std::to_string(g.table));
      if (!met[g.type].insert(g.table).second)
        fail("statement " + std::to_string(g.number) + " (\"" + std::string(g.type) + "\") repeats " +
             std::to_string(g.table));
    }
    for (const auto& s : m.sets) group("set", s.number, s.ig, "st");
    for (const auto& s : m.subsets) group("subset", s.number, s.ig, "ss");
    for (const auto& r : m.reads) group("read", r.number, r.ig, "rd");
    for (const auto& f : m.formulas) group("formula", f.number, f.ig, "fm");
    for (const auto& e : m.equations) group("equation", e.number, e.ig, "eq");
    for (const auto& u : m.updates) group("update", u.number, u.ig, "ud");
    for (const auto& f : m.files) group("file", f.number, f.ig, "fl");
    for (const auto& z : m.zerodivides) group("zero-divide statement", z.number, z.ig, "zd");
    for (const std::string_view k : {"cs", "vc"})
      if (met[k].size() != tables.at(k))
        fail(std::string("not every ") + (k == "cs" ? "coefficient" : "variable") + " has its declaration");

    // Sets and subsets.
    for (const auto& s : m.sets) {
      const std::string id = "set " + std::to_string(s.number);
      switch (s.kind) {
        case md::set_kind::read:
          if (!in(s.file, m.files.size()) || s.header.empty() || s.header.size() > 4)
            fail(id + " is read without a file and a header of 1 to 4 characters");
          break;
        case md::set_kind::listed:
          if (s.elements.find_first_not_of(' ') == std::string_view::npos) fail(id + " lists no element");
          break;
        case md::set_kind::selected:
          if (!in(s.big, m.sets.size()) || !in(s.flags_subset, m.subsets.size()) ||
              m.subsets[static_cast<std::size_t>(s.flags_subset - 1)].small != s.number ||
              m.subsets[static_cast<std::size_t>(s.flags_subset - 1)].big != s.big)
            fail(id + " is selected from a bigger set without the subset relation that holds its flags");
          break;
      }
      if (s.kind != md::set_kind::listed && s.max_size < 1) fail(id + " has no declared maximum size");
    }
    for (const auto& s : m.subsets)
      if (!in(s.small, m.sets.size()) || !in(s.big, m.sets.size()) || s.small == s.big)
        fail("subset " + std::to_string(s.number) + " relates sets " + std::to_string(s.small) + " and " +
             std::to_string(s.big));

    // Coefficients and where their values come from.
    std::vector<int> nread(m.coefficients.size() + 1), nformula(m.coefficients.size() + 1),
        nupdate(m.coefficients.size() + 1);
    for (const auto& r : m.reads) {
      if (!in(r.coefficient, m.coefficients.size()) || !in(r.file, m.files.size()) || r.header.empty() ||
          r.header.size() > 4)
        fail("read " + std::to_string(r.number) + " names no coefficient, file or header of 1 to 4 characters");
      else ++nread[static_cast<std::size_t>(r.coefficient)];
    }
    for (const auto& f : m.formulas) {
      const std::string id = "formula " + std::to_string(f.number);
      if (f.coefficient == 0) {
        if (!in(f.set, m.sets.size()) || m.sets[static_cast<std::size_t>(f.set - 1)].kind != md::set_kind::selected)
          fail(id + " computes no coefficient and no selected set");
      } else if (!in(f.coefficient, m.coefficients.size())) {
        fail(id + " computes coefficient " + std::to_string(f.coefficient));
      } else {
        ++nformula[static_cast<std::size_t>(f.coefficient)];
        if (f.condensation != (m.coefficients[static_cast<std::size_t>(f.coefficient - 1)].from == md::source::condensation))
          fail(id + ": condensation flag and its coefficient's source differ");
      }
      for (const std::int32_t c : f.uses)
        if (!in(c, m.coefficients.size())) fail(id + " reads coefficient " + std::to_string(c));
    }
    for (const auto& u : m.updates) {
      const std::string id = "update " + std::to_string(u.number);
      if (!in(u.coefficient, m.coefficients.size())) {
        fail(id + " updates coefficient " + std::to_string(u.coefficient));
        continue;
      }
      ++nupdate[static_cast<std::size_t>(u.coefficient)];
      for (const std::int32_t v : u.variables)
        if (!in(v, m.variables.size())) fail(id + " uses variable " + std::to_string(v));
    }
    for (const auto& c : m.coefficients) {
      const std::string id = "coefficient " + std::to_string(c.number);
      sets("coefficient", c.number, c.args);
      const auto k = static_cast<std::size_t>(c.number);
      if (c.type != 'r' && c.type != 'i') fail(id + " is of type " + std::string(1, c.type));
      if (c.from == md::source::read && (nread[k] != 1 || nformula[k] != 0))
        fail(id + " is read data but has " + std::to_string(nread[k]) + " reads and " + std::to_string(nformula[k]) +
             " formulas");
      if (c.from != md::source::read && (nread[k] != 0 || nformula[k] == 0))
        fail(id + " is computed but has " + std::to_string(nread[k]) + " reads and " + std::to_string(nformula[k]) +
             " formulas");
      if (c.updated != (nupdate[k] > 0)) fail(id + ": updated flag and update statements differ");
      if ((c.domain > 0) != (c.codomain > 0) ||
          (c.domain > 0 && (c.type != 'i' || c.args.size() != 1 || c.args[0] != c.domain || !in(c.codomain, m.sets.size()))))
        fail(id + " is not a set mapping of one argument from its domain to its codomain");
    }

    // Variables, equations, terms and backsolves.
    for (const auto& v : m.variables) {
      const std::string id = "variable " + std::to_string(v.number);
      sets("variable", v.number, v.args);
      const bool stored = v.status == md::var_status::condensed || v.status == md::var_status::backsolved;
      if (v.array != stored) fail(id + ": stored values and status differ");
      if (v.levels != 0) {
        if (!in(v.levels, m.coefficients.size()))
          fail(id + " has levels coefficient " + std::to_string(v.levels));
        else {
          const auto& c = m.coefficients[static_cast<std::size_t>(v.levels - 1)];
          if (!std::equal(c.args.begin(), c.args.end(), v.args.begin(), v.args.end()))
            fail(id + " and its levels coefficient have other argument sets");
        }
      }
      if (v.change != 'p' && v.change != 'c') fail(id + " has the kind of change " + std::string(1, v.change));
    }
    std::int32_t place = 0;
    for (const auto& e : m.equations) {
      sets("equation", e.number, e.args);
      const bool c = e.status == md::eq_status::condensed;
      if (c) ++place;
      if (e.place != (c ? place : 0))
        fail("equation " + std::to_string(e.number) + " has place " + std::to_string(e.place) + " in the condensed system");
    }
    for (std::size_t k = 1; k < m.equations.size(); ++k)
      if (m.equations[k].ig <= m.equations[k - 1].ig) fail("equation statements are not in number order");
    std::int32_t last_term = 0;
    for (const auto& t : m.terms) {
      const std::string id = "term " + std::to_string(t.number);
      if (t.number <= last_term) fail(id + " is out of order");
      last_term = t.number;
      if (!in(t.equation, m.equations.size()) || m.equations[static_cast<std::size_t>(t.equation - 1)].status != md::eq_status::condensed)
        fail(id + " belongs to no equation of the condensed system");
      if (t.variable != 0 && (!in(t.variable, m.variables.size()) ||
                              m.variables[static_cast<std::size_t>(t.variable - 1)].status != md::var_status::condensed))
        fail(id + " names variable " + std::to_string(t.variable) + ", not a condensed one");
      if (t.generated && t.variable == 0) fail(id + " is generated but names no variable");
    }
    for (const auto& st : m.simple_terms) {
      const std::string id = "simple term of equation " + std::to_string(st.equation);
      if (!in(st.equation, m.equations.size()) || !in(st.variable, m.variables.size())) {
        fail(id + " names no equation or variable");
        continue;
      }
      const auto& e = m.equations[static_cast<std::size_t>(st.equation - 1)];
      const auto& v = m.variables[static_cast<std::size_t>(st.variable - 1)];
      if (st.equation_loops != e.args.size() || st.loops.size() < st.equation_loops ||
          st.loops.size() - st.equation_loops > 4 || st.equation_loops > 4)
        fail(id + " does not loop over the equation's ALL sets first (at most 4 and 4 loops)");
      // The equation's loops run from its last index (outermost) to its first.
      for (std::int32_t k = 0; k < st.equation_loops && k < e.args.size(); ++k)
        if (st.loops[k] != e.args[e.args.size() - 1 - k]) fail(id + " loops over another set than the equation");
      if (st.variable_index.size() != v.args.size()) fail(id + " does not place every argument of its variable");
      if (st.constant == (st.coefficient != 0)) fail(id + " is neither a constant nor a coefficient term");
      if (st.sign != '+' && st.sign != '-') fail(id + " has the sign " + std::string(1, st.sign));
      if (st.value.size() > 20) fail(id + " has a constant of more than 20 characters");
      if (!st.constant && (!in(st.coefficient, m.coefficients.size()) ||
                           st.coefficient_index.size() != m.coefficients[static_cast<std::size_t>(st.coefficient - 1)].args.size()))
        fail(id + " does not place every argument of its coefficient");
    }
    // A description that holds its simple terms holds all of them, in the order of the terms table:
    // the k-th simple term is the k-th term that is not generated, of its equation and variable.
    if (!m.simple_terms.empty()) {
      std::size_t k = 0;
      for (const auto& t : m.terms) {
        if (t.generated) continue;
        const std::string id = "simple term " + std::to_string(t.number);
        if (k == m.simple_terms.size()) {
          fail(id + " has no description");
          break;
        }
        const auto& st = m.simple_terms[k++];
        if (st.equation != t.equation || st.variable != t.variable)
          fail(id + " is described with another equation or variable");
      }
      if (k < m.simple_terms.size()) fail("more simple terms are described than the terms table has");
    }
    for (const auto& b : m.backsolves) {
      if (!in(b.variable, m.variables.size()) || !in(b.equation, m.equations.size()) ||
          m.variables[static_cast<std::size_t>(b.variable - 1)].status != md::var_status::backsolved ||
          m.equations[static_cast<std::size_t>(b.equation - 1)].status != md::eq_status::backsolve)
        fail("backsolve " + std::to_string(b.routine) + " is not a backsolved variable with its equation");
    }
    std::size_t nb = 0;
    for (const auto& v : m.variables)
      if (v.status == md::var_status::backsolved) ++nb;
    if (nb != m.backsolves.size()) fail("not every backsolved variable has its backsolve");

    // Statement order: a declaration comes after the SET statements of its argument sets and
    // before every statement that gives its values or uses it.
    if (!problems.empty()) return;  // the order rules need a consistent statement list
    std::map<std::pair<std::string_view, std::int32_t>, std::int32_t> at;
    for (const auto& g : m.igs) at.emplace(std::pair{g.type, g.table}, g.number);
    auto order = [&](std::string_view what, std::int32_t number, std::int32_t decl, std::int32_t later,
                     std::string_view why) {
      if (decl >= later)
        fail(std::string(what) + " " + std::to_string(number) + " is declared at statement " + std::to_string(decl) +
             ", not before " + std::string(why) + " at statement " + std::to_string(later));
    };
    auto after_sets = [&](std::string_view what, std::int32_t number, std::int32_t decl, const md::set_list& args) {
      for (const std::int32_t s : args)
        if (m.sets[static_cast<std::size_t>(s - 1)].ig >= decl)
          fail(std::string(what) + " " + std::to_string(number) + " is declared at statement " + std::to_string(decl) +
               ", before its set " + std::to_string(s));
    };
    for (const auto& s : m.subsets)
      if (s.ig <= m.sets[static_cast<std::size_t>(s.small - 1)].ig || s.ig <= m.sets[static_cast<std::size_t>(s.big - 1)].ig)
        fail("subset " + std::to_string(s.number) + " comes before the SET statement of one of its sets");
    for (const auto& c : m.coefficients) after_sets("coefficient", c.number, at[{"cs", c.number}], c.args);
    for (const auto& v : m.variables) after_sets("variable", v.number, at[{"vc", v.number}], v.args);
    for (const auto& r : m.reads) order("coefficient", r.coefficient, at[{"cs", r.coefficient}], r.ig, "its read");
    for (const auto& f : m.formulas) {
      if (f.coefficient != 0) order("coefficient", f.coefficient, at[{"cs", f.coefficient}], f.ig, "its formula");
      for (const std::int32_t c : f.uses) order("coefficient", c, at[{"cs", c}], f.ig, "a formula that reads it");
    }
    for (const auto& u : m.updates) {
      order("coefficient", u.coefficient, at[{"cs", u.coefficient}], u.ig, "its update");
      for (const std::int32_t v : u.variables) order("variable", v, at[{"vc", v}], u.ig, "an update that uses it");
    }
    for (const auto& t : m.terms)
      if (t.variable != 0)
        order("variable", t.variable, at[{"vc", t.variable}], m.equations[static_cast<std::size_t>(t.equation - 1)].ig,
              "an equation that uses it");
    for (const auto& st : m.simple_terms)
      if (!st.constant)
        order("coefficient", st.coefficient, at[{"cs", st.coefficient}],
              m.equations[static_cast<std::size_t>(st.equation - 1)].ig, "an equation that uses it");
    // A levels variable comes after its coefficient; OMIT, SUBSTITUTE and BACKSOLVE after the
    // declaration of their variable.
    for (const auto& v : m.variables)
      if (v.levels != 0) order("coefficient", v.levels, at[{"cs", v.levels}], at[{"vc", v.number}], "its levels variable");
    for (const auto& g : m.igs)
      if (g.type == "om" || g.type == "sb" || g.type == "bk")
        order("variable", g.table, at[{"vc", g.table}], g.number, "the statement that takes it out");

    // Loops: their begin and end statements.
    for (const auto& l : m.loops) {
      if (!in(l.begin_ig, m.igs.size()) || !in(l.end_ig, m.igs.size()) || l.begin_ig >= l.end_ig ||
          m.igs[static_cast<std::size_t>(l.begin_ig - 1)].type != "lp" || m.igs[static_cast<std::size_t>(l.end_ig - 1)].type != "lp")
        fail("a loop does not begin and end with loop statements");
      if (!in(l.set, m.sets.size()) || !in(l.index, m.index_names.size())) fail("a loop runs over no set or index");
    }
  }
};

}  // namespace

std::vector<std::string> check_description(const md::model& m) {
  checker c{m, {}};
  c.run();
  return c.problems;
}

}  // namespace modelkit
