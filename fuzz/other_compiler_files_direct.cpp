// Binary files in the other compilers' framing, as other_compiler_files.cpp gives them (the input
// is the file), opened as the run opens an old Header Array file (which converts it to a temporary
// copy in this build's framing), every header read, and the file closed again, without
// the run around it: many more inputs a second reach the conversion and the reading of the copy.
// Besides the harness's checks, a temporary copy left in the temporary folder (TEMP) once the file
// is closed is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "fuzz_support.hpp"
#include "headerarray/har_files.hpp"
#include "run/open_files.hpp"
#include "tools/ha_dump.hpp"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  vz::fuzz::begin_input();
  static const fs::path temp = [] {
    const fs::path t = fs::current_path() / "temp";
    fs::create_directories(t);
    setenv("TEMP", t.c_str(), 1);
    return t;
  }();
  vz::fuzz::write_input("la.har", data, size);
  std::size_t headers = 0;
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'n';
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "la.har", "old", "header", ok, e);
    if (!ok) return;
    // Every header printed as ha_dump prints it (its values read, a few thousand of them).
    const auto names = har_files::get_headers_on_file(u);
    vz::ha_dump::null_sink out;
    vz::ha_dump::limits lim;
    lim.max_values = 4096;
    lim.window = 1024;
    for (const auto& name : names) vz::ha_dump::print_header(u, name, out, lim);
    headers = names.size();
    clseq(u, "keep", e);
    vzunit("end", u, e);
  });
  vz::fuzz::report("headers read: " + std::to_string(headers));
  if (!fs::is_empty(temp)) {
    std::fprintf(stderr, "vzfuzz: the file left a copy in the temporary folder\n");
    std::abort();
  }
  return 0;
}
