#include "driver/main_settings.hpp"

#include "core/termination.hpp"

namespace kvprog {

void step(std::string_view name) { steps.emplace_back(name); }

void reset() {
  run = main_settings{};
  steps.clear();
  cinril::cinri = false;
}

}  // namespace kvprog
