// STAND-IN, see newton_standins.hpp.
#include "simulation/newton_standins.hpp"

#include "core/termination.hpp"

void kvrele(std::int32_t, std::int32_t, std::int32_t, std::string_view, std::int32_t, std::span<const float>,
            std::int32_t, std::span<const std::int32_t>, std::int32_t, std::int32_t, const vz::text_array&,
            std::span<const std::int32_t>, std::span<const std::int32_t>, std::int32_t, std::int32_t, std::span<float>,
            std::int32_t, vz::errmes_t& errmes) {
  errmes = "E-The Newton error terms are not part of this build";
  termination::error_stop("KVRELE", errmes.view(), termination::prog_err_id);
}
