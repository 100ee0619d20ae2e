// What the benchmarks of the model programs' phases share: the scale of the kit's instance they
// run at (10 times the example; VZ_FORMULA_BENCH_SCALE sets another), and a run of a program set up
// at that scale in a temporary directory as the main program sets it up (the kit writes the
// auxiliary files and the instance there first), through the preliminary pass and the reads and
// formulas of the first pass.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/errmes.hpp"
#include "core/state.hpp"
#include "core/vzrun.hpp"
#include "program_support.hpp"

namespace vz::bench {

namespace fs = std::filesystem;
using vz::test::tested_program;

inline std::int32_t scale() {
  const char* e = std::getenv("VZ_FORMULA_BENCH_SCALE");
  if (e != nullptr && std::atol(e) > 0) return static_cast<std::int32_t>(std::atol(e));
  return 10;
}

// The run of a program, set up once in a temporary directory that is removed at the end.
struct scaled_run {
  const tested_program& p;
  fs::path old_dir = fs::current_path();
  fs::path dir;
  vz::pass_arguments pass;
  vz::errmes_t e;
  explicit scaled_run(const tested_program& program) : p(program) {
    vz::state::reset_all();
    std::string tmpl = (fs::temp_directory_path() / "vzmodelbench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir = tmpl;
    fs::current_path(dir);
    vzseha("off", e);
    vz::test::set_up_run(p, dir, scale());
    vz::test::preliminary_pass(p, pass, e);
    vz::test::pass_of_simulation(p, 1, true, pass, e);
    dxinc1::echo1 = false;
  }
  ~scaled_run() {
    fs::current_path(old_dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace vz::bench
