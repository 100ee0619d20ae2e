// Call-argument target: an internal-error stop on arguments no caller passes is tolerated.
// The splitting of an Auxiliary Statement file into its loop sections: the input's first two
// bytes give the loop records of the tables (their number and their begin/end codes) and the
// rest is the file that is split.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/errmes.hpp"
#include "core/nd_random_number.hpp"
#include "core/unit_pool.hpp"
#include "fuzz_support.hpp"
#include "model/axs_splitting.hpp"
#include "model/kxkvcom1.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  static const bool temp_here = [] { return ::setenv("TEMP", std::filesystem::current_path().c_str(), 1) == 0; }();
  (void)temp_here;
  vz::fuzz::choices ch{data, size};
  const std::uint8_t count = ch.take();
  const std::uint8_t codes = ch.take();
  vz::fuzz::write_input("model.axs", ch.data, ch.size);
  vz::fuzz::run_with_arguments([&] {
    nd_random_number::seed_from(12345, 678910);
    vz::errmes_t e;
    std::int32_t axsun = 0;
    vzunit("new", axsun, e);
    axs_splitting::split_axs_loops(axsun, "model.axs");
    const std::int32_t numloop = count % 9;
    for (std::int32_t i = 1; i <= numloop; ++i)
      kxkvcom1::loopigarray(i).beginendtype = ((codes >> (i - 1)) & 1) != 0 ? "b" : "e";
    axs_splitting::assign_loop_axs_files(numloop);
  });
  // The section files of this input go with it.
  vz::state::reset_all();
  std::error_code ec;
  for (const auto& p : std::filesystem::directory_iterator(".", ec))
    if (p.path().filename().string().find("taxs") != std::string::npos) std::filesystem::remove(p.path(), ec);
  return 0;
}
