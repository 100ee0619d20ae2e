// The example instance of a model: set file, base data, shock file and Command files.
#include "instance_files.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>

#include "descriptions.hpp"
#include "ha_out.hpp"
#include "instance_values.hpp"
#include "model_facts.hpp"
#include "term_reference.hpp"

namespace modelkit {

namespace {

constexpr std::int32_t data_unit = 73;

// Called as each stage of writing an instance ends, with what it made.
using stage_report = std::function<void(const std::string&)>;

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t k = 0;
  while (k < s.size()) {
    const auto b = s.find_first_not_of(' ', k);
    if (b == std::string_view::npos) break;
    const auto e = s.find(' ', b);
    out.emplace_back(s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    k = e == std::string_view::npos ? s.size() : e;
  }
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Generated element k (1-based) of a set: the prefix and k, written with at least 3 digits
// and as many as the largest number needs.
std::string generated(std::string_view prefix, std::int32_t k, std::int32_t size) {
  const auto width = std::max<std::size_t>(3, std::to_string(size).size());
  std::string n = std::to_string(k);
  return std::string(prefix) + std::string(width - n.size(), '0') + n;
}

// The elements of every set of the instance: read sets from the instance table, listed sets from
// the description.
std::vector<std::vector<std::string>> all_elements(const md::model& m, const md::instance& inst, std::int32_t scale,
                                                   std::int32_t commodity_scale) {
  auto el = instance_elements(m, inst, scale, commodity_scale);
  for (const auto& s : m.sets)
    if (s.kind == md::set_kind::listed) el[static_cast<std::size_t>(s.number - 1)] = words(s.elements);
  return el;
}

// Positions in the codomain of a set mapping: element k of the domain maps to element
// k mod size of the codomain.
std::vector<std::string> mapping_values(std::size_t domain, const std::vector<std::string>& codomain) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < domain; ++k) out.push_back(codomain[k % codomain.size()]);
  return out;
}

std::string header_text(std::string_view h) { return "\"" + std::string(h) + "\""; }

}  // namespace

std::vector<std::vector<std::string>> instance_elements(const md::model& m, const md::instance& inst,
                                                        std::int32_t scale, std::int32_t commodity_scale) {
  std::vector<std::vector<std::string>> el(m.sets.size());
  for (const auto& si : inst.sets) {
    const std::int32_t k = si.commodity && commodity_scale > 0 ? commodity_scale : scale;
    const std::int32_t size = si.fixed ? si.size : si.size * k;
    std::vector<std::string> out;
    std::set<std::string> have, left_out;
    for (const std::int32_t x : si.excludes)
      for (const auto& e : el[static_cast<std::size_t>(x - 1)]) left_out.insert(lower(e));
    auto add = [&](const std::string& e) {
      if (static_cast<std::int32_t>(out.size()) < size && !left_out.count(lower(e)) && have.insert(lower(e)).second)
        out.push_back(e);
    };
    for (const auto& w : words(si.names)) add(w);
    for (const std::int32_t x : si.includes)
      for (const auto& e : el[static_cast<std::size_t>(x - 1)]) add(e);
    for (std::int32_t k = 1; static_cast<std::int32_t>(out.size()) < size && !si.prefix.empty(); ++k)
      add(generated(si.prefix, k, size));
    el[static_cast<std::size_t>(si.set - 1)] = std::move(out);
  }
  return el;
}

instance_values instance_structure(const md::model& m, const md::instance& inst, std::int32_t scale,
                                   std::int32_t commodity_scale) {
  const auto el = all_elements(m, inst, scale, commodity_scale);
  instance_values v = base_values(m, el, false);
  add_command_sets(v, inst, el);
  return v;
}

float base_value(std::int32_t coefficient, std::int64_t k) {
  // A small integer hash of (coefficient, element) spread over [0.5, 1.5).
  std::uint64_t x = static_cast<std::uint64_t>(coefficient) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(k) + 1;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return 0.5f + static_cast<float>(x % 1000) / 1000.0f;
}

