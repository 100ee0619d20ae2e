#include "formulas/submatrix_handover.hpp"

#include <cstring>
#include <string>

#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "memory/nonzero_collection.hpp"
#include "memory/simple_terms.hpp"
#include "model/array_utils.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"

void kvanz2w(std::int32_t mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
             std::span<const std::int32_t> icn, std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& smnz,
             std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
             bool calcnewterrsubmatrix, vz::errmes_t& errmes) {
  kvanz2(mment, nz, row, ent, icn, kvmnz::minmmnz, kvmnz::eqcoef, kvmnz::eqrow, kvmnz::eqcol, nrowbf, ncolbf,
         kvmnz::eqnz, smnz, dxinc5::mmnrow, dxinc5::cumcol, kstep, rhsnz, ewkun, strhs, strhnz, calcnewterrsubmatrix,
         errmes);
}

namespace {

// One record of the head into buf (size n); false after a reported failure.
bool head_record(std::int32_t unit, char* buf, std::size_t n, vz::errmes_t& errmes) {
  std::memset(buf, ' ', n);
  const std::int32_t ios = vz::io::read_record(unit, buf, n);
  if (ios == 0) return true;
  if (ios == vz::io::ios_short_record) {
    errmes = "";  // too short: the caller names what it expected
    return false;
  }
  errmes = ios == vz::io::ios_end_of_file ? "E-End of file" : "E-Read error";
  termination::error_stop("KVCSM2W", errmes.view(),
                          ios == vz::io::ios_end_of_file ? termination::end_in_read_err_id : termination::read_err_id,
                          ios, unit);
  termination::stop("KVCSM2W", errmes.view(), termination::user_err_id, errmes);
  return false;
}

}  // namespace

void kvcsm2w(bool doeq, std::int32_t axsun, std::int32_t kstepa, bool echo1, std::int32_t ewkun, bool kzc, bool ndewk,
             bool svef, bool strhs, std::int32_t& strhnz, bool calcnewterr, std::int32_t delnewtvcno,
             vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  char typerec[6];
  // The statement records come from the Auxiliary Statement file: records it cannot hold, and a
  // block, variable or coefficient the model does not have, are the file's damage.
  if (!head_record(axsun, typerec, sizeof typerec, errmes)) {
    if (!vz::is_error(errmes)) simple_term_damaged(errmes, axsun, "E-Expected SF");
    return;
  }
  if (std::string(typerec + 4, 2) != "sf") return simple_term_damaged(errmes, axsun, "E-Expected SF");
  char head[18];
  if (!head_record(axsun, head, sizeof head, errmes)) {
    if (!vz::is_error(errmes)) simple_term_damaged(errmes, axsun, "E-Unexpected STTYPE: ");
    return;
  }
  std::int32_t eqno = 0, vnum = 0, csno = 0;
  std::memcpy(&eqno, head + 4, 4);
  std::memcpy(&vnum, head + 8, 4);
  const std::string sttype(head + 12, 2);
  std::memcpy(&csno, head + 14, 4);
  if (sttype != "rc" && sttype != "cf") return simple_term_damaged(errmes, axsun, "E-Unexpected STTYPE: " + sttype);
  if (eqno < 1 || eqno > numeq || eqno > rowbf.size() || vnum < 1 || vnum > numvc || vnum > colbf.size() ||
      vnum > smnd.size() || (sttype == "cf" && (csno < 1 || csno > numcs)))
    return simple_term_damaged(errmes, axsun, "E-Auxiliary Statement file not consistent");
  const simple_term_head expected{eqno, vnum, csno, sttype == "cf"};

  term_values values;
  std::int32_t pointerdim = 1;
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  if (sttype == "cf") {
    kvctp(csno, rp, dp, ip, cp, errmes);
    kvptrdim("cs", csno, pointerdim, errmes);
    const char t = cstp(csno).view()[0];
    if (t == 'r') {
      values.usedouble = kvbas1::usedoublec;
      values.usesingle = !kvbas1::usedoublec;
      (values.usedouble ? values.sizedoublearray : values.sizesinglearray) = cssize(csno);
    } else if (t == 'i') {
      values.useint = true;
      values.sizeintarray = cssize(csno);
    }
    for (std::int32_t k = 1; k <= csnind(csno) && k <= 15; ++k) values.dimarray[static_cast<std::size_t>(k - 1)] = csdim(csno, k);
    if (pointerdim > 11)
      return termination::stop("KVCSM2W", "E-Not yet implemented for PointerDim > 11", termination::prog_err_id,
                               errmes);
    vz::fview<float> rv;
    vz::fview<double> dv;
    vz::fview<std::int32_t> iv;
    array_utils::flatten_ptr_array(rp, dp, ip, rv, dv, iv, pointerdim);
    values.singlearr = rv.data();
    values.doublearr = dv.data();
    values.intarr = iv.data();
  } else {
    values.singlearr = kvbas1::tempra1.data();
    values.doublearr = kvbas1::tempda1.data();
    values.intarr = kvbas1::tempia1.data();
  }
  kvcsm2(doeq, axsun, kstepa, smnd(vnum).view()[0], echo1, rowbf(eqno), colbf(vnum), ewkun, values, kzc, ndewk, svef,
         strhs, strhnz, calcnewterr, delnewtvcno, errmes, &expected);
}
