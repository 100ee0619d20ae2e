// A guard of the sparse LU's pivots and of the programs' results as they stood when the digests
// below were recorded: a change of the LU that only makes it faster must leave them all as they
// are, so that a change that moves one pivot, or one bit of a result, is seen here.
//   - `lu_check --pivots` of every matrix of tests/data/matrices, of generated systems of the
//     regional family (`lu_model_gen --econ`), and of the left-hand side of the first pass of each
//     program (its Equations file restricted to the closure of johansen.cmf) on the kit's example
//     and on the instance at ten times its size: the digests of the pivot sequences of every path
//     of the tool (the default path fresh and reusing, the classic analysis, MA28).
//   - The Solution file of every kit example of both programs, and of the examples at ten times
//     their size: a digest of its bytes, record by record, but for the records of the headers that
//     hold the time of the run and the paths of the program and of the folder it ran in.
// The larger cases (the regional family at 20,000 rows, the passes at 30 times the example, and the
// Gragg and automatic-accuracy examples at ten times its size) take minutes: they run only when
// VZ_LONG_DIGESTS=1 is set (scripts/pivot_digests.sh runs them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace md = vz::model_desc;

bool long_cases() {
  const char* e = std::getenv("VZ_LONG_DIGESTS");
  return e != nullptr && std::string(e) == "1";
}

class PivotDigests : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    // The digests do not depend on the BLAS threads; idle ones would only cost time.
    ::setenv("OPENBLAS_NUM_THREADS", "1", 1);
  }
};

std::string tool(const char* name) { return std::string(VZ_TOOLS_DIR) + "/" + name; }

// The line `lu_check --pivots` prints for a matrix file (with the Command file of its closure
// for an Equations file), without its newline; the failure tells what the tool said.
std::string pivot_line(const fs::path& folder, const std::vector<std::string>& files) {
  std::vector<std::string> args{"--pivots"};
  args.insert(args.end(), files.begin(), files.end());
  const auto r = vz::test::run_program(tool("lu_check"), args, {folder, 600.0});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string line = r.out;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  EXPECT_EQ(line.rfind("pivots default ", 0), 0u) << line;
  return line;
}

// ---- The matrices of tests/data/matrices ----

struct matrix_digests {
  const char* file;
  const char* line;
};

constexpr matrix_digests shared_matrices[] = {
    {"bp_1200.mtx",
     "pivots default 6d6b0ea900922aad reuse-changed 82bef823fa04a271 reuse-same fa1fbd9f006b56ae classic 7e7be90c76e32a8c ma28 fd45cec9142aede8"},
    {"cage5.mtx",
     "pivots default 01717313ba959a42 reuse-changed 01717313ba959a42 reuse-same 01717313ba959a42 classic 2665aceee49cd396 ma28 b72d75c56dbc7131"},
    {"hangGlider_2.mtx",
     "pivots default d5f608635e4cc2f8 reuse-changed dd8f27b185a81e08 reuse-same c114ade369b999c3 classic b63a066991f7d152 ma28 ab371bbce8dc47b7"},
    {"impcol_a.mtx",
     "pivots default 7a8f98397b9f3216 reuse-changed 7a8f98397b9f3216 reuse-same 7a8f98397b9f3216 classic c97971698c5cd1ca ma28 bbca05f216f6c021"},
    {"nnc1374.mtx",
     "pivots default ca723fb11b44d3c9 reuse-changed 29af78e77a2e6618 reuse-same e41be3bae337c89b classic 1885461d4051b1ad ma28 18d77e84a93b383d"},
    {"olm500.mtx",
     "pivots default fe00e1b68a00306a reuse-changed 2e6ecd75493b5fce reuse-same 2e6ecd75493b5fce classic 16b141220fda9aa6 ma28 dea51560546656d6"},
    {"rajat19.mtx",
     "pivots default cb0595fe2b0ac060 reuse-changed 3c9be30cd1a71a60 reuse-same 86cdb1803ea6d36c classic 9d960fcfad27da2d ma28 61fe9ed54df84e69"},
    {"temp.mtx",
     "pivots default d5e626da957c0b5e reuse-changed d5e626da957c0b5e reuse-same d5e626da957c0b5e classic b1c2270ea8ddf9bf ma28 6eebd0ef6614aadd"},
    {"west0067.mtx",
     "pivots default ba7775531464b40c reuse-changed ba7775531464b40c reuse-same ba7775531464b40c classic 79fa7f987821771b ma28 468c1b83139951bc"},
    {"west0479.mtx",
     "pivots default 0cdcdb039394bd34 reuse-changed e88de8055aecd038 reuse-same 78820e8958dbe294 classic ab2c56fa68c29f4f ma28 0e0550c371d8e094"},
    {"west0497.mtx",
     "pivots default 920f224cf49ee37a reuse-changed 920f224cf49ee37a reuse-same 920f224cf49ee37a classic 751d145414ef236d ma28 b91cb2fe46df8bf6"},
};

