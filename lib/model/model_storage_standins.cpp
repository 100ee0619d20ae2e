#include "model/model_storage_standins.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"

namespace {

// The flag of entry n of table, with the report of a value other than "y" and "n".
void flag_of(const vz::farray<vz::ftext<1>>& table, std::int32_t n, std::string_view label,
             std::string_view message, std::string_view routine, bool subset, vz::text_field flag,
             vz::errmes_t& errmes) {
  if (n <= 0) {
    flag.assign("n");
    return;
  }
  const vz::ftext<1> f = table(n);
  flag.assign(f.view());
  if (f == "y" || f == "n") return;
  vz_output::vz_to_out_2('t', 0, "PSIMCH=\"" + std::string(f.trimmed()) + "\"" + std::string(label), std::to_string(n));
  if (subset)
    vz_output::vz_to_out_4('t', 0, "LitSetNo=", std::to_string(kxkvcom1::ssltsn(n)), ", BigSetNo=",
                           std::to_string(kxkvcom1::ssbgsn(n)));
  errmes = message;
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

}  // namespace

void kxsssp(std::int32_t ssno, vz::text_field flag, vz::errmes_t& errmes) {
  flag_of(kxkvcom1::sspostsim, ssno, ", SSNO=", "E-Invalid value for SSPOSTSIM", "KXSSSP", true, flag, errmes);
}

void kxscsp(std::int32_t csno, vz::text_field flag, vz::errmes_t& errmes) {
  flag_of(kxkvcom1::cspostsim, csno, ", CSNO=", "E-Invalid value for CSPOSTSIM", "KXSCSP", false, flag, errmes);
}
