// Both programs on damaged inputs: auxiliary files truncated, with single bytes changed, with
// 4-byte fields set to 0, -1 and the largest integer, or swapped; data files truncated. Every run
// ends with exit 1 and a message (never an internal error or a signal), within seconds and well
// under 1 GB, and leaves every input as it was. A sample of the cases runs here; the cases are
// made the same way for any number of them.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::put_file;
using vz::test::slurp_file;


// The offset in a file of 4-byte framed sequential records of the first int32 of the data record
// that follows the name record `name` (after that record's 4-byte blank prefix), plus 4 x field.
std::size_t field_after(const std::string& b, std::string_view name, std::size_t field) {
  std::size_t at = 0;
  while (at + 8 <= b.size()) {
    std::int32_t n = 0;
    std::memcpy(&n, b.data() + at, 4);
    if (n < 0) break;
    if (n == 4 && b.compare(at + 4, 4, name) == 0) {
      const std::size_t next = at + 8 + 4;
      return next + 4 + 4 + 4 * field;
    }
    at += 8 + static_cast<std::size_t>(n);
  }
  return std::string::npos;
}

std::string with_int(std::string b, std::size_t at, std::int32_t v) {
  if (at + 4 <= b.size()) std::memcpy(b.data() + at, &v, 4);
  return b;
}

// The offset of the length marker of the record of a file of 4-byte framed sequential records
// that holds byte `pos`.
std::size_t marker_of_record_at(const std::string& b, std::size_t pos) {
  std::size_t at = 0;
  while (at + 8 <= b.size()) {
    std::int32_t n = 0;
    std::memcpy(&n, b.data() + at, 4);
    if (n < 0) break;
    const std::size_t next = at + 8 + static_cast<std::size_t>(n);
    if (pos < next) return at;
    at = next;
  }
  return 0;
}

struct damage {
  std::string what;
  std::string axs, axt;                       // the auxiliary files of the run
  std::function<void(const fs::path&)> data;  // changes a data file of the run's folder
  // A change that leaves the file well formed (a character of a label, a flag that still reads as
  // true, a size the program raises to its least): the run may complete, but must never end in an
  // internal error.
  bool may_complete = false;
};

class DamagedInputs : public vz::test::VzTest, public ::testing::WithParamInterface<const vz::model_program*> {
 protected:
  std::string name() const { return std::string(GetParam()->name); }
  fs::path built() const { return fs::path(VZ_MODELS_BINARY_DIR) / name() / name(); }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"; }

  std::vector<damage> sample() const {
    const std::string axs = slurp_file(built().string() + ".axs");
    const std::string axt = slurp_file(built().string() + ".axt");
    std::vector<damage> d;
    for (int k : {0, 3, 7})
      d.push_back(
          {"axs truncated at " + std::to_string(axs.size() * k / 10), axs.substr(0, axs.size() * k / 10), axt, {}});
    for (int k : {1, 5, 9})
      d.push_back(
          {"axt truncated at " + std::to_string(axt.size() * k / 10), axs, axt.substr(0, axt.size() * k / 10), {}});
    d.push_back({"the two files swapped", axt, axs, {}});
    // The counts that size the largest work arrays, and others, at 0, -1 and the largest integer.
    const std::size_t xcvcsn = field_after(axs, "BENF", 1), mxdxstr = field_after(axs, "GSEN", 8);
    const std::size_t numcs = field_after(axs, "BPNF", 0) + 17 * 4 + 12;  // first count after the flags
    for (std::size_t at : {xcvcsn, mxdxstr, numcs, std::size_t{52}})
      for (std::int32_t v : {0, -1, 0x7fffffff})
        d.push_back({"axs field at " + std::to_string(at) + " = " + std::to_string(v), with_int(axs, at, v), axt, {},
                     at == mxdxstr && v == 0});
    // The flag that asks for a simulation (after "BPNF"): any value but 0 reads as true.
    const std::size_t pgdsim = field_after(axs, "BPNF", 4);
    for (std::int32_t v : {0, -1, 0x7fffffff})
      d.push_back({"axs simulation flag = " + std::to_string(v), with_int(axs, pgdsim, v), axt, {}, v != 0});
    // Single bytes changed: in the file's framing or its counts the run stops; a byte of a field that
    // the program reads past (a simple term's equation number, the blanks after a constant's text)
    // leaves a run that completes.
    for (std::size_t at : {std::size_t{9}, axs.size() / 3, axs.size() - 20}) {
      std::string b = axs;
      b[at] = static_cast<char>(b[at] ^ 0x5a);
      d.push_back({"axs byte " + std::to_string(at) + " changed", b, axt, {}, at == axs.size() / 3});
    }
    // The head of the first simple term naming a variable the model does not have, and another
    // block than its description: neither may reach the rows and columns of the system.
    if (const std::size_t sf = axs.find("    sf"); sf != std::string::npos) {
      const std::size_t head = sf + 6 + 4 + 4;
      d.push_back({"first simple term's head names variable 0", with_int(axs, head + 8, 0), axt, {}});
      std::int32_t block = 0;
      std::memcpy(&block, axs.data() + head + 4, 4);
      d.push_back({"first simple term's head names another block", with_int(axs, head + 4, block == 1 ? 2 : 1), axt, {}});
    }
    // Bytes of the Auxiliary Table file changed: in its labels (the run may go on), and in the
    // length of the record that holds them (the file's framing is broken).
    for (std::size_t at : {std::size_t{40}, axt.size() / 4, axt.size() / 2, axt.size() - 30}) {
      std::string b = axt;
      b[at] = static_cast<char>(b[at] ^ 0x5a);
      d.push_back({"axt byte " + std::to_string(at) + " changed", axs, b, {}, true});
      b = axt;
      const std::size_t marker = marker_of_record_at(axt, at);
      b[marker] = static_cast<char>(b[marker] ^ 0x5a);
      d.push_back({"axt length of the record at " + std::to_string(marker) + " changed", axs, b, {}});
    }
    // A data file truncated.
    for (int k : {0, 5}) {
      d.push_back({"sets.har truncated to " + std::to_string(k) + "/10", axs, axt, [k](const fs::path& run) {
                     const std::string b = slurp_file(run / "sets.har");
                     put_file(run / "sets.har", b.substr(0, b.size() * static_cast<std::size_t>(k) / 10));
                   }});
    }
    return d;
  }
};

