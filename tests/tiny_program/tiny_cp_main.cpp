// Program entry of the model program of the kit's floor-price model.
#include <string>
#include <vector>

#include "tests/tiny_program/tiny_cp_program.hpp"

int main(int argc, char** argv) {
  vz::run_model_program(tiny_cp_program::description, std::vector<std::string>(argv + 1, argv + argc));
}
