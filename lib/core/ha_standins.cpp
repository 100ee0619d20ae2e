// STAND-INS, see ha_standins.hpp.
#include "core/ha_standins.hpp"

#include "core/seq_files.hpp"
#include "core/termination.hpp"

namespace read_header_methods {
void create_har_file_index(std::int32_t) {}
}  // namespace read_header_methods

namespace har_files {
bool file_has_header(std::int32_t, std::string_view, std::optional<std::string_view>,
                     std::optional<std::int32_t>) {
  return false;
}
}  // namespace har_files

void getcvc(std::int32_t, std::string_view, vz::text_array_ref, std::int32_t, std::int32_t,
            std::int32_t, std::int32_t, vz::text_field, vz::errmes_t& errmes) {
  errmes = "E-HEADER NOT FOUND";
  termination::error_stop("GETCVC", errmes.view(), termination::user_err_id);
}

void putcv(std::int32_t, std::string_view, const vz::text_array&, std::int32_t, std::int32_t,
           std::int32_t, std::int32_t, std::string_view, vz::errmes_t&) {}

void vzflwt(std::string_view action, std::int32_t, vz::text_field wtype, vz::errmes_t& errmes) {
  if (action == "rd") {
    wtype.assign("4b");
  } else if (action != "wr") {
    errmes = "E-Unexpected ACTION:";
    termination::error_stop("VZFLWT", errmes.view(), termination::prog_err_id);
  }
}

void clnwhf(std::int32_t unit, std::string_view status, vz::errmes_t& errmes) {
  clseq(unit, status, errmes);
}
