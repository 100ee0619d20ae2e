// Program entry of the model program agrolat.
#include <string>
#include <vector>

#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"

int main(int argc, char** argv) {
  vz::run_model_program(agrolat_program::description, std::vector<std::string>(argv + 1, argv + argc));
}