std::string experiment_file(const md::model& m, const md::instance& inst, std::int32_t scale, const experiment& x,
                            std::int32_t commodity_scale) {
  const facts f = derive(m);
  const auto el = all_elements(m, inst, scale, commodity_scale);
  instance_values members;
  add_command_sets(members, inst, el);
  std::string common;
  common += "! Files of the example instance (run from the folder that holds them).\n";
  for (const auto& fi : inst.files) {
    const auto& lf = m.files[static_cast<std::size_t>(fi.file - 1)];
    std::string actual(fi.actual);
    for (const auto& [file, name] : x.inputs)
      if (file == fi.file) actual = name;
    common += "file " + std::string(lf.name) + " = " + actual + " ;\n";
  }
  for (const auto& fi : inst.files) {
    if (f.fludst[static_cast<std::size_t>(fi.file - 1)] != 'y') continue;
    const auto& lf = m.files[static_cast<std::size_t>(fi.file - 1)];
    common += "updated file " + std::string(lf.name) + " = <cmf>-" + lower(std::string(lf.name)) + ".upd ;\n";
  }
  // The command sets with elements at this scale, and the closure's entries that do not name an empty one.
  std::string sets;
  std::vector<std::string_view> empty;
  for (std::size_t k = 0; k < inst.command_sets.size(); ++k) {
    const auto& cs = inst.command_sets[k];
    const auto& at = members.command_sets[k].members;
    if (at.empty()) {
      empty.push_back(cs.name);
      continue;
    }
    std::string line = "xset " + std::string(cs.name) + " # " + std::string(cs.label) + " # (";
    for (std::size_t e = 0; e < at.size(); ++e) {
      const std::string name = el[static_cast<std::size_t>(cs.big - 1)][static_cast<std::size_t>(at[e] - 1)];
      if (line.size() + name.size() + 2 > 90) {
        sets += line + "\n";
        line = " ";
      }
      line += name + (e + 1 < at.size() ? ", " : ") ;\n");
    }
    sets += line;
    sets += "xsubset " + std::string(cs.name) + " is subset of " +
            std::string(m.sets[static_cast<std::size_t>(cs.big - 1)].name) + " ;\n";
  }
  if (!sets.empty()) common += "\n! Sets of the closure\n" + sets;
  common += "\n! Closure\nexogenous";
  std::size_t col = 9;
  for (const auto& entry : inst.exogenous) {
    if (names_command_set(entry, empty)) continue;
    if (col + entry.size() + 1 > 90) {
      common += "\n ";
      col = 1;
    }
    common += " " + std::string(entry);
    col += entry.size() + 1;
  }
  common += " ;\nrest endogenous ;\n";
  std::string method = "method = " + x.method + " ;\nsteps = " + x.steps + " ;\n";
  if (x.subintervals > 0) method += "subintervals = " + std::to_string(x.subintervals) + " ;\n";
  method += x.method_extra;
  std::string notes;
  for (const std::string_view line : inst.shock_notes) notes += "!" + std::string(line.empty() ? "" : " ") + std::string(line) + "\n";
  if (!notes.empty()) notes = "\n" + notes;
  return "! " + x.title + "\n" + "verbal description = " + x.title + " ;\n\n" + common + x.closure_extra +
         "\n! Solution method\n" + method + notes + "\n! Shocks\n" + x.shocks;
}