// The table names every matrix of the folder, and each keeps its pivots.
TEST_F(PivotDigests, EveryMatrixOfTheTestDataKeepsItsPivots) {
  std::vector<std::string> on_disk, in_table;
  for (const auto& e : fs::directory_iterator(fs::path(VZ_MATRIX_DIR)))
    if (e.path().extension() == ".mtx") on_disk.push_back(e.path().filename().string());
  for (const auto& m : shared_matrices) in_table.emplace_back(m.file);
  std::sort(on_disk.begin(), on_disk.end());
  EXPECT_EQ(in_table, on_disk);
  for (const auto& m : shared_matrices) {
    SCOPED_TRACE(m.file);
    EXPECT_EQ(pivot_line(dir(), {(fs::path(VZ_MATRIX_DIR) / m.file).string()}), m.line)
        << "    {\"" << m.file << "\", \"" << pivot_line(dir(), {(fs::path(VZ_MATRIX_DIR) / m.file).string()}) << "\"},";
  }
}

// ---- Generated systems of the regional family ----

struct econ_digests {
  std::int32_t order;
  bool long_case;
  const char* line;
};

constexpr econ_digests econ_systems[] = {
    {2000, false,
     "pivots default e4a9fc55b9333d3a reuse-changed 5900206a82b3088a reuse-same d73df7f48ae7d48d classic 5cd14a512e4acda3 ma28 7c5888a0bca4b81b"},
    {20000, true,
     "pivots default 3c0c0539ca47a6c8 reuse-changed 2e346174b07eb0e6 reuse-same 69c65d9fdbf8b0d3 classic dba5740efa4996f8 ma28 a9b7a23abb4cc8be"},
};

TEST_F(PivotDigests, GeneratedRegionalSystemsKeepTheirPivots) {
  for (const auto& c : econ_systems) {
    if (c.long_case && !long_cases()) continue;
    SCOPED_TRACE(c.order);
    const std::string file = "econ_" + std::to_string(c.order) + ".mtx";
    const auto g = vz::test::run_program(tool("lu_model_gen"), {"--econ", std::to_string(c.order), file}, {dir(), 120.0});
    ASSERT_EQ(g.exit_code, 0) << g.err;
    const std::string line = pivot_line(dir(), {file});
    EXPECT_EQ(line, c.line) << "    {" << c.order << ", " << (c.long_case ? "true" : "false") << ", \"" << line << "\"},";
  }
}

// ---- The programs: the first pass's left-hand side and the Solution files ----

struct program {
  const char* name;
  const md::model* description;
  const md::instance* example;
};

const program programs[] = {
    {"agrolat", &agrolat_model::description, &agrolat_model::example},
    {"agrolat_noAdapt_ghg", &agrolat_noadapt_ghg_model::description, &agrolat_noadapt_ghg_model::example},
};

fs::path binary_of(const program& p) { return fs::path(VZ_MODELS_BINARY_DIR) / p.name / p.name; }

