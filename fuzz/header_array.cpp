// Header Array files: the input is indexed as a file, then every header is listed and printed as
// ha_dump does (long name, sets, values), its metadata is asked for, and its values are read
// through the call-level readers into arrays of the sizes its header gives (when small).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/text_array.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "tools/ha_dump.hpp"

namespace {

constexpr std::int32_t unit = 61;
constexpr std::int64_t small = 1 << 14;  // the call-level readers get arrays up to this size

// The number of values of a header (after indexing: dimensions not negative, product in 8 bytes).
std::int64_t values_of(const std::string& name) {
  header_index_types::header_index* h = nullptr;
  har_files::get_header_index(unit, name, h, false);
  header_info_types::header_info* d = header_index_types::subheader(h, "DATA");
  std::int64_t n = 0;
  if (d != nullptr) {
    n = 1;
    for (const auto x : d->onfile_dim) n *= x;
  }
  header_info_types::header_info_release(d);
  header_index_types::header_index_release(h);
  return n;
}

// The call-level readers, each into an array as large as the header says it is.
void call_level_reads(const std::string& name) {
  vz::errmes_t e;
  std::array<std::int64_t, 15> dims{};
  std::int32_t ndim = 0;
  std::int64_t total = 0;
  char found = ' ';
  tphabasicinfo basic;
  std::int32_t lenstr = 0;
  hahmdv3(unit, name, true, false, false, ' ', found, ndim, dims, total, basic, lenstr, e);
  tphasetandeltinfo setel;
  vz_header_interface::translate_header_info(unit, name, std::nullopt, &basic, &setel);
  if (total < 0 || total > small) return;
  const auto n = static_cast<std::int32_t>(std::max<std::int64_t>(total, 1));
  const std::int32_t r = ndim >= 1 ? static_cast<std::int32_t>(std::max<std::int64_t>(dims[0], 1)) : 1;
  const std::int32_t c = std::max(n / r, 1);
  vz::ftext<80> lname;
  if (found == 'c' || basic.datatype == "1C") {
    const std::int32_t len = std::clamp(lenstr, 1, 256);
    std::vector<char> chars(static_cast<std::size_t>(n) * static_cast<std::size_t>(len), ' ');
    std::int32_t nread = 0, chl = 0;
    getcvn(unit, name, vz::text_array_ref(chars.data(), len, n), n, 1, nread, chl, lname, e);
  } else if (found == 'i' || basic.datatype == "2I") {
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    std::int32_t nr = 0, nc = 0;
    getivn(unit, name, v.data(), n, 1, nr, nc, lname, e);
    if (static_cast<std::int64_t>(r) * c <= n) getimc(unit, name, v.data(), r, c, r, c, lname, e);
  } else {
    std::vector<float> v(static_cast<std::size_t>(n));
    std::int32_t nr = 0, nc = 0;
    getrvn(unit, name, v.data(), n, 1, nr, nc, lname, e);
    if (static_cast<std::int64_t>(r) * c <= n) getrmc(unit, name, v.data(), r, c, r, c, lname, e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::write_input("in.har", data, size);
  vz::fuzz::run([] {
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'y';
    vz::io::open_spec how;
    how.file = "in.har";
    how.status = vz::io::status_t::old_file;
    how.access = vz::io::access_t::stream;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::read;
    if (vz::io::open(unit, how) != 0) return;
    read_header_methods::create_har_file_index(unit);
    const auto names = har_files::get_headers_on_file(unit);
    vz::ha_dump::null_sink out;
    vz::ha_dump::list_headers(unit, "in.har", out);
    // Headers of up to a million values are printed (the first few thousand of them, in windows
    // of a thousand where the storage is sparse); larger ones would only take time.
    vz::ha_dump::limits lim;
    lim.max_values = 4096;
    lim.window = 1024;
    for (const auto& name : names) {
      if (values_of(name) <= (1 << 20)) vz::ha_dump::print_header(unit, name, out, lim);
    }
    for (const auto& name : names) call_level_reads(name);
  });
  return 0;
}
