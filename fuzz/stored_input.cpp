// Stored-input lines: the input's first byte chooses the kind of each answer read (a line, a
// one-letter choice, integers, reals), the rest is the Stored-input file that answers them.
#include <cstdint>
#include <vector>

#include "run/answers.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "run/typed_answers.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t kinds = ch.take();
  const std::uint8_t how = ch.take();
  vz::fuzz::write_input("in.sti", ch.data, ch.size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    vz::io::open_spec opening;
    opening.file = "in.sti";
    opening.status = vz::io::status_t::old_file;
    if (vz::io::open(unit, opening) != 0) return;
    vzssti((how & 1) ? 'a' : 'u', unit, e);
    vzsrec((how & 2) != 0, e);
    for (int k = 0; k < 64; ++k) {
      switch ((kinds >> (2 * (k % 4))) & 3) {
        case 0: {
          vz::ftext<80> line;
          vzincs(line, e);
          break;
        }
        case 1: {
          vz::ftext<1> c;
          vzincs(c, e);
          ansck(c, "abcyn", e);
          break;
        }
        case 2: {
          std::vector<std::int32_t> v(12);
          bool ok = false;
          vzini3(0, "vz", 12, v.data(), 1, 1 + k % 5, 2, ok, e);
          break;
        }
        default: {
          std::vector<float> r(9);
          std::vector<double> d(9);
          bool ok = false;
          vzinrda(0, "vz", true, 9, r.data(), false, 9, d.data(), 2, 1 + k % 4, 2, ok, e);
          break;
        }
      }
    }
  });
  return 0;
}
