// STAND-IN, see homogeneity_standin.hpp.
#include "simulation/homogeneity_standin.hpp"

#include "core/termination.hpp"

void kvhomot(std::int32_t, std::int32_t, std::span<const float>, std::span<const std::int32_t>, std::string_view,
             vz::errmes_t& errmes) {
  errmes = "E-The homogeneity check is not part of this build";
  termination::error_stop("KVHOMOT", errmes.view(), termination::prog_err_id);
}
