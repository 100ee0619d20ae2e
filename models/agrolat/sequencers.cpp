#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

std::span<const vz::generated::step> statements(std::int32_t k) {
  using table = std::span<const vz::generated::step> (*)();
  static constexpr std::array<table, 12> tables{statements_m00001, statements_m00002, statements_m00003,
                                                statements_m00004, statements_m00005, statements_m00006,
                                                statements_m00007, statements_m00008, statements_m00009,
                                                statements_m00010, statements_m00011, statements_m00012};
  if (k < 1 || k > 12) return {};
  return tables[static_cast<std::size_t>(k - 1)]();
}

}  // namespace agrolat_formulas
