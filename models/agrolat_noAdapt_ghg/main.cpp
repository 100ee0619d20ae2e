// Program entry of the model program agrolat_noAdapt_ghg.
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "run/startup.hpp"
#include "core/termination.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"

int main(int argc, char** argv) {
  agrolat_noadapt_ghg_storage::register_storage();
  vz::errmes_t errmes;
  vz::start_model_program("<agrolat_noAdapt_ghg 04-NOV-2024>",
                          std::vector<std::string>(argv + 1, argv + argc), errmes);
  termination::vzstop(errmes);
}
