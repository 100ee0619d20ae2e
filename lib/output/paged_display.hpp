// DISPLAY output on the Display file, a paged text file: the headings of a display (title, size
// and value type, label lines, rules), page headers and footers, and the values as labelled tables
// laid out by the table writer. A block over subsets reached through subset maps is first copied
// out into a plain block. The Display file's page and line carry from one display to the next.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "output/text_arrays.hpp"

// The values shown: one of the three alternatives, flat in column-major order.
struct display_values {
  bool usesinglearray = false;
  std::int64_t sizesinglearray = 1;
  const float* singlearray = nullptr;
  bool usedoublearray = false;
  std::int64_t sizedoublearray = 1;
  const double* doublearray = nullptr;
  bool useintarray = false;
  std::int64_t sizeintarray = 1;
  const std::int32_t* intarray = nullptr;
};

// The object and its block: name, number of arguments (0 a scalar, at most 15), the stored extents
// and the block's first positions, the positions shown per argument, each argument's declared set
// and the set its block runs over, and its fixed element (0 none).
struct display_block {
  std::string_view cname;
  std::int32_t cdim = 0;
  std::array<std::int64_t, 15> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 15> stposarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  display_values values;
  std::array<std::int64_t, 15> hmtowritearray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int32_t, 15> bigsetnoarray{};
  std::array<std::int32_t, 15> smallsetnoarray{};
  std::array<std::int64_t, 15> eltnoarray{};
};

// The run's display settings as the Display writer reads and updates them (page and line carried
// on, decimals clamped into 0 .. 10).
struct display_page {
  bool dspanp = false;
  bool dspoim = false;
  bool d1drow = true;
  std::int32_t& dspcpn;
  std::int32_t& dspcln;
  std::int32_t dspwid = 132;
  std::int32_t dsplpg = 58;
  std::int32_t& ndec;
};
// The page of the run's own settings (kvdspi, kvdspl).
display_page run_display_page();

// caller "kv"; dspun the Display file's unit. nlabel lines of label. The subset maps of the block:
// nssmap (the links of each argument's chain), their links in ssmpsk, the map store ssmp and the
// offsets ssios.
void kvdspss(std::string_view caller, std::int32_t dspun, const display_block& block, const text_sets& sets,
             std::int32_t nlabel, const vz::text_array& label, display_page page,
             const std::array<std::int32_t, 15>& nssmap, std::span<const std::int64_t> ssmpsk,
             std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssios, vz::errmes_t& errmes);
void kvdsp(std::string_view caller, std::int32_t dspun, const display_block& block, const text_sets& sets,
           std::int32_t nlabel, const vz::text_array& label, display_page page, vz::errmes_t& errmes);
