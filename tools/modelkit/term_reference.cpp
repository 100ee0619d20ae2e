#include "term_reference.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <queue>

#include "model_facts.hpp"

namespace modelkit {

namespace md = vz::model_desc;

namespace {

std::int64_t size_of(const instance_values& v, std::int32_t set) {
  return std::max<std::int64_t>(v.sizes[static_cast<std::size_t>(set - 1)], 0);
}

// The position (from 1, the first index fastest) of the element idx (from 1) over the sets args.
template <std::size_t N>
std::int64_t position(const instance_values& v, const md::ints<N>& args, const std::array<std::int64_t, 8>& idx) {
  std::int64_t at = 1, stride = 1;
  for (std::int32_t k = 0; k < args.size(); ++k) {
    at += (idx[static_cast<std::size_t>(k)] - 1) * stride;
    stride *= size_of(v, args[k]);
  }
  return at;
}

// Entries at one place summed, those of value zero left out, in row and column order.
template <class E>
std::vector<E> combined(std::vector<E> e) {
  // Stable: entries at one place are added in the order they were made.
  std::stable_sort(e.begin(), e.end(), [](const E& a, const E& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
  std::vector<E> out;
  for (const E& x : e) {
    if (!out.empty() && out.back().row == x.row && out.back().column == x.column) {
      out.back().value += x.value;
    } else {
      out.push_back(x);
    }
  }
  std::erase_if(out, [](const E& x) { return x.value == 0.0; });
  return out;
}

std::int32_t variable_number(const md::model& m, std::string_view name) {
  for (const auto& var : m.variables)
    if (var.name == name) return var.number;
  return 0;
}

// A maximum matching of rows to columns by augmenting paths found in phases (Hopcroft and Karp):
// adjacency of row r in col[start[r] .. start[r + 1]), rows and columns from 0.
class matching {
 public:
  matching(std::int64_t rows, std::int64_t columns, std::vector<std::int64_t> start, std::vector<std::int64_t> col)
      : rows_(rows), start_(std::move(start)), col_(std::move(col)), row_of_(static_cast<std::size_t>(columns), -1),
        col_of_(static_cast<std::size_t>(rows), -1), level_(static_cast<std::size_t>(rows)) {}

  std::vector<std::int64_t> run() {
    while (layers())
      for (std::int64_t r = 0; r < rows_; ++r)
        if (col_of_[static_cast<std::size_t>(r)] < 0) augment(r);
    return col_of_;
  }

 private:
  static constexpr std::int64_t unreached = std::numeric_limits<std::int64_t>::max();

  bool layers() {
    std::queue<std::int64_t> q;
    for (std::int64_t r = 0; r < rows_; ++r) {
      const bool free = col_of_[static_cast<std::size_t>(r)] < 0;
      level_[static_cast<std::size_t>(r)] = free ? 0 : unreached;
      if (free) q.push(r);
    }
    bool found = false;
    while (!q.empty()) {
      const std::int64_t r = q.front();
      q.pop();
      for (std::int64_t k = start_[static_cast<std::size_t>(r)]; k < start_[static_cast<std::size_t>(r) + 1]; ++k) {
        const std::int64_t next = row_of_[static_cast<std::size_t>(col_[static_cast<std::size_t>(k)])];
        if (next < 0) {
          found = true;
        } else if (level_[static_cast<std::size_t>(next)] == unreached) {
          level_[static_cast<std::size_t>(next)] = level_[static_cast<std::size_t>(r)] + 1;
          q.push(next);
        }
      }
    }
    return found;
  }

  // An augmenting path from free row r along the layers, without recursion.
  bool augment(std::int64_t r0) {
    struct frame {
      std::int64_t row, next;
    };
    std::vector<frame> path{{r0, start_[static_cast<std::size_t>(r0)]}};
    while (!path.empty()) {
      frame& f = path.back();
      if (f.next == start_[static_cast<std::size_t>(f.row) + 1]) {
        level_[static_cast<std::size_t>(f.row)] = unreached;
        path.pop_back();
        continue;
      }
      const std::int64_t c = col_[static_cast<std::size_t>(f.next++)];
      const std::int64_t next = row_of_[static_cast<std::size_t>(c)];
      if (next < 0) {
        // Flip the path: every row on it takes the column it went through.
        std::int64_t column = c;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
          const std::int64_t previous = col_of_[static_cast<std::size_t>(it->row)];
          col_of_[static_cast<std::size_t>(it->row)] = column;
          row_of_[static_cast<std::size_t>(column)] = it->row;
          column = previous;
        }
        return true;
      }
      if (level_[static_cast<std::size_t>(next)] == level_[static_cast<std::size_t>(f.row)] + 1)
        path.push_back({next, start_[static_cast<std::size_t>(next)]});
    }
    return false;
  }

  std::int64_t rows_;
  std::vector<std::int64_t> start_, col_, row_of_, col_of_, level_;
};

}  // namespace

std::vector<term_entry> combined_entries(std::vector<term_entry> entries) { return combined(std::move(entries)); }

std::vector<term_entry> simple_term_entries(const md::simple_term_def& t, const instance_values& v) {
  const md::model& m = *v.model;
  const auto& e = m.equations[static_cast<std::size_t>(t.equation - 1)];
  const auto& var = m.variables[static_cast<std::size_t>(t.variable - 1)];
  const std::int32_t nloops = t.loops.size();
  std::array<std::int64_t, 8> size{}, i{};
  std::int64_t passes = 1;
  for (std::int32_t k = 0; k < nloops; ++k) {
    size[static_cast<std::size_t>(k)] = size_of(v, t.loops[k]);
    passes *= size[static_cast<std::size_t>(k)];
  }
  double constant = 0.0;
  if (t.constant) constant = std::stod(std::string(t.value));
  const double sign = t.sign == '-' ? -1.0 : 1.0;
  std::vector<term_entry> out;
  for (std::int64_t p = 0; p < passes; ++p) {
    // Loop k's index; the last loop fastest (the order does not matter once the entries are summed).
    std::int64_t rest = p;
    for (std::int32_t k = nloops - 1; k >= 0; --k) {
      i[static_cast<std::size_t>(k)] = rest % size[static_cast<std::size_t>(k)] + 1;
      rest /= size[static_cast<std::size_t>(k)];
    }
    const auto arg = [&](std::int32_t at) { return at > 0 ? i[static_cast<std::size_t>(at - 1)] : std::int64_t{-at}; };
    // The equation's loops run from its last index to its first: its argument a is loop n - a.
    std::array<std::int64_t, 8> row{}, col{}, coef{};
    for (std::int32_t a = 0; a < e.args.size(); ++a)
      row[static_cast<std::size_t>(a)] = i[static_cast<std::size_t>(e.args.size() - 1 - a)];
    for (std::int32_t a = 0; a < t.variable_index.size(); ++a) col[static_cast<std::size_t>(a)] = arg(t.variable_index[a]);
    double x = constant;
    if (!t.constant) {
      for (std::int32_t a = 0; a < t.coefficient_index.size(); ++a)
        coef[static_cast<std::size_t>(a)] = arg(t.coefficient_index[a]);
      x = v.at(t.coefficient, coef[0] == 0 ? 1 : coef[0], coef[1] == 0 ? 1 : coef[1], coef[2] == 0 ? 1 : coef[2]);
    }
    out.push_back({position(v, e.args, row), position(v, var.args, col), sign * x});
  }
  return combined(std::move(out));
}

condensed_layout layout_of(const md::model& m, const instance_values& v) {
  condensed_layout l;
  l.rows_before.assign(m.equations.size() + 1, 0);
  l.rows.assign(m.equations.size() + 1, 0);
  l.columns_before.assign(m.variables.size() + 1, 0);
  l.columns.assign(m.variables.size() + 1, 0);
  const auto count = [&](const md::set_list& args) {
    std::int64_t n = 1;
    for (const std::int32_t s : args) n *= size_of(v, s);
    return n;
  };
  for (const auto& e : m.equations) {
    if (e.status != md::eq_status::condensed) continue;
    l.rows_before[static_cast<std::size_t>(e.number)] = l.total_rows;
    l.rows[static_cast<std::size_t>(e.number)] = count(e.args);
    l.total_rows += count(e.args);
  }
  for (const auto& var : m.variables) {
    if (var.status != md::var_status::condensed) continue;
    l.columns_before[static_cast<std::size_t>(var.number)] = l.total_columns;
    l.columns[static_cast<std::size_t>(var.number)] = count(var.args);
    l.total_columns += count(var.args);
  }
  return l;
}

std::vector<matrix_entry> condensed_matrix(const md::model& m, generated_terms_fn generated, const instance_values& v,
                                           std::vector<std::string>* problems) {
  const condensed_layout l = layout_of(m, v);
  std::vector<matrix_entry> all;
  std::size_t simple = 0;
  for (const auto& t : m.terms) {
    const auto entries = t.generated ? generated(t.number, v, problems) : simple_term_entries(m.simple_terms[simple++], v);
    const std::int64_t rb = l.rows_before[static_cast<std::size_t>(t.equation)];
    const std::int64_t cb = l.columns_before[static_cast<std::size_t>(t.variable)];
    for (const auto& x : entries) all.push_back({rb + x.row, cb + x.column, x.value});
  }
  return combined(std::move(all));
}

namespace {

std::int32_t set_number(const md::model& m, std::string_view name) {
  for (const auto& s : m.sets)
    if (s.name == name) return s.number;
  return 0;
}

// The positions in set `to` of the elements of set `from` (1 ... its size when they are the same
// set), through a chain of declared subsets found by names; found is false when no chain leads there.
std::vector<std::int64_t> positions_in(const md::model& m, const instance_values& v, std::int32_t from, std::int32_t to,
                                       bool* found = nullptr) {
  // The subset relation by which each set was first reached, going up from `from`.
  std::vector<std::int32_t> via(m.sets.size() + 1, -1);
  std::queue<std::int32_t> q;
  via[static_cast<std::size_t>(from)] = 0;
  q.push(from);
  while (!q.empty() && via[static_cast<std::size_t>(to)] < 0) {
    const std::int32_t now = q.front();
    q.pop();
    for (const auto& ss : m.subsets)
      if (ss.small == now && ss.kind == md::subset_kind::by_names && via[static_cast<std::size_t>(ss.big)] < 0) {
        via[static_cast<std::size_t>(ss.big)] = ss.number;
        q.push(ss.big);
      }
  }
  if (found != nullptr) *found = via[static_cast<std::size_t>(to)] >= 0;
  if (via[static_cast<std::size_t>(to)] < 0) return {};
  std::vector<std::int32_t> chain;
  for (std::int32_t s = to; s != from;) {
    const auto& ss = m.subsets[static_cast<std::size_t>(via[static_cast<std::size_t>(s)] - 1)];
    chain.push_back(ss.number);
    s = ss.small;
  }
  std::vector<std::int64_t> at(static_cast<std::size_t>(size_of(v, from)));
  for (std::size_t k = 0; k < at.size(); ++k) at[k] = static_cast<std::int64_t>(k) + 1;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const auto& map = v.maps[static_cast<std::size_t>(*it - 1)];
    for (auto& x : at) x = x <= static_cast<std::int64_t>(map.size()) ? map[static_cast<std::size_t>(x - 1)] : 0;
  }
  std::erase_if(at, [](std::int64_t x) { return x < 1; });
  return at;
}

std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

closure_entry closure_components(const md::model& m, const instance_values& v, std::string_view entry) {
  closure_entry out;
  const auto open = entry.find('(');
  const std::string name = trimmed(entry.substr(0, open));
  const std::int32_t n = variable_number(m, name);
  if (n == 0) {
    out.problem = "the closure names " + std::string(entry) + ", no variable of the model";
    return out;
  }
  const auto& var = m.variables[static_cast<std::size_t>(n - 1)];
  std::vector<std::string> args;
  if (open != std::string_view::npos) {
    const auto close = entry.find(')', open);
    if (close == std::string_view::npos || trimmed(entry.substr(close + 1)) != "") {
      out.problem = "the closure entry " + std::string(entry) + " is not a name with its sets in brackets";
      return out;
    }
    for (std::size_t k = open + 1, b = open + 1; k <= close; ++k)
      if (k == close || entry[k] == ',') {
        args.push_back(trimmed(entry.substr(b, k - b)));
        b = k + 1;
      }
    if (static_cast<std::int32_t>(args.size()) != var.args.size()) {
      out.problem = "the closure entry " + std::string(entry) + " does not give a set for each argument";
      return out;
    }
  }
  for (std::int32_t a = 0; a < var.args.size(); ++a) {
    const std::int32_t own = var.args[a];
    if (args.empty()) {
      out.positions.push_back(positions_in(m, v, own, own));
      continue;
    }
    std::vector<std::int64_t> at;
    bool found = false;
    if (const std::int32_t s = set_number(m, args[static_cast<std::size_t>(a)]); s != 0) {
      at = positions_in(m, v, s, own, &found);
    } else {
      for (const auto& cs : v.command_sets) {
        if (cs.name != args[static_cast<std::size_t>(a)]) continue;
        const auto big = positions_in(m, v, cs.big, own, &found);
        for (const std::int64_t x : cs.members)
          if (found && x <= static_cast<std::int64_t>(big.size())) at.push_back(big[static_cast<std::size_t>(x - 1)]);
      }
    }
    if (!found) {
      out.problem = "the closure entry " + std::string(entry) + " names " + args[static_cast<std::size_t>(a)] +
                    ", no subset of the set of its argument " + std::to_string(a + 1);
      return out;
    }
    out.positions.push_back(std::move(at));
  }
  out.variable = n;
  return out;
}

std::vector<std::int64_t> entry_components(const md::model& m, const instance_values& v, const closure_entry& x) {
  std::vector<std::int64_t> out;
  if (x.variable == 0) return out;
  const auto& var = m.variables[static_cast<std::size_t>(x.variable - 1)];
  // Every combination of the positions taken, the first argument fastest.
  std::int64_t combinations = 1;
  for (const auto& p : x.positions) combinations *= static_cast<std::int64_t>(p.size());
  for (std::int64_t k = 0; k < combinations; ++k) {
    std::int64_t rest = k, component = 0, stride = 1;
    for (std::int32_t a = 0; a < var.args.size(); ++a) {
      const auto& p = x.positions[static_cast<std::size_t>(a)];
      component += (p[static_cast<std::size_t>(rest % static_cast<std::int64_t>(p.size()))] - 1) * stride;
      rest /= static_cast<std::int64_t>(p.size());
      stride *= size_of(v, var.args[a]);
    }
    out.push_back(component);
  }
  return out;
}

std::vector<bool> endogenous_columns(const md::model& m, const instance_values& v,
                                     std::span<const std::string_view> exogenous) {
  const condensed_layout l = layout_of(m, v);
  std::vector<bool> endogenous(static_cast<std::size_t>(l.total_columns), true);
  for (const std::string_view entry : exogenous) {
    const closure_entry x = closure_components(m, v, entry);
    if (x.variable == 0 || l.columns[static_cast<std::size_t>(x.variable)] == 0) continue;
    const auto from = l.columns_before[static_cast<std::size_t>(x.variable)];
    for (const std::int64_t c : entry_components(m, v, x)) endogenous[static_cast<std::size_t>(from + c)] = false;
  }
  return endogenous;
}

namespace {

// The closure's entries that name no condensed variable, or no components of one.
std::vector<std::string> entry_problems(const md::model& m, const instance_values& v,
                                        std::span<const std::string_view> exogenous) {
  std::vector<std::string> problems;
  for (const std::string_view entry : exogenous) {
    const closure_entry x = closure_components(m, v, entry);
    const std::int32_t n = variable_number(m, trimmed(entry.substr(0, entry.find('('))));
    if (n == 0 || m.variables[static_cast<std::size_t>(n - 1)].status != md::var_status::condensed)
      problems.push_back("the closure names " + std::string(entry) + ", no variable of the condensed system");
    else if (x.variable == 0)
      problems.push_back(x.problem);
  }
  return problems;
}

// The blocks whose rows a largest matching of rows to the closure's endogenous columns leaves
// without a pivot; number gives each column's place among the endogenous ones (-1: exogenous).
void add_unmatched_blocks(const md::model& m, const condensed_layout& l, std::span<const matrix_entry> matrix,
                          const std::vector<std::int64_t>& number, std::int64_t columns,
                          std::vector<std::string>& problems) {
  std::vector<std::int64_t> start(static_cast<std::size_t>(l.total_rows) + 1, 0), col;
  for (const auto& x : matrix) {
    const std::int64_t c = number[static_cast<std::size_t>(x.column - 1)];
    if (c < 0) continue;
    ++start[static_cast<std::size_t>(x.row)];
    col.push_back(c);
  }
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  const auto col_of = matching(l.total_rows, columns, std::move(start), std::move(col)).run();
  for (const auto& e : m.equations) {
    if (e.status != md::eq_status::condensed) continue;
    std::int64_t unmatched = 0, first = 0;
    const std::int64_t rb = l.rows_before[static_cast<std::size_t>(e.number)];
    for (std::int64_t r = 1; r <= l.rows[static_cast<std::size_t>(e.number)]; ++r)
      if (col_of[static_cast<std::size_t>(rb + r - 1)] < 0 && unmatched++ == 0) first = r;
    if (unmatched > 0)
      problems.push_back("block " + std::string(e.name) + ": a largest matching of rows to endogenous columns leaves " +
                         std::to_string(unmatched) + " of its rows without a pivot (the first: row " +
                         std::to_string(first) + ")");
  }
}

}  // namespace

std::vector<std::vector<std::string>> check_closures(const md::model& m, generated_terms_fn generated,
                                                     const instance_values& v,
                                                     std::span<const std::span<const std::string_view>> closures,
                                                     bool match) {
  std::vector<std::vector<std::string>> out(closures.size());
  const condensed_layout l = layout_of(m, v);
  // The condensed matrix does not depend on the closure: it is worked out once, for the first
  // closure that balances, and serves every closure after it.
  std::vector<matrix_entry> matrix;
  std::vector<std::string> term_problems;
  bool made = false;
  for (std::size_t k = 0; k < closures.size(); ++k) {
    auto& problems = out[k];
    problems = entry_problems(m, v, closures[k]);
    if (!problems.empty()) continue;
    const auto endogenous = endogenous_columns(m, v, closures[k]);
    // The endogenous columns numbered from 0 in column order.
    std::vector<std::int64_t> number(endogenous.size(), -1);
    std::int64_t columns = 0;
    for (std::size_t c = 0; c < endogenous.size(); ++c)
      if (endogenous[c]) number[c] = columns++;
    if (columns != l.total_rows) {
      problems.push_back("the closure leaves " + std::to_string(columns) + " endogenous components for " +
                         std::to_string(l.total_rows) + " equations");
      continue;
    }
    if (!match) continue;
    if (!made) {
      matrix = condensed_matrix(m, generated, v, &term_problems);
      made = true;
    }
    problems = term_problems;
    add_unmatched_blocks(m, l, matrix, number, columns, problems);
  }
  return out;
}

std::vector<std::string> check_pivots(const md::model& m, generated_terms_fn generated, const instance_values& v,
                                      std::span<const std::string_view> exogenous, bool match) {
  const std::span<const std::string_view> one[] = {exogenous};
  return std::move(check_closures(m, generated, v, one, match).front());
}

std::vector<std::string_view> swapped_closure(std::span<const std::string_view> exogenous, std::string_view out,
                                              std::string_view in) {
  std::vector<std::string_view> c;
  for (const std::string_view x : exogenous)
    if (x != out) c.push_back(x);
  c.push_back(in);
  return c;
}

}  // namespace modelkit
