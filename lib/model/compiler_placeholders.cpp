#include "model/compiler_placeholders.hpp"

#include "core/io_errors.hpp"
#include "core/program_messages.hpp"

namespace vz {

void compiler_routine_called(std::string_view name, vz::errmes_t& errmes) {
  vzncal(name, errmes);
  peret(name);
}

}  // namespace vz