// The instance of a program at a scale in the folder: the kit's examples as committed at scale 1,
// else the instance the kit writes.
void write_instance(const program& p, std::int32_t scale, const fs::path& folder) {
  if (scale == 1) {
    const fs::path examples = fs::path(VZ_SOURCE_DIR) / "models" / p.name / "examples";
    for (const auto& e : fs::directory_iterator(examples))
      fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
  } else {
    ASSERT_EQ(modelkit::write_instance(*p.description, *p.example, folder.string(), scale), "");
  }
}

// Runs the program on a Command file of the folder; the failure shows the end of its LOG.
void run_example(const program& p, const fs::path& folder, const std::string& stem) {
  const auto r = vz::test::run_program(binary_of(p).string(), {"-cmf", stem + ".cmf", "-los", stem + ".log"},
                                       {folder, 1800.0});
  ASSERT_EQ(r.exit_code, 0) << vz::test::slurp_file(folder / (stem + ".log")).substr(0, 4000);
}

// FNV-1a, 64 bits.
struct fnv {
  std::uint64_t h = 1469598103934665603ull;
  void add(const char* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      h ^= static_cast<unsigned char>(p[k]);
      h *= 1099511628211ull;
    }
  }
};

std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(b)]);
  return v;
}

// The digest of a Solution file (a Header Array file of records framed by their length before
// and after): every record in file order, the names of every header, but not the records of the
// headers that tell when the file was written (XXCD, XXHS, XXTD) and where the program and the
// run's folder are (PGNM, WDIR). "" when the framing is broken.
std::string solution_digest(const fs::path& file) {
  static const std::vector<std::string> of_the_run = {"XXCD", "XXHS", "XXTD", "PGNM", "WDIR"};
  const std::string bytes = vz::test::slurp_file(file);
  fnv d;
  std::string header;
  std::size_t at = 0, headers = 0;
  while (at < bytes.size()) {
    if (at + 4 > bytes.size()) return "";
    const std::size_t len = le32(bytes, at);
    if (at + 8 + len > bytes.size() || le32(bytes, at + 4 + len) != len) return "";
    const std::string record = bytes.substr(at + 4, len);
    at += 8 + len;
    if (len == 4 && record != "    ") {
      header = record;
      ++headers;
      d.add(record.data(), 4);
      continue;
    }
    if (std::find(of_the_run.begin(), of_the_run.end(), header) != of_the_run.end()) continue;
    d.add(bytes.data() + at - 8 - len, len + 8);
  }
  if (headers == 0) return "";
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(d.h));
  return text;
}

// Where each header's records lie in a Header Array file: header -> [first byte, end).
std::map<std::string, std::pair<std::size_t, std::size_t>> header_spans(const std::string& bytes) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> spans;
  std::string header;
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    const std::size_t len = le32(bytes, at);
    if (len == 4 && bytes.compare(at + 4, 4, "    ") != 0) {
      header = bytes.substr(at + 4, 4);
      spans[header] = {at + 12, at + 12};
    } else if (!header.empty()) {
      spans[header].second = at + 8 + len;
    }
    at += 8 + len;
  }
  return spans;
}

// The digest of a Solution file changes with any byte of a value and with none of the time or
// the folder of the run: a bit of the last cumulative result, and then of the time stamp and of
// the folder, changed in a copy of a real file.
TEST_F(PivotDigests, TheSolutionDigestSeesEveryValueButTheTimeAndFolderOfTheRun) {
  write_instance(programs[0], 1, dir());
  run_example(programs[0], dir(), "johansen");
  const std::string bytes = vz::test::slurp_file(dir() / "johansen.sl4");
  const std::string digest = solution_digest(dir() / "johansen.sl4");
  ASSERT_EQ(digest.size(), 16u);
  const auto spans = header_spans(bytes);
  for (const char* h : {"CUMS", "XXTD", "WDIR", "XXCD", "MODL"}) ASSERT_EQ(spans.count(h), 1u) << h;
  const auto changed = [&](const char* header) {
    std::string b = bytes;
    b[spans.at(header).second - 5] ^= 1;  // the last byte of the header's last record
    vz::test::put_file(dir() / "changed.sl4", b);
    return solution_digest(dir() / "changed.sl4");
  };
  EXPECT_NE(changed("CUMS"), digest);
  EXPECT_NE(changed("MODL"), digest);
  EXPECT_EQ(changed("XXTD"), digest);
  EXPECT_EQ(changed("XXCD"), digest);
  EXPECT_EQ(changed("WDIR"), digest);
  // A file cut short is no Solution file.
  vz::test::put_file(dir() / "short.sl4", bytes.substr(0, bytes.size() - 3));
  EXPECT_EQ(solution_digest(dir() / "short.sl4"), "");
}

