// Helpers of the model-kit tests: the kit's files read back with the project's own readers
// (the record reader of the I/O run time for the Auxiliary Statement file, the Header Array
// readers for the Auxiliary Table file and the data files), and lists of statement numbers.
#pragma once

#include <cstdint>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/process_exit.hpp"
#include "core/text_array.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "support/vz_test.hpp"

namespace kit_test {

// The records of an Auxiliary Statement file, by section in file order. A section starts with
// a record of its 4-character name; the data records that follow begin with 4 blanks.
struct axs_file {
  struct section {
    std::string name;
    std::vector<std::string> records;
  };
  std::vector<section> sections;
  std::string problem;  // empty when every record was read and belongs to a section

  const section* find(std::string_view name) const {
    for (const auto& s : sections)
      if (s.name == name) return &s;
    return nullptr;
  }
};

inline axs_file read_axs(const std::string& path) {
  axs_file f;
  constexpr std::int32_t unit = 82;
  vz::io::open_spec how;
  how.file = path;
  how.status = vz::io::status_t::old_file;
  how.access = vz::io::access_t::sequential;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::read;
  if (vz::io::open(unit, how) != 0) {
    f.problem = "cannot open " + path;
    return f;
  }
  for (;;) {
    std::int64_t n = 0;
    if (vz::io::peek_record_length(unit, n) != 0) break;  // the end of the file
    std::string r(static_cast<std::size_t>(n), '\0');
    std::size_t got = 0;
    if (vz::io::read_record(unit, r.data(), r.size(), &got) != 0 || got != r.size()) {
      f.problem = "a record could not be read";
      break;
    }
    if (r.size() == 4 && r != "    ") {
      f.sections.push_back({r, {}});
    } else if (f.sections.empty() || r.compare(0, 4, "    ") != 0) {
      f.problem = "a record outside a section or without its leading blanks";
      break;
    } else {
      f.sections.back().records.push_back(r);
    }
  }
  vz::io::close(unit);
  return f;
}

// A 4-byte integer at a byte offset of a record.
inline std::int32_t i4(const std::string& r, std::size_t at) {
  std::int32_t v = 0;
  if (at + 4 <= r.size()) std::memcpy(&v, r.data() + at, 4);
  return v;
}
// The integers of a record after its 4 leading blanks.
inline std::vector<std::int32_t> ints_of(const std::string& r) {
  std::vector<std::int32_t> v;
  for (std::size_t k = 4; k + 4 <= r.size(); k += 4) v.push_back(i4(r, k));
  return v;
}

inline std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A Header Array file opened on a unit and read through the call-level readers.
class ha_file {
 public:
  ha_file(std::int32_t unit, const std::string& path) : unit_(unit) {
    vz::io::open_spec how;
    how.file = path;
    how.status = vz::io::status_t::old_file;
    how.access = vz::io::access_t::stream;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::read;
    ok_ = vz::io::open(unit, how) == 0;
    if (ok_) read_header_methods::create_har_file_index(unit);
  }
  ~ha_file() {
    if (ok_) {
      har_files::remove_har_file_index(unit_);
      vz::io::close(unit_);
    }
  }
  ha_file(const ha_file&) = delete;
  ha_file& operator=(const ha_file&) = delete;

  bool ok() const { return ok_; }
  bool has(std::string_view h) const { return har_files::file_has_header(unit_, h); }
  std::vector<std::string> headers() const { return har_files::get_headers_on_file(unit_); }

