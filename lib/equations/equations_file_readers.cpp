#include "equations/equations_file_readers.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "closure/variable_list_headers.hpp"
#include "command/model_identity.hpp"
#include "core/ftext.hpp"
#include "core/ha_write_settings.hpp"
#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/header_writing.hpp"
#include "equations/set_headers.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_records.hpp"

namespace {

namespace mh = vz::model_headers;
constexpr std::int32_t user = termination::user_err_id;

// A message already in errmes that begins with "E" stops the reader.
bool failed(const char* routine, vz::errmes_t& errmes) {
  if (!vz::is_error(errmes)) return false;
  termination::error_stop(routine, errmes.view(), user);
  return true;
}

// The read type of the file: the caller's, or from the file's marker.
bool read_type(const char* routine, std::int32_t unit, bool knowreadtype, std::string_view readtype, vz::ftext<2>& rt,
               bool& is4b, vz::errmes_t& errmes) {
  return mh::read_type(routine, unit, knowreadtype, readtype, rt, is4b, errmes, "E-Unexpected ThisReadType:");
}

// The bytes of the file open on unit: no count read from the file may ask for more.
std::int64_t file_bytes(std::int32_t unit) {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  return std::max<std::int64_t>(q.size, 0);
}

// Whether header is on the file (the Header Array index, or a search of a "4b" file).
bool has_header(std::int32_t unit, bool is4b, std::string_view header, vz::errmes_t& errmes) {
  if (!is4b) return har_files::file_has_header(unit, header);
  vz::ftext<4> tmp;
  bool found = false;
  psfils(unit, header, tmp, found, errmes);
  return found;
}

// The number of data values of header; 0 when it is absent and need not be there.
std::int32_t items(std::int32_t unit, bool is4b, std::string_view header, bool must, bool& found,
                   vz::errmes_t& errmes) {
  std::int32_t n = -1;
  rhmdv2(unit, is4b ? "4b" : "ha", header, must, found, n, errmes, user);
  return found ? std::max(n, 0) : 0;
}

// NROW: in the "4b" form one record (4 characters, the count) after the header's name record.
bool read_nrow(const char* routine, std::int32_t unit, bool is4b, bool check_prefix, std::int32_t& nequat,
               vz::errmes_t& errmes) {
  if (!is4b) {
    vz::ftext<70> lname;
    getimc(unit, "NROW", &nequat, 1, 1, 1, 1, lname, errmes);
    return !failed(routine, errmes);
  }
  vz::ftext<4> tmp;
  posfil(unit, "NROW", tmp, errmes);
  std::string rec;
  bool framing_ok = true;
  std::int32_t ios = vz::header_records::get_rec(unit, rec, framing_ok);
  if (ios == 0 && (!framing_ok || rec.size() < 8)) ios = vz::io::ios_short_record;
  if (ios != 0) {
    termination::error_stop(routine, errmes.view(), ios < 0 ? termination::end_in_read_err_id : termination::read_err_id,
                            ios < 0 ? std::nullopt : std::optional<std::int32_t>(ios), unit);
    termination::error_stop(routine, errmes.view(), user);
    return false;
  }
  if (check_prefix && !vz::text_equal(std::string_view(rec).substr(0, 4), vzbas1_variables::tfilpb.view()))
    return mh::stop(routine, errmes, "E-Unexpected prefix of the NROW record", user);
  std::memcpy(&nequat, rec.data() + 4, 4);
  return true;
}

}  // namespace

