// The Auxiliary Table file with its statement file: after a leading choice byte (the program's
// switches: whether it does equations and simulations) and a two-byte length (low byte first),
// the input holds the statement file of that length and then the table file. Both are opened as
// the main program opens them, the loop sections split off the statement file, and the counts
// that the statement file would give taken from the lengths of the table file's own headers (so
// that the tables are sized as for a consistent pair of files); the tables are then sized, read
// (the model tables, then the variables, equation blocks and complementarities) and the listed
// element names copied to their work file.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command/aux_files.hpp"
#include "command/element_work_file.hpp"
#include "command/table_readers.hpp"
#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "core/ftext.hpp"
#include "core/nd_random_number.hpp"
#include "core/unit_pool.hpp"
#include "fuzz_support.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "model/axs_splitting.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  static const bool temp_here = [] { return ::setenv("TEMP", std::filesystem::current_path().c_str(), 1) == 0; }();
  (void)temp_here;
  vz::fuzz::choices ch{data, size};
  const std::uint8_t flags = ch.take();
  std::size_t axs_length = ch.take();
  axs_length += static_cast<std::size_t>(ch.take()) << 8;
  axs_length = std::min(axs_length, ch.size);
  vz::fuzz::write_input("model.axs", ch.data, axs_length);
  vz::fuzz::write_input("model.axt", ch.data + axs_length, ch.size - axs_length);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);
    nd_random_number::seed_from(12345, 678910);
    std::int32_t axsun = 0, axtun = 0, acrecl = 0, lusnam = 0;
    vzunit("new", axsun, e);
    axs_splitting::split_axs_loops(axsun, "model.axs");
    vzunit("new", axtun, e);
    vz::ftext<512> usnam;
    bool axtop = false;
    opsfl(axtun, true, "model", "old", "header", true, ".axt", false, "", 0, acrecl, usnam, lusnam, false, axtop, e);
    if (!axtop) return;
    axs_sizes s;
    s.pgdoeq = (flags & 1) != 0;
    s.pgdsim = (flags & 2) != 0;
    struct count {
      const char* header;
      std::int32_t axs_sizes::*field;
    };
    const count counts[] = {
        {"IGTP", &axs_sizes::numig},  {"CSRI", &axs_sizes::tcsrig},      {"FMLC", &axs_sizes::numfm},
        {"INNM", &axs_sizes::numin},  {"CSNM", &axs_sizes::numcs},       {"CSTN", &axs_sizes::ncsstn},
        {"STNM", &axs_sizes::numst},  {"SSLS", &axs_sizes::numss},       {"FLLN", &axs_sizes::numfl},
        {"RDFN", &axs_sizes::numrd},  {"WRFN", &axs_sizes::numwr},       {"DSCN", &axs_sizes::numds},
        {"TRF1", &axs_sizes::numtr},  {"VCNM", &axs_sizes::numvc},       {"VSTN", &axs_sizes::nvcstn},
        {"CSMV", &axs_sizes::tcsmvc}, {"EQNM", &axs_sizes::numeq},       {"ESTN", &axs_sizes::neqstn},
        {"EOIN", &axs_sizes::topeqoccinfo}, {"VOIN", &axs_sizes::topvcoccinfo},
        {"CVTP", &axs_sizes::numcvc}, {"BVTP", &axs_sizes::numbvc},      {"CPCH", &axs_sizes::numcp},
    };
    for (const count& c : counts) {
      if (!har_files::file_has_header(axtun, c.header)) continue;
      std::int32_t n = 0;
      hahmd1(axtun, c.header, n, e);
      s.*c.field = n < 0 ? 0 : n;
    }
    keep_axs_sizes(s);
    size_model_tables(s, axtun, e);
    vz::ftext<40> datext;
    std::int32_t numucs = 0;
    kvrxt1(axtun, "kv", datext, s.pgdoeq, numucs, e);
    kvrxt2(axtun, "kv", s.pgdoeq, s.pgdsim, e);
    std::int32_t el2un = 0;
    kvrfe(axtun, kxkvcom1::mmnst, kxkvcom1::numst, kxkvcom1::stelst, kxkvcom1::stadd, kxkvcom1::stszub, el2un, e);
  });
  // The work files of this input go with it.
  vz::state::reset_all();
  std::error_code ec;
  for (const auto& p : std::filesystem::directory_iterator(".", ec)) {
    const std::string n = p.path().filename().string();
    if (n != "model.axs" && n != "model.axt") std::filesystem::remove(p.path(), ec);
  }
  return 0;
}
