#include "core/seqfile_deps.hpp"

#include "core/conversions.hpp"
#include "core/file_names.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/nd_random_number.hpp"
#include "core/platform_constants.hpp"
#include "core/dup_headers.hpp"
#include "core/kxunits.hpp"
#include "core/vzjobs.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace vz::seqfile_deps {

bool run_is_stopping() {
  bool stopping = false;
  vzistp(stopping);
  return stopping;
}
void set_stopping(bool on) { vzsstp(on); }
void set_write_error() {
  vz::errmes_t e;
  vzswer(true, e);
}
char rcon(int pos) { return vzrun::vzrcon.at(static_cast<std::size_t>(pos)); }
void set_rcon(int pos, char c) { vzrun::vzrcon.data()[pos - 1] = c; }

void register_file(std::int32_t unit, std::string_view description, std::string_view fate,
                   std::string_view fname) {
  termination_types::add_file_handle(unit, description, fate, fname);
}
void deregister_file(std::int32_t unit) { termination_types::delete_file_handle(unit); }

void status_meaning(std::int32_t ios) { vztios(ios); }

std::string getenv_value(std::string_view name) {
  vz::ftext<512> value;
  std::int32_t len = 0;
  vz::errmes_t e;
  vzgetenv(name, value, len, e);
  return len > 0 ? std::string(vz::trim_right(value.view())) : std::string();
}

vz::ftext<19> random_digits19() { return nd_random_number::random_str_ch19(); }

std::int32_t max_record_length() {
  std::int32_t v = 0;
  vz::errmes_t e;
  vzbnf1("mxrecl", v, e);
  return v;
}
std::string compiler_code() {
  vz::ftext<6> code;
  vz::errmes_t e;
  vzccmp(code, e);
  return std::string(vz::trim_right(code.view()));
}

void file_name_hook(std::string_view) {}  // nothing to do in this build

void file_attached(std::int32_t unit, bool erroriffail, std::string_view type, bool& attached,
                   vz::errmes_t& errmes) {
  vzflatun(unit, erroriffail, type, attached, errmes);
}

void read_integer(std::string_view text, std::int32_t& value, vz::errmes_t& errmes) {
  vzchti(text, value, errmes);
}

}  // namespace vz::seqfile_deps
