// Call-argument target: an internal-error stop on arguments no caller passes is tolerated.
// Text data files: the input's first bytes choose how the file is read (the value type, the rank
// and sizes the caller expects, whether the sizes are known, the layout, the separator, recovery
// mode), the rest is the text file. Up to three arrays are read one after another, each with its
// how-much-data line, by the general text-array reader (reals, doubles, integers or strings) or by
// the reader of single-precision arrays of up to seven dimensions; between them the short entry
// reads a how-much-data line by itself.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "output/hmd_line.hpp"
#include "output/text_array_header.hpp"
#include "output/text_arrays.hpp"
#include "output/text_arrays7.hpp"

namespace {

constexpr std::int32_t unit = 62;
constexpr std::int64_t capacity = 4096;  // values (or characters) the caller's arrays hold

// The general reader into the chosen kind of array.
void general_read(std::uint8_t kind, const text_array_shape& expected, bool knosz, bool fixdim, bool direct,
                  std::string_view option, char datsep) {
  vz::errmes_t e;
  std::vector<float> singles(capacity);
  std::vector<double> doubles(capacity);
  std::vector<std::int32_t> ints(capacity);
  std::vector<char> chars(capacity, ' ');
  text_array_values v;
  switch (kind % 4) {
    case 0:
      v.usesingle = true;
      v.sizesingle = capacity;
      v.single = singles.data();
      break;
    case 1:
      v.usedouble = true;
      v.sizedouble = capacity;
      v.dbl = doubles.data();
      break;
    case 2:
      v.useint = true;
      v.sizeint = capacity;
      v.ints = ints.data();
      break;
    default:
      v.usechar = true;
      v.sizechar = capacity;
      v.chars = chars.data();
      v.lenstringsinmemory = 12;
      v.charstpos = 1 + kind / 4 % 4;
      v.lenstrings = 12 - (v.charstpos - 1);
      break;
  }
  text_array_shape s = expected;
  vz::ftext<3> opt(option);
  bool doneok = false;
  rwrictx("r", unit, knosz, fixdim, direct, s, v, opt, datsep, false, 0, text_array_labels{}, false, doneok, false, "",
          "", e);
}

// The reader of single-precision arrays of up to seven dimensions, through a work vector.
void seven_read(const text_array_shape& expected, bool knosz, bool fixdim, std::string_view option, char datsep) {
  vz::errmes_t e;
  std::array<std::int32_t, 7> d{1, 1, 1, 1, 1, 1, 1}, start{1, 1, 1, 1, 1, 1, 1}, n{1, 1, 1, 1, 1, 1, 1};
  std::int64_t total = 1;
  const std::int32_t rank = std::min(expected.csdim, 7);
  for (std::int32_t k = 0; k < rank; ++k) {
    d[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(expected.dimarray[static_cast<std::size_t>(k)]);
    n[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(k)];
    total *= d[static_cast<std::size_t>(k)];
  }
  std::vector<float> arr(static_cast<std::size_t>(total)), vect(capacity);
  vz::ftext<3> opt(option);
  bool doneok = false;
  rwr7tx("r", unit, "a", knosz, fixdim, rank, d, arr.data(), start, static_cast<std::int32_t>(capacity), "DVECT",
         vect.data(), 1, n, opt, datsep, false, 0, false, false, "", {}, {}, heading_sets{}, false, doneok, false, "",
         "", e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t how = ch.take();
  const std::uint8_t shape_byte = ch.take();
  const std::uint8_t sizes_a = ch.take();
  const std::uint8_t sizes_b = ch.take();
  vz::fuzz::write_input("in.txt", ch.data, ch.size);
  vz::fuzz::run_with_arguments([&] {
    vz::errmes_t e;
    vzsrec((how & 1) != 0, e);
    vz::io::open_spec opening;
    opening.file = "in.txt";
    opening.status = vz::io::status_t::old_file;
    if (vz::io::open(unit, opening) != 0) return;
    // The sizes the caller expects: rank 0 to 4, each size 1 to 4 (at most 256 values).
    text_array_shape expected;
    expected.csdim = shape_byte % 5;
    const std::array<std::uint8_t, 4> nibbles{static_cast<std::uint8_t>(sizes_a & 3),
                                              static_cast<std::uint8_t>(sizes_a >> 2 & 3),
                                              static_cast<std::uint8_t>(sizes_b & 3),
                                              static_cast<std::uint8_t>(sizes_b >> 2 & 3)};
    for (std::int32_t k = 0; k < expected.csdim; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      expected.dimarray[kk] = expected.hmto[kk] = 1 + nibbles[kk];
    }
    const bool knosz = (shape_byte & 8) != 0;
    const bool fixdim = (shape_byte & 16) != 0;
    const bool direct = (shape_byte & 32) != 0;
    static constexpr std::array<std::string_view, 5> options{"", "row", "col", "sso", "sse"};
    const std::string_view option = options[static_cast<std::size_t>(how >> 1 & 7) % options.size()];
    static constexpr std::array<char, 4> separators{',', ';', '\t', ' '};
    const char datsep = separators[static_cast<std::size_t>(how >> 4 & 3)];
    for (int k = 0; k < 3; ++k) {
      switch ((sizes_b >> (4 + 2 * (k % 2))) & 3) {
        case 0:
        case 1: general_read(how >> 6 | static_cast<std::uint8_t>(k << 2), expected, knosz, fixdim, direct, option,
                             datsep);
          break;
        case 2: seven_read(expected, knosz, fixdim, option, datsep); break;
        default: {
          // The short entry: one how-much-data line by itself.
          std::int32_t numdim = 0;
          std::array<std::int32_t, 15> dims{};
          char type = ' ';
          txhmd2(unit, false, type, numdim, dims, e);
          break;
        }
      }
    }
  });
  return 0;
}
