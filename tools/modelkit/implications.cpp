#include "implications.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "instance_files.hpp"
#include "run_checks.hpp"

namespace modelkit {

namespace md = vz::model_desc;

namespace {

// The results and pre-simulation coefficients of one run, and what the effects need of the model.
struct run_results {
  const md::model* m = nullptr;
  solution_results solution;
  std::vector<std::vector<double>> coefficients;  // the SLC file's, by coefficient number - 1

  const std::vector<double>& result(const std::string& variable) const {
    static const std::vector<double> none;
    const auto it = solution.values.find(variable);
    return it == solution.values.end() ? none : it->second;
  }
  // The values before the run of the levels coefficient named.
  const std::vector<double>& before(std::string_view coefficient) const {
    static const std::vector<double> none;
    for (const auto& c : m->coefficients)
      if (c.name == coefficient) return coefficients[static_cast<std::size_t>(c.number - 1)];
    return none;
  }
};

// An effect with its figures, a percentage with one place.
implication effect(std::string scope, std::string lead, std::vector<double> figures) {
  implication e;
  e.scope = std::move(scope);
  e.lead = std::move(lead);
  e.figures = std::move(figures);
  return e;
}

// The least and the largest of some values (both 0 when there are none).
std::vector<double> range(const std::vector<double>& x) {
  if (x.empty()) return {0.0, 0.0};
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  return {*lo, *hi};
}

// The least of some values (which 0) or the largest (which 1), as a single figure.
std::vector<double> range(const std::vector<double>& x, int which) { return {range(x)[static_cast<std::size_t>(which)]}; }

// The level after a run from the level before and the run's percentage change.
double after(double before, double percent) { return before * (1.0 + percent / 100.0); }

// The positions (from 0) in its codomain of the elements of a set mapping of the instance.
std::vector<std::int32_t> mapping(const md::model& m, const instance_values& v, std::string_view name) {
  for (const auto& c : m.coefficients)
    if (c.name == name) {
      std::vector<std::int32_t> to = v.integer[static_cast<std::size_t>(c.number - 1)];
      for (auto& x : to) --x;
      return to;
    }
  return {};
}

std::int32_t set_number(const md::model& m, std::string_view name) {
  for (const auto& s : m.sets)
    if (s.name == name) return s.number;
  return 0;
}

using runs_so_far = std::map<std::string, run_results>;

// One run of a program's effects: its Command file's stem, the statements that follow the example
// closure (a swap) and its shock statements, or, where the shocks are the results of a run before
// it, the function that writes them from those runs ("" when a result it needs is missing).
struct planned_run {
  std::string stem;
  std::string shocks;
  std::string closure;
  std::function<std::string(const runs_so_far&)> shocks_from = {};
};

// The experiments of a program's effects and the effects worked out from their runs.
struct plan {
  std::vector<planned_run> runs;  // in the order they are made
  std::function<std::vector<implication>(const runs_so_far&, const instance_values&,
                                         const std::vector<std::vector<std::string>>&)>
      effects;
};

// A shock statement that gives each component of a variable its own value (a list, in component
// order, with the 9 significant figures that keep a single-precision result as it is), eight values
// a line; "" without values.
std::string shock_list(const std::string& variable, const std::vector<double>& values) {
  if (values.empty()) return "";
  std::string s = "shock " + variable + " =";
  for (std::size_t k = 0; k < values.size(); ++k) {
    char v[32];
    std::snprintf(v, sizeof v, "%.9g", values[k]);
    s += (k % 8 == 0 ? "\n  " : " ") + std::string(v);
  }
  return s + " ;\n";
}

// Spending per head against income per head after a rise of the income per head by `percent`
// (the population given): the change of SUM(c, VCONS(c,r)) / POP(r) over the change of INC_PC(r),
// by region.
std::vector<double> spending_over_income(const run_results& r, double percent) {
  const auto& vcons = r.before("VCONS");
  const auto& p_vcons = r.result("p_VCONS");
  const std::size_t regions = r.before("INC_PC").size();
  if (regions == 0 || vcons.size() != p_vcons.size() || vcons.size() % regions != 0) return {};
  const std::size_t commodities = vcons.size() / regions;
  std::vector<double> ratio;
  for (std::size_t g = 0; g < regions; ++g) {
    double b = 0.0, a = 0.0;
    for (std::size_t c = 0; c < commodities; ++c) {
      const std::size_t k = c + commodities * g;
      b += vcons[k];
      a += after(vcons[k], p_vcons[k]);
    }
    ratio.push_back((a / b - 1.0) / (percent / 100.0));
  }
  return ratio;
}

// The effect of the run "implied_income" (+10 % income per head) on spending: how many times the
// change of income per head spending per head moves, by region, with two places.
implication spending_effect(const run_results& income) {
  implication e = effect("`shock p_INC_PC = uniform 10 ;`", "spending per head moves", range(spending_over_income(income, 10.0)));
  e.decimals = 2;
  e.signed_figures = false;
  return e;
}

plan agrolat_plan() {
  plan p;
  // The round trip of the income per head and the calories: the calories of each region after a
  // rise of the income per head, given back as the shock of the swapped closure (p_INC_PC
  // endogenous, p_CALORIES exogenous) from the same base data. Were the model's equations the
  // differential of one system of levels relations, the second run would end where the first did and
  // give back the rise of the income per head.
  const auto calories_of = [](std::string stem) {
    return [stem](const runs_so_far& runs) {
      const auto it = runs.find(stem);
      return it == runs.end() ? std::string() : shock_list("p_CALORIES", it->second.result("p_CALORIES"));
    };
  };
  const std::string swap = "swap p_INC_PC = p_CALORIES ;\n";
  p.runs = {{"implied_crop_m20", "shock p_AOCROPgl = uniform -20 ;\n", ""},
            {"implied_crop_p20", "shock p_AOCROPgl = uniform 20 ;\n", ""},
            {"implied_income", "shock p_INC_PC = uniform 10 ;\n", ""},
            {"implied_calories", "", swap, calories_of("implied_income")},
            {"implied_income30", "shock p_INC_PC = uniform 30 ;\n", ""},
            {"implied_calories30", "", swap, calories_of("implied_income30")}};
  p.effects = [](const runs_so_far& runs, const instance_values& v, const std::vector<std::vector<std::string>>&) {
    std::vector<implication> out;
    const md::model& m = *runs.begin()->second.m;
    const auto market_of_cell = mapping(m, v, "MAP_GM");
    // What the cells earn for their crops, SUM(g of m: PCROPgl QCROPgl) over both regimes, against
    // what the market pays, PCROPm QCROPm, after the run: percent more, by market.
    const auto earned = [&](const run_results& r) {
      const auto& pgl = r.before("PCROPgl");
      const auto& qgl = r.before("QCROPgl");
      const auto& pm = r.before("PCROPm");
      const auto& qm = r.before("QCROPm");
      const auto& p_pgl = r.result("p_PCROPgl");
      const auto& p_qgl = r.result("p_QCROPgl");
      const auto& p_pm = r.result("p_PCROPm");
      const auto& p_qm = r.result("p_QCROPm");
      std::vector<double> cells(pm.size(), 0.0), more;
      const std::size_t n = market_of_cell.size();
      if (n == 0 || pgl.size() != qgl.size() || pgl.size() % n != 0 || p_pgl.size() != pgl.size() ||
          p_qgl.size() != pgl.size() || p_pm.size() != pm.size() || p_qm.size() != pm.size() || qm.size() != pm.size())
        return more;
      for (std::size_t k = 0; k < pgl.size(); ++k)
        cells[static_cast<std::size_t>(market_of_cell[k % n])] += after(pgl[k], p_pgl[k]) * after(qgl[k], p_qgl[k]);
      for (std::size_t k = 0; k < pm.size(); ++k)
        more.push_back(100.0 * (cells[k] / (after(pm[k], p_pm[k]) * after(qm[k], p_qm[k])) - 1.0));
      return more;
    };
    const run_results& down = runs.at("implied_crop_m20");
    const run_results& up = runs.at("implied_crop_p20");
    const std::string m20 = "`shock p_AOCROPgl = uniform -20 ;`", p20 = "`shock p_AOCROPgl = uniform 20 ;`";
    out.push_back(effect(m20, "the regions' crop prices (p_PCROPr)", range(down.result("p_PCROPr"))));
    out.push_back(effect(m20, "the cells' crop prices (p_PCROPgl)", range(down.result("p_PCROPgl"))));
    out.push_back(effect(m20, "crop output (p_QCROPr)", range(down.result("p_QCROPr"))));
    out.push_back(effect(m20, "the cells' land rents (p_PLANDgl)", range(down.result("p_PLANDgl"))));
    out.push_back(effect(m20, "their land in crops (p_QLANDgl)", range(down.result("p_QLANDgl"))));
    out.push_back(effect(m20, "what the cells earn for their crops against what their markets pay for them:",
                   range(earned(down))));
    out.push_back(effect(p20, "the regions' crop prices (p_PCROPr)", range(up.result("p_PCROPr"))));
    out.push_back(effect(p20, "the cells' land rents (p_PLANDgl)", range(up.result("p_PLANDgl"))));
    out.push_back(effect(p20, "the world's land in crops (p_QLANDw)", range(up.result("p_QLANDw"), 1)));
    out.push_back(effect(p20, "the world's crop emissions (p_C_EMISW)", range(up.result("p_C_EMISW"), 1)));
    out.push_back(effect(p20, "what the cells earn for their crops against what their markets pay for them:",
                   range(earned(up))));
    // A rise of the demands for crops (+10 % income per head) raises the markets' crop prices, and
    // the cells' prices do not follow.
    const run_results& income = runs.at("implied_income");
    const std::string cells = "The crop prices that income per head 10 % higher brings";
    out.push_back(effect(cells, "the regions' crop prices (p_PCROPr)", range(income.result("p_PCROPr"))));
    out.push_back(effect(cells, "what the cells earn for their crops against what their markets pay for them:",
                         range(earned(income))));
    out.push_back(spending_effect(income));
    // The income per head that the round trips give back (the rise was 10 % and 30 %).
    const std::string trip = "`swap p_INC_PC = p_CALORIES ;`";
    implication back = effect(trip, "give back the income per head (p_INC_PC)",
                              range(runs.at("implied_calories").result("p_INC_PC")));
    back.decimals = 4;
    out.push_back(back);
    implication back30 = effect(trip, "the same round trip from +30 % gives back",
                                range(runs.at("implied_calories30").result("p_INC_PC")));
    back30.decimals = 3;
    out.push_back(back30);
    return out;
  };
  return p;
}

plan noadapt_plan() {
  plan p;
  p.runs = {{"implied_population", "shock p_POP = uniform 10 ;\n", ""},
            {"implied_income", "shock p_INC_PC = uniform 10 ;\n", ""},
            {"implied_food_supply", "shock p_QSFOOD = uniform 21 ;\n", ""},
            {"implied_feed_price", "shock p_PNCRPFEED = uniform 1 ;\n", ""},
            {"implied_food_price", "shock p_PNCRPFOOD = uniform 1 ;\n", ""}};
  p.effects = [](const runs_so_far& runs, const instance_values& v, const std::vector<std::vector<std::string>>& el) {
    std::vector<implication> out;
    const md::model& m = *runs.begin()->second.m;
    // The crops eaten, fed and processed after a run, QCONS(crops,r) + QCRPFEED(r) + QCRPFOOD(r),
    // against the crops available QCRP_AVL(r): percent more, by region.
    const auto excess_of = [](const run_results& r) {
      const auto& qcons = r.before("QCONS");
      const auto& feed = r.before("QCRPFEED");
      const auto& food = r.before("QCRPFOOD");
      const auto& avl = r.before("QCRP_AVL");
      const auto& p_qcons = r.result("p_QCONS");
      const auto& p_feed = r.result("p_QCRPFEED");
      const auto& p_food = r.result("p_QCRPFOOD");
      const auto& p_avl = r.result("p_QCRP_AVL");
      const std::size_t regions = avl.size();
      std::vector<double> excess;
      if (regions > 0 && qcons.size() % regions == 0 && p_qcons.size() == qcons.size() && p_feed.size() == regions &&
          p_food.size() == regions && p_avl.size() == regions && feed.size() == regions && food.size() == regions) {
        const std::size_t commodities = qcons.size() / regions;  // crops is the first
        for (std::size_t g = 0; g < regions; ++g) {
          const std::size_t k = commodities * g;
          const double uses = after(qcons[k], p_qcons[k]) + after(feed[g], p_feed[g]) + after(food[g], p_food[g]);
          excess.push_back(100.0 * (uses / after(avl[g], p_avl[g]) - 1.0));
        }
      }
      return excess;
    };
    const run_results& pop = runs.at("implied_population");
    const run_results& income = runs.at("implied_income");
    const std::string pop10 = "`shock p_POP = uniform 10 ;`", food21 = "`shock p_QSFOOD = uniform 21 ;`";
    const std::string lead = "the crops eaten, fed and processed exceed the crops available by";
    out.push_back(effect(pop10, lead, range(excess_of(pop))));
    out.push_back(effect(pop10, "the crops fed (p_QCRPFEED)", range(pop.result("p_QCRPFEED"))));
    out.push_back(effect(pop10, "the crops processed (p_QCRPFOOD)", range(pop.result("p_QCRPFOOD"))));
    out.push_back(effect(pop10, "livestock productivity (p_TFP_LVSTOCK)", range(pop.result("p_TFP_LVSTOCK"))));
    out.push_back(effect(pop10, "processed-food productivity (p_TFP_PROC_FD)", range(pop.result("p_TFP_PROC_FD"))));
    out.push_back(spending_effect(income));
    out.push_back(effect("`shock p_INC_PC = uniform 10 ;`", lead, range(excess_of(income))));
    // The regions whose crops for biofuel fall below zero after +21 % of the food supply, in the
    // order of REG.
    const auto& bio = runs.at("implied_food_supply").result("p_QCRPBIOF");
    const std::int32_t reg = set_number(m, "REG");
    std::vector<std::string> below;
    for (std::size_t g = 0; g < bio.size(); ++g)
      if (bio[g] < -100.0 && reg > 0) below.push_back(el[static_cast<std::size_t>(reg - 1)][g]);
    implication names = effect(food21, "the crops for biofuel (p_QCRPBIOF) fall below zero in", {});
    for (std::size_t k = 0; k < below.size(); ++k)
      names.words += (k == 0 ? "" : k + 1 == below.size() ? " and " : ", ") + below[k];
    if (below.empty()) names.words = "no region";
    out.push_back(names);
    out.push_back(effect(food21, "the largest fall of the crops for biofuel", range(bio, 0)));
    // A dearer non-crop input (+1 % on its price, part of the numeraire) raises the productivity
    // index that weighs it and cuts the crops that the given food supply then needs.
    const run_results& feed = runs.at("implied_feed_price");
    const run_results& food = runs.at("implied_food_price");
    const std::string price = "`shock p_PNCRPFEED = uniform 1 ;`";
    for (implication e : {effect(price, "raises livestock productivity (p_TFP_LVSTOCK)", range(feed.result("p_TFP_LVSTOCK"))),
                          effect(price, "cuts the crops fed (p_QCRPFEED)", range(feed.result("p_QCRPFEED"))),
                          effect(price, "processed food (p_TFP_PROC_FD", range(food.result("p_TFP_PROC_FD"))),
                          effect(price, "the crops processed (p_QCRPFOOD)", range(food.result("p_QCRPFOOD")))}) {
      e.decimals = 2;
      out.push_back(e);
    }
    (void)v;
    return out;
  };
  return p;
}

const plan* plan_of(std::string_view program) {
  static const plan agrolat = agrolat_plan(), noadapt = noadapt_plan();
  if (program == "agrolat") return &agrolat;
  if (program == "agrolat_noAdapt_ghg") return &noadapt;
  return nullptr;
}

std::string number(double x, std::int32_t decimals, bool with_sign) {
  char s[64];
  std::snprintf(s, sizeof s, with_sign ? "%+.*f" : "%.*f", static_cast<int>(decimals), x);
  std::string t = s;
  if (t == "-0" || t.rfind("-0.", 0) == 0) {  // a negative figure that rounds to zero is written 0
    bool zero = t.find_first_not_of("-0.") == std::string::npos;
    if (zero) t = (with_sign ? "+" : "") + t.substr(1);
  }
  return t;
}

}  // namespace

implications measure_implications(const known_model& k, const std::string& program, const std::string& dir,
                                  double time_limit) {
  implications out;
  const plan* p = plan_of(k.name);
  if (p == nullptr) return out;
  runs_so_far runs;
  for (const auto& [stem, shocks, closure, shocks_from] : p->runs) {
    experiment x;
    x.title = "What the given terms imply: " + stem;
    x.closure_extra = closure;
    x.shocks = shocks_from ? shocks_from(runs) : shocks;
    if (x.shocks.empty()) {
      out.error = "the run " + stem + " has no shocks: a result of the run it follows is missing";
      return out;
    }
    out.error = run_experiment(k, program, dir, 1, stem, x, time_limit);
    if (!out.error.empty()) return out;
    run_results r;
    r.m = k.model;
    r.solution = read_solution(dir + "/" + stem + ".sl4");
    if (!r.solution.error.empty()) {
      out.error = r.solution.error;
      return out;
    }
    r.coefficients = read_coefficients(dir + "/" + stem + ".slc", *k.model, out.error);
    if (!out.error.empty()) return out;
    runs.emplace(stem, std::move(r));
  }
  const instance_values v = instance_structure(*k.model, *k.instance, 1);
  auto el = instance_elements(*k.model, *k.instance, 1);
  out.effects = p->effects(runs, v, el);
  return out;
}

std::string written(const implication& e) {
  if (e.figures.empty()) return e.words;
  std::string t;
  for (std::size_t k = 0; k < e.figures.size(); ++k) {
    if (k > 0) t += " to ";
    t += number(e.figures[k], e.decimals, e.signed_figures);
  }
  return e.signed_figures ? t + " %" : t;
}

std::string implications_section(std::string_view text) {
  const std::string_view title = "What the given terms imply";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    const std::size_t level = line.find_first_not_of('#');
    if (level > 0 && level != std::string_view::npos && line.substr(level).find(title) != std::string_view::npos) {
      std::size_t stop = end;
      while (stop < text.size()) {
        const std::size_t next = std::min(text.find('\n', stop + 1), text.size());
        const std::string_view l = text.substr(stop + 1, next - stop - 1);
        const std::size_t n = l.find_first_not_of('#');
        if (n > 0 && n != std::string_view::npos && n <= level && l[n] == ' ') break;
        stop = next;
      }
      return std::string(text.substr(at, stop - at));
    }
    at = end + 1;
  }
  return "";
}