bool names_command_set(std::string_view entry, std::span<const std::string_view> sets) {
  for (const std::string_view e : sets) {
    for (std::size_t at = entry.find(e); at != std::string_view::npos; at = entry.find(e, at + 1))
      if (at > 0 && (entry[at - 1] == '(' || entry[at - 1] == ',') && at + e.size() < entry.size() &&
          (entry[at + e.size()] == ',' || entry[at + e.size()] == ')'))
        return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> command_files(const md::model& m, const md::instance& inst,
                                                               std::int32_t scale, std::int32_t commodity_scale) {
  const std::string shocked(inst.shocked);
  const std::string uniform = "shock " + shocked + " = uniform 10 ;\n";
  auto cmf = [&](std::string_view title, std::string_view method, std::string_view steps, std::int32_t subintervals,
                 std::string_view method_extra, std::string_view closure, std::string_view shocks) {
    experiment x;
    x.title = title;
    x.method = method;
    x.steps = steps;
    x.subintervals = subintervals;
    x.method_extra = method_extra;
    x.closure_extra = closure;
    x.shocks = shocks;
    return experiment_file(m, inst, scale, x, commodity_scale);
  };
  std::vector<std::pair<std::string, std::string>> out;
  out.emplace_back("johansen.cmf", cmf("One Johansen step", "johansen", "1", 0, "", "", uniform));
  out.emplace_back("gragg.cmf", cmf("Gragg 2-4-6 over 3 subintervals", "gragg", "2 4 6", 3, "", "", uniform));
  out.emplace_back("autoacc.cmf", cmf("Gragg 2-4-6 with automatic accuracy", "gragg", "2 4 6", 2,
                                      "automatic accuracy = yes ;\naccuracy figures = 4 ;\naccuracy percent = 90 ;\n",
                                      "", uniform));
  out.emplace_back("swap.cmf", cmf("A closure swap", "euler", "2", 0, "",
                                   "swap " + std::string(inst.swap_out) + " = " + std::string(inst.swap_in) + " ;\n",
                                   "shock " + std::string(inst.swap_in) + " = uniform 2 ;\n"));
  out.emplace_back("shockfile.cmf", cmf("Shocks read from a file", "euler", "2", 0, "", "",
                                        "shock " + shocked + " = file shocks.har header " + header_text("SHK1") +
                                            " ;\n"));
  return out;
}

namespace {

// The pivots of the example closure are sought in a left-hand side of at most this many rows (either
// program's instance at ten times the default size); a larger instance has its closure's balance
// checked. The condensed matrix the search needs grows faster than the base data (agrolat's holds
// 40 million entries at thirty times the default size, where the base data are 8 MB), so above this
// size it would cost many times the rest of the instance.
constexpr std::int64_t max_matched_rows = 200'000;

// An instance with at least this many bytes of base data reports each stage as it ends.
constexpr std::int64_t large_instance_bytes = std::int64_t{4} << 20;

// The base data of an instance at most this large (bytes of values and names); a larger scale is
// refused before anything is made.
constexpr std::int64_t max_instance_bytes = std::int64_t{1} << 30;

// At least the number of elements of each set at this scale (read sets at their full scaled size).
std::vector<std::int64_t> set_size_bounds(const md::model& m, const md::instance& inst, std::int32_t scale,
                                          std::int32_t commodity_scale) {
  std::vector<std::int64_t> n(m.sets.size(), 0);
  for (const auto& si : inst.sets)
    n[static_cast<std::size_t>(si.set - 1)] =
        std::int64_t{si.size} * (si.commodity && commodity_scale > 0 ? commodity_scale : scale);
  for (const auto& s : m.sets)
    if (s.kind == md::set_kind::listed)
      n[static_cast<std::size_t>(s.number - 1)] = static_cast<std::int64_t>(words(s.elements).size());
  return n;
}

// The bytes of base data the instance would hold at this scale (a bound: 4 bytes a real value, 12 a
// name), stopping early once over limit.
std::int64_t instance_bytes(const md::model& m, const md::instance& inst, std::int32_t scale,
                            std::int32_t commodity_scale, std::int64_t limit) {
  const std::vector<std::int64_t> n = set_size_bounds(m, inst, scale, commodity_scale);
  std::int64_t total = 0;
  for (const auto& s : m.sets)
    if (s.kind == md::set_kind::read) total += 12 * n[static_cast<std::size_t>(s.number - 1)];
  for (const auto& r : m.reads) {
    const auto& c = m.coefficients[static_cast<std::size_t>(r.coefficient - 1)];
    std::int64_t values = 1;
    for (const std::int32_t a : c.args) {
      values *= std::max<std::int64_t>(n[static_cast<std::size_t>(a - 1)], 1);
      if (values > limit) return limit + 1;
    }
    total += values * (c.domain > 0 ? 12 : 4);
    if (total > limit) return limit + 1;
  }
  return total;
}

std::string write_files(const md::model& m, const md::instance& inst, const std::string& dir, std::int32_t scale,
                        std::int32_t commodity_scale, const stage_report& stage) {
  const auto el = all_elements(m, inst, scale, commodity_scale);
  stage("the elements of the sets");
  // The base data, shaped and checked by the model's own rules before anything is written.
  instance_values values = base_values(m, el);
  add_command_sets(values, inst, el);
  stage("the base data");
  for (const auto& k : known_models()) {
    if (k.model != &m || k.rules == nullptr) continue;
    if (k.rules->shape != nullptr) k.rules->shape(values);
    if (k.rules->check == nullptr) continue;
    auto problems = k.rules->check(values);
    stage("the data's own rules checked");
    // The example closure balances at every scale; a pivot for every row is sought as well where
    // the left-hand side is small enough to be worked out here.
    if (problems.empty() && k.terms != nullptr) {
      const auto swapped = swapped_closure(inst.exogenous, inst.swap_out, inst.swap_in);
      const bool match = layout_of(m, values).total_rows <= max_matched_rows;
      const std::span<const std::string_view> closures[] = {inst.exogenous, swapped};
      auto found = check_closures(m, k.terms, values, closures, match);
      problems = std::move(found[0]);
      for (const auto& p : found[1]) problems.push_back("after the swap: " + p);
      stage(match ? "a pivot for every row under the closure and its swap"
                  : "the balance of the closure and its swap (the pivots are sought only up to " +
                        std::to_string(max_matched_rows) + " rows)");
    }
    if (!problems.empty())
      return "the instance's data would make a run fail: " + problems.front() +
             (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : "");
  }
  std::string actual_sets;
  // The set file: every read set's elements under its header.
  for (const auto& fi : inst.files) {
    ha_out o(data_unit, dir + "/" + std::string(fi.actual));
    if (!o.error().empty()) return o.error();
    for (const auto& s : m.sets)
      if (s.kind == md::set_kind::read && s.file == fi.file) {
        const auto& e = el[static_cast<std::size_t>(s.number - 1)];
        if (e.empty()) return "the instance gives set " + std::string(s.name) + " no elements";
        o.texts(s.header, e, 12, std::string(s.label));
      }
    for (const auto& r : m.reads) {
      if (r.file != fi.file) continue;
      const auto& c = m.coefficients[static_cast<std::size_t>(r.coefficient - 1)];
      std::vector<ha_out::dimension> dims;
      std::int64_t n = 1;
      for (const std::int32_t a : c.args) {
        const auto& e = el[static_cast<std::size_t>(a - 1)];
        if (e.empty()) return "coefficient " + std::string(c.name) + " is read over a set the instance does not fill";
        dims.push_back({std::string(m.sets[static_cast<std::size_t>(a - 1)].name), e});
        n *= static_cast<std::int64_t>(e.size());
      }
      if (c.domain > 0) {
        o.texts(r.header, mapping_values(static_cast<std::size_t>(n), el[static_cast<std::size_t>(c.codomain - 1)]), 12,
                std::string(c.name));
      } else if (c.type == 'r') {
        o.reals(r.header, values.real[static_cast<std::size_t>(c.number - 1)], dims, c.name, std::string(c.name));
      } else {
        return "integer coefficient " + std::string(c.name) + " that is not a set mapping cannot be made";
      }
    }
    o.close();
    if (!o.error().empty()) return o.error();
    stage("the file " + std::string(fi.actual));
  }
  // The shock file: the shocked variable's values under "SHK1", over its sets.
  {
    const md::variable_def* v = variable_named(m, inst.shocked);
    if (v == nullptr) return "the instance shocks no variable of the model";
    ha_out o(data_unit, dir + "/shocks.har");
    if (!o.error().empty()) return o.error();
    std::vector<ha_out::dimension> dims;
    std::int64_t n = 1;
    for (const std::int32_t a : v->args) {
      const auto& e = el[static_cast<std::size_t>(a - 1)];
      dims.push_back({std::string(m.sets[static_cast<std::size_t>(a - 1)].name), e});
      n *= static_cast<std::int64_t>(e.size());
    }
    std::vector<float> s(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) s[static_cast<std::size_t>(k)] = 1.0f + static_cast<float>(k % 5);
    o.reals("SHK1", s, dims, v->name, "Shocks");
    o.close();
    if (!o.error().empty()) return o.error();
    stage("the file shocks.har");
  }
  for (const auto& [name, text] : command_files(m, inst, scale, commodity_scale)) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << text;
    if (!out) return "cannot write " + dir + "/" + name;
  }
  stage("the Command files");
  return "";
}

}  // namespace

std::string write_instance(const md::model& m, const md::instance& inst, const std::string& dir, std::int32_t scale,
                           std::int32_t commodity_scale, const progress_fn& progress) {
  const std::int64_t bytes = instance_bytes(m, inst, scale, commodity_scale, max_instance_bytes);
  if (bytes > max_instance_bytes)
    return "an instance of scale " + std::to_string(scale) + " would hold more than " +
           std::to_string(max_instance_bytes >> 20) + " MB of base data; choose a smaller scale";
  // The folder, made before any work: a name that cannot be a folder is refused at once.
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::absolute(fs::path(dir), ec).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "out/" is the folder "out"
  fs::path made;  // the outermost folder made here, removed again on failure
  // Removes the folders made here, from the innermost, while nothing else came into them.
  auto unmake = [&] {
    for (fs::path p = folder; !made.empty() && !p.empty(); p = p.parent_path()) {
      if (!fs::remove(p, ec)) break;  // not empty, or gone: what is above stays
      if (p == made) break;
    }
  };
  if (fs::exists(folder, ec)) {
    if (!fs::is_directory(folder, ec)) return dir + " is not a folder";
  } else {
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      made = p;
      if (p == p.parent_path()) break;
    }
    if (!fs::create_directories(folder, ec) || ec) {
      const std::string why = ec ? ec.message() : std::string("it was not made");
      unmake();
      return "cannot make the folder " + dir + ": " + why;
    }
  }
  // The files of the instance; those a failure leaves half written go again.
  std::vector<std::filesystem::path> files;
  for (const auto& fi : inst.files) files.emplace_back(dir + "/" + std::string(fi.actual));
  files.emplace_back(dir + "/shocks.har");
  for (const auto& [name, text] : command_files(m, inst)) files.emplace_back(dir + "/" + name);
  std::string err;
  try {
    // A large instance tells each stage as it ends, with the seconds since the start.
    const auto start = std::chrono::steady_clock::now();
    const stage_report stage = [&](const std::string& what) {
      if (!progress || bytes < large_instance_bytes) return;
      const std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.1f", t.count());
      progress(std::string(m.id.program) + " at scale " + std::to_string(scale) + ": " + what + " (" + seconds + " s)");
    };
    err = write_files(m, inst, dir, scale, commodity_scale, stage);
  } catch (const std::bad_alloc&) {
    err = "not enough memory to make the instance of scale " + std::to_string(scale);
  }
  if (!err.empty()) {
    for (const auto& f : files) fs::remove(f, ec);
    unmake();
  }
  return err;
}

}  // namespace modelkit
