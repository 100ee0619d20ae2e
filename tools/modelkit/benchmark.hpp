// The base data of the programs' instances as a benchmark equilibrium: what the crop markets, the
// uses of crops and the activities need of the data so that every market the closure clears
// clears at base, every activity's value equals its costs and every split of a quantity adds up.
// The kit derives the dependent values from the invented free ones (calibrate), and evaluates
// every such identity on an instance's data in double precision, from the data alone (identities):
// the check of the kit's data, independent of the programs' formulas and terms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "instance_values.hpp"

namespace modelkit::benchmark {

// Where a program holds what the benchmark needs: coefficient numbers and subset-mapping numbers.
struct crop_layout {
  std::int32_t vcropgl, qcropgl;             // the cells' crop value and quantity (GRID x LW)
  std::int32_t vlandgl, vweqptgl, vwatsrfgl, vwatgrdgl;  // the cells' land and water values
  std::int32_t map_gm, map_mr;               // cell -> crop market, crop market -> region
  std::int32_t qcrpbiof, qcrpfeed, qcrpfood;  // crops used for biofuel, feed and processed food (REG)
  std::int32_t qcons, vcons;                 // consumption (COM x REG)
  std::int32_t qdcropr, qscropr;             // crop demand (REG x FCOM x MKTT), supply (REG x MKTT)
  std::int32_t vncrpfeed, vncrpfood;         // the non-crop inputs' values (REG)
  std::int32_t pncrpfeed, pncrpfood;         // and their prices (REG)
  std::int32_t local, global;                // subsets: the market types in MKTT
  std::int32_t crops_fcom, livestock_fcom, procfood_fcom;  // subsets: the three foods in FCOM
  std::int32_t crops_com, livestock_com, procfood_com;     // and in COM
  bool biofuel_from_markets;  // the crops for biofuel are bought on the crop markets
  bool available_crops;       // the program's crops available (local supply + imports - biofuel)
};

const crop_layout& agrolat_layout();
const crop_layout& noadapt_layout();

// Derives the dependent base data from the free ones (see each description.md, "The benchmark"):
// unit base prices of the crops, livestock and processed food; crop uses scaled to the world's crop
// output; every demand for crops split over the market types by its region's local share; the
// supplies to the market types from the output and the local demand; livestock's and processed
// food's value from their costs.
void calibrate(instance_values& v, const crop_layout& L);

// One identity at the data: its name (with the element), and its two sides.
struct identity {
  std::string name;
  double left = 0.0, right = 0.0;
  // |left - right| over the larger of |left| and |right| (0 when both are 0).
  double gap() const;
};
// Every identity of the benchmark at the data v holds (base data only, no formula's values).
std::vector<identity> identities(const instance_values& v, const crop_layout& L);

// The values that must stay above zero at the data: the cells' non-land values (crop value less
// land and water values), the supplies and demands on the crop markets. Their names, where not.
std::vector<std::string> not_positive(const instance_values& v, const crop_layout& L);

}  // namespace modelkit::benchmark
