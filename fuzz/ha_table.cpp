// ha_table's readers: the input is indexed as a Header Array file; when it looks like a Solution
// file its variables are read (with the method its command line and Command file record, and the
// headers of its results checked record by record) and each variable's table is written as text
// and as CSV, and the variables together as one tidy CSV; each variable's columns are also read
// in small ranges in turn, out of order, and must be those read in one range. Otherwise each
// header of numbers is tabled by element, alone and beside itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "tools/ha_table.hpp"

namespace {

constexpr std::int32_t unit = 62;
constexpr std::int64_t most = std::int64_t{1} << 16;  // most values of a table here

// The data type of a header, or ' ' when it has no data.
char type_of(const std::string& name) {
  header_index_types::header_index* h = nullptr;
  har_files::get_header_index(unit, name, h, false);
  header_info_types::header_info* d = header_index_types::subheader(h, "DATA");
  char t = ' ';
  if (d != nullptr) t = h->headerversion == 1 ? (d->onfile_dtype == "1C" ? 'c' : 'r') : d->data_type;
  header_info_types::header_info_release(d);
  header_index_types::header_index_release(h);
  return t;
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
    using namespace vz::ha_table;
    vz::ha_dump::null_sink out;
    const detail::reader f(unit, "in.har", "file", most);
    if (is_solution_file(unit)) {
      solution s = read_solution(f);
      list_variables(s, "in.har", out);
      std::vector<std::size_t> vars;
      for (std::size_t v = 0; v < s.names.size() && v < 64; ++v) {
        if (s.sizes[v] > most) continue;  // a table of that many lines is no test of the readers
        variable_values t(s, v);
        put_text(t, out);
        put_csv(t, out);
        vars.push_back(v);
        // The columns in ranges of 7 components, the last range first, against one range.
        const std::int64_t n = t.rows();
        for (std::size_t q = 0; q < t.columns.size(); ++q) {
          std::vector<std::optional<double>> whole(static_cast<std::size_t>(n)), pieces(whole.size());
          t.fill(q, 0, n, whole.data());
          const std::int64_t last = n == 0 ? 0 : (n - 1) / 7 * 7;
          if (n > 0) t.fill(q, last, n, pieces.data() + last);
          for (std::int64_t from = 0; from < last; from += 7) t.fill(q, from, from + 7, pieces.data() + from);
          for (std::size_t c = 0; c < whole.size(); ++c) {
            const bool same = whole[c].has_value() == pieces[c].has_value() &&
                              (!whole[c] || std::memcmp(&*whole[c], &*pieces[c], sizeof(double)) == 0);
            if (!same) std::abort();
          }
        }
      }
      put_tidy_csv(s, vars, out);
      return;
    }
    for (const auto& name : har_files::get_headers_on_file(unit)) {
      if (type_of(name) == 'c' || type_of(name) == ' ') continue;
      const data_header d = read_data_header(f, name);
      put_text(data_table(d, "in.har"), out);
      put_csv(side_by_side(d, "in.har", d, "in.har"), out);
    }
  });
  return 0;
}
