// Program entry of the model program agrolat_noAdapt_ghg.
#include <string>
#include <vector>

#include "driver/model_program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"

int main(int argc, char** argv) {
  vz::run_model_program(agrolat_noadapt_ghg_program::description, std::vector<std::string>(argv + 1, argv + argc));
}
