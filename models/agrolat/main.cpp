// Program entry of the model program agrolat.
#include <string>

#include "core/errmes.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"

int main(int argc, char** argv) {
  vz_output::vz_to_out_1('t', 0, "agrolat: model program (start-up only; this build does not yet solve the model).");
  vz::errmes_t errmes;
  termination::vzstop(errmes);
}