std::vector<std::string> misstated(std::string_view section, std::span<const implication> effects) {
  // The section's list items ("- " at the start of a line, up to the next such line or the end),
  // each with its line breaks as spaces, so that a lead or figures may wrap.
  std::vector<std::string> items;
  for (std::size_t at = 0; at < section.size();) {
    const std::size_t end = std::min(section.find('\n', at), section.size());
    const std::string_view line = section.substr(at, end - at);
    if (line.rfind("- ", 0) == 0)
      items.emplace_back(line);
    else if (!items.empty() && !line.empty() && line.front() == ' ')
      items.back() += " " + std::string(line.substr(line.find_first_not_of(' ')));
    else if (!items.empty() && line.empty())
      items.emplace_back();  // a blank line ends an item
    at = end + 1;
  }
  std::vector<std::string> out;
  for (const auto& e : effects) {
    const std::string* item = nullptr;
    std::size_t holding = 0;
    for (const auto& i : items)
      if (i.find(e.scope) != std::string::npos) {
        item = &i;
        ++holding;
      }
    if (holding != 1) {
      out.push_back("the section has " + std::string(holding == 0 ? "no item" : "more than one item") + " with \"" +
                    e.scope + "\"");
      continue;
    }
    const std::string lead = e.lead + " ";
    const std::size_t at = item->find(lead);
    const std::string where = "\"" + e.lead + "\" (in the item with \"" + e.scope + "\")";
    if (at == std::string::npos) {
      out.push_back("the section does not state " + where + " (measured: " + written(e) + ")");
      continue;
    }
    if (item->find(lead, at + 1) != std::string::npos) {
      out.push_back("the section states " + where + " more than once");
      continue;
    }
    const char* rest = item->c_str() + at + lead.size();
    if (e.figures.empty()) {
      // The words end where the sentence's clause does: at a mark, not before more names.
      const char next = rest[std::min(e.words.size(), std::strlen(rest))];
      if (std::string_view(rest).substr(0, e.words.size()) != e.words ||
          (next != '\0' && std::string_view(",.;:)").find(next) == std::string_view::npos))
        out.push_back(where + " is not followed by " + written(e));
      continue;
    }
    // The figures as written, each within its rounding of the measured one.
    const double half = 0.5 * std::pow(10.0, -e.decimals) * (1.0 + 1e-6);
    bool same = true;
    for (std::size_t k = 0; k < e.figures.size() && same; ++k) {
      if (k > 0) {
        if (std::string_view(rest).substr(0, 4) != " to ") {
          same = false;
          break;
        }
        rest += 4;
      }
      char* end = nullptr;
      const double x = std::strtod(rest, &end);
      same = end != rest && std::fabs(x - e.figures[k]) <= half;
      rest = end;
    }
    if (same && e.signed_figures && std::string_view(rest).substr(0, 2) != " %") same = false;
    if (!same) out.push_back(where + " is not followed by " + written(e) + ", as measured");
  }
  return out;
}

}  // namespace modelkit
