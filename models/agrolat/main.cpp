// Program entry of the model program agrolat.
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "run/startup.hpp"
#include "core/termination.hpp"
#include "models/agrolat/storage.hpp"

int main(int argc, char** argv) {
  agrolat_storage::register_storage();
  vz::errmes_t errmes;
  vz::start_model_program("<agrolat 04-NOV-2024 (a KAVRO-generated program)>",
                          std::vector<std::string>(argv + 1, argv + argc), errmes);
  termination::vzstop(errmes);
}
