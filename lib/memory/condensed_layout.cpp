#include "memory/condensed_layout.hpp"

#include "core/fatal.hpp"
#include "core/int_helpers.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using vz::core_fatal::raise;

template <class T>
std::span<T> from1(vz::farray<T>& a, std::int32_t n) {
  return std::span<T>(a.data(), static_cast<std::size_t>(std::max<std::int64_t>(std::min<std::int64_t>(n, a.size()), 0)));
}

// Entries before each object counting only those of status "c", and the total; false after a stop.
bool before_each(std::int32_t num, std::span<const std::int32_t> size, std::span<const vz::ftext<1>> status,
                 std::span<std::int32_t> before, std::int32_t& total, std::string_view none, vz::errmes_t& errmes) {
  total = 0;
  if (num <= 0) return true;
  if (num == 1 && status[0] != "c") {
    raise(errmes, "KVRCBF", none, termination::prog_err_id);
    return false;
  }
  before[0] = 0;
  for (std::int32_t k = 1; k < num; ++k)
    before[k] = before[k - 1] + (status[k - 1] == "c" ? size[k - 1] : 0);
  total = before[num - 1] + (status[num - 1] == "c" ? size[num - 1] : 0);
  return true;
}

}  // namespace

void kvobsz(std::int32_t numob, std::span<const std::int32_t> obnind, std::span<const std::int32_t> obstn,
            std::span<const vz::ftext<1>> obinch, std::span<const std::int32_t> stsz, std::span<std::int32_t> obsz,
            vz::errmes_t& errmes) {
  std::int32_t k = 0;
  for (std::int32_t i = 0; i < numob; ++i) {
    const std::int32_t n = obnind[i];
    if (obinch[i] == "y") {
      std::uint32_t product = 1;
      for (std::int32_t j = 0; j < n; ++j) product *= static_cast<std::uint32_t>(stsz[obstn[k + j] - 1]);
      obsz[i] = static_cast<std::int32_t>(product);
    } else if (obinch[i] == "n") {
      obsz[i] = 0;
    } else {
      return raise(errmes, "KVOBSZ", "E-Unexpected OBINCH", termination::prog_err_id);
    }
    k += n;
  }
}

void kvrcbf(std::int32_t numvc, std::span<const std::int32_t> ncp, std::span<const vz::ftext<1>> vcstat,
            std::int32_t numeq, std::span<const std::int32_t> neq, std::span<const vz::ftext<1>> eqstat,
            std::span<std::int32_t> colbf, std::span<std::int32_t> rowbf, std::int32_t& totcol, std::int32_t& totrow,
            vz::errmes_t& errmes) {
  if (!before_each(numvc, ncp, vcstat, colbf, totcol, "E-No vectors in condensed system", errmes)) return;
  before_each(numeq, neq, eqstat, rowbf, totrow, "E-No equations in condensed system", errmes);
}

void kvpreq(std::int32_t mmncol, std::int32_t mmnrow, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  kvobsz(numvc, from1(vcnind, numvc), from1(vcstn, nvcstn), from1(vcpgch, numvc), from1(ssz, numst),
         from1(ncp, numvc), errmes);
  kvobsz(numeq, from1(eqnind, numeq), from1(eqstn, neqstn), from1(eqpgch, numeq), from1(ssz, numst),
         from1(neq, numeq), errmes);
  kvrcbf(numvc, from1(ncp, numvc), from1(vcstat, numvc), numeq, from1(neq, numeq), from1(eqstat, numeq),
         from1(colbf, numvc), from1(rowbf, numeq), dxinc1::totcol, dxinc1::totrow, errmes);
  bool small = false;
  const auto check = [&](std::int32_t need, std::int32_t have, std::string_view name) {
    incpar(need, have, name, errmes);
    if (!vz::is_error(errmes)) return;
    errmes.at(1) = ' ';
    small = true;
  };
  check(dxinc1::totrow, mmnrow, "MMNROW");
  check(dxinc1::totcol, mmncol, "MMNCOL");
  if (!small) return;
  vz_output::vz_to_out('t', 0, "\\\\n %% At least one of the parameters MMNROW,MMNCOL has a value which is too small.");
  raise(errmes, "KVPREQ", "E-At least one of MMNROW,MMNCOL is too small", termination::user_err_id);
}