  // An integer header, all its values (a matrix column after column), with its shape.
  std::vector<std::int32_t> ints(std::string_view h, std::int32_t* rows = nullptr, std::int32_t* cols = nullptr) {
    std::vector<std::int32_t> v(1 << 20);
    std::int32_t nr = 0, nc = 0;
    vz::ftext<70> ln;
    vz::errmes_t e;
    if (!guarded(h, [&] { getivn(unit_, h, v.data(), static_cast<std::int32_t>(v.size()), 1, nr, nc, ln, e); })) return {};
    v.resize(static_cast<std::size_t>(nr) * static_cast<std::size_t>(std::max(nc, 1)));
    if (nr == 0) v.clear();
    if (rows) *rows = nr;
    if (cols) *cols = nc;
    return v;
  }
  // The extents of a header as the file gives them (empty when it does not say).
  std::vector<std::int32_t> dims(std::string_view h) const {
    header_info_types::header_info* hi = nullptr;
    har_files::get_subheader_info(unit_, h, std::nullopt, hi);
    std::vector<std::int32_t> d;
    if (hi != nullptr && hi->has_onfile_dim) d = hi->onfile_dim;
    if (hi != nullptr) header_info_types::header_info_release(hi);
    return d;
  }
  // An integer matrix header of the given extents, column after column.
  std::vector<std::int32_t> matrix(std::string_view h, std::int32_t rows, std::int32_t cols) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(rows, 1)) * static_cast<std::size_t>(std::max(cols, 1)), -1);
    vz::ftext<70> ln;
    vz::errmes_t e;
    if (!guarded(h, [&] { getimc(unit_, h, v.data(), std::max(rows, 1), std::max(cols, 1), 0, 0, ln, e); })) return {};
    return v;
  }
  // A character header, its strings without trailing blanks, and the length of its strings.
  std::vector<std::string> texts(std::string_view h, std::int32_t* length = nullptr) {
    constexpr std::int32_t width = 600, most = 4000;
    std::string mem(static_cast<std::size_t>(width) * most, ' ');
    std::int32_t ns = 0, chl = 0;
    vz::ftext<70> ln;
    vz::errmes_t e;
    if (!guarded(h, [&] { getcvn(unit_, h, vz::text_array_ref(mem.data(), width, most), most, 1, ns, chl, ln, e); }))
      return {};
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < ns; ++k) out.push_back(trimmed(mem.substr(static_cast<std::size_t>(k) * width, width)));
    if (length) *length = chl;
    return out;
  }
  // One-character codes as one string.
  std::string codes(std::string_view h) {
    std::string s;
    for (const auto& t : texts(h)) s += t.empty() ? ' ' : t[0];
    return s;
  }
  // A real array of any number of dimensions (its extents from the file), first index fastest.
  std::vector<double> real_array(std::string_view h) {
    const auto d = dims(h);
    std::array<std::int64_t, 15> ext{};
    ext.fill(1);
    std::int64_t n = 1;
    for (std::size_t k = 0; k < d.size() && k < 15; ++k) {
      ext[k] = d[k];
      n *= d[k];
    }
    if (d.empty()) return {};
    std::vector<double> v(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0.0);
    std::array<std::int64_t, 15> one{};
    one.fill(1);
    vz::ftext<70> ln;
    vz::errmes_t e;
    if (!guarded(h, [&] { getv3dvc(unit_, h, ext, static_cast<std::int64_t>(v.size()), v.data(), 1, one, ext, false, ln, e); }))
      return {};
    v.resize(static_cast<std::size_t>(n));
    return v;
  }
  std::vector<float> reals(std::string_view h, std::int32_t* rows = nullptr) {
    std::vector<float> v(1 << 20);
    std::int32_t nr = 0, nc = 0;
    vz::ftext<70> ln;
    vz::errmes_t e;
    if (!guarded(h, [&] { getrvn(unit_, h, v.data(), static_cast<std::int32_t>(v.size()), 1, nr, nc, ln, e); })) return {};
    v.resize(static_cast<std::size_t>(nr) * static_cast<std::size_t>(std::max(nc, 1)));
    if (nr == 0) v.clear();
    if (rows) *rows = nr;
    return v;
  }

 private:
  // Runs a read; a read that ends the run is a test failure naming the header.
  template <class F>
  static bool guarded(std::string_view h, F&& f) {
    try {
      f();
      return true;
    } catch (const vz::ProcessExit& x) {
      ADD_FAILURE() << "reading header " << h << " ended the run with code " << x.code;
      return false;
    }
  }
  std::int32_t unit_;
  bool ok_ = false;
};

// Statement numbers written as "4-6 8 10-13": single numbers and ranges, blank-separated.
inline std::vector<std::int32_t> numbers(std::string_view s) {
  std::vector<std::int32_t> out;
  std::size_t k = 0;
  while (k < s.size()) {
    while (k < s.size() && s[k] == ' ') ++k;
    if (k >= s.size()) break;
    std::int32_t a = 0, b = 0;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') a = a * 10 + (s[k++] - '0');
    b = a;
    if (k < s.size() && s[k] == '-') {
      ++k;
      b = 0;
      while (k < s.size() && s[k] >= '0' && s[k] <= '9') b = b * 10 + (s[k++] - '0');
    }
    for (std::int32_t x = a; x <= b; ++x) out.push_back(x);
  }
  return out;
}

}  // namespace kit_test
