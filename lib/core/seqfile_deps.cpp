#include "core/seqfile_deps.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <random>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_output.hpp"

namespace vz::seqfile_deps {
namespace {

// Run-control switch letters used here, with their start-up values (10: test files written by
// other compilers; 12: convert them and report it).
std::array<char, 129> g_rcon{};
bool g_stopping = false;
bool g_write_error = false;

void reset() {
  g_rcon.fill('?');
  g_rcon[10] = 'y';
  g_rcon[12] = 'Y';
  g_stopping = false;
  g_write_error = false;
}
const bool registered = vz::state::register_reset(&reset);

}  // namespace

bool run_is_stopping() { return g_stopping; }
void set_stopping(bool on) { g_stopping = on; }
void set_write_error() { g_write_error = true; }
char rcon(int pos) { return g_rcon[static_cast<std::size_t>(pos)]; }
void set_rcon(int pos, char c) { g_rcon[static_cast<std::size_t>(pos)] = c; }

void register_file(std::int32_t, std::string_view, std::string_view, std::string_view) {}
void deregister_file(std::int32_t) {}

void status_meaning(std::int32_t ios) {
  std::string text(vz::trim_right(vzbas1_variables::iomsgstring.view()));
  if (text.empty()) {
    switch (ios) {
      case 5001: case 5008: case 5016: case -1: case -2:
        text = std::string(vz::io::status_text(ios));
        break;
      default: return;
    }
  }
  vz_output::vz_to_out_1('t', 0, " ");
  vz_output::vz_to_out_1('t', 0, "%% Message from the run time:");
  vz_output::vz_to_out_1('t', 0, text);
  vz_output::vz_to_out_1('t', 0, " ");
}

std::string getenv_value(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v == nullptr ? std::string() : std::string(v);
}

vz::ftext<19> random_digits19() {
  static std::mt19937_64 gen{std::random_device{}()};
  std::string s(19, '0');
  for (char& c : s) c = static_cast<char>('0' + gen() % 10);
  return vz::ftext<19>(s);
}

std::int32_t max_record_length() { return 32000; }
std::string compiler_code() { return "GF64"; }
void file_name_hook(std::string_view) {}

void file_attached(std::int32_t unit, bool erroriffail, std::string_view type, bool& attached,
                   vz::errmes_t& errmes) {
  attached = false;
  vz::io::inquiry q;
  if (vz::io::inquire_unit(unit, q) == 0 && q.access != "UNDEFINED") {
    attached = true;
    return;
  }
  if (!erroriffail) return;
  if (vz::is_error(errmes) || run_is_stopping()) {
    vz_output::vz_to_out('t', 0, "[VZFLATUN. %% There is no file connected to unit ",
                         m_str::str_from_int(unit), "]");
    vztun(unit);
    return;
  }
  vz_output::vz_to_out('t', 0, "[ %% There is no file connected to unit ",
                       m_str::str_from_int(unit), "]");
  vztun(unit);
  errmes = "E-No file connected to unit";
  termination::error_stop("VZFLATUN", errmes.view(),
                          vz::trim_right(type) == "fatal" ? termination::user_err_id
                                                          : termination::prog_err_id);
}

bool read_integer(std::string_view text, std::int32_t& value) {
  std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return false;
  text = vz::trim_right(text.substr(b));
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace vz::seqfile_deps
