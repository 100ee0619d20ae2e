// ha_table: results and data by set element.
//   ha_table [--csv] SOLUTION.sl4             the variables: sets, components, closure, change type,
//                                              value/price/quantity type and label
//   ha_table [--csv] SOLUTION.sl4 VARIABLE    one variable's results by element: total, subtotals,
//                                              levels before and after (a name that is no variable
//                                              but a header of the file: that header)
//   ha_table [--csv] SOLUTION.sl4 VARIABLE... several variables' results: as text one table after
//                                              another; as CSV one tidy table (a line per component
//                                              with the variable, its sets and elements)
//   ha_table [--csv] --all SOLUTION.sl4       every variable's results, as for several variables
//   ha_table [--csv] FILE.har HEADER          one header of a data file by element
//   ha_table [--csv] BASE UPDATED HEADER      the header of two data files side by side
//   ha_table --version                        the tool, the library's release and the commit
// A data file without HEADER lists its headers as ha_dump does. --csv writes the table as CSV (a
// header line, then one line per component) instead of text.
//
// Everything a failure says goes to the standard error stream; a failed call writes nothing on
// the standard output, so that a table redirected to a file is either whole or absent: the file
// is read and checked before a table is begun, and a table then goes out as its values are read
// (only a read that the system fails while a table is written, or a file changed under it, can
// end a table part-way, with exit code 1). A file that carries the mark of a run whose results
// left the model's domain (header XDOM) is named in one line on the standard error stream; the
// table is the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/clocks.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "core/os_seam.hpp"
#include "command/domain_marker.hpp"
#include "core/process_exit.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "ha_table.hpp"
#include "tool_version.hpp"

namespace {

constexpr const char* usage =
    "usage: ha_table [--csv] SOLUTION.sl4 [VARIABLE...]\n"
    "       ha_table [--csv] --all SOLUTION.sl4\n"
    "       ha_table [--csv] FILE.har [HEADER]\n"
    "       ha_table [--csv] BASE.har UPDATED.har HEADER\n"
    "       ha_table --version\n";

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
  if (har_files::file_has_header(unit, domain_marker::header)) {
    const std::string h(domain_marker::header);
    std::fprintf(stderr,
                 "ha_table: %s carries header %s: a run whose results are outside the model's domain wrote it, so "
                 "its values are no benchmark of the model (ha_dump %s %s says why)\n",
                 file.c_str(), h.c_str(), file.c_str(), h.c_str());
  }
  return true;
}

// What a call writes, kept until the call has read everything it needs: written to the standard
// output only by put_out, after the last read.
class held_sink final : public vz::ha_dump::sink {
 public:
  void put(std::string_view s) override { text_.append(s); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// The standard output flushed and checked: false (with a message) when it could not be written.
bool output_written() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  std::fprintf(stderr, "ha_table: E-The standard output could not be written (is the disk full?)\n");
  return false;
}

int run(std::vector<std::string> args);

}  // namespace

int main(int argc, char** argv) {
  if (vz::tools::answered_version(argc, argv, "ha_table")) return 0;
  // The library's messages (the stop of a file that cannot be read among them) go to the standard
  // error stream: the standard output carries the tables alone.
  vz::os::current().write_terminal = [](std::string_view s) { vz::os::write_error(s); };
  const int code = run(std::vector<std::string>(argv + 1, argv + argc));
  if (code == 0 && !output_written()) return 1;
  return code;
}