TEST_P(DamagedInputs, EachRunEndsWithExitOneAndAMessageAndLeavesTheInputs) {
  const fs::path bin = dir() / "bin", run = dir() / "run";
  for (const damage& d : sample()) {
    SCOPED_TRACE(d.what);
    fs::remove_all(bin);
    fs::remove_all(run);
    fs::create_directories(bin);
    fs::create_directories(run);
    fs::copy_file(built(), bin / name());
    put_file(bin / (name() + ".axs"), d.axs);
    put_file(bin / (name() + ".axt"), d.axt);
    for (const auto& e : fs::directory_iterator(examples())) fs::copy_file(e.path(), run / e.path().filename());
    if (d.data) d.data(run);
    std::map<std::string, std::string> inputs;
    for (const auto& e : fs::directory_iterator(run)) inputs[e.path().filename().string()] = slurp_file(e.path());
    const auto r =
        vz::test::run_program((bin / name()).string(), {"-cmf", "johansen.cmf", "-los", "run.log"}, {run, 20.0});
    EXPECT_FALSE(r.timed_out);
    EXPECT_LT(r.seconds, 10.0);
    EXPECT_LT(r.peak_kb, 1024 * 1024);
    const std::string log = slurp_file(run / "run.log");
    if (d.may_complete && r.exit_code == 0) {
      EXPECT_NE(log.find("(The program has completed without error.)"), std::string::npos) << log;
    } else {
      EXPECT_EQ(r.exit_code, 1) << log;
      EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos) << log;
    }
    for (const auto& [file, bytes] : inputs) EXPECT_EQ(slurp_file(run / file), bytes) << file;
    EXPECT_EQ(slurp_file(bin / (name() + ".axs")), d.axs);
    EXPECT_EQ(slurp_file(bin / (name() + ".axt")), d.axt);
  }
}

