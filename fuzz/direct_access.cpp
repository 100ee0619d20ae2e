// Call-argument target: an internal-error stop on arguments no caller passes is tolerated.
// Vectors on direct-access work files: the input's first bytes choose the record to start at,
// the vector's length and type, the rest is the file read by rdvda.
#include <cstdint>
#include <vector>

#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "fuzz_support.hpp"
#include "headerarray/ha_4b.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t a = ch.take();
  const std::uint8_t b = ch.take();
  vz::fuzz::write_input("in.dat", ch.data, ch.size);
  vz::fuzz::run_with_arguments([&] {
    constexpr std::int32_t u = 63;
    const bool single = (a & 1) != 0;
    vz::io::open_spec how;
    how.file = "in.dat";
    how.status = vz::io::status_t::old_file;
    how.access = vz::io::access_t::direct;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::read;
    how.recl = 20 + 180 * (single ? 4 : 8);
    if (vz::io::open(u, how) != 0) return;
    const std::int64_t n = b + (a >> 3) * 256;
    std::vector<float> s(static_cast<std::size_t>(n));
    std::vector<double> d(static_cast<std::size_t>(n));
    vz::errmes_t e;
    rdvda(u, 1 + (a >> 1) % 4, n, single, n, s.data(), !single, n, d.data(), e);
  });
  return 0;
}