struct program_digests {
  const char* program;
  std::int32_t scale;
  bool long_case;
  const char* what;  // "pass" (the line of lu_check --pivots), or the stem of an example
  const char* digest;
};

constexpr program_digests program_cases[] = {
    {"agrolat", 1, false, "pass",
     "pivots default 4976b1cb778163a7 reuse-changed 4976b1cb778163a7 reuse-same 4976b1cb778163a7 classic 1d584d6f869cfa44 ma28 9904a7fa2cd7fdd4"},
    {"agrolat", 1, false, "johansen", "9905d37350cb536a"},
    {"agrolat", 1, false, "gragg", "e085e62ea4dc96f4"},
    {"agrolat", 1, false, "autoacc", "8e74b4f9d676e239"},
    {"agrolat", 1, false, "shockfile", "56ac36de121dc11c"},
    {"agrolat", 1, false, "swap", "cd72a5f430d85d07"},
    {"agrolat", 10, false, "pass",
     "pivots default 0475ccf09e1085c1 reuse-changed 0475ccf09e1085c1 reuse-same 0475ccf09e1085c1 classic e9095125048ca364 ma28 6beb394353a6be19"},
    {"agrolat", 10, false, "johansen", "9a19f1f03775442c"},
    {"agrolat", 10, false, "shockfile", "fff7632c254d8dbf"},
    {"agrolat", 10, false, "swap", "054f38f64c15498e"},
    {"agrolat", 10, true, "gragg", "970414e5ac7fd67d"},
    {"agrolat", 10, true, "autoacc", "fc4ae730c41d93ae"},
    {"agrolat", 30, true, "pass",
     "pivots default 48a9f6cd7677b401 reuse-changed 48a9f6cd7677b401 reuse-same 48a9f6cd7677b401 classic 8ec0066981fde6a0 ma28 a175142a6b1c5248"},
    {"agrolat_noAdapt_ghg", 1, false, "pass",
     "pivots default 5e5f4c7eec5fafbb reuse-changed 5e5f4c7eec5fafbb reuse-same 5e5f4c7eec5fafbb classic 28c0aa16c5945d7b ma28 5b060d0f515b1be3"},
    {"agrolat_noAdapt_ghg", 1, false, "johansen", "bb2866a46b6d5ebd"},
    {"agrolat_noAdapt_ghg", 1, false, "gragg", "727d68c5254203cd"},
    {"agrolat_noAdapt_ghg", 1, false, "autoacc", "834394b6428e40e3"},
    {"agrolat_noAdapt_ghg", 1, false, "shockfile", "08a5cf3d324ea77e"},
    {"agrolat_noAdapt_ghg", 1, false, "swap", "595c228d5d824489"},
    {"agrolat_noAdapt_ghg", 10, false, "pass",
     "pivots default f816a6b07466cecb reuse-changed f816a6b07466cecb reuse-same f816a6b07466cecb classic 118161178c478913 ma28 0d3b460680cb6c3c"},
    {"agrolat_noAdapt_ghg", 10, false, "johansen", "ff2b8ff6d5d63f1a"},
    {"agrolat_noAdapt_ghg", 10, false, "shockfile", "d2dd51e87d07d262"},
    {"agrolat_noAdapt_ghg", 10, false, "swap", "8e95ca8121cc0cbc"},
    {"agrolat_noAdapt_ghg", 10, true, "gragg", "94b2fb2482f93fe9"},
    {"agrolat_noAdapt_ghg", 10, true, "autoacc", "4ff591e0f9b11e35"},
    {"agrolat_noAdapt_ghg", 30, true, "pass",
     "pivots default 12fae8763f83f3c8 reuse-changed 12fae8763f83f3c8 reuse-same 12fae8763f83f3c8 classic 6a7eecb8a04dc39c ma28 1445419b4f48dc73"},
    {"agrolat_noAdapt_ghg", 100, true, "pass",
     "pivots default 48b69dbc7e60a597 reuse-changed 48b69dbc7e60a597 reuse-same 48b69dbc7e60a597 classic ba3e5449ccd54c1b ma28 5f1626a345e7f79a"},
};

