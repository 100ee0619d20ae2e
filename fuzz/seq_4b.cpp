// Call-argument target: an internal-error stop on arguments no caller passes is tolerated.
// Arrays over several records in the older "4b" layout and the work-file layout: the input's
// first bytes choose a run of readers (integers, reals, characters, with and without the blank
// prefix, skipping, the stream reader of characters and the write-style markers) and the rest is
// the file they read.
#include <cstdint>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "headerarray/ha_4b.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  std::uint8_t plan[6];
  for (auto& p : plan) p = ch.take();
  vz::fuzz::write_input("in.dat", ch.data, ch.size);
  vz::fuzz::run_with_arguments([&] {
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'y';
    constexpr std::int32_t u = 62;
    const bool stream = (plan[0] & 0x80) != 0;
    vz::io::open_spec how;
    how.file = "in.dat";
    how.status = vz::io::status_t::old_file;
    how.access = stream ? vz::io::access_t::stream : vz::io::access_t::sequential;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::read;
    if (vz::io::open(u, how) != 0) return;
    vz::errmes_t e;
    vz::ftext<4> tf;
    const std::int32_t dim = 1 + plan[1] % 40;
    const std::int32_t st = 1 + plan[2] % 4;
    std::vector<std::int32_t> iv(static_cast<std::size_t>(dim) + 4);
    std::vector<float> rv(iv.size());
    const std::int32_t len = 1 + plan[3] % 16;
    std::vector<char> cv(iv.size() * static_cast<std::size_t>(len));
    std::int32_t total = 0;
    for (int k = 0; k < 8; ++k) {
      const int op = (k % 2 == 0 ? plan[4] >> (k / 2 * 2) : plan[5] >> (k / 2 * 2)) & 15;
      switch (op % 11) {
        case 0: r1i1bd(u, dim, "MMI", iv.data(), st, total, "    ", tf, e); break;
        case 1: r1r1bd(u, dim, "MMR", rv.data(), st, total, "    ", tf, e); break;
        case 2: r1c1bd(u, dim, "MMC", cv.data(), len, st, total, "    ", tf, e); break;
        case 3: rd1i1b(u, dim, iv.data(), st, total, "    ", tf, e); break;
        case 4: rd1i1(u, dim, iv.data(), st, total, e); break;
        case 5: rd1r1(u, dim, rv.data(), st, total, e); break;
        case 6: rd1c1(u, dim, cv.data(), len, st, total, e); break;
        case 7: skarb(u, 1 + plan[3] % 3, "    ", tf, e); break;
        case 8:
          if (stream) xmrcbd(u, dim, "MMS", cv.data(), len, st, 1 + plan[1] % 16, total, "    ", tf, e);
          break;
        case 9: {
          vz::ftext<2> wt;
          vzflwt("rd", u, wt, e);
          break;
        }
        default: {
          std::int32_t nb = 0;
          vzflnb("rd", u, nb, e);
          break;
        }
      }
    }
  });
  return 0;
}
