// The counts, flat lists and derived tables of the auxiliary files.
#include "model_facts.hpp"

#include <algorithm>
#include <cctype>

namespace modelkit {

namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

void append_sets(const md::set_list& args, std::vector<std::int32_t>& count, std::vector<std::int32_t>& flat) {
  count.push_back(args.size());
  flat.insert(flat.end(), args.begin(), args.end());
}

// The coefficients an instruction group needs: for a formula the one it computes (or the
// marker -1 of a set formula, which runs in the preliminary pass) followed by those it reads;
// for a read and an update the coefficient concerned; nothing for the other kinds.
std::vector<std::int32_t> group_coefficients(const md::model& m, const md::ig_def& g) {
  std::vector<std::int32_t> out;
  if (g.type == "fm") {
    const md::formula_def& f = m.formulas[static_cast<std::size_t>(g.table - 1)];
    out.push_back(f.coefficient > 0 ? f.coefficient : -1);
    out.insert(out.end(), f.uses.begin(), f.uses.end());
  } else if (g.type == "rd") {
    out.push_back(m.reads[static_cast<std::size_t>(g.table - 1)].coefficient);
  } else if (g.type == "ud") {
    out.push_back(m.updates[static_cast<std::size_t>(g.table - 1)].coefficient);
  }
  return out;
}

}  // namespace

const md::coefficient_def* coefficient_named(const md::model& m, std::string_view name) {
  for (const auto& c : m.coefficients)
    if (same_name(c.name, name)) return &c;
  return nullptr;
}

const md::variable_def* variable_named(const md::model& m, std::string_view name) {
  for (const auto& v : m.variables)
    if (same_name(v.name, name)) return &v;
  return nullptr;
}

