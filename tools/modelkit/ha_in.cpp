// Reading a Header Array file through the project's readers.
#include "ha_in.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/process_exit.hpp"
#include "core/text_array.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"

namespace modelkit {

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Runs a read with the process's ending turned into an exception; false (and the message) when the
// read ended the run.
template <class F>
bool guarded(std::string_view header, std::string& error, F&& f) {
  vz::throw_on_exit(true);
  try {
    f();
    return true;
  } catch (const vz::ProcessExit& x) {
    error = "reading header " + std::string(header) + " ended the run with code " + std::to_string(x.code);
    return false;
  }
}

}  // namespace

ha_in::ha_in(std::int32_t unit, const std::string& path) : unit_(unit) {
  vz::io::open_spec how;
  how.file = path;
  how.status = vz::io::status_t::old_file;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::read;
  if (vz::io::open(unit_, how) != 0) {
    error_ = "cannot open " + path + ": " + vz::io::last_message();
    return;
  }
  open_ = true;
  if (!guarded("(index)", error_, [&] { read_header_methods::create_har_file_index(unit_); })) {
    vz::io::close(unit_);
    open_ = false;
  }
}

ha_in::~ha_in() {
  if (!open_) return;
  har_files::remove_har_file_index(unit_);
  vz::io::close(unit_);
}

bool ha_in::has(std::string_view header) const { return open_ && har_files::file_has_header(unit_, header); }

std::vector<std::int32_t> ha_in::ints(std::string_view header) {
  if (!has(header)) return {};
  std::vector<std::int32_t> v(std::size_t{1} << 22);
  std::int32_t rows = 0, cols = 0;
  vz::ftext<70> ln;
  vz::errmes_t e;
  if (!guarded(header, error_, [&] {
        getivn(unit_, header, v.data(), static_cast<std::int32_t>(v.size()), 1, rows, cols, ln, e);
      }))
    return {};
  v.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(std::max(cols, 1)));
  return v;
}

std::vector<std::string> ha_in::texts(std::string_view header) {
  if (!has(header)) return {};
  constexpr std::int32_t width = 600, most = 8000;
  std::string mem(static_cast<std::size_t>(width) * most, ' ');
  std::int32_t n = 0, length = 0;
  vz::ftext<70> ln;
  vz::errmes_t e;
  if (!guarded(header, error_, [&] {
        getcvn(unit_, header, vz::text_array_ref(mem.data(), width, most), most, 1, n, length, ln, e);
      }))
    return {};
  std::vector<std::string> out;
  for (std::int32_t k = 0; k < n; ++k) out.push_back(trimmed(mem.substr(static_cast<std::size_t>(k) * width, width)));
  return out;
}

std::vector<double> ha_in::reals(std::string_view header) {
  if (!has(header)) return {};
  header_info_types::header_info* hi = nullptr;
  har_files::get_subheader_info(unit_, header, std::nullopt, hi);
  std::vector<std::int32_t> d;
  if (hi != nullptr && hi->has_onfile_dim) d = hi->onfile_dim;
  if (hi != nullptr) header_info_types::header_info_release(hi);
  std::array<std::int64_t, 15> ext{};
  ext.fill(1);
  std::int64_t n = 1;
  for (std::size_t k = 0; k < d.size() && k < ext.size(); ++k) {
    ext[k] = d[k];
    n *= d[k];
  }
  std::vector<double> v(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0.0);
  std::array<std::int64_t, 15> one{};
  one.fill(1);
  vz::ftext<70> ln;
  vz::errmes_t e;
  if (!guarded(header, error_, [&] {
        getv3dvc(unit_, header, ext, static_cast<std::int64_t>(v.size()), v.data(), 1, one, ext, false, ln, e);
      }))
    return {};
  v.resize(static_cast<std::size_t>(n));
  return v;
}

}  // namespace modelkit
