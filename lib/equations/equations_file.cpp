#include "equations/equations_file.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "closure/variable_list_headers.hpp"
#include "command/model_identity.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/platform_constants.hpp"
#include "core/vz_callinfo.hpp"
#include "equations/header_writing.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/header_records.hpp"

namespace {

namespace mh = vz::model_headers;

std::int32_t room(std::int32_t capacity, std::size_t size) {
  return std::min<std::int32_t>(capacity, static_cast<std::int32_t>(size));
}

}  // namespace

void wreq4(std::int32_t eqsuni, std::string_view writetype, std::string_view model, std::int32_t versio,
           std::string_view modeli, std::int32_t mmnvar, std::int32_t nvar, const vz::text_array& var,
           std::span<const std::int32_t> ncp, std::int32_t tnumro, std::int32_t mmaxnz, std::int32_t totnz,
           std::span<const float> a, std::span<const std::int32_t> irn, std::int32_t mmtcol, std::int32_t tnumco,
           std::span<const std::int32_t> colptr, vz::errmes_t& errmes) {
  VZ_ROUTINE("WREQ4");
  const char* me = "WREQ4";
  const mh::record_limits lim = mh::limits(errmes);
  std::int32_t mmrlr = 0;
  vzbnf1("mmrlr", mmrlr, errmes);
  // The identity in the lengths its readers take it in (the "4b" record holds the texts whole).
  const vz::ftext<8> m = model;
  const vz::ftext<60> id = modeli;
  wmodel(eqsuni, writetype, m.view(), versio, id.view(), errmes);
  wrvars(eqsuni, writetype, "c", mmnvar, nvar, var, ncp, errmes);
  bool is4b = false;
  if (!mh::write_type(me, writetype, is4b, errmes)) return;
  if (is4b) {
    if (!mh::name_record(me, eqsuni, "NROW", errmes)) return;
    std::string rec(vz::header_records::blank_prefix);
    rec.append(4, '\0');
    std::memcpy(rec.data() + 4, &tnumro, 4);
    const std::int32_t ios = vz::header_records::put_rec(eqsuni, rec);
    if (ios != 0) {
      termination::error_stop(me, errmes.view(), termination::write_err_id, ios, eqsuni);
      return;
    }
    if (!mh::name_record(me, eqsuni, "NONZ", errmes)) return;
    wr1r1b(eqsuni, room(mmaxnz, a.size()), a.data(), 1, totnz, mmrlr, vz::header_records::blank_prefix, errmes);
    if (!mh::name_record(me, eqsuni, "RPOS", errmes)) return;
    mh::int_block(eqsuni, irn, mmaxnz, 1, totnz, lim, errmes);
    if (!mh::name_record(me, eqsuni, "CPTR", errmes)) return;
    mh::int_block(eqsuni, colptr, mmtcol, 1, tnumco, lim, errmes);
    return;
  }
  putiv(eqsuni, "NROW", &tnumro, 1, 1, 1, 1, "Number of rows in the condensed system of equations", errmes);
  putrv(eqsuni, "NONZ", a.data(), std::max(room(mmaxnz, a.size()), 1), 1, totnz, 1,
        "Nonzero entries in the condensed system of equations", errmes);
  putiv(eqsuni, "RPOS", irn.data(), std::max(room(mmaxnz, irn.size()), 1), 1, totnz, 1,
        "Row numbers for nonzero entries in the condensed system of equations", errmes);
  putiv(eqsuni, "CPTR", colptr.data(), std::max(room(mmtcol, colptr.size()), 1), 1, tnumco, 1,
        "Column pointers to arrays of nonzeros and rows atheaders NONZ and RPOS", errmes);
}

void wreqi(std::int32_t lunit, std::string_view writetype, std::int32_t numeq, const vz::text_array& eqnam,
           std::span<const std::int32_t> eqsz, std::span<const std::int32_t> eqnind, std::int32_t deqstn,
           std::span<const std::int32_t> eqstn, const vz::text_array& eqlb, vz::errmes_t& errmes) {
  VZ_ROUTINE("WREQI");
  const char* me = "WREQI";
  std::int32_t neqstn = 0;
  inttot(static_cast<std::int32_t>(eqnind.size()), numeq, eqnind, neqstn, errmes);
  if (deqstn < neqstn) return (void)mh::stop(me, errmes, "DEQSTN < NEQSTN", termination::user_err_id);
  bool is4b = false;
  if (!mh::write_type(me, writetype, is4b, errmes)) return;
  const std::int32_t cap = std::max(numeq, 1);
  const std::int32_t scap = room(deqstn, eqstn.size());
  if (is4b) {
    const mh::record_limits lim = mh::limits(errmes);
    if (!mh::name_record(me, lunit, "EQNM", errmes)) return;
    mh::char_block(lunit, eqnam, cap, 1, numeq, lim, errmes);
    if (!mh::name_record(me, lunit, "EQSZ", errmes)) return;
    mh::int_block(lunit, eqsz, cap, 1, numeq, lim, errmes);
    if (!mh::name_record(me, lunit, "EQNA", errmes)) return;
    mh::int_block(lunit, eqnind, cap, 1, numeq, lim, errmes);
    if (!mh::name_record(me, lunit, "EQAR", errmes)) return;
    mh::int_block(lunit, eqstn, scap, 1, neqstn, lim, errmes);
    if (!mh::name_record(me, lunit, "EQLB", errmes)) return;
    mh::char_block(lunit, eqlb, cap, 1, numeq, lim, errmes);
    return;
  }
  putcv(lunit, "EQNM", eqnam, room(cap, eqnam.size()), 1, numeq, 20, "Equation block names", errmes);
  putiv(lunit, "EQSZ", eqsz.data(), room(cap, eqsz.size()), 1, numeq, 1, "Number of equations in each block", errmes);
  putiv(lunit, "EQNA", eqnind.data(), room(cap, eqnind.size()), 1, numeq, 1,
        "Number of all quantifiers in each equation block", errmes);
  putiv(lunit, "EQAR", eqstn.data(), std::max(scap, 1), 1, neqstn, 1,
        "Set numbers equation block quantifiers range over", errmes);
  putcv(lunit, "EQLB", eqlb, room(cap, eqlb.size()), 1, numeq, 80, "Equation block labelling information", errmes);
}