namespace {

int run(std::vector<std::string> args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("%s", usage);
    return 0;
  }
  bool csv = false, all = false;
  while (!args.empty() && (args[0] == "--csv" || args[0] == "--all")) {
    (args[0] == "--csv" ? csv : all) = true;
    args.erase(args.begin());
  }
  if (args.empty() || (all && args.size() != 1)) {
    std::fprintf(stderr, "%s", usage);
    return 1;
  }
  using namespace vz::ha_table;
  vz::ha_dump::stdout_sink out;
  held_sink held;
  try {
    vz::throw_on_exit();
    vz::record_run_start();
    constexpr std::int32_t first_unit = 91, second_unit = 92;
    if (!open_file(first_unit, args[0])) return 1;
    const detail::reader first(first_unit, args[0], "file");
    if (is_solution_file(first_unit)) {
      const detail::reader f(first_unit, args[0], "Solution file");
      solution s = read_solution(f);
      if (args.size() == 1 && !all) {
        if (csv) {
          held.put("variable,sets,components,closure,change,type,label\n");
          for (std::size_t v = 0; v < s.names.size(); ++v) {
            std::string sets = sets_of(s, v);
            if (sets.size() >= 2) sets = sets.substr(1, sets.size() - 2);
            held.put(detail::csv_field(s.names[v]) + "," + detail::csv_field(sets) + "," + std::to_string(s.sizes[v]) +
                     "," + detail::csv_field(closure_of(s, v)) + "," + change_of(s.change[v]) + "," + kind_of(s.pq[v]) +
                     "," + detail::csv_field(s.labels[v]) + "\n");
          }
        } else {
          list_variables(s, args[0], held);
        }
        out.put(held.text());
        return 0;
      }
      if (args.size() == 2) {
        const std::int64_t v = find_variable(s, args[1]);
        if (v < 0 && first.has(args[1])) {
          // A header of the Solution file itself, by element where it records sets.
          const table t = data_table(read_data_header(first, args[1]), args[0]);
          csv ? put_csv(t, out) : put_text(t, out);
          return 0;
        }
      }
      // The variables asked for, each once, in the order asked; all of them with --all.
      std::vector<std::size_t> vars;
      if (all) {
        for (std::size_t v = 0; v < s.names.size(); ++v) vars.push_back(v);
      }
      for (std::size_t k = 1; k < args.size(); ++k) {
        const std::int64_t v = find_variable(s, args[k]);
        if (v < 0) {
          std::fprintf(stderr, "ha_table: no variable \"%s\" on Solution file %s (ha_table %s lists them)\n",
                       args[k].c_str(), args[0].c_str(), args[0].c_str());
          return 1;
        }
        if (std::find(vars.begin(), vars.end(), static_cast<std::size_t>(v)) == vars.end())
          vars.push_back(static_cast<std::size_t>(v));
      }
      if (!all && args.size() == 2) {
        variable_values t(s, vars[0]);
        csv ? put_csv(t, out) : put_text(t, out);
        return 0;
      }
      if (csv) {
        put_tidy_csv(s, vars, out);
        return 0;
      }
      for (std::size_t k = 0; k < vars.size(); ++k) {
        if (k > 0) out.put("\n");
        variable_values t(s, vars[k]);
        put_text(t, out);
      }
      return 0;
    }
    if (all) {
      std::fprintf(stderr, "ha_table: --all tables the variables of a Solution file; %s is none\n", args[0].c_str());
      return 1;
    }
    if (args.size() > 3) {
      std::fprintf(stderr, "%s", usage);
      return 1;
    }
    if (args.size() == 3) {
      if (!open_file(second_unit, args[1])) return 1;
      const detail::reader second(second_unit, args[1], "file");
      const table t = side_by_side(read_data_header(first, args[2]), args[0], read_data_header(second, args[2]), args[1]);
      csv ? put_csv(t, out) : put_text(t, out);
      return 0;
    }
    if (args.size() == 1) {
      vz::ha_dump::list_headers(first_unit, args[0], held);
      out.put(held.text());
      return 0;
    }
    const table t = data_table(read_data_header(first, args[1]), args[0]);
    csv ? put_csv(t, out) : put_text(t, out);
    return 0;
  } catch (const vz::ProcessExit& e) {
    return e.code == 0 ? 1 : e.code;
  } catch (const std::bad_alloc&) {
    // What a table holds while it is written: a data file's header whole; of a variable as text
    // one matrix of its first two sets (its whole table when it has at most one set); as CSV a
    // window of components.
    std::fprintf(stderr,
                 "ha_table: E-Not enough memory for the table (a header of a data file is held whole; a "
                 "variable's text table holds one matrix of its first two sets, or its whole table when it "
                 "has at most one set; --csv holds neither)\n");
    return 1;
  }
}

}  // namespace
