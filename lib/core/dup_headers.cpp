#include "core/dup_headers.hpp"

#include <string>
#include <string_view>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace vz::dup_headers {
namespace {
vz::ftext<512> first_file;
const bool registered = vz::state::register_reset(&reset);
}  // namespace
void reset() { first_file.clear(); }
}  // namespace vz::dup_headers

void vzdphs(char action, char& dupfat, char& dupocc, std::int32_t& dupun, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDPHS");
  char& policy = vzrun::vzrcon.at(16);
  char& occurred = vzrun::vzrcon.at(18);
  const bool quiet = errmes.at(1) == 'E';
  auto fail = [&](std::string_view message, std::int32_t code) {
    if (quiet) return;
    errmes = message;
    termination::error_stop("VZDPHS", errmes.view(), code);
  };
  auto is_policy = [](char c) { return c == 'd' || c == 'k' || c == 'w' || c == 'i'; };
  switch (action) {
    case 's':
      if (is_policy(dupfat)) {
        policy = dupfat;
      } else {
        policy = 'd';
        fail("E-Unexpected DUPFAT value to set", termination::prog_err_id);
      }
      vz::dup_headers::first_file.clear();
      if (dupocc == 'y' || dupocc == 'n') {
        occurred = dupocc;
      } else if (dupocc != ' ') {
        occurred = 'n';
        fail("E-Unexpected DUPOCC value to set", termination::prog_err_id);
      }
      return;
    case 'o': {
      occurred = dupocc;
      if (vz::dup_headers::first_file.blank()) {
        vz::io::inquiry q;
        if (vz::io::inquire_unit(dupun, q) == 0 && !vz::trim_right(q.name).empty())
          vz::dup_headers::first_file = q.name;
      }
      dupfat = policy;
      if (policy == 'd' || policy == 'k') fail("E-Duplicate headers", termination::user_err_id);
      return;
    }
    case '?':
      dupfat = policy;
      dupocc = occurred;
      if (!is_policy(policy)) {
        policy = 'd';
        fail("E-Unexpected value in VZRCON(16:16)", termination::prog_err_id);
      }
      if (occurred != 'y' && occurred != 'n') {
        occurred = 'n';
        fail("E-Unexpected value in VZRCON(18:18)", termination::prog_err_id);
      }
      return;
    case 'm':
      if (occurred == 'y' && policy != 'd' && policy != 'k') {
        vz_output::vz_to_out_1('t', 0, " ");
        vz_output::vz_to_out_1('t', 0, "%%WARNING. There have been duplicate headers on at least one file.");
        if (!vz::dup_headers::first_file.blank()) {
          vz_output::vz_to_out_1('t', 0, "First such file is");
          vz_output::vz_to_out_1('t', 0, vz::dup_headers::first_file.trimmed());
        }
        vz_output::vz_to_out_1('t', 0, "See the LOG file (if is one) for details.");
        vz_output::vz_to_out_1('t', 0, " ");
        termination::vzwrn("in", 1);
        if (errmes.blank()) errmes = "W-Have been duplicate headers";
      }
      return;
    default:
      fail("E-Unexpected ACTION=" + std::string(1, action), termination::prog_err_id);
  }
}
