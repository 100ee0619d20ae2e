// The local manual file: the input is the "vzmanual.htm" found through VZDIR, whose table of
// manual references is read when a reference is first printed; a reference is then printed in
// the one-line and the two-line forms.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "core/errmes.hpp"
#include "fuzz_support.hpp"
#include "manref/vzmanref.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  static const bool env = [] { return setenv("VZDIR", std::filesystem::current_path().c_str(), 1) == 0; }();
  (void)env;
  vz::fuzz::write_input("vzmanual.htm", data, size);
  vz::fuzz::run([] {
    vz::errmes_t e;
    vzmanref::manreftt("vzd1.1", "", e);
    vzmanref::manreftt("vzd3.7.5", "[See section 7.5 of VZD-3.]", e);
    std::array<char, 79> m1{}, m2{};
    std::int32_t l1 = 0, l2 = 0;
    vzmanref::manrefr2l("vzd3.14.4", "[See section 14.4 of VZD-3.]", 67, 11, m1, l1, 12, m2, l2, e);
  });
  return 0;
}
