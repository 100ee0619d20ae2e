// What the given terms of a program imply, measured from real runs of it on an instance of the
// kit: the effects that its description.md states in the section "What the given terms imply",
// each with the words that introduce it there and the figures that follow them, worked out from
// the runs' Solution and SLC files. The kit's check compares the section with the runs, so that
// the page cannot drift from what the program does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "descriptions.hpp"

namespace modelkit {

// One effect: the item of the section that states it (the list item, "- ...", that holds the
// words `scope`), the words that introduce it in that item (once there), and after them either the
// figures, in the order written, each with `decimals` places (a percentage written with its sign,
// "+43.4 to +51.6 %"), or the words that must follow, up to a punctuation mark (the elements named,
// "CHN and SAS,").
struct implication {
  std::string scope;
  std::string lead;
  std::vector<double> figures;
  std::int32_t decimals = 1;
  bool signed_figures = true;
  std::string words;
};

struct implications {
  std::vector<implication> effects;
  std::string error;  // a run or a file that failed; no effects then
};

// The runs of the program's effects in the folder of an instance of the kit at the example's size,
// and the effects worked out from them. A program the kit knows no effects of gives none.
implications measure_implications(const known_model& k, const std::string& program, const std::string& dir,
                                  double time_limit = 600.0);

// How the effect is written after its lead: "+43.4 to +51.6 %", "0.77 to 1.15", "CHN and SAS".
std::string written(const implication& e);

// The section of a description.md headed "What the given terms imply" (up to the next heading of
// its level or above), "" when it has none.
std::string implications_section(std::string_view description_md);

// Where the section does not state the effects as measured, one line each: an item or a lead that
// is missing or given twice, or figures after the lead that differ from the measured ones by more
// than their rounding.
std::vector<std::string> misstated(std::string_view section, std::span<const implication> effects);

}  // namespace modelkit
