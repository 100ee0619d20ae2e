// STAND-IN for subsystem 16 (memory planning), see memory_planning_standins.hpp.
#include "formulas/memory_planning_standins.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/dxinc5.hpp"
#include "core/io_runtime.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "equations/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"

namespace {

void reset() {
  kvmnz::minmmnz = kvmnz::eqnz = 0;
  dxinc1::kzc = dxinc1::fmrhsc = false;
}
const bool reset_registered = vz::state::register_reset(&reset);

// The fields of one record read in order; a record shorter than what is asked stops the run.
struct record_reader {
  std::vector<char> b;
  std::size_t at = 4;  // the 4 leading characters are not looked at
  bool ok = true;
  std::int32_t i4() {
    std::int32_t v = 0;
    if (at + 4 > b.size()) {
      ok = false;
      return 0;
    }
    std::memcpy(&v, b.data() + at, 4);
    at += 4;
    return v;
  }
  std::string text(std::size_t n) {
    if (at + n > b.size()) {
      ok = false;
      return {};
    }
    std::string s(b.data() + at, n);
    at += n;
    return s;
  }
};

bool read_one(std::int32_t unit, record_reader& r, const char* routine, vz::errmes_t& errmes) {
  constexpr std::size_t most = 1 << 16;
  r.b.assign(most, ' ');
  std::size_t got = 0;
  const std::int32_t ios = vz::io::read_record(unit, r.b.data(), most, &got);
  if (ios == vz::io::ios_end_of_file) {
    errmes = "E-End of file";
    termination::error_stop(routine, errmes.view(), termination::end_in_read_err_id, ios, unit);
    return false;
  }
  if (ios != 0 && ios != vz::io::ios_short_record) {
    errmes = "E-Read error";
    termination::error_stop(routine, errmes.view(), termination::read_err_id, ios, unit);
    return false;
  }
  r.b.resize(got);
  r.at = 4;
  return true;
}

}  // namespace

void kvanz2(std::int32_t mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
            std::span<const std::int32_t> icn, std::int32_t mmnz, vz::farray<float>& eqcoef,
            vz::farray<std::int32_t>& eqrow, vz::farray<std::int32_t>& eqcol, std::int32_t nrowbf,
            std::int32_t ncolbf, std::int32_t& totnz, std::int32_t& smnz, std::int32_t, vz::farray<float>&,
            std::int32_t, std::int32_t&, std::int32_t, bool strhs, std::int32_t&, bool calcnewterrsubmatrix,
            vz::errmes_t& errmes) {
  if (dxinc1::fmrhsc || strhs || calcnewterrsubmatrix)
    return termination::stop("KVANZ2", "E-Shock columns and Newton error not handled here", termination::prog_err_id,
                             errmes);
  if (nz < 0 || nz > mment || static_cast<std::size_t>(nz) > ent.size() || static_cast<std::size_t>(nz) > icn.size())
    return termination::stop("KVANZ2", "E-NZ out of range", termination::prog_err_id, errmes);
  const bool keepzeros = dxinc1::kzc;
  const std::int32_t r = nrowbf + row;
  float* coef = eqcoef.data();
  std::int32_t* rows = eqrow.data();
  std::int32_t* cols = eqcol.data();
  std::int32_t taken = 0;
  for (std::int32_t k = 0; k < nz; ++k) {
    const float v = ent[static_cast<std::size_t>(k)];
    if (v == 0.0F && !keepzeros) continue;
    if (totnz == std::numeric_limits<std::int32_t>::max())
      return termination::stop("KVANZ2", "E-Too many nonzeros for a 4-byte count", termination::prog_err_id, errmes);
    ++totnz;
    ++taken;
    if (totnz <= mmnz) {
      coef[totnz - 1] = v;
      rows[totnz - 1] = r;
      cols[totnz - 1] = ncolbf + icn[static_cast<std::size_t>(k)];
    }
  }
  smnz += taken;
  nz = 0;
}

