// ha_dump FILE [HEADER]: lists the headers of a Header Array file (name, type, version, storage,
// dimensions, long name, sets) and, with HEADER, prints that header's values one per line with
// their indices.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/clocks.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "core/process_exit.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "ha_dump.hpp"
#include "tool_version.hpp"

int main(int argc, char** argv) {
  if (vz::tools::answered_version(argc, argv, "ha_dump")) return 0;
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf("usage: ha_dump FILE [HEADER] | --version\n");
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: ha_dump FILE [HEADER] | --version\n");
    return 1;
  }
  // Only a regular file is read: a named pipe would never end a read.
  if (vz::os::kind_of(argv[1]) != vz::os::file_kind::regular) {
    std::fprintf(stderr, "ha_dump: %s: %s\n", argv[1],
                 vz::os::kind_of(argv[1]) == vz::os::file_kind::missing ? "no such file" : "E-Not a regular file");
    return 1;
  }
  constexpr std::int32_t unit = 91;
  vz::ha_dump::stdout_sink out;
  try {
    vz::throw_on_exit();
    vz::record_run_start();
    vz::io::open_spec how;
    how.file = argv[1];
    how.status = vz::io::status_t::old_file;
    how.access = vz::io::access_t::stream;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::read;
    if (vz::io::open(unit, how) != 0) {
      std::fprintf(stderr, "ha_dump: cannot open %s\n", argv[1]);
      return 1;
    }
    read_header_methods::create_har_file_index(unit);
    if (argc == 3) {
      if (!har_files::file_has_header(unit, argv[2])) {
        std::fprintf(stderr, "ha_dump: no header \"%s\" on %s\n", argv[2], argv[1]);
        return 1;
      }
      vz::ha_dump::print_header(unit, argv[2], out);
    } else {
      vz::ha_dump::list_headers(unit, argv[1], out);
    }
    return 0;
  } catch (const vz::ProcessExit& e) {
    out.flush();
    return e.code == 0 ? 1 : e.code;
  }
}
