#include "run_checks.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/os_process.hpp"
#include "ha_in.hpp"
#include "instance_files.hpp"
#include "model_facts.hpp"
#include "term_reference.hpp"

namespace modelkit {

namespace md = vz::model_desc;

namespace {

constexpr std::int32_t solution_unit = 61, coefficient_unit = 62;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The marks of a component list (counts per variable, then the component numbers of the variables
// that have some but not all of their components listed): per variable, one flag per component.
std::vector<std::vector<bool>> listed(const std::vector<std::int32_t>& size, const std::vector<std::int32_t>& counts,
                                     const std::vector<std::int32_t>& list) {
  std::vector<std::vector<bool>> out(size.size());
  std::size_t at = 0;
  for (std::size_t v = 0; v < size.size(); ++v) {
    out[v].assign(static_cast<std::size_t>(std::max(size[v], 0)), false);
    const std::int32_t n = v < counts.size() ? counts[v] : 0;
    if (n == size[v]) {
      out[v].assign(out[v].size(), true);
    } else {
      for (std::int32_t k = 0; k < n && at < list.size(); ++k, ++at)
        if (list[at] >= 1 && list[at] <= size[v]) out[v][static_cast<std::size_t>(list[at] - 1)] = true;
    }
  }
  return out;
}

const md::variable_def* variable_named(const md::model& m, const std::string& name) {
  for (const auto& v : m.variables)
    if (v.name == name) return &v;
  return nullptr;
}

bool excused(const md::instance& inst, std::string_view check, std::string_view name) {
  for (const auto& e : inst.exceptions)
    if (e.check == check && e.name == name) return true;
  return false;
}

void note(check_outcome& c, finding f, double difference) {
  if (!f.excused && difference > c.worst) {
    c.worst = difference;
    c.worst_at = f.name + "(" + std::to_string(f.component) + ")";
  }
  c.off.push_back(std::move(f));
}

// The largest difference of the components not excused.
void measure(check_outcome& c, const std::string& name, std::size_t k, double difference, bool is_excused) {
  if (is_excused || !(difference > c.largest)) return;
  c.largest = difference;
  c.largest_at = name + "(" + std::to_string(k + 1) + ")";
}

std::string figure(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3g", x);
  return b;
}

}  // namespace

bool check_outcome::passed() const {
  if (!error.empty()) return false;
  return std::all_of(off.begin(), off.end(), [](const finding& f) { return f.excused; });
}

std::size_t check_outcome::excused() const {
  return static_cast<std::size_t>(std::count_if(off.begin(), off.end(), [](const finding& f) { return f.excused; }));
}

bool verification::passed() const {
  return error.empty() && std::all_of(checks.begin(), checks.end(), [](const check_outcome& c) { return c.passed(); });
}

solution_results read_solution(const std::string& path) {
  solution_results s;
  ha_in f(solution_unit, path);
  if (!f.error().empty()) {
    s.error = f.error();
    return s;
  }
  const auto names = f.texts("VARS");
  const auto size = f.ints("VNCP"), exo = f.ints("OREX"), exo_list = f.ints("OREL");
  const auto retained = f.ints("CMND"), retained_list = f.ints("CMNL");
  const auto cums = f.reals("CUMS");
  if (!f.error().empty() || names.empty() || size.size() != names.size() || retained.size() != names.size() ||
      exo.size() != names.size()) {
    s.error = f.error().empty() ? path + ": not a Solution file of cumulative results" : f.error();
    return s;
  }
  const auto is_exogenous = listed(size, exo, exo_list);
  const auto is_retained = listed(size, retained, retained_list);
  std::size_t at = 0;
  for (std::size_t v = 0; v < names.size(); ++v) {
    auto& values = s.values[names[v]];
    values.assign(static_cast<std::size_t>(std::max(size[v], 0)), 0.0);
    for (std::size_t k = 0; k < values.size(); ++k)
      if (is_retained[v][k]) {
        if (at >= cums.size()) {
          s.error = path + ": fewer cumulative results than the retained components";
          return s;
        }
        values[k] = cums[at++];
        s.largest = std::max(s.largest, std::fabs(values[k]));
      }
    s.exogenous[names[v]] = is_exogenous[v];
  }
  if (at != cums.size()) s.error = path + ": more cumulative results than the retained components";
  return s;
}

std::vector<std::vector<double>> read_coefficients(const std::string& path, const md::model& m, std::string& error) {
  std::vector<std::vector<double>> out(m.coefficients.size());
  ha_in f(coefficient_unit, path);
  if (!f.error().empty()) {
    error = f.error();
    return out;
  }
  for (const auto& v : m.variables) {
    if (v.levels == 0) continue;
    char h[16];
    std::snprintf(h, sizeof h, "%04d", static_cast<int>(v.levels));
    if (f.has(h)) out[static_cast<std::size_t>(v.levels - 1)] = f.reals(h);
  }
  if (!f.error().empty()) error = f.error();
  return out;
}

std::map<std::string, std::vector<double>> chained(const std::map<std::string, std::vector<double>>& a,
                                                   const std::map<std::string, std::vector<double>>& b) {
  std::map<std::string, std::vector<double>> out;
  for (const auto& [name, x] : a) {
    const auto it = b.find(name);
    if (it == b.end() || it->second.size() != x.size()) continue;
    auto& y = out[name];
    for (std::size_t k = 0; k < x.size(); ++k) y.push_back(((1.0 + x[k] / 100.0) * (1.0 + it->second[k] / 100.0) - 1.0) * 100.0);
  }
  return out;
}

check_outcome consistency(const md::model& m, const md::instance& inst, const std::vector<std::vector<double>>& before,
                          const std::vector<std::vector<double>>& after, const solution_results& run,
                          const std::map<std::string, uniform_shock>& shocks, double tolerance) {
  check_outcome c;
  c.check = "consistency";
  for (const auto& v : m.variables) {
    // A substituted variable's results are not on the Solution file.
    if (v.levels == 0 || v.change != 'p' || v.status == md::var_status::substituted) continue;
    const auto& b = before[static_cast<std::size_t>(v.levels - 1)];
    const auto& a = after[static_cast<std::size_t>(v.levels - 1)];
    const std::string coefficient(m.coefficients[static_cast<std::size_t>(v.levels - 1)].name);
    if (b.size() != a.size() || b.empty()) {
      c.error = "coefficient " + coefficient + " is not on both SLC files with the same size";
      return c;
    }
    // The variable's result per component: its cumulative result, the shock of an exogenous
    // component that is shocked, 0 for a variable the run does not report (omitted: its levels
    // coefficient does not change).
    std::vector<double> p(b.size(), 0.0);
    const std::string name(v.name);
    if (const auto it = run.values.find(name); it != run.values.end() && it->second.size() == b.size()) p = it->second;
    if (const auto s = shocks.find(name); s != shocks.end()) {
      const auto& exo = run.exogenous.find(name);
      const std::vector<bool>& given = s->second.components;
      if (!given.empty() && given.size() != p.size()) {
        c.error = "the shock of " + name + " names " + std::to_string(given.size()) + " components, the run's " +
                  coefficient + " has " + std::to_string(p.size());
        return c;
      }
      for (std::size_t k = 0; k < p.size(); ++k)
        if (given.empty() ? exo == run.exogenous.end() || exo->second[k] : given[k]) p[k] = s->second.percent;
    }
    for (std::size_t k = 0; k < b.size(); ++k) {
      ++c.compared;
      const double expected = b[k] * (1.0 + p[k] / 100.0);
      const double scale = std::max(std::fabs(expected), std::fabs(a[k]));
      const double d = scale > 0.0 ? std::fabs(a[k] - expected) / scale : 0.0;
      const bool ex = excused(inst, "consistency", coefficient);
      measure(c, coefficient, k, d, ex);
      if (!(d <= tolerance)) note(c, {coefficient, static_cast<std::int64_t>(k) + 1, expected, a[k], ex}, d);
    }
  }
  return c;
}

check_outcome agreement(const std::string& check, const md::instance& inst,
                        const std::map<std::string, std::vector<double>>& a,
                        const std::map<std::string, std::vector<double>>& b, double tolerance, double zero_fraction) {
  check_outcome c;
  c.check = check;
  double largest = 0.0;
  for (const auto& [name, x] : a)
    for (const double y : x) largest = std::max(largest, std::fabs(y));
  const double zero = zero_fraction * largest;
  for (const auto& [name, x] : a) {
    const auto it = b.find(name);
    if (it == b.end() || it->second.size() != x.size()) {
      c.error = "variable " + name + " is not in both sets of results with the same size";
      return c;
    }
    for (std::size_t k = 0; k < x.size(); ++k) {
      ++c.compared;
      const double d = std::fabs(x[k] - it->second[k]);
      const bool ex = excused(inst, check, name);
      if (!ex && largest > 0.0) c.largest_absolute = std::max(c.largest_absolute, d / largest);
      if (d <= zero) continue;  // a difference that counts as none
      const double r = d / std::max(std::fabs(x[k]), std::fabs(it->second[k]));
      measure(c, name, k, r, ex);
      if (!(r <= tolerance)) note(c, {name, static_cast<std::int64_t>(k) + 1, x[k], it->second[k], ex}, r);
    }
  }
  return c;
}

check_outcome homogeneity(const md::model& m, const md::instance& inst, const solution_results& run, double percent,
                          double tolerance) {
  check_outcome c;
  c.check = "homogeneity";
  for (const auto& [name, x] : run.values) {
    const md::variable_def* v = variable_named(m, name);
    if (v == nullptr) {
      c.error = "the Solution file names " + name + ", no variable of the model";
      return c;
    }
    if (v->change != 'p' || v->vpq == 'u') continue;
    const double want = v->vpq == 'v' || v->vpq == 'p' ? percent : 0.0;
    const auto& exo = run.exogenous.at(name);
    for (std::size_t k = 0; k < x.size(); ++k) {
      if (exo[k]) continue;
      ++c.compared;
      const double d = std::fabs(x[k] - want);
      const bool ex = excused(inst, "homogeneity", name);
      measure(c, name, k, d, ex);
      if (!(d <= tolerance)) note(c, {name, static_cast<std::int64_t>(k) + 1, want, x[k], ex}, d);
    }
  }
  return c;
}

check_outcome positive_quantities(const md::model& m, const solution_results& run) {
  check_outcome c;
  c.check = "positive quantities";
  for (const auto& v : m.variables) {
    if (v.vpq != 'q' || v.levels == 0 || v.change != 'p') continue;
    const auto it = run.values.find(std::string(v.name));
    if (it == run.values.end()) continue;
    for (std::size_t k = 0; k < it->second.size(); ++k) {
      ++c.compared;
      measure(c, std::string(v.name), k, std::max(0.0, -it->second[k]), false);
      if (!(it->second[k] > -100.0))
        note(c, {std::string(v.name), static_cast<std::int64_t>(k) + 1, -100.0, it->second[k], false}, -it->second[k]);
    }
  }
  return c;
}

std::string run_experiment(const known_model& k, const std::string& program, const std::string& dir,
                           std::int32_t scale, const std::string& stem, const experiment& x, double time_limit) {
  const std::string cmf = dir + "/" + stem + ".cmf";
  {
    std::ofstream out(cmf, std::ios::binary);
    out << experiment_file(*k.model, *k.instance, scale, x);
    if (!out) return "cannot write " + cmf;
  }
  vz::os::child_process child(program, {program, "-cmf", stem + ".cmf", "-los", stem + ".log"}, dir);
  if (!child.started()) return "cannot start " + program + ": " + child.start_error();
  const auto start = std::chrono::steady_clock::now();
  while (!child.ended()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > time_limit) {
      child.kill_now();
      child.wait();
      return "the run " + stem + " took longer than " + figure(time_limit) + " seconds";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int code = child.exit_code().value_or(-1);
  if (code != 0) return "the run " + stem + " ended with exit code " + std::to_string(code) + " (see " + stem + ".log)";
  return "";
}

verification verify_runs(const known_model& k, const std::string& program, const std::string& dir, std::int32_t scale,
                         double time_limit, std::string_view shocked_entry) {
  verification out;
  const md::model& m = *k.model;
  const md::instance& inst = *k.instance;
  const facts f = derive(m);
  const std::string shocked(shocked_entry.empty() ? inst.shocked : shocked_entry);
  // The shocked variable and the components the entry names, the first argument fastest.
  const instance_values v = instance_structure(m, inst, scale);
  const closure_entry entry = closure_components(m, v, shocked);
  if (entry.variable == 0) {
    out.error = "the experiments cannot shock " + shocked + ": " + entry.problem;
    return out;
  }
  const md::variable_def& var = m.variables[static_cast<std::size_t>(entry.variable - 1)];
  if (var.change != 'p') {
    out.error = "the experiments shock " + shocked + ", which is not a percentage change";
    return out;
  }
  std::int64_t size = 1;
  for (const std::int32_t a : var.args) size *= v.sizes[static_cast<std::size_t>(a - 1)];
  std::vector<bool> components(static_cast<std::size_t>(size), false);
  const auto taken = entry_components(m, v, entry);
  if (taken.empty()) {
    out.error = "the experiments shock " + shocked + ", which has no components at this scale";
    return out;
  }
  for (const std::int64_t c : taken) components[static_cast<std::size_t>(c)] = true;
  const std::string variable(var.name);
  auto experiment_of = [&](const std::string& title, double shock, const std::string& from) {
    experiment x;
    x.title = title;
    char s[64];
    std::snprintf(s, sizeof s, "%g", shock);
    x.shocks = "shock " + shocked + " = uniform " + s + " ;\n";
    if (!from.empty())
      for (const auto& fi : inst.files)
        if (f.fludst[static_cast<std::size_t>(fi.file - 1)] == 'y')
          x.inputs.emplace_back(fi.file, from + "-" + lower(std::string(m.files[static_cast<std::size_t>(fi.file - 1)].name)) + ".upd");
    return x;
  };
  struct planned {
    std::string stem;
    experiment x;
  };
  std::vector<planned> runs;
  runs.push_back({"check10a", experiment_of("+10 % from the base data", 10.0, "")});
  runs.push_back({"check10b", experiment_of("+10 % from the data of check10a", 10.0, "check10a")});
  runs.push_back({"check21", experiment_of("+21 % from the base data", 21.0, "")});
  runs.push_back({"check50", experiment_of("+50 % from the base data", 50.0, "")});
  runs.push_back({"check50r", experiment_of("+10 % from the data of check50", 10.0, "check50")});
  {
    experiment fine = experiment_of("+50 % by Gragg 4-6-8 over 10 subintervals", 50.0, "");
    fine.steps = "4 6 8";
    fine.subintervals = 10;
    runs.push_back({"check50f", fine});
  }
  if (!inst.numeraire.empty()) {
    experiment h;
    h.title = "+10 % on the numeraire";
    // The numeraire's entries, less those that name a command set without elements at this scale.
    std::vector<std::string_view> empty;
    for (std::size_t c = 0; c < inst.command_sets.size(); ++c)
      if (v.command_sets[c].members.empty()) empty.push_back(inst.command_sets[c].name);
    for (const auto& n : inst.numeraire)
      if (!names_command_set(n, empty)) h.shocks += "shock " + std::string(n) + " = uniform 10 ;\n";
    runs.push_back({"checkhom", h});
  }
  for (const auto& r : runs) {
    out.error = run_experiment(k, program, dir, scale, r.stem, r.x, time_limit);
    if (!out.error.empty()) return out;
  }
  auto solution = [&](const std::string& stem) {
    auto s = read_solution(dir + "/" + stem + ".sl4");
    if (!s.error.empty() && out.error.empty()) out.error = s.error;
    return s;
  };
  auto coefficients = [&](const std::string& stem) {
    std::string e;
    auto c = read_coefficients(dir + "/" + stem + ".slc", m, e);
    if (!e.empty() && out.error.empty()) out.error = e;
    return c;
  };
  const auto a10 = solution("check10a"), b10 = solution("check10b"), c21 = solution("check21"),
             d50 = solution("check50"), f50 = solution("check50f");
  if (!out.error.empty()) return out;
  {
    auto c = consistency(m, inst, coefficients("check10a"), coefficients("check10b"), a10,
                         {{variable, uniform_shock(10.0, components)}}, 1.0e-4);
    c.what = "+10 %: check10a, recomputed in check10b";
    out.checks.push_back(std::move(c));
    c = consistency(m, inst, coefficients("check50"), coefficients("check50r"), d50,
                    {{variable, uniform_shock(50.0, components)}}, 1.0e-4);
    c.what = "+50 %: check50, recomputed in check50r";
    out.checks.push_back(std::move(c));
  }
  {
    auto c = agreement("chaining", inst, chained(a10.values, b10.values), c21.values, 1.0e-4, 1.0e-6);
    c.what = "check10a then check10b against check21";
    out.checks.push_back(std::move(c));
    c = agreement("smoothness", inst, d50.values, f50.values, 1.0e-4, 1.0e-6);
    c.what = "check50 (Gragg 2-4-6 x 3) against check50f (Gragg 4-6-8 x 10)";
    out.checks.push_back(std::move(c));
    c = positive_quantities(m, d50);
    c.what = "check50";
    out.checks.push_back(std::move(c));
  }
  if (!inst.numeraire.empty()) {
    const auto hom = solution("checkhom");
    if (!out.error.empty()) return out;
    auto c = homogeneity(m, inst, hom, 10.0, 1.0e-5);
    c.what = "checkhom: +10 % on the numeraire";
    out.checks.push_back(std::move(c));
  }
  return out;
}

std::vector<std::string> report_lines(const verification& v, const md::instance& inst) {
  std::vector<std::string> out;
  if (!v.error.empty()) out.push_back("error: " + v.error);
  for (const auto& c : v.checks) {
    std::string line = c.check + " (" + c.what + "): " + std::to_string(c.compared) + " components compared, " +
                       std::to_string(c.off.size() - c.excused()) + " off";
    if (c.excused() > 0) line += ", " + std::to_string(c.excused()) + " excused";
    if (c.check == "positive quantities")
      line += "; largest fall " + figure(c.largest) + " %" + (c.largest_at.empty() ? "" : " at " + c.largest_at);
    else if (c.check == "chaining" || c.check == "smoothness")
      line += "; largest relative difference (not excused) " + figure(c.largest) +
              (c.largest_at.empty() ? "" : " at " + c.largest_at) + ", largest difference " + figure(c.largest_absolute) +
              " of the largest result";
    else
      line += std::string("; largest ") + (c.check == "homogeneity" ? "absolute" : "relative") +
              " difference (not excused) " + figure(c.largest) + (c.largest_at.empty() ? "" : " at " + c.largest_at);
    if (!c.error.empty()) line += "; error: " + c.error;
    out.push_back(line + (c.passed() ? "" : "  FAILED"));
    std::map<std::string, std::int64_t> excused_count;
    for (const auto& f : c.off) {
      if (f.excused) {
        ++excused_count[f.name];
        continue;
      }
      out.push_back("  " + f.name + "(" + std::to_string(f.component) + "): expected " + figure(f.expected) + ", found " +
                    figure(f.got));
    }
    for (const auto& [name, n] : excused_count) {
      std::string why;
      for (const auto& e : inst.exceptions)
        if (e.check == c.check && e.name == name) why = std::string(e.why);
      out.push_back("  excused " + name + " (" + std::to_string(n) + " components): " + why);
    }
  }
  return out;
}

}  // namespace modelkit
