// Writing a new Header Array file through the project's writer.
#include "ha_out.hpp"

#include <algorithm>
#include <array>

#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "core/text_array.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"

namespace modelkit {

namespace {

std::string padded(std::string_view s, std::size_t n) {
  std::string t(s.substr(0, std::min(s.size(), n)));
  t.resize(n, ' ');
  return t;
}

}  // namespace

ha_out::ha_out(std::int32_t unit, const std::string& path) : unit_(unit) {
  vz::io::open_spec how;
  how.file = path;
  how.status = vz::io::status_t::replace;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::readwrite;
  if (vz::io::open(unit_, how) != 0) {
    error_ = "cannot create " + path + ": " + vz::io::last_message();
    return;
  }
  read_header_methods::create_har_file_index(unit_);
  open_ = true;
}

ha_out::~ha_out() { close(); }

void ha_out::close() {
  if (!open_) return;
  open_ = false;
  har_files::remove_har_file_index(unit_);
  if (vz::io::close(unit_) != 0 && error_.empty()) error_ = "close failed: " + vz::io::last_message();
}

void ha_out::ints(std::string_view header, const std::vector<std::int32_t>& v, std::int32_t rows, std::int32_t cols,
                  std::string_view long_name) {
  if (!open_) return;
  static const std::int32_t none = 0;
  vz::errmes_t e;
  putim(unit_, header, v.empty() ? &none : v.data(), rows, cols, rows, cols, long_name, e);
}

void ha_out::texts(std::string_view header, const std::vector<std::string>& v, std::int32_t length,
                   std::string_view long_name) {
  if (!open_) return;
  std::string buf;
  buf.reserve(v.size() * static_cast<std::size_t>(length));
  for (const auto& s : v) buf += padded(s, static_cast<std::size_t>(length));
  const auto n = static_cast<std::int32_t>(v.size());
  vz::errmes_t e;
  putcv(unit_, header, vz::text_array(buf.data(), static_cast<std::size_t>(length), n), n, 1, n, length, long_name, e);
}

void ha_out::codes(std::string_view header, std::string_view c, std::string_view long_name) {
  std::vector<std::string> v;
  v.reserve(c.size());
  for (const char x : c) v.emplace_back(1, x);
  texts(header, v, 1, long_name);
}

void ha_out::reals(std::string_view header, const std::vector<float>& v, const std::vector<dimension>& dims,
                   std::string_view coefficient, std::string_view long_name) {
  if (!open_) return;
  std::array<std::int64_t, 7> dim{1, 1, 1, 1, 1, 1, 1};
  const std::array<std::int64_t, 7> first{1, 1, 1, 1, 1, 1, 1};
  std::vector<std::string> setnames;
  std::string stelst;
  std::vector<std::int32_t> elno, elad;
  std::string stel;
  for (std::size_t k = 0; k < dims.size(); ++k) {
    dim[k] = static_cast<std::int64_t>(dims[k].elements.size());
    setnames.push_back(padded(dims[k].set, 12));
    stelst += 'k';
    elno.push_back(0);
    elad.push_back(static_cast<std::int32_t>(stel.size() / 12) + 1);
    for (const auto& e : dims[k].elements) stel += padded(e, 12);
  }
  std::string names;
  for (const auto& s : setnames) names += s;
  static const float none = 0;
  vz::errmes_t e;
  const auto acdim = static_cast<std::int32_t>(dims.size());
  put7re(unit_, header, v.empty() ? &none : v.data(), dim, first, dim, acdim > 0, acdim, coefficient, true,
         vz::text_array(names.data(), 12, acdim), stelst, elno.data(), elad.data(),
         vz::text_array(stel.data(), 12, static_cast<std::int64_t>(stel.size() / 12)), long_name, false, e);
}

}  // namespace modelkit
