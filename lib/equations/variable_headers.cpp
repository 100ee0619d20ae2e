#include "equations/variable_headers.hpp"

#include <algorithm>
#include <string>

#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzrun.hpp"
#include "equations/header_writing.hpp"
#include "headerarray/ha_calls.hpp"

namespace {

namespace mh = vz::model_headers;

// The 32-character description of the variables a header holds; false, after the stop, for a
// whichvar other than "c", "b" or "?".
bool description(const char* routine, std::string_view whichvar, std::string& d, vz::errmes_t& errmes) {
  const std::string_view w = vz::trim_right(whichvar.substr(0, std::min<std::size_t>(1, whichvar.size())));
  if (w == "c") {
    d = "(condensed only)";
  } else if (w == "b") {
    d = "(condensed+backsolved)";
  } else if (w == "?") {
    d.clear();
  } else {
    return mh::stop(routine, errmes, "E-Unexpected WhichVar:" + std::string(whichvar));
  }
  d.resize(32, ' ');
  return true;
}

}  // namespace

void wrvcal(std::int32_t lunit, std::string_view writetype, std::string_view whichvar, std::int32_t numvc,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn, std::span<const std::int32_t> vcstn,
            const vz::text_array& vclb, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRVCAL");
  const char* me = "WRVCAL";
  bool is4b = false;
  if (!mh::write_type(me, writetype, is4b, errmes)) return;
  std::string d;
  if (!is4b && !description(me, whichvar, d, errmes)) return;
  const mh::record_limits lim = is4b ? mh::limits(errmes) : mh::record_limits{};
  std::int32_t nvcstn = 0;
  inttot(static_cast<std::int32_t>(vcnind.size()), numvc, vcnind, nvcstn, errmes);
  if (dvcstn < nvcstn) {
    mh::stop(me, errmes, "DVCSTN < NVCSTN", termination::user_err_id);
    return;
  }
  const std::int32_t ncap = std::max(numvc, 1);
  const std::int32_t scap = std::min<std::int32_t>(dvcstn, static_cast<std::int32_t>(vcstn.size()));
  if (is4b) {
    if (!mh::name_record(me, lunit, "VCNA", errmes)) return;
    mh::int_block(lunit, vcnind, ncap, 1, numvc, lim, errmes);
    if (!mh::name_record(me, lunit, "VCAR", errmes)) return;
    mh::int_block(lunit, vcstn, scap, 1, nvcstn, lim, errmes);
    if (!mh::name_record(me, lunit, "VCLB", errmes)) return;
    mh::char_block(lunit, vclb, ncap, 1, numvc, lim, errmes);
    return;
  }
  putiv(lunit, "VCNA", vcnind.data(), std::min<std::int32_t>(ncap, static_cast<std::int32_t>(vcnind.size())), 1,
        numvc, 1, mh::long_name("VCNIND - number of arguments for variables " + d), errmes);
  putiv(lunit, "VCAR", vcstn.data(), std::max(scap, 1), 1, nvcstn, 1,
        mh::long_name("VCSTN - arguments for variables " + d), errmes);
  putcv(lunit, "VCLB", vclb, std::min<std::int32_t>(ncap, static_cast<std::int32_t>(vclb.size())), 1, numvc, 80,
        mh::long_name("VCLB - labelling information for variables " + d), errmes);
}

void wrvcst(std::int32_t wrunit, std::string_view writetype, std::int32_t numbvc, const vz::text_array& vcstat,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("WRVCST");
  const char* me = "WRVCST";
  bool is4b = false;
  if (!mh::write_type(me, writetype, is4b, errmes)) return;
  const std::int32_t cap = std::min<std::int32_t>(std::max(numbvc, 1), static_cast<std::int32_t>(vcstat.size()));
  if (is4b) {
    const mh::record_limits lim = mh::limits(errmes);
    if (!mh::name_record(me, wrunit, "VCST", errmes)) return;
    mh::char_block(wrunit, vcstat, cap, 1, numbvc, lim, errmes);
    return;
  }
  putcv(wrunit, "VCST", vcstat, cap, 1, numbvc, 1,
        "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]", errmes);
}

void wrvctp(std::int32_t wrunit, std::string_view writetype, std::string_view whichvar, std::int32_t numbvc,
            const vz::text_array& bvctp, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRVCTP");
  const char* me = "WRVCTP";
  bool is4b = false;
  if (!mh::write_type(me, writetype, is4b, errmes)) return;
  const std::int32_t cap = std::min<std::int32_t>(std::max(numbvc, 1), static_cast<std::int32_t>(bvctp.size()));
  if (is4b) {
    const mh::record_limits lim = mh::limits(errmes);
    if (!mh::name_record(me, wrunit, "VCTP", errmes)) return;
    mh::char_block(wrunit, bvctp, cap, 1, numbvc, lim, errmes);
    return;
  }
  vz::ftext<5> echo;
  vzeha(echo, errmes);
  vzseha("off", errmes);
  std::string_view lname;
  const std::string_view w = vz::trim_right(whichvar.substr(0, std::min<std::size_t>(1, whichvar.size())));
  if (w == "c") {
    lname = "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]";
  } else if (w == "b") {
    lname = "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]";
  } else if (w == "?") {
    lname = "VCTP(NUMVC) p=%-change, c=change";
  } else {
    vzseha(echo.trimmed(), errmes);
    mh::stop(me, errmes, "E-Unexpected WhichVar:" + std::string(whichvar));
    return;
  }
  putcv(wrunit, "VCTP", bvctp, cap, 1, numbvc, 1, lname, errmes);
  vzseha(echo.trimmed(), errmes);
}