struct instance_case {
  const program* p;
  std::int32_t scale;
};

class ProgramDigests : public PivotDigests, public ::testing::WithParamInterface<instance_case> {};

// Every example of the kit's Command files has its case at scale 1, and every case names an
// example of the kit (or the pass).
TEST_F(PivotDigests, TheCasesCoverEveryExampleOfTheKit) {
  for (const program& p : programs) {
    SCOPED_TRACE(p.name);
    std::vector<std::string> examples, cases;
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / p.name / "examples"))
      if (e.path().extension() == ".cmf") examples.push_back(e.path().stem().string());
    for (const auto& c : program_cases)
      if (std::string(c.program) == p.name && c.scale == 1 && std::string(c.what) != "pass") cases.emplace_back(c.what);
    std::sort(examples.begin(), examples.end());
    std::sort(cases.begin(), cases.end());
    EXPECT_EQ(cases, examples);
  }
}

// The first pass's left-hand side keeps its pivots on every path, and each example's Solution file
// keeps its bytes.
TEST_P(ProgramDigests, PassPivotsAndSolutionFilesStayAsRecorded) {
  const program& p = *GetParam().p;
  const std::int32_t scale = GetParam().scale;
  std::vector<const program_digests*> todo;
  for (const auto& c : program_cases)
    if (std::string(c.program) == p.name && c.scale == scale && (!c.long_case || long_cases())) todo.push_back(&c);
  if (todo.empty()) GTEST_SKIP() << "the cases at this scale run with VZ_LONG_DIGESTS=1";
  write_instance(p, scale, dir());
  for (const program_digests* c : todo) {
    const std::string what = c->what;
    SCOPED_TRACE(what);
    std::string found;
    if (what == "pass") {
      // The Equations file of the first pass of johansen.cmf, read with that closure.
      std::string cmf = vz::test::slurp_file(dir() / "johansen.cmf");
      const std::string method = "method = johansen ;";
      const std::size_t at = cmf.find(method);
      ASSERT_NE(at, std::string::npos);
      cmf.insert(at + method.size(), "\nequations file = pass ;");
      vz::test::put_file(dir() / "pass.cmf", cmf);
      run_example(p, dir(), "pass");
      found = pivot_line(dir(), {"pass.eq4", "pass.cmf"});
    } else {
      run_example(p, dir(), what);
      found = solution_digest(dir() / (what + ".sl4"));
      EXPECT_EQ(found.size(), 16u);
    }
    EXPECT_EQ(found, c->digest) << "    {\"" << p.name << "\", " << scale << ", " << (c->long_case ? "true" : "false")
                                << ", \"" << what << "\", \"" << found << "\"},";
  }
}

// Each program and scale that has a case.
std::vector<instance_case> instance_cases() {
  std::vector<instance_case> v;
  for (const program& p : programs)
    for (const auto& c : program_cases)
      if (std::string(c.program) == p.name &&
          std::none_of(v.begin(), v.end(), [&](const instance_case& i) { return i.p == &p && i.scale == c.scale; }))
        v.push_back({&p, c.scale});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Instances, ProgramDigests, ::testing::ValuesIn(instance_cases()),
                         [](const ::testing::TestParamInfo<instance_case>& i) {
                           std::string n = i.param.p->name;
                           n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
                           return n + "_x" + std::to_string(i.param.scale);
                         });

}  // namespace VZ_TEST_FILE
}  // namespace
