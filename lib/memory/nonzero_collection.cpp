#include "memory/nonzero_collection.hpp"

#include <cstring>
#include <string>

#include "core/io_runtime.hpp"

#include "core/fatal.hpp"
#include "core/m_str.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "memory/dxinc5.hpp"
#include "memory/equations_work_file.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"

namespace e2wk {
void reset() {
  e2kun = 0;
  use2un = e2kop = false;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace e2wk

namespace vz::mem {

namespace {

// A nonzero's record on an Equations work file: value, row, column.
void pack_nonzero(char* b, float value, std::int32_t row, std::int32_t col) {
  std::memcpy(b, &value, 4);
  std::memcpy(b + 4, &row, 4);
  std::memcpy(b + 8, &col, 4);
}

}  // namespace

std::int32_t put_nonzero(std::int32_t unit, float value, std::int32_t row, std::int32_t col) {
  char b[12];
  pack_nonzero(b, value, row, col);
  return vz::io::write_record(unit, b, sizeof b);
}

void begin_collection(vz::errmes_t& errmes) {
  kvmnz::eqnz = 0;
  if (e2wk::e2kop) vzrew(e2wk::e2kun, errmes);
}

std::int32_t get_nonzero(std::int32_t unit, float& value, std::int32_t& row, std::int32_t& col) {
  char b[12];
  const std::int32_t ios = vz::io::read_record(unit, b, sizeof b);
  if (ios != 0) return ios;
  std::memcpy(&value, b, 4);
  std::memcpy(&row, b + 4, 4);
  std::memcpy(&col, b + 8, 4);
  return 0;
}

entry_sink::entry_sink(std::int32_t capacity, vz::farray<float>& eqcoef, vz::farray<std::int32_t>& eqrow,
                       vz::farray<std::int32_t>& eqcol, std::int32_t& totnz, std::int32_t dim2,
                       vz::farray<float>& cumcol, std::int32_t kstep, std::int32_t ewkun, bool strhs,
                       std::int32_t& strhnz, vz::errmes_t& errmes)
    : cap_(capacity),
      coef_(eqcoef.data()),
      rows_(eqrow.data()),
      cols_(eqcol.data()),
      totnz_(totnz),
      to_file_(e2wk::use2un),
      shenv_(dxinc5::shenv.data()),
      ncodes_(dxinc5::shenv.allocated() && dxinc5::shenv.size() > 0 ? dxinc5::shenv.extent(1) : 0),
      lhsmap_(dxinc5::lhsmap.data()),
      dim2_(dim2),
      cumcol_(cumcol),
      kstep_(kstep),
      ewkun_(ewkun),
      strhs_(strhs),
      strhnz_(strhnz),
      errmes_(errmes) {}

void entry_sink::shocked(float x, std::int32_t r, std::int32_t c, bool zero_shocks) {
  using namespace dxinc5;
  ++rhs_;
  float* rhs = cumcol_.data();
  const std::int64_t lead = dim2_;
  const float p = xshock(c) * x;
  rhs[r - 1] += p;
  const bool second = kstep_ == 1 && nmstsl > 1, third = kstep_ == 1 && nmstsl > 2;
  const auto other_calcs = [&](std::int32_t k) {
    if (second) mstsol(r, k, 2) += xshoc2(c) * x;
    if (third) mstsol(r, k, 3) += xshoc3(c) * x;
  };
  other_calcs(1);
  for (std::int32_t i = 1; i <= nsubto; ++i) {
    if (shenv(c, 1 + i) != 's') continue;
    rhs[(r - 1) + lead * i] += p;
    other_calcs(1 + i);
  }
  if (strhs_ && (!zero_shocks || (x != 0.0F && xshock(c) != 0.0F))) copy_shock(x, r, c);
}

void entry_sink::copy_shock(float x, std::int32_t r, std::int32_t c) {
  const std::int32_t ios = put_nonzero(ewkun_, x, r, c);
  if (ios != 0) return write_failed(ios, ewkun_);
  ++strhnz_;
}

void entry_sink::overflow(float x, std::int32_t r, std::int32_t c) {
  pack_nonzero(held_records_ + 12 * static_cast<std::size_t>(held_), x, r, c);
  if (++held_ == held_max) flush();
}

void entry_sink::flush() {
  if (held_ == 0) return;
  const std::int32_t ios = vz::io::write_records(e2wk::e2kun, held_records_, 12, static_cast<std::size_t>(held_));
  held_ = 0;
  if (ios != 0) write_failed(ios, e2wk::e2kun);
}

void entry_sink::count_too_large(std::string_view guard) { kvnztl(guard, errmes_); }

void entry_sink::write_failed(std::int32_t ios, std::int32_t unit) {
  vz_output::vz_to_out('t', 0, "At write error, TOTNZ=", m_str::str_from_int(totnz_), " (may not be quite up-to-date)");
  termination::error_stop("KVANZ2", errmes_.view(), termination::write_err_id, ios, unit);
  vz::core_fatal::raise(errmes_, "KVANZ2", "E-Write error on a work file", termination::user_err_id);
}

}  // namespace vz::mem

namespace vz::mem {

void collect_row(std::int32_t n, const float* x, const std::int32_t* c, std::int32_t r, std::int32_t mmnz,
                 vz::farray<float>& eqcoef, vz::farray<std::int32_t>& eqrow, vz::farray<std::int32_t>& eqcol,
                 std::int32_t ncolbf, std::int32_t& totnz, std::int32_t dim2, vz::farray<float>& cumcol,
                 std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
                 vz::errmes_t& errmes) {
  entry_sink sink(mmnz, eqcoef, eqrow, eqcol, totnz, dim2, cumcol, kstep, ewkun, strhs, strhnz, errmes);
  const bool keepzeros = dxinc1::kzc;
  if (dxinc1::fmrhsc) {
    for (std::int32_t k = 0; k < n; ++k)
      if (x[k] != 0.0F || keepzeros) sink.closure(x[k], r, ncolbf + c[k]);
    rhsnz += sink.rhs_entries();
  } else {
    for (std::int32_t k = 0; k < n; ++k)
      if (x[k] != 0.0F || keepzeros) sink.whole(x[k], r, ncolbf + c[k]);
  }
  sink.flush();
}

void newton_term(std::int32_t r, float x) { dxinc5::newterr(r) = x; }

}  // namespace vz::mem

void kvnztl(std::string_view descstring, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVNZTL");
  const std::string maxint = vz::core_fatal::limit_text("max int", errmes);
  std::int64_t value = 0;
  if (!vz::core_fatal::limit_value("max int", value, errmes))
    return vz::core_fatal::raise(errmes, "KVNZTL", "E-Expect integer from max int call", termination::prog_err_id);
  const std::string_view d = vz::trim_right(descstring);
  std::string place;
  if (d.substr(0, 2) == "eq")
    place = "in the Equations Matrix";
  else if (d == "lhs")
    place = "on the LHS";
  else
    return vz::core_fatal::raise(errmes, "KVNZTL", "E-Unexpected DescString: " + std::string(descstring),
                                 termination::prog_err_id);
  vz_output::vz_to_out('t', 0, "\\\\n %% It seems that there are more than ", std::to_string(value), " nonzeros ", place,
                       ".\\\\n   At present ORVANTE does not allow this.");
  vzmanref::manreftt("vzd9.4.1.1", "See section 4.1.1 of VZD-9.", errmes);
  vz::core_fatal::raise(errmes, "KVNZTL", "E-MMNZ too large", termination::user_err_id);
}
