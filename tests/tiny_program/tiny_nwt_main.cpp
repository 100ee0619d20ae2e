// Program entry of the model program of the kit's levels model with Newton's method.
#include <string>
#include <vector>

#include "tests/tiny_program/tiny_nwt_program.hpp"

int main(int argc, char** argv) {
  vz::run_model_program(tiny_nwt_program::description, std::vector<std::string>(argv + 1, argv + argc));
}