// A data file followed by zero bytes (records of length 0 after its last header) is the user's
// damaged file: refused at once with exit 1, naming the file and its last header, however long the
// tail (200 MB; 100 GB, a hole in the file, with SIGTERM sent while the run reads it), and nothing
// of the run's is left but its LOG.
TEST_P(DamagedInputs, ADataFileFollowedByZeroBytesIsRefusedAtOnceNamingIt) {
  const fs::path run = dir() / "run";
  struct tail {
    const char* what;
    std::uintmax_t bytes;
    bool sigterm;
  };
  const tail tails[] = {{"8 zero bytes", 8, false},
                        {"200 MB of zero bytes", std::uintmax_t{200} << 20, false},
                        {"100 GB of zero bytes, SIGTERM as the run reads its files", std::uintmax_t{100} << 30, true}};
  for (const tail& t : tails) {
    SCOPED_TRACE(t.what);
    fs::remove_all(run);
    fs::create_directories(run);
    for (const auto& e : fs::directory_iterator(examples())) fs::copy_file(e.path(), run / e.path().filename());
    const std::string markets = slurp_file(run / "markets.har");
    fs::resize_file(run / "markets.har", markets.size() + t.bytes);
    std::vector<std::string> inputs;
    for (const auto& e : fs::directory_iterator(run)) inputs.push_back(e.path().filename().string());
    vz::test::run_options o{run, 20.0};
    if (t.sigterm) {
      // Once the run has begun (its LOG is there): it reads its data files next.
      o.signal = SIGTERM;
      o.signal_when = run / "run.log";
    }
    const auto r = vz::test::run_program(built().string(), {"-cmf", "johansen.cmf", "-los", "run.log"}, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_LT(r.seconds, 2.0);
    const std::string log = slurp_file(run / "run.log");
    // The place of the error: the statement that names the file.
    const std::string cmf = slurp_file(run / "johansen.cmf");
    const std::size_t at = cmf.find("file MARKETS =");
    ASSERT_NE(at, std::string::npos);
    const std::string said =
        "File 'markets.har' is damaged: it holds bytes after the end of header '";
    const std::string place =
        "Command file 'johansen.cmf', line " +
        std::to_string(std::count(cmf.begin(), cmf.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1) + ": ";
    // Refused as damaged, or stopped by the signal first; either way nothing else is left.
    if (!t.sigterm || log.find("(E-Run stopped by a signal)") == std::string::npos) {
      EXPECT_NE(log.find("  %% " + said), std::string::npos) << log;
      EXPECT_EQ(r.err.rfind("The run failed: " + place + said, 0), 0U) << r.err;
    }
    EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos) << log;
    inputs.push_back("run.log");
    std::sort(inputs.begin(), inputs.end());
    EXPECT_EQ(vz::test::names_in(run), inputs);
    EXPECT_EQ(fs::file_size(run / "markets.har"), markets.size() + t.bytes);
    std::ifstream in(run / "markets.har", std::ios::binary);
    std::string head(markets.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, markets);
  }
}

// Program flags of the Auxiliary Statement file that do not go together (its record after "BPNF":
// pgdods, pgdoeq, pgdoud, skpsmd, pgdsim, pgdost, lowmem, pgdowr, ndewk, extuf, extif, anyinu,
// ucshm, pcshm, ...) are refused as a damaged file, which the message names.
TEST_P(DamagedInputs, ProgramFlagsThatDoNotGoTogetherAreRefused) {
  const std::string axs = slurp_file(built().string() + ".axs");
  const std::string axt = slurp_file(built().string() + ".axt");
  struct Case {
    const char* what;
    std::size_t flag;
    std::int32_t value;
    std::string message;
  };
  const Case cases[] = {
      {"low memory", 6, 1, "(E-LOWMEM and RUNTSS incompatible)"},
      {"the EWK work file with equations", 8, 1, "(E-Program flag inconsistency)"},
      {"an equation system without shared coefficient memory", 13, 0, "(E-Program flag inconsistency)"},
      {"shared update-change memory", 12, 1, "(E-Expect UCSHM false)"},
  };
  const fs::path bin = dir() / "bin", run = dir() / "run";
  fs::create_directories(bin);
  fs::create_directories(run);
  fs::copy_file(built(), bin / name());
  put_file(bin / (name() + ".axt"), axt);
  for (const auto& e : fs::directory_iterator(examples())) fs::copy_file(e.path(), run / e.path().filename());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(bin / (name() + ".axs"), with_int(axs, field_after(axs, "BPNF", c.flag), c.value));
    const auto r =
        vz::test::run_program((bin / name()).string(), {"-cmf", "johansen.cmf", "-los", "run.log"}, {run, 20.0});
    EXPECT_EQ(r.exit_code, 1);
    const std::string log = slurp_file(run / "run.log");
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    if (c.flag != 6) {
      EXPECT_NE(log.find("The program flags of the Auxiliary Statement file"), std::string::npos) << log;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DamagedInputs,
                         ::testing::Values(&agrolat_program::description, &agrolat_noadapt_ghg_program::description),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace VZ_TEST_FILE
}  // namespace
