#include "command/start_checks.hpp"

#include "command/option_settings.hpp"
#include "run/answers.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "run/typed_answers.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"

namespace kvlg1 {
void clear() {
  for (bool* f : {&axsop, &axtop, &bcvop, &cwkop, &dspop, &dwkop, &eqsop, &ewkop, &iwkop, &slnop,
                  &slxop, &smdop, &stpop, &swkop, &uwkop, &luop,  &savelu, &kpbcv, &kpdsp, &kpeqs,
                  &kpsln, &kpslx, &kpsmd, &kpstp, &pwkop, &exsop, &sbtop, &pnsop, &ensop})
    *f = false;
}
}  // namespace kvlg1

void kvipfl() {
  VZ_ROUTINE("KVIPFL");
  kvlg1::clear();
}

void kvmels(std::int32_t /*mmnst*/, std::int32_t numst, char* stelst, vz::errmes_t& /*errmes*/) {
  VZ_ROUTINE("KVMELS");
  for (std::int32_t i = 0; i < numst; ++i)
    if (stelst[i] != 'u') stelst[i] = 'k';
}

void kvcaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool /*usoebc*/, bool /*extuf*/, bool doud,
           char sup, char ssl, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCAA");
  const char* note = nullptr;
  const char* message = nullptr;
  if (usenwt) {
    note = "\\\\n %% Automatic accuracy cannot be used with Newton's method.";
    message = "E-Aut acc and Newton incompatible";
  } else if (lowmem || scshm || ndewk || ucshm) {
    note = "\\\\n %% Automatic accuracy cannot be used with \\\\n low memory options LMC,ECS,SCS,UCS.";
    message = "E-Aut acc and low memory options incompatible";
  } else if (!doud) {
    note = "\\\\n %% Automatic accuracy cannot be used when not doing final updates.";
    message = "E-Aut acc and NUD incompatible";
  } else if (sup != 'n' || ssl != 'n') {
    note = "\\\\n %% Automatic accuracy cannot be used when SUP or SSL are selected.";
    message = "E-Aut acc and SUP,SSL incompatible";
  } else {
    return;
  }
  vz_output::vz_to_out_1('t', 0, m_str::str(note));
  errmes = message;
  termination::error_stop("KVCAA", errmes.view(), termination::user_err_id);
}

void kvnewt(bool isextp, bool doeq, bool& dostep, bool usenwt, char& newtan, std::int32_t& newtca, std::int32_t kstepa,
            std::int32_t& npassa, std::string_view method, std::int32_t kmstsl, std::int32_t nmstsl,
            std::int32_t /*ksint*/, std::int32_t /*nsint*/, bool prelim, bool pgdsim, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVNEWT");
  dostep = true;
  newtan = ' ';
  if (!pgdsim || !usenwt) {
    newtca = 0;
    newtan = 'u';
    return;
  }
  if (vz::trim_right(method) != "euler") {
    vz_output::vz_to_out_1(
        't', 0, "\\\\n For Newton solution, you must select Newton's  method or Euler's method.");
    vzmanref::manreftt("vzd3.7.5", "[See section 7.5 of VZD-3.]", errmes);
    errmes = "E - Newton solution needs Euler method";
    termination::error_stop("KVNEWT", errmes.view(), termination::user_err_id);
    return;
  }
  if (prelim) {
    newtca = 0;
    newtan = 'u';
    return;
  }
  if (isextp || kmstsl > nmstsl || !doeq) {
    dostep = false;
    newtca = 0;
    newtan = 'n';
    return;
  }
  if (newtl::nwtask) {
    vz_output::vz_to_out_1('t', 0,
                           "\\\\n Do you want to\\\\n    give the usual shocks                        [u] or");
    vz_output::vz_to_out_1('t', 0, "    add a Newton correction to the usual shocks  [c], or");
    vz::ftext<1> answer;
    ansck(answer, "uc", errmes);
    if (vz::is_error(errmes)) return;
    newtan = answer.at(1);
    vz_output::vz_to_out_1('t', 0, "\\\\n How many (if any) subsequent Newton corrections do you want?");
    vzinnt(newtca, errmes);
    if (vz::is_error(errmes)) return;
    if (newtca < 0) newtca = 0;
    npassa += newtca;
    return;
  }
  newtan = newtc::nwtucd;
  newtca = newti::nwtcad;
  if (kstepa == npassa) newtca += newti::nwtext;
  npassa += newtca;
}