void kvcsm2(bool doeq, std::int32_t axsun, std::int32_t kstep, char needsm, bool, std::int32_t rbf, std::int32_t cbf,
            std::int32_t ewkun, const term_values& values, bool, bool ndewk, bool, bool strhs, std::int32_t& strhnz,
            bool calcnewterr, std::int32_t, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (strhs && ndewk) return termination::stop("KVCSM2", "E-STRHS/NDEWK problem", termination::prog_err_id, errmes);
  // The description: sign, type, the constant's text, the loops, the variable and its argument
  // loops, the coefficient; then, for a coefficient term, its argument loops.
  record_reader d;
  if (!read_one(axsun, d, "KVCSM2", errmes)) return;
  const std::string sign = d.text(1), type = d.text(2);
  const std::int32_t nvalue = d.i4();
  const std::string value = d.text(20);
  d.i4();  // the equation
  const std::int32_t eqloops = d.i4();
  d.i4();
  const std::int32_t nloops = d.i4();
  if (!d.ok || nloops < 0 || nloops > 15 || eqloops < 0 || eqloops > nloops)
    return termination::stop("KVCSM2", "E-NALL problem", termination::prog_err_id, errmes);
  std::vector<std::int32_t> loopset(static_cast<std::size_t>(nloops));
  for (auto& s : loopset) s = d.i4();
  const std::int32_t vnum = d.i4();
  const std::int32_t vn = vnum >= 1 && vnum <= numvc ? vcnind(vnum) : 0;
  std::vector<std::int32_t> varloop(static_cast<std::size_t>(std::max(vn, 0)));
  for (auto& p : varloop) p = d.i4();
  const std::int32_t csno = d.i4();
  if (!d.ok) return termination::stop("KVCSM2", "E-NALL problem", termination::prog_err_id, errmes);
  if (type != "cf" && type != "rc")
    return termination::stop("KVCSM2", "E-Unexpected TYPE: " + type, termination::prog_err_id, errmes);
  if (sign != "+" && sign != "-")
    return termination::stop("KVCSM2", "E-Unexpected SIGN", termination::prog_err_id, errmes);
  std::vector<std::int32_t> csloop;
  if (type == "cf") {
    record_reader c;
    if (!read_one(axsun, c, "KVCSM2", errmes)) return;
    const std::int32_t cn = csno >= 1 && csno <= numcs ? csnind(csno) : 0;
    csloop.resize(static_cast<std::size_t>(cn));
    for (auto& p : csloop) p = c.i4();
    if (!c.ok) return termination::stop("KVCSM2", "E-NALL problem", termination::prog_err_id, errmes);
  }
  if (!doeq || needsm == 'n') return;
  double constant = 0.0;
  if (type == "rc") {
    const std::string t = value.substr(0, static_cast<std::size_t>(std::clamp(nvalue, 0, 20)));
    char* end = nullptr;
    constant = std::strtod(t.c_str(), &end);
    if (t.empty() || end == t.c_str())
      return termination::stop("KVCSM2", "E-Conversion to real failed", termination::prog_err_id, errmes);
  }
  // An argument runs with a loop (its number) or is one element (minus its number).
  for (std::int32_t p : varloop)
    if (p == 0 || p > nloops) return termination::stop("KVCSM2", "E-NALL problem", termination::prog_err_id, errmes);
  for (std::int32_t p : csloop)
    if (p == 0 || p > nloops) return termination::stop("KVCSM2", "E-NALL problem", termination::prog_err_id, errmes);
  std::vector<std::int32_t> size(static_cast<std::size_t>(nloops));
  for (std::int32_t l = 0; l < nloops; ++l) {
    const std::int32_t s = loopset[static_cast<std::size_t>(l)];
    if (s < 1 || s > numst) return termination::stop("KVCSM2", "E-NALL problem", termination::prog_err_id, errmes);
    size[static_cast<std::size_t>(l)] = std::max(ssz(s), 0);
    if (size[static_cast<std::size_t>(l)] == 0) return;
  }
  const float sg = sign == "-" ? -1.0F : 1.0F;
  std::vector<std::int32_t> idx(static_cast<std::size_t>(nloops), 1);
  const auto index = [&](std::int32_t p) -> std::int64_t { return p > 0 ? idx[static_cast<std::size_t>(p - 1)] : -p; };
  for (;;) {
    // Row of the equation block (its own loops), column of the variable, position of the value.
    std::int64_t row = 0, stride = 1;
    for (std::int32_t l = 0; l < eqloops; ++l) {
      row += (idx[static_cast<std::size_t>(l)] - 1) * stride;
      stride *= size[static_cast<std::size_t>(l)];
    }
    std::int64_t col = 0;
    stride = 1;
    for (std::int32_t k = 0; k < vn; ++k) {
      col += (index(varloop[static_cast<std::size_t>(k)]) - 1) * stride;
      stride *= vcdim(vnum, k + 1);
    }
    float v = static_cast<float>(constant);
    if (type == "cf") {
      std::int64_t at = 0;
      stride = 1;
      for (std::size_t k = 0; k < csloop.size(); ++k) {
        at += (index(csloop[k]) - 1) * stride;
        stride *= values.dimarray[k];
      }
      if (values.usesingle && at < values.sizesinglearray) v = values.singlearr[at];
      else if (values.usedouble && at < values.sizedoublearray) v = static_cast<float>(values.doublearr[at]);
      else if (values.useint && at < values.sizeintarray) v = static_cast<float>(values.intarr[at]);
      else v = 0.0F;
    }
    const std::array<float, 1> ent{sg * v};
    const std::array<std::int32_t, 1> icn{static_cast<std::int32_t>(col + 1)};
    std::int32_t nz = 1, smnz = 0, rhsnz = 0;
    kvanz2(1, nz, static_cast<std::int32_t>(row + 1), ent, icn, kvmnz::minmmnz, kvmnz::eqcoef, kvmnz::eqrow,
           kvmnz::eqcol, rbf, cbf, kvmnz::eqnz, smnz, dxinc5::mmnrow, dxinc5::cumcol, kstep, rhsnz, ewkun, strhs,
           strhnz, calcnewterr, errmes);
    std::int32_t l = 0;
    while (l < nloops && ++idx[static_cast<std::size_t>(l)] > size[static_cast<std::size_t>(l)]) {
      idx[static_cast<std::size_t>(l)] = 1;
      ++l;
    }
    if (l == nloops) break;
  }
}
