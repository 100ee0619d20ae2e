#include "command/model_identity.hpp"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "headerarray/header_records.hpp"
#include "core/consistency_checks.hpp"
#include "core/conversions.hpp"
#include "core/digit_text.hpp"
#include "core/ftext.hpp"
#include "core/ha_write_settings.hpp"
#include "core/io_runtime.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"

namespace {

std::string fixed(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}

}  // namespace

void wmodel(std::int32_t thisunit, std::string_view writetype, std::string_view model, std::int32_t modelversion,
            std::string_view modelidentifier, vz::errmes_t& errmes) {
  VZ_ROUTINE("WMODEL");
  const std::string_view wt = writetype.substr(0, std::min<std::size_t>(2, writetype.size()));
  if (wt == "ha") {
    vz::ftext<60> version;
    std::int32_t length = 0;
    vzpitc(modelversion, version, length, errmes);
    if (vz::is_error(errmes)) return;
    const std::string strings = fixed(model, 60) + version.str() + fixed(modelidentifier, 60);
    putcv(thisunit, "MODL", vz::text_array(strings.data(), 60, 3), 3, 1, 3, 60,
          "Model name, version number and model identifier", errmes);
    return;
  }
  if (wt != "4b") return;
  std::int32_t ios = vz::header_records::put_name_record(thisunit, "MODL");
  if (ios == 0) {
    std::string rec(vz::header_records::blank_prefix);
    rec += model;
    rec.append(4, '\0');
    std::memcpy(rec.data() + rec.size() - 4, &modelversion, 4);
    rec += modelidentifier;
    ios = vz::header_records::put_rec(thisunit, rec);
  }
  if (ios != 0) {
    termination::error_stop("WMODEL", errmes.view(), termination::write_err_id, ios, thisunit);
    termination::error_stop("WMODEL", errmes.view(), termination::user_err_id);
  }
}

void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, vz::text_field model,
            std::int32_t& versio, vz::text_field modeli, vz::errmes_t& errmes, std::int32_t fault) {
  VZ_ROUTINE("RMODEL");
  vz::ftext<2> rt;
  if (knowreadtype) {
    rt = readtype.substr(0, std::min<std::size_t>(2, readtype.size()));
  } else {
    vzflwt("rd", unit, rt, errmes);
  }
  if (rt == "4b") {
    vz::ftext<4> tmp;
    posfil(unit, "MODL", tmp, errmes);
    const std::size_t want = 4 + model.size() + 4 + modeli.size();
    std::string rec;
    bool framing_ok = true;
    std::int32_t ios = vz::header_records::get_rec(unit, rec, framing_ok);
    if (ios == 0 && (!framing_ok || rec.size() < want)) ios = vz::io::ios_short_record;
    if (ios < 0) {
      termination::error_stop("RMODEL", errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
      return;
    }
    if (ios > 0) {
      termination::error_stop("RMODEL", errmes.view(), termination::read_err_id, ios, unit);
      return;
    }
    model.assign(std::string_view(rec.data() + 4, model.size()));
    std::memcpy(&versio, rec.data() + 4 + model.size(), 4);
    modeli.assign(std::string_view(rec.data() + 8 + model.size(), modeli.size()));
    return;
  }
  if (rt != "ha") return;
  std::string strings(180, ' ');
  vz::ftext<70> lname;
  getcvc(unit, "MODL", vz::text_array_ref(strings.data(), 60, 3), 3, 1, 3, 60, lname, errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop("RMODEL", errmes.view(), termination::user_err_id);
    return;
  }
  model.assign(vz::trim_right(std::string_view(strings).substr(0, 60)));
  modeli.assign(vz::trim_right(std::string_view(strings).substr(120, 60)));
  bool isint = false;
  std::int32_t value = 0;
  const std::string_view text = vz::trim_right(std::string_view(strings).substr(60, 60));
  if (!text.empty()) vzctai(text, isint, value, errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop("RMODEL", errmes.view(), termination::user_err_id);
    return;
  }
  if (!isint) {
    errmes = "E-Problem getting model version number";
    termination::error_stop("RMODEL", errmes.view(), fault);
    return;
  }
  versio = value;
}

void tmodel(std::int32_t unit, std::string_view model, std::int32_t versio, std::string_view modeli,
            vz::errmes_t& errmes) {
  tstlei(0, unit, "E 1 110", errmes);
  if (unit < 0) {
    termination::error_stop("TMODEL", errmes.view(), termination::user_err_id);
    return;
  }
  vz_output::vz_to_out('u', unit, "\\\\n THE UNDERLYING MODEL IS '", vz::trim_right(model), "'.\\\\n  VERSION NUMBER IS ",
                       std::to_string(versio), "\\\\n   IDENTIFIER IS \\\\b'", vz::trim_right(modeli), "'");
}

void vzwpri(std::int32_t thisunit, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZWPRI");
  std::int32_t prveri = 1;
  vzpvi(prveri, errmes);
  const std::array<std::int32_t, 2> v{prveri, vzrun::rcni(14)};
  const bool report = vzbas1_variables::putcv_write_log_report;
  vzbas1_variables::putcv_write_log_report = true;
  putiv(thisunit, "XXPR", v.data(), 2, 1, 2, 1, "Program and ORVANTE Release version integers", errmes);
  vzbas1_variables::putcv_write_log_report = report;
}
