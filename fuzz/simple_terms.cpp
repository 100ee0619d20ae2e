// Call-argument target: an internal-error stop on arguments no caller passes is tolerated.
// The simple terms of the equations as the Auxiliary Statement file describes them: the input's
// first byte chooses how the terms are worked out (the whole matrix or the closure applied, zero
// entries kept, the submatrix needed) and the rest is the records of the terms, read one term
// after another into a small model's nonzero arrays.
#include <cstdint>
#include <vector>

#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "fuzz_support.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "memory/simple_terms.hpp"
#include "model/kxkvcom1.hpp"

namespace {

// Sets of sizes 3, 2 and 6; variables x(2,1), y(1), z, w(3); coefficients V(2,1) real, I(1)
// integer, D(1,2) double; closure codes for 40 components.
void tables(vz::errmes_t& e) {
  using namespace kxkvcom1;
  allst("p", 3, e);
  numst = 3;
  ssz(1) = 3, ssz(2) = 2, ssz(3) = 6;
  allvc(4, e);
  numvc = 4;
  const std::vector<std::vector<std::int32_t>> vargs{{2, 1}, {1}, {}, {3}};
  vcstn.allocate({vz::fdim(5)});
  std::int32_t p = 0;
  for (std::int32_t v = 1; v <= 4; ++v) {
    vcnind(v) = static_cast<std::int32_t>(vargs[v - 1].size());
    vcstnp(v) = p + 1;
    for (std::int32_t j = 1; j <= 7; ++j) vcdim(v, j) = 1;
    for (std::size_t j = 0; j < vargs[v - 1].size(); ++j) {
      vcstn(++p) = vargs[v - 1][j];
      vcdim(v, static_cast<std::int32_t>(j) + 1) = ssz(vargs[v - 1][j]);
    }
  }
  allcs(3, e);
  numcs = 3;
  csnind(1) = 2, csnind(2) = 1, csnind(3) = 2;
  ceqrinfo.allocate({vz::fdim(3), vz::fdim(3)}, 0.0F);
  kvmnz::allmnz2("p", 40, 40, 40, e);
  dxinc5::mmsbt = 1;
  dxinc5::nsubto = 1;
  dxinc5::allmnc(40, e);
  dxinc5::allmnr(40, e);
  for (std::int32_t c = 1; c <= 40; ++c)
    for (std::int32_t k = 1; k <= 2; ++k) dxinc5::shenv(c, k) = "nsx"[(c + k) % 3];
  for (std::int32_t c = 1; c <= 40; ++c) dxinc5::lhsmap(c) = c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t how = ch.take();
  vz::fuzz::write_input("terms.axs", ch.data, ch.size);
  vz::fuzz::run_with_arguments([&] {
    vz::errmes_t e;
    tables(e);
    constexpr std::int32_t unit = 70;
    vz::io::open_spec how_to_open;
    how_to_open.file = "terms.axs";
    how_to_open.status = vz::io::status_t::old_file;
    how_to_open.form = vz::io::form_t::unformatted;
    if (vz::io::open(unit, how_to_open) != 0) return;
    const std::vector<float> v{11, 21, 12, 22, 13, 23};
    const std::vector<std::int32_t> iv{-1, 0, 2};
    const std::vector<double> dv{1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
    std::int32_t strhnz = 0;
    // Up to 16 terms, each with the values of the coefficient the input names (or none).
    for (std::int32_t t = 0; t < 16; ++t) {
      term_values tv;
      switch ((how >> 4) % 4) {
        case 0: tv.usesingle = true, tv.singlearr = v.data(), tv.sizesinglearray = 6, tv.dimarray[0] = 2, tv.dimarray[1] = 3; break;
        case 1: tv.useint = true, tv.intarr = iv.data(), tv.sizeintarray = 3, tv.dimarray[0] = 3; break;
        case 2: tv.usedouble = true, tv.doublearr = dv.data(), tv.sizedoublearray = 6, tv.dimarray[0] = 3, tv.dimarray[1] = 2; break;
        default: break;
      }
      kvcsm2(true, unit, 1 + (how & 1), (how & 2) != 0 ? 'n' : 'y', false, how % 5, how % 7, 0, tv, (how & 4) != 0,
             false, (how & 8) != 0, false, strhnz, false, 0, e);
    }
  });
  return 0;
}
