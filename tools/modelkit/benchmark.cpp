#include "benchmark.hpp"

#include <algorithm>
#include <cmath>

#include "instance_files.hpp"

namespace modelkit::benchmark {

namespace {

using I = std::int64_t;

// The sizes the crop side runs over, from the data's own extents.
struct extents {
  I reg, grid, lw, fcom, com, mktt;
};
extents extents_of(const instance_values& v, const crop_layout& L) {
  extents e{};
  e.reg = v.count(L.qcrpfeed);
  e.grid = static_cast<I>(v.integer[static_cast<std::size_t>(L.map_gm - 1)].size());
  e.lw = v.count(L.qcropgl) / e.grid;
  e.mktt = v.count(L.qscropr) / e.reg;
  e.fcom = v.count(L.qdcropr) / (e.reg * e.mktt);
  e.com = v.count(L.qcons) / e.reg;
  return e;
}

float& at(instance_values& v, std::int32_t c, I i, I j = 1, I k = 1) {
  return v.real[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(v.offset(c, i, j, k))];
}
double get(const instance_values& v, std::int32_t c, I i, I j = 1, I k = 1) { return static_cast<double>(v.at(c, i, j, k)); }
I first(const instance_values& v, std::int32_t subset) { return v.maps[static_cast<std::size_t>(subset - 1)][0]; }
I mapped(const instance_values& v, std::int32_t mapping, I x) {
  return v.integer[static_cast<std::size_t>(mapping - 1)][static_cast<std::size_t>(x - 1)];
}

// The region of each cell, through its crop market (as the crop markets sum the cells).
I region_of(const instance_values& v, const crop_layout& L, I g) { return mapped(v, L.map_mr, mapped(v, L.map_gm, g)); }

// A region's crop output: the sum of its cells' crop quantities over both regimes.
std::vector<double> crop_output(const instance_values& v, const crop_layout& L, const extents& e) {
  std::vector<double> out(static_cast<std::size_t>(e.reg), 0.0);
  for (I l = 1; l <= e.lw; ++l)
    for (I g = 1; g <= e.grid; ++g) out[static_cast<std::size_t>(region_of(v, L, g) - 1)] += get(v, L.qcropgl, g, l);
  return out;
}

// The crop use that food commodity k of region r stands for: crops eaten (and, where the program
// buys them on the crop markets, the crops for biofuel), crops fed to livestock, crops processed;
// 0 for a food commodity that no use names (its demands are data of their own).
double named_use(const instance_values& v, const crop_layout& L, I r, I k) {
  if (k == first(v, L.crops_fcom))
    return get(v, L.qcons, first(v, L.crops_com), r) + (L.biofuel_from_markets ? get(v, L.qcrpbiof, r) : 0.0);
  if (k == first(v, L.livestock_fcom)) return get(v, L.qcrpfeed, r);
  if (k == first(v, L.procfood_fcom)) return get(v, L.qcrpfood, r);
  return -1.0;
}

}  // namespace

const crop_layout& agrolat_layout() {
  static const crop_layout L{11, 30, 6, 8, 9, 10, 3, 4, 41, 42, 43, 44, 45, 59, 60, 71, 72, 73, 74,
                             8,  9,  10, 12, 14, 11, 13, 15, false, false};
  return L;
}

const crop_layout& noadapt_layout() {
  static const crop_layout L{10, 16, 5, 7, 8, 9, 2, 3, 21, 22, 23, 24, 25, 33, 34, 41, 42, 43, 44,
                             11, 10, 6, 7, 8, 6, 7, 8, true, true};
  return L;
}

void calibrate(instance_values& v, const crop_layout& L) {
  const extents e = extents_of(v, L);
  const I local = first(v, L.local), global = first(v, L.global);
  // Unit base prices of the crops: a cell's crop quantity is its crop value.
  for (I l = 1; l <= e.lw; ++l)
    for (I g = 1; g <= e.grid; ++g) at(v, L.qcropgl, g, l) = at(v, L.vcropgl, g, l);
  const std::vector<double> output = crop_output(v, L, e);

  // The invented uses (their mix within a region) and local shares.
  std::vector<double> share(static_cast<std::size_t>(e.reg)), uses(static_cast<std::size_t>(e.reg));
  for (I r = 1; r <= e.reg; ++r) {
    double all = 0.0, at_local = 0.0, used = 0.0;
    for (I k = 1; k <= e.fcom; ++k) {
      for (I t = 1; t <= e.mktt; ++t) all += get(v, L.qdcropr, r, k, t);
      at_local += get(v, L.qdcropr, r, k, local);
      const double u = named_use(v, L, r, k);
      used += u >= 0.0 ? u : get(v, L.qdcropr, r, k, local) + get(v, L.qdcropr, r, k, global);
    }
    share[static_cast<std::size_t>(r - 1)] = all > 0.0 ? at_local / all : 0.5;
    uses[static_cast<std::size_t>(r - 1)] = used;
  }
  // Each region's crop uses: its output times 1 + its trade position, a region of odd number an
  // exporter (its uses 20 % to 50 % below its output), one of even number an importer (as much
  // above, the importers' positions scaled so that the world uses what it grows). A net trade
  // that far from zero keeps its percentage changes, and their single-precision noise, tame.
  std::vector<double> position(static_cast<std::size_t>(e.reg));
  double exports = 0.0, imports = 0.0;
  for (I r = 1; r <= e.reg; ++r) {
    const double d = 0.2 + 0.3 * (static_cast<double>(base_value(L.qscropr, r - 1)) - 0.5);
    const double out = output[static_cast<std::size_t>(r - 1)];
    position[static_cast<std::size_t>(r - 1)] = r % 2 == 1 ? -d : d;
    (r % 2 == 1 ? exports : imports) += d * out;
  }
  const double ratio = imports > 0.0 ? exports / imports : 1.0;
  for (I r = 2; r <= e.reg; r += 2) position[static_cast<std::size_t>(r - 1)] *= ratio;
  const I crops = first(v, L.crops_com), livestock = first(v, L.livestock_com), procfood = first(v, L.procfood_com);
  for (I r = 1; r <= e.reg; ++r) {
    // A region without crop output (an instance with regions that have no cells or no crop
    // market, which its check refuses) keeps its invented data.
    if (!(output[static_cast<std::size_t>(r - 1)] > 0.0)) continue;
    const double target = output[static_cast<std::size_t>(r - 1)] * (1.0 + position[static_cast<std::size_t>(r - 1)]);
    const double used = uses[static_cast<std::size_t>(r - 1)];
    const double scale = used > 0.0 ? target / used : 0.0;
    for (const std::int32_t c : {L.qcrpfeed, L.qcrpfood, L.vncrpfeed, L.vncrpfood})
      at(v, c, r) = static_cast<float>(get(v, c, r) * scale);
    if (L.biofuel_from_markets) at(v, L.qcrpbiof, r) = static_cast<float>(get(v, L.qcrpbiof, r) * scale);
    at(v, L.qcons, crops, r) = static_cast<float>(get(v, L.qcons, crops, r) * scale);
    const double out = output[static_cast<std::size_t>(r - 1)];
    const double demand = used * scale;
    // The local share of every demand, below the share of the region's output the local market
    // can take, so that some of its output goes to the world market.
    const double a = share[static_cast<std::size_t>(r - 1)] * std::min(1.0, demand > 0.0 ? out / demand : 1.0);
    double at_local = 0.0;
    for (I k = 1; k <= e.fcom; ++k) {
      const double named = named_use(v, L, r, k);
      const double u =
          named >= 0.0 ? named : (get(v, L.qdcropr, r, k, local) + get(v, L.qdcropr, r, k, global)) * scale;
      const float lo = static_cast<float>(a * u), gl = static_cast<float>((1.0 - a) * u);
      // A market type other than the local and the world market (a scaled instance's) has no
      // part in the terms that clear the markets: nothing is traded on it.
      for (I t = 1; t <= e.mktt; ++t) at(v, L.qdcropr, r, k, t) = 0.0F;
      at(v, L.qdcropr, r, k, local) = lo;
      at(v, L.qdcropr, r, k, global) = gl;
      at_local += static_cast<double>(lo);
    }
    for (I t = 1; t <= e.mktt; ++t) at(v, L.qscropr, r, t) = 0.0F;
    at(v, L.qscropr, r, local) = static_cast<float>(at_local);
    at(v, L.qscropr, r, global) = static_cast<float>(out - at_local);
    // Unit prices of the foods: the crops' value is their quantity; livestock's and processed
    // food's value is what their inputs cost (zero profit), and so is their quantity.
    at(v, L.vcons, crops, r) = at(v, L.qcons, crops, r);
    const double feed = get(v, L.pncrpfeed, r) * get(v, L.vncrpfeed, r) + get(v, L.qcrpfeed, r);
    const double food = get(v, L.pncrpfood, r) * get(v, L.vncrpfood, r) + get(v, L.qcrpfood, r);
    at(v, L.vcons, livestock, r) = at(v, L.qcons, livestock, r) = static_cast<float>(feed);
    at(v, L.vcons, procfood, r) = at(v, L.qcons, procfood, r) = static_cast<float>(food);
  }
}

double identity::gap() const {
  const double m = std::max(std::fabs(left), std::fabs(right));
  return m == 0.0 ? 0.0 : std::fabs(left - right) / m;
}

std::vector<identity> identities(const instance_values& v, const crop_layout& L) {
  std::vector<identity> out;
  const extents e = extents_of(v, L);
  const I local = first(v, L.local), global = first(v, L.global);
  const I crops = first(v, L.crops_com), livestock = first(v, L.livestock_com), procfood = first(v, L.procfood_com);
  const std::vector<double> output = crop_output(v, L, e);
  auto region = [](std::string what, I r) { return what + "(" + std::to_string(r) + ")"; };

  // The crops' producer price of each region: its cells' crop value over their quantity.
  std::vector<double> value(static_cast<std::size_t>(e.reg), 0.0);
  for (I l = 1; l <= e.lw; ++l)
    for (I g = 1; g <= e.grid; ++g) value[static_cast<std::size_t>(region_of(v, L, g) - 1)] += get(v, L.vcropgl, g, l);

  double world_supply = 0.0, world_demand = 0.0;
  for (I r = 1; r <= e.reg; ++r) {
    const double out_r = output[static_cast<std::size_t>(r - 1)];
    double local_demand = 0.0, global_demand = 0.0, all_demand = 0.0, uses = 0.0;
    for (I k = 1; k <= e.fcom; ++k) {
      double over_types = 0.0;
      for (I t = 1; t <= e.mktt; ++t) over_types += get(v, L.qdcropr, r, k, t);
      local_demand += get(v, L.qdcropr, r, k, local);
      global_demand += get(v, L.qdcropr, r, k, global);
      all_demand += over_types;
      const double u = named_use(v, L, r, k);
      if (u >= 0.0) out.push_back({region("the crop demands of use " + std::to_string(k) + " over the market types = the use", r), over_types, u});
      uses += u >= 0.0 ? u : over_types;
    }
    const double supply_local = get(v, L.qscropr, r, local), supply_global = get(v, L.qscropr, r, global);
    double supply = 0.0;
    for (I t = 1; t <= e.mktt; ++t) supply += get(v, L.qscropr, r, t);
    out.push_back({region("the local crop market clears: local supply = local demand", r), supply_local, local_demand});
    out.push_back({region("crop output = the supplies to the market types", r), out_r, supply});
    world_supply += supply_global;
    world_demand += global_demand;
    if (L.available_crops)
      out.push_back({region("crops available (local supply + imports - biofuel) = crops eaten, fed and processed", r),
                     supply_local + global_demand - get(v, L.qcrpbiof, r),
                     uses - get(v, L.qcrpbiof, r)});
    (void)all_demand;
    // Prices: the crops' producer price (the cells' value over their quantity) is the consumer
    // price of crops; zero profit of livestock and processed food (the cost of their inputs, the
    // non-crop ones at their price, equals their value).
    const double p_crops = get(v, L.vcons, crops, r) / get(v, L.qcons, crops, r);
    out.push_back({region("crop value of the cells = the consumer price of crops x crop output", r),
                   value[static_cast<std::size_t>(r - 1)], p_crops * out_r});
    out.push_back({region("livestock: value = cost of crop feed and non-crop feed", r), get(v, L.vcons, livestock, r),
                   p_crops * get(v, L.qcrpfeed, r) + get(v, L.pncrpfeed, r) * get(v, L.vncrpfeed, r)});
    out.push_back({region("processed food: value = cost of crops and non-crop inputs", r), get(v, L.vcons, procfood, r),
                   p_crops * get(v, L.qcrpfood, r) + get(v, L.pncrpfood, r) * get(v, L.vncrpfood, r)});
  }
  out.push_back({"the world crop market clears: supply to it = import demand", world_supply, world_demand});
  return out;
}

std::vector<std::string> not_positive(const instance_values& v, const crop_layout& L) {
  std::vector<std::string> out;
  const extents e = extents_of(v, L);
  for (I l = 1; l <= e.lw; ++l)
    for (I g = 1; g <= e.grid; ++g) {
      const double nonland = get(v, L.vcropgl, g, l) - get(v, L.vlandgl, g, l) - get(v, L.vweqptgl, g, l) -
                             get(v, L.vwatsrfgl, g, l) - get(v, L.vwatgrdgl, g, l);
      if (!(nonland > 0.0)) out.push_back("the non-land value of cell " + std::to_string(g) + " in regime " + std::to_string(l));
    }
  const I local = first(v, L.local), global = first(v, L.global);
  for (I r = 1; r <= e.reg; ++r)
    for (const I t : {local, global}) {
      if (!(get(v, L.qscropr, r, t) > 0.0))
        out.push_back("the crop supply of region " + std::to_string(r) + " to market type " + std::to_string(t));
      for (I k = 1; k <= e.fcom; ++k)
        if (!(get(v, L.qdcropr, r, k, t) > 0.0))
          out.push_back("the crop demand of region " + std::to_string(r) + " for use " + std::to_string(k) +
                        " on market type " + std::to_string(t));
    }
  return out;
}

}  // namespace modelkit::benchmark