void rdneqsl(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, equations_file_sizes& s,
             vz::errmes_t& errmes) {
  VZ_ROUTINE("RDNEQSL");
  const char* me = "RDNEQSL";
  vz::ftext<2> rt;
  bool is4b = false;
  if (!read_type(me, eqsun, knowreadtype, readtype, rt, is4b, errmes)) return;
  const std::int64_t bytes = file_bytes(eqsun);
  bool found = false;

  // The variables, for the largest number of components.
  s.nvar = items(eqsun, is4b, "VARS", true, found, errmes);
  if (s.nvar > bytes) return (void)mh::stop(me, errmes, "E-More variables than the file can hold", user);
  {
    const std::int32_t n = std::max(s.nvar, 1);
    std::vector<vz::ftext<15>> names(static_cast<std::size_t>(n));
    std::vector<std::int32_t> counts(static_cast<std::size_t>(n), 0);
    std::int32_t nread = 0;
    rdvars(eqsun, true, rt.view(), n, "MMNVC - local to this routine", s.maxncp, nread, names, counts, errmes, user);
    if (failed(me, errmes)) return;
  }

  // The sets and their elements.
  s.numst = items(eqsun, is4b, "STNM", true, s.stav, errmes);
  s.stelav = has_header(eqsun, is4b, "ELST", errmes);
  s.numstel = 0;
  if (s.stav && s.stelav) {
    if (s.numst > bytes) return (void)mh::stop(me, errmes, "E-More sets than the file can hold", user);
    const std::int32_t n = std::max(s.numst, 1);
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(n), 0);
    std::vector<vz::ftext<12>> names(static_cast<std::size_t>(n));
    std::vector<vz::ftext<80>> labels(static_cast<std::size_t>(n));
    std::vector<char> elst(static_cast<std::size_t>(n), ' ');
    bool avail = false;
    std::int32_t numst = 0;
    rdsts(eqsun, true, rt.view(), n, "MMNST - local to this routine", avail, numst, names, sizes, labels, errmes, user);
    if (failed(me, errmes)) return;
    bool stelav = false;
    vzhmel(eqsun, rt.view(), n, std::min(numst, n), sizes.data(), stelav, elst.data(), s.numstel, errmes);
    if (failed(me, errmes)) return;
  }

  // The variables' arguments and labels.
  s.vcalav = false;
  s.nvarstn = items(eqsun, is4b, "VCAR", !is4b, found, errmes);
  if (found) s.vcalav = has_header(eqsun, is4b, "VCLB", errmes);

  // The subsets.
  s.numss = items(eqsun, is4b, is4b ? "SSI1" : "SSLS", false, s.ssinav, errmes);
  s.nssmp = s.ssinav ? items(eqsun, is4b, "SSMP", false, found, errmes) : 0;
}

void rdneq(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, equations_file_sizes& s,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("RDNEQ");
  const char* me = "RDNEQ";
  vz::ftext<2> rt;
  bool is4b = false;
  if (!read_type(me, eqsun, knowreadtype, readtype, rt, is4b, errmes)) return;
  rdneqsl(eqsun, true, rt.view(), s, errmes);
  if (!read_nrow(me, eqsun, is4b, false, s.nequat, errmes)) return;
  bool found = false;
  s.eqnz = items(eqsun, is4b, "NONZ", true, found, errmes);
  s.numcol = items(eqsun, is4b, "CPTR", true, found, errmes);
  s.eqalav = false;
  s.neqstn = 0;
  s.numeq = items(eqsun, is4b, "EQNM", !is4b, found, errmes);
  if (!found) return;
  s.neqstn = items(eqsun, is4b, "EQAR", !is4b, found, errmes);
  if (found) s.eqalav = has_header(eqsun, is4b, "EQLB", errmes);
}