facts derive(const md::model& m) {
  facts f;
  f.numcs = static_cast<std::int32_t>(m.coefficients.size());
  f.numcp = static_cast<std::int32_t>(m.complementarities.size());
  f.numvc = static_cast<std::int32_t>(m.variables.size());
  f.numeq = static_cast<std::int32_t>(m.equations.size());
  f.numfl = static_cast<std::int32_t>(m.files.size());
  f.numst = static_cast<std::int32_t>(m.sets.size());
  f.numss = static_cast<std::int32_t>(m.subsets.size());
  f.numrd = static_cast<std::int32_t>(m.reads.size());
  f.numig = static_cast<std::int32_t>(m.igs.size());
  f.numfm = static_cast<std::int32_t>(m.formulas.size());
  f.numud = static_cast<std::int32_t>(m.updates.size());
  f.numin = static_cast<std::int32_t>(m.index_names.size());
  for (const auto& l : m.loops) {
    f.loops.push_back({l.begin_ig, 'b', l.index, l.set, l.end_ig, 0, l.name});
    f.loops.push_back({l.end_ig, 'e', l.index, l.set, l.begin_ig, 0, l.name});
  }
  std::sort(f.loops.begin(), f.loops.end(), [](const auto& a, const auto& b) { return a.ig < b.ig; });
  std::int32_t depth = 0;
  for (auto& r : f.loops) {
    if (r.begin_end == 'b') r.level = ++depth;
    else r.level = depth--;
  }
  f.numloopig = static_cast<std::int32_t>(f.loops.size());

  for (const auto& g : m.igs) {
    const auto list = group_coefficients(m, g);
    f.ncsrig.push_back(static_cast<std::int32_t>(list.size()));
    f.csrig.insert(f.csrig.end(), list.begin(), list.end());
  }
  f.tcsrig = static_cast<std::int32_t>(f.csrig.size());

  for (const auto& c : m.coefficients) append_sets(c.args, f.csnind, f.csstn);
  for (const auto& v : m.variables) append_sets(v.args, f.vcnind, f.vcstn);
  for (const auto& e : m.equations) append_sets(e.args, f.eqnind, f.eqstn);
  f.ncsstn = static_cast<std::int32_t>(f.csstn.size());
  f.nvcstn = static_cast<std::int32_t>(f.vcstn.size());
  f.neqstn = static_cast<std::int32_t>(f.eqstn.size());

  // The backsolved-variable table of a run lists the condensed variables and the backsolved ones.
  for (const auto& v : m.variables) {
    if (v.status == md::var_status::condensed) {
      ++f.numcvc;
      f.xcvcsn += v.args.size();
    }
    if (v.status == md::var_status::condensed || v.status == md::var_status::backsolved) {
      ++f.numbvc;
      f.xbvcsn += v.args.size();
    }
  }
  for (const auto& e : m.equations)
    if (e.status == md::eq_status::condensed) ++f.numceq;

  // A coefficient that more than one formula computes gets only some of its values from each.
  f.csas.assign(static_cast<std::size_t>(f.numcs), 'a');
  std::vector<int> nformulas(static_cast<std::size_t>(f.numcs) + 1, 0);
  for (const auto& fm : m.formulas)
    if (fm.coefficient > 0) ++nformulas[static_cast<std::size_t>(fm.coefficient)];
  for (std::int32_t c = 1; c <= f.numcs; ++c)
    if (nformulas[static_cast<std::size_t>(c)] > 1) f.csas[static_cast<std::size_t>(c - 1)] = 's';

  // The coefficients that a variable's submatrices read, so that a pass that forms the equations
  // without simulating carries out the formulas and reads they need. A simple term names its
  // coefficient; a generated term's routine may read any coefficient of the model (the
  // description does not list them), so a variable with a generated term lists them all.
  {
    std::vector<bool> generated(static_cast<std::size_t>(f.numvc) + 1, false);
    for (const auto& t : m.terms)
      if (t.generated && t.variable > 0) generated[static_cast<std::size_t>(t.variable)] = true;
    for (const auto& v : m.variables) {
      std::vector<std::int32_t> list;
      if (generated[static_cast<std::size_t>(v.number)]) {
        for (const auto& c : m.coefficients) list.push_back(c.number);
      } else {
        for (const auto& t : m.simple_terms)
          if (t.variable == v.number && !t.constant && t.coefficient > 0) list.push_back(t.coefficient);
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
      }
      f.ncsmvc.push_back(static_cast<std::int32_t>(list.size()));
      f.csmvc.insert(f.csmvc.end(), list.begin(), list.end());
    }
    f.tcsmvc = static_cast<std::int32_t>(f.csmvc.size());
  }

  f.vcbseq.assign(static_cast<std::size_t>(f.numvc), 0);
  for (const auto& b : m.backsolves) f.vcbseq[static_cast<std::size_t>(b.variable - 1)] = b.equation;

  // Occurrence records: each variable that a term of the block names makes one submatrix, in
  // term order. An argument of the variable runs with the first ALL index of the block over the
  // same set that no earlier argument took; otherwise with an index of its own, numbered after
  // the ALL indices.
  f.eqnsubmat.assign(static_cast<std::size_t>(f.numeq), 0);
  auto add_submatrix = [&](const md::equation_def& e, std::int32_t var) {
    std::int32_t& n = f.eqnsubmat[static_cast<std::size_t>(e.number - 1)];
    ++n;
    const md::variable_def& v = m.variables[static_cast<std::size_t>(var - 1)];
    f.eqoccinfo.push_back(var);
    f.eqoccinfo.push_back(1);
    f.eqoccinfo.push_back(static_cast<std::int32_t>(f.vcoccinfo.size()) + 1);
    std::vector<bool> taken(static_cast<std::size_t>(e.args.size()), false);
    std::int32_t own = e.args.size();
    for (const std::int32_t s : v.args) {
      std::int32_t index = 0;
      for (std::int32_t k = 0; k < e.args.size(); ++k)
        if (!taken[static_cast<std::size_t>(k)] && e.args[k] == s) {
          taken[static_cast<std::size_t>(k)] = true;
          index = k + 1;
          break;
        }
      if (index == 0) index = ++own;
      f.vcoccinfo.push_back(index);
      f.vcoccsinfo.push_back(s);
    }
  };
  for (const auto& e : m.equations) {
    std::vector<std::int32_t> seen;
    auto visit = [&](std::int32_t var) {
      if (var <= 0 || std::find(seen.begin(), seen.end(), var) != seen.end()) return;
      seen.push_back(var);
      add_submatrix(e, var);
    };
    for (const auto& t : m.terms)
      if (t.equation == e.number) visit(t.variable);
    for (const auto& st : m.simple_terms)
      if (st.equation == e.number) visit(st.variable);
  }
  f.topeqoccinfo = static_cast<std::int32_t>(f.eqoccinfo.size());
  f.topvcoccinfo = static_cast<std::int32_t>(f.vcoccinfo.size());

  for (const auto& u : m.updates) {
    f.udlscn.push_back(u.coefficient);
    f.udcvip.push_back(static_cast<std::int32_t>(f.udcvi.size()) + 1);
    f.udcvi.push_back(u.coefficient);
    for (const std::int32_t v : u.variables) f.udcvi.push_back(-v);
    f.udncvi.push_back(1 + u.variables.size());
  }

  // Listed sets hold their elements in the element list of the Auxiliary Table file, set after
  // set; the other sets get their positions when the run forms them.
  for (const auto& s : m.sets) {
    std::int32_t size = 0;
    std::int32_t start = 0;
    if (s.kind == md::set_kind::listed) {
      start = f.tpstel + 1;
      std::string_view rest = s.elements;
      while (!rest.empty()) {
        const auto b = rest.find_first_not_of(' ');
        if (b == std::string_view::npos) break;
        rest.remove_prefix(b);
        const auto e = rest.find(' ');
        f.listed_elements.emplace_back(rest.substr(0, e));
        ++size;
        rest = e == std::string_view::npos ? std::string_view{} : rest.substr(e);
      }
      f.tpstel += size;
    } else {
      size = s.max_size;  // the declared maximum of a set formed at run time (the run may exceed it)
    }
    f.stadd.push_back(start);
    f.stszub.push_back(size);
  }

  f.fludst.assign(static_cast<std::size_t>(f.numfl) + 1, 'n');
  for (const auto& r : m.reads) {
    const auto& c = m.coefficients[static_cast<std::size_t>(r.coefficient - 1)];
    if (c.updated) f.fludst[static_cast<std::size_t>(r.file - 1)] = 'y';
  }
  return f;
}

}  // namespace modelkit
