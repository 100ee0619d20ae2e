#include "closure/pivot_threshold.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "command/stmt_values.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "run/typed_answers.hpp"

void pzusp(bool useolu, std::int32_t luunit, float& u, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZUSP");
  auto say = [](const std::string& s) { vz_output::vz_to_out_1('t', 0, s); };
  auto real = [](float v) { return std::string(m_str::str_from_re(v).view()); };
  bool check = true;
  if (useolu) {
    vz::ftext<2> form;
    vzflwt("rd", luunit, form, errmes);
    if (form == "4b") {
      vz::ftext<4> tmp;
      posfil(luunit, "UVAL", tmp, errmes);
      // The value record: four blanks and U.
      char rec[8] = {};
      std::size_t got = 0;
      std::int64_t length = 0;
      std::int32_t ios = vz::io::read_record(luunit, rec, sizeof(rec), &got, &length);
      if (ios == 0 && (length != 8 || std::string_view(rec, 4) != "    ")) {
        errmes = "E-LU file damaged: the value of U was expected";
        termination::error_stop("PZUSP", errmes.view(), termination::user_err_id);
        return;
      }
      std::memcpy(&u, rec + 4, sizeof(u));
      if (ios != 0) {
        termination::error_stop("PZUSP", errmes.view(), ios < 0 ? termination::end_in_read_err_id
                                                                : termination::read_err_id,
                                ios < 0 ? std::nullopt : std::optional<std::int32_t>(ios), luunit);
        return;
      }
    } else {
      vz::ftext<70> lname;
      getrmc(luunit, "UVAL", &u, 1, 1, 1, 1, lname, errmes);
    }
    say("\\\\n Value of U from old LU file is " + real(u));
  } else {
    bool iscmdf = false;
    vzcmdf(iscmdf, errmes);
    if (iscmdf) {
      bool found = false;
      vz::ftext<80> cval;
      std::int32_t ival = 0;
      float rval = 0.0F;
      cmpsc("Harwell parameter", 'r', 4, found, cval, ival, rval, errmes);
      if (found) {
        u = rval;
      } else {
        u = harwell_parameter_start;
        check = false;
      }
    } else {
      say("\\\\n  Type in the value of the Harwell parameter for the sparse matrix routines.");
      say("  (It must be between zero and one.)");
      vzinrl(u, errmes);
    }
  }
  // (A value that is not a number is outside the range too.)
  if (check && !(u >= harwell_parameter_lowest && u <= harwell_parameter_highest)) {
    u = u > harwell_parameter_highest ? harwell_parameter_highest : harwell_parameter_lowest;
    say(" %%WARNING:  value of U must be between 0.01 and one.");
    termination::vzwrn("in", 1);
    errmes = "W-U must be between 0.01 and one";
  }
  say("\\\\n (Value of Harwell parameter U to be used is  " + real(u) + ".)");
}
