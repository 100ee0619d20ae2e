// Program entry of the model program agrolat.
#include <string>
#include <vector>

#include "core/os_start.hpp"
#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"

// Under a limit on the address space, the BLAS library starts with one thread (core/os_start.hpp).
[[gnu::section(".preinit_array"), gnu::used]] static auto* const settle_blas_threads = &vz::os::before_libraries;
[[gnu::constructor(101)]] static void restore_environment() { vz::os::after_libraries(); }

int main(int argc, char** argv) {
  vz::run_model_program(agrolat_program::description, std::vector<std::string>(argv + 1, argv + argc));
}
