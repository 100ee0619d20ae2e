// The small model of the formula-reading fuzz targets: sets REG (aus, usa, eu), COM (agr, mfg,
// svc, food) and SUB (usa, eu), a subset of REG; coefficients C1 real over REG x COM, MAP integer
// over REG (a mapping of REG onto COM's elements) and CS strings of 8 over REG, held in the
// library's table storage.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/errmes.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc4.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"

namespace vz::fuzz {

inline std::unique_ptr<vz::storage::table_storage>& formula_storage() {
  static std::unique_ptr<vz::storage::table_storage> s;
  return s;
}

inline void formula_model() {
  using namespace kxkvcom1;
  static constexpr std::array<vz::storage::array_row, 3> coefficient_rows{
      {{1, 'r', 2, {1, 2}}, {2, 'i', 1, {1}}, {3, 'r', 0, {}}}};
  vz::errmes_t e;
  allst("p", 4, e);
  numst = 3;
  const char* names[] = {"REG", "COM", "SUB"};
  const std::int32_t sizes[] = {3, 4, 2}, starts[] = {1, 4, 8};
  for (std::int32_t s = 1; s <= 3; ++s) {
    stnam(s) = names[s - 1];
    ssz(s) = sizes[s - 1];
    stadd(s) = starts[s - 1];
    stelst(s) = "k";
    sttp(s) = "n";
    stpostsim(s) = "n";
  }
  dxinc3::allel("p", 10, e);
  const char* elements[] = {"aus", "usa", "eu", "agr", "mfg", "svc", "food", "usa", "eu"};
  for (std::int32_t k = 1; k <= 9; ++k) dxinc3::stel(k) = elements[k - 1];
  allss("p", 2, e);
  numss = 1;
  ssltsn(1) = 3;
  ssbgsn(1) = 1;
  sspostsim(1) = "n";
  sstp(1) = "s";
  ssios(1) = 0;
  ssmpst(1) = 1;
  ssmpst(2) = 3;
  dxinc6::allssm("p", 2, e);
  dxinc6::ssmp(1) = 2;
  dxinc6::ssmp(2) = 3;
  allcs(3, e);
  numcs = 3;
  csstn.allocate({vz::fdim(3)});
  csstn(1) = 1;
  csstn(2) = 2;
  csstn(3) = 1;
  const char* cnames[] = {"C1", "MAP", "CS"};
  const char* types[] = {"r", "i", "s"};
  const std::int32_t nind[] = {2, 1, 1}, stnp[] = {1, 3, 3};
  for (std::int32_t c = 1; c <= 3; ++c) {
    csnam(c) = cnames[c - 1];
    cstp(c) = types[c - 1];
    csnind(c) = nind[c - 1];
    csstnp(c) = stnp[c - 1];
    cspostsim(c) = "n";
    for (std::int32_t k = 1; k <= 7; ++k) csdim(c, k) = k <= nind[c - 1] ? ssz(csstn(stnp[c - 1] + k - 1)) : 1;
  }
  csmpdm(2) = 1;
  csmpcd(2) = 2;
  csmptp(2) = "o";
  cschlen(3) = 8;
  cschwkst(3) = 1;
  dxinc4::allchcsmem("p", 24, e);
  formula_storage() = std::make_unique<vz::storage::table_storage>(coefficient_rows,
                                                                   std::span<const vz::storage::array_row>{},
                                                                   std::span<const vz::storage::array_row>{});
  vz::storage::register_model_storage(formula_storage().get());
  kval1c(1, e);
  kval1c(2, e);
  csisallocated(3) = true;
}

}  // namespace vz::fuzz
