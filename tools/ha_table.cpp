// ha_table: results and data by set element.
//   ha_table [--csv] SOLUTION.sl4             the variables: sets, components, closure, change type,
//                                              value/price/quantity type and label
//   ha_table [--csv] SOLUTION.sl4 VARIABLE    one variable's results by element: total, subtotals,
//                                              levels before and after (a name that is no variable
//                                              but a header of the file: that header)
//   ha_table [--csv] FILE.har HEADER          one header of a data file by element
//   ha_table [--csv] BASE UPDATED HEADER      the header of two data files side by side
// A data file without HEADER lists its headers as ha_dump does. --csv writes the table as CSV (a
// header line, then one line per component) instead of text.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/clocks.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "core/process_exit.hpp"
#include "headerarray/read_header_methods.hpp"
#include "ha_table.hpp"

namespace {

constexpr const char* usage =
    "usage: ha_table [--csv] SOLUTION.sl4 [VARIABLE]\n"
    "       ha_table [--csv] FILE.har [HEADER]\n"
    "       ha_table [--csv] BASE.har UPDATED.har HEADER\n";

// Opens and indexes a Header Array file for reading on the unit; false (with a message) when it
// is not a regular file or cannot be opened.
bool open_file(std::int32_t unit, const std::string& file) {
  const auto kind = vz::os::kind_of(file);
  if (kind != vz::os::file_kind::regular) {
    std::fprintf(stderr, "ha_table: %s: %s\n", file.c_str(),
                 kind == vz::os::file_kind::missing ? "no such file" : "E-Not a regular file");
    return false;
  }
  vz::io::open_spec how;
  how.file = file;
  how.status = vz::io::status_t::old_file;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::read;
  if (vz::io::open(unit, how) != 0) {
    std::fprintf(stderr, "ha_table: cannot open %s\n", file.c_str());
    return false;
  }
  read_header_methods::create_har_file_index(unit);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("%s", usage);
    return 0;
  }
  bool csv = false;
  if (!args.empty() && args[0] == "--csv") {
    csv = true;
    args.erase(args.begin());
  }
  if (args.empty() || args.size() > 3) {
    std::fprintf(stderr, "%s", usage);
    return 1;
  }
  vz::ha_dump::stdout_sink out;
  using namespace vz::ha_table;
  try {
    vz::throw_on_exit();
    vz::record_run_start();
    constexpr std::int32_t first_unit = 91, second_unit = 92;
    if (!open_file(first_unit, args[0])) return 1;
    const detail::reader first(first_unit, args[0], "file");
    if (args.size() == 3) {
      if (!open_file(second_unit, args[1])) return 1;
      const detail::reader second(second_unit, args[1], "file");
      const table t = side_by_side(read_data_header(first, args[2]), args[0], read_data_header(second, args[2]), args[1]);
      csv ? put_csv(t, out) : put_text(t, out);
      return 0;
    }
    if (is_solution_file(first_unit)) {
      const detail::reader f(first_unit, args[0], "Solution file");
      const solution s = read_solution(f);
      if (args.size() == 1) {
        if (csv) {
          out.put("variable,sets,components,closure,change,type,label\n");
          for (std::size_t v = 0; v < s.names.size(); ++v) {
            std::string sets = sets_of(s, v);
            if (sets.size() >= 2) sets = sets.substr(1, sets.size() - 2);
            out.put(detail::csv_field(s.names[v]) + "," + detail::csv_field(sets) + "," + std::to_string(s.sizes[v]) +
                    "," + detail::csv_field(closure_of(s, v)) + "," + change_of(s.change[v]) + "," + kind_of(s.pq[v]) +
                    "," + detail::csv_field(s.labels[v]) + "\n");
          }
          out.flush();
        } else {
          list_variables(s, args[0], out);
        }
        return 0;
      }
      const std::int64_t v = find_variable(s, args[1]);
      if (v < 0 && first.has(args[1])) {
        // A header of the Solution file itself, by element where it records sets.
        const table t = data_table(read_data_header(first, args[1]), args[0]);
        csv ? put_csv(t, out) : put_text(t, out);
        return 0;
      }
      if (v < 0) {
        out.flush();
        std::fprintf(stderr, "ha_table: no variable \"%s\" on Solution file %s (ha_table %s lists them)\n",
                     args[1].c_str(), args[0].c_str(), args[0].c_str());
        return 1;
      }
      const table t = variable_table(s, static_cast<std::size_t>(v));
      csv ? put_csv(t, out) : put_text(t, out);
      return 0;
    }
    if (args.size() == 1) {
      vz::ha_dump::list_headers(first_unit, args[0], out);
      return 0;
    }
    const table t = data_table(read_data_header(first, args[1]), args[0]);
    csv ? put_csv(t, out) : put_text(t, out);
    return 0;
  } catch (const vz::ProcessExit& e) {
    out.flush();
    return e.code == 0 ? 1 : e.code;
  }
}
