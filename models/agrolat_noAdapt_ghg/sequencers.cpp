#include <array>

#include "models/agrolat_noAdapt_ghg/formulas.hpp"

namespace agrolat_noadapt_ghg_formulas {

std::span<const vz::generated::step> statements(std::int32_t k) {
  using table = std::span<const vz::generated::step> (*)();
  static constexpr std::array<table, 7> tables{statements_m00001, statements_m00002, statements_m00003,
                                               statements_m00004, statements_m00005, statements_m00006,
                                               statements_m00007};
  if (k < 1 || k > 7) return {};
  return tables[static_cast<std::size_t>(k - 1)]();
}

}  // namespace agrolat_noadapt_ghg_formulas