void rdeq4(std::int32_t eqsuni, std::int32_t mmvnme, std::string_view name1, std::int32_t mmtote,
           std::string_view /*name3*/, std::int32_t llicn, std::string_view name4, std::int32_t llirn,
           std::string_view name5, std::int32_t mmtcol, std::string_view name6, vz::text_field model,
           std::int32_t& versio, vz::text_field modeli, std::int32_t& nvar, vz::text_array_ref var,
           std::span<std::int32_t> ncomp, std::int32_t& nequat, std::int32_t& totnz, std::span<float> a,
           std::span<std::int32_t> irn, std::int32_t& totnum, std::span<std::int32_t> colptr, vz::errmes_t& errmes) {
  VZ_ROUTINE("RDEQ4");
  const char* me = "RDEQ4";
  vz::ftext<2> rt;
  bool is4b = false;
  if (!read_type(me, eqsuni, false, "", rt, is4b, errmes)) return;
  rmodel(eqsuni, true, rt.view(), model, versio, modeli, errmes, user);
  if (failed(me, errmes)) return;
  std::int32_t mmaxle = 0;
  rdvars(eqsuni, true, rt.view(), mmvnme, name1, mmaxle, nvar, var, ncomp, errmes, user);
  if (failed(me, errmes)) return;
  std::int64_t columns = 0;
  for (std::int32_t k = 0; k < nvar; ++k) {
    const std::int32_t c = ncomp[static_cast<std::size_t>(k)];
    if (c < 0) return (void)mh::stop(me, errmes, "E-Negative number of components at header VNCP", user);
    columns += c;
  }
  // Room for the columns and the closing column start.
  if (columns + 1 > std::min<std::int64_t>(mmtcol, static_cast<std::int64_t>(colptr.size())))
    return (void)mh::stop(me, errmes, "E-MMTCOL too small", user);
  totnum = static_cast<std::int32_t>(columns);
  if (!read_nrow(me, eqsuni, is4b, true, nequat, errmes)) return;
  if (mmtote < nequat) return (void)mh::stop(me, errmes, "E-MMTOTE too small", user);
  vz_output::vz_to_out_1('t', 0,
                         " The model has " + std::to_string(totnum) + " variables and " + std::to_string(nequat) +
                             " equations.");

  // The values, their rows and the column starts.
  const std::int32_t vroom = std::min<std::int32_t>(llicn, static_cast<std::int32_t>(a.size()));
  const std::int32_t rroom = std::min<std::int32_t>(llirn, static_cast<std::int32_t>(irn.size()));
  // The column starts leave room for the closing one.
  const std::int32_t croom = std::min<std::int32_t>(mmtcol, static_cast<std::int32_t>(colptr.size())) - 1;
  std::int32_t nrows = 0, ncptr = 0;
  vz::ftext<70> lname;
  if (is4b) {
    vz::ftext<4> tmp;
    posfil(eqsuni, "NONZ", tmp, errmes);
    r1r1bd(eqsuni, vroom, name4, a.data(), 1, totnz, vz::header_records::blank_prefix, vzbas1_variables::tfilpb, errmes);
    posfil(eqsuni, "RPOS", tmp, errmes);
    r1i1bd(eqsuni, rroom, name5, irn.data(), 1, nrows, vz::header_records::blank_prefix, vzbas1_variables::tfilpb,
           errmes);
    posfil(eqsuni, "CPTR", tmp, errmes);
    r1i1bd(eqsuni, croom, name6, colptr.data(), 1, ncptr, vz::header_records::blank_prefix,
           vzbas1_variables::tfilpb, errmes);
  } else {
    std::int32_t nc = 0;
    getrvn(eqsuni, "NONZ", a.data(), vroom, 1, totnz, nc, lname, errmes);
    if (!failed(me, errmes) && totnz > 0 && nc != 1) return (void)mh::stop(me, errmes, "E-NONZ is not one column", user);
    getivn(eqsuni, "RPOS", irn.data(), rroom, 1, nrows, nc, lname, errmes);
    if (!failed(me, errmes) && nrows > 0 && nc != 1) return (void)mh::stop(me, errmes, "E-RPOS is not one column", user);
    getivn(eqsuni, "CPTR", colptr.data(), croom, 1, ncptr, nc, lname, errmes);
    if (!failed(me, errmes) && ncptr > 0 && nc != 1) return (void)mh::stop(me, errmes, "E-CPTR is not one column", user);
  }
  if (failed(me, errmes)) return;
  if (nrows != totnz) return (void)mh::stop(me, errmes, "E-NONZ and RPOS differ in length", user);
  if (ncptr != totnum) return (void)mh::stop(me, errmes, "E-CPTR does not hold one start a column", user);
  colptr[static_cast<std::size_t>(totnum)] = totnz + 1;

  for (std::int32_t i = 1; i <= totnz; ++i) {
    const std::int32_t r = irn[static_cast<std::size_t>(i - 1)];
    if (r >= 1 && r <= nequat) continue;
    vz_output::vz_to_out_1('t', 0, "\\\\n **STOP because a row is out of range.");
    vz_output::vz_to_out_1('t', 0, " When I = " + std::to_string(i) + " IRN(I) = " + std::to_string(r));
    vz_output::vz_to_out_1('t', 0, " but number of equations is " + std::to_string(nequat) + ".\\\\n");
    return (void)mh::stop(me, errmes, "E--TYPE: 2", user);
  }
  for (std::int32_t j = 1; j <= totnum; ++j) {
    const std::int32_t p = colptr[static_cast<std::size_t>(j - 1)], next = colptr[static_cast<std::size_t>(j)];
    if (p >= 1 && p <= next) continue;
    vz_output::vz_to_out_1('t', 0, " **STOP because inconsistent column pointer (COLPTR) input.");
    vz_output::vz_to_out_1('t', 0, " When I = " + std::to_string(j) + " COLPTR(I) = " + std::to_string(p));
    vz_output::vz_to_out_1('t', 0, " but COLPTR(I+1) = " + std::to_string(next) + ".\\\\n");
    return (void)mh::stop(me, errmes, "E--TYPE: 2", user);
  }
}
