// Files that one run writes for a later run, and files of another compiler's framing, end to end on
// the programs run as separate processes:
//   - "save LU file" writes the factors, and a later run from the Equations file with "use LU file"
//     reads them instead of factorising: the same results, and the LOG says the factors were read;
//   - debug switch 184 writes the Solution and Equations files as named sequential records ("4b"):
//     the runs end normally, an independent reader of the records finds the cumulative results of
//     the run without the switch, and the programs read the files back (a run from the Equations
//     file, a closure taken from the Solution file);
//   - a data file in the other compilers' framing (first byte 0xFD) is converted to a temporary copy
//     that is used and removed: the same results as from the original file, nothing left in the
//     temporary folder, and a damaged or one-byte file of that framing is a user's error.
// The tiny model's results are also checked against its closed form (tiny_answers.hpp).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "closure/file_records.hpp"
#include "core/os_process.hpp"
#include "instance_files.hpp"
#include "modelkit/kit_test_util.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"
#include "tiny_answers.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace fr = vz::test::file_records;

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The cumulative results of a Header Array Solution file.
std::vector<double> cums_of(const fs::path& file) {
  kit_test::ha_file f(73, file.string());
  EXPECT_TRUE(f.ok()) << file;
  if (!f.ok() || !f.has("CUMS")) return {};
  return f.real_array("CUMS");
}

// The cumulative results of a Solution file of named records: after the last record "CUMS", the
// number of results, a record of two zeros and the results as an array over counted records.
std::vector<double> cums_of_4b(const fs::path& file) {
  const auto r = fr::records(file.string());
  std::size_t at = r.size();
  for (std::size_t k = 0; k < r.size(); ++k)
    if (r[k] == "CUMS") at = k;
  EXPECT_LT(at + 3, r.size()) << "no final CUMS in " << file;
  if (at + 3 >= r.size()) return {};
  const std::int32_t n = fr::i4(r[at + 1], 4);
  std::size_t k = at + 3;
  const std::vector<float> v = fr::real_array(r, k);
  EXPECT_EQ(static_cast<std::int32_t>(v.size()), n);
  return std::vector<double>(v.begin(), v.end());
}

// The file-kind marker of a file of named records: the text of the array after record "XXWT".
std::string write_type_4b(const fs::path& file) {
  const auto r = fr::records(file.string());
  for (std::size_t k = 0; k + 1 < r.size(); ++k) {
    if (r[k] != "XXWT") continue;
    std::size_t j = k + 1;
    const auto v = fr::char_array(r, j, 2);
    return v.empty() ? std::string() : v[0];
  }
  return {};
}

// The results are held in single precision; relative is the tolerance relative to the larger of 1
// and the wanted value.
void expect_same(const std::vector<double>& got, const std::vector<double>& want, const std::string& what,
                 double relative = 1e-6) {
  ASSERT_EQ(got.size(), want.size()) << what;
  ASSERT_FALSE(got.empty()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], relative * std::max(1.0, std::fabs(want[i]))) << what << " result " << i + 1;
}

// Rewrites a file of this build's framing (4-byte length, bytes, length) in the other compilers'
// framing: a first byte 0xFD, then per record a leading marker of its length L, the bytes and a
// trailing marker of L + 1 + k (k extra bytes of the leading marker) with its bytes reversed; a
// marker of value V is V * 4 + k in its low k + 1 bytes, k = 0 up to 63, 1 up to 16383, 2 up to
// 4194303, else 3.
std::string other_framing(const std::string& fu) {
  auto marker = [](std::uint32_t v, bool reversed, std::uint32_t& k) {
    k = v <= 63 ? 0 : v <= 16383 ? 1 : v <= 4194303 ? 2 : 3;
    const std::uint32_t w = v * 4 + k;
    std::string m;
    for (std::uint32_t i = 0; i <= k; ++i) m.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
    if (reversed) m = std::string(m.rbegin(), m.rend());
    return m;
  };
  std::string out(1, static_cast<char>(0xFD));
  std::size_t p = 0;
  while (p + 4 <= fu.size()) {
    std::uint32_t n = 0;
    std::memcpy(&n, fu.data() + p, 4);
    std::uint32_t k = 0, ignored = 0;
    out += marker(n, false, k);
    out += fu.substr(p + 4, n);
    out += marker(n + 1 + k, true, ignored);
    p += 8 + n;
  }
  EXPECT_EQ(p, fu.size());
  return out;
}

class SavedFiles : public vz::test::VzTest {
 protected:
  // Runs the program (its binary) on the Command file `cmf` of the working folder with more words;
  // its exit code. The LOG is the Command file's stem with ".log".
  int run(const fs::path& binary, const std::string& cmf, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{binary.string(), "-cmf", cmf, "-los", fs::path(cmf).stem().string() + ".log"};
    args.insert(args.end(), more.begin(), more.end());
    vz::os::child_process child(binary.string(), args, dir().string());
    if (!child.started()) return -1;
    return child.wait();
  }
  std::string log(const std::string& stem) { return slurp(dir() / (stem + ".log")); }

  static fs::path tiny() { return fs::path(VZ_TINY_BINARY_DIR) / "tiny"; }
  static fs::path program(const std::string& name) { return fs::path(VZ_MODELS_BINARY_DIR) / name / name; }

  void tiny_instance() {
    ASSERT_EQ(modelkit::write_instance(tiny_model::description, tiny_model::example, dir().string(), 1), "");
  }
  // A Johansen run of the tiny model with the tests' shocks, its data from `data`.
  static std::string tiny_cmf(const std::string& extra, const std::string& data = "data.har",
                              bool closure = true) {
    std::string s = "verbal description = saved files ;\nfile DATA = " + data +
                    " ;\nupdated file DATA = <cmf>-data.upd ;\nmethod = johansen ;\nsteps = 1 ;\n";
    if (closure) s += "exogenous p_VALUE ;\nrest endogenous ;\n";
    s += "shock p_VALUE = 10 20 30 40 50 60 ;\n" + extra;
    return s;
  }
  void copy_examples(const std::string& name) {
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / name / "examples"))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  // An example's Command file without its closure statements (which may span lines), with more
  // statements.
  std::string without_closure(const std::string& example, const std::string& extra) {
    std::string text, line;
    std::ifstream in(dir() / example);
    while (std::getline(in, line))
      if (line.find_first_not_of(' ') == std::string::npos || line[line.find_first_not_of(' ')] != '!')
        text += line + "\n";
    std::string out;
    std::size_t start = 0;
    for (std::size_t semi = text.find(';'); semi != std::string::npos; semi = text.find(';', start)) {
      const std::string st = text.substr(start, semi + 1 - start);
      const std::size_t b = st.find_first_not_of(" \n");
      const std::string first = b == std::string::npos ? "" : st.substr(b, st.find_first_of(" \n", b) - b);
      if (first != "exogenous" && first != "endogenous" && first != "rest" && first != "swap") out += st;
      start = semi + 1;
    }
    return out + "\n" + extra;
  }
};

// ---- "save LU file" and "use LU file" ----

TEST_F(SavedFiles, TinyLuFileSavedThenUsed) {
  tiny_instance();
  write(dir() / "save.cmf", tiny_cmf("equations file = eqs ;\nsave LU file factors ;\n"));
  ASSERT_EQ(run(tiny(), "save.cmf"), 0) << log("save");
  ASSERT_TRUE(fs::exists(dir() / "factors.lu4"));
  {
    kit_test::ha_file lu(74, (dir() / "factors.lu4").string());
    ASSERT_TRUE(lu.ok());
    for (const char* h : {"UVAL", "MA48", "IR48", "IK48"}) EXPECT_TRUE(lu.has(h)) << h;
  }
  EXPECT_NE(log("save").find("New LU file is"), std::string::npos);
  // The later run takes the closure and the factors from the LU file.
  write(dir() / "use.cmf", tiny_cmf("use equations file eqs ;\nuse slc file save.slc ;\nuse LU file factors ;\n",
                                    "data.har", false));
  ASSERT_EQ(run(tiny(), "use.cmf"), 0) << log("use");
  const std::string used = log("use");
  EXPECT_NE(used.find("(Old LU decomposition read.)"), std::string::npos) << used;
  EXPECT_NE(used.find("Value of U from old LU file is"), std::string::npos);
  const auto saved = cums_of(dir() / "save.sl4");
  expect_same(cums_of(dir() / "use.sl4"), saved, "use against save");
  expect_same(saved, tiny_answers::linear(), "save against the closed form");
  // The factors are not read where they cannot be used: without the Equations file of their run.
  write(dir() / "alone.cmf", tiny_cmf("use LU file factors ;\n", "data.har", false));
  EXPECT_EQ(run(tiny(), "alone.cmf"), 1);
  EXPECT_NE(log("alone").find("%% Cannot use LU file 'factors"), std::string::npos) << log("alone");
  EXPECT_NE(log("alone").find("Here it can only take the closure from it: \"take closure from LU file factors"),
            std::string::npos)
      << log("alone");
}

TEST_F(SavedFiles, ProgramsLuFileSavedThenUsed) {
  for (const std::string name : {"agrolat", "agrolat_noAdapt_ghg"}) {
    SCOPED_TRACE(name);
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    copy_examples(name);
    ASSERT_EQ(run(program(name), "johansen.cmf"), 0) << log("johansen");
    write(dir() / "save.cmf", slurp(dir() / "johansen.cmf") + "\nequations file = eqs ;\nsave LU file factors ;\n");
    ASSERT_EQ(run(program(name), "save.cmf"), 0) << log("save");
    write(dir() / "use.cmf",
          without_closure("johansen.cmf", "use equations file eqs ;\nuse slc file save.slc ;\nuse LU file factors ;\n"));
    ASSERT_EQ(run(program(name), "use.cmf"), 0) << log("use");
    EXPECT_NE(log("use").find("(Old LU decomposition read.)"), std::string::npos);
    // The run that writes the Equations file solves the same system in another order: its single
    // precision results agree with the example's to a few units in the sixth figure; the run that
    // uses the saved factors gives the saving run's results.
    const auto plain = cums_of(dir() / "johansen.sl4");
    const auto saved = cums_of(dir() / "save.sl4");
    expect_same(saved, plain, "save against the example", 1e-5);
    expect_same(cums_of(dir() / "use.sl4"), saved, "use against save");
  }
}

// ---- Debug switch 184: files of named sequential records ----

TEST_F(SavedFiles, TinyFilesOfNamedRecords) {
  tiny_instance();
  write(dir() / "rec.cmf", tiny_cmf("equations file = eqs ;\n"));
  ASSERT_EQ(run(tiny(), "rec.cmf", {"-deb=184"}), 0) << log("rec");
  EXPECT_EQ(write_type_4b(dir() / "rec.sl4"), "4b");
  EXPECT_EQ(write_type_4b(dir() / "eqs.eq4"), "4b");
  expect_same(cums_of_4b(dir() / "rec.sl4"), tiny_answers::linear(), "named records against the closed form");
  // The SLC file stays a Header Array file, from which a later run starts with the Equations file.
  write(dir() / "again.cmf", tiny_cmf("use equations file eqs ;\nuse slc file rec.slc ;\n"));
  ASSERT_EQ(run(tiny(), "again.cmf"), 0) << log("again");
  expect_same(cums_of(dir() / "again.sl4"), tiny_answers::linear(), "run from the Equations file");
  // The closure of the Solution file of named records.
  write(dir() / "closure.cmf", tiny_cmf("take closure from solution file rec ;\n", "data.har", false));
  ASSERT_EQ(run(tiny(), "closure.cmf"), 0) << log("closure");
  EXPECT_NE(log("closure").find("Current closure is valid"), std::string::npos);
  expect_same(cums_of(dir() / "closure.sl4"), tiny_answers::linear(), "closure from the Solution file");
}

TEST_F(SavedFiles, ProgramsFilesOfNamedRecordsOnTheKitExamples) {
  for (const std::string name : {"agrolat", "agrolat_noAdapt_ghg"}) {
    SCOPED_TRACE(name);
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    copy_examples(name);
    for (const std::string example : {"johansen", "gragg", "autoacc", "swap", "shockfile"}) {
      SCOPED_TRACE(example);
      ASSERT_EQ(run(program(name), example + ".cmf"), 0) << log(example);
      write(dir() / (example + "-4b.cmf"), slurp(dir() / (example + ".cmf")));
      ASSERT_EQ(run(program(name), example + "-4b.cmf", {"-deb=184"}), 0) << log(example + "-4b");
      EXPECT_EQ(write_type_4b(dir() / (example + "-4b.sl4")), "4b");
      expect_same(cums_of_4b(dir() / (example + "-4b.sl4")), cums_of(dir() / (example + ".sl4")), example);
    }
  }
}

// ---- Files of the other compilers' framing ----

TEST_F(SavedFiles, TinyDataInTheOtherFramingIsConvertedUsedAndRemoved) {
  tiny_instance();
  const fs::path temp = dir() / "temp";
  fs::create_directory(temp);
  ::setenv("TEMP", temp.c_str(), 1);
  write(dir() / "la.har", other_framing(slurp(dir() / "data.har")));
  write(dir() / "conv.cmf", tiny_cmf("", "la.har"));
  const int converted = run(tiny(), "conv.cmf");
  write(dir() / "plain.cmf", tiny_cmf(""));
  const int plain = run(tiny(), "plain.cmf");
  // A file that begins in that framing but is damaged after its first record; one of one byte.
  std::string damaged = slurp(dir() / "la.har");
  damaged.resize(damaged.size() - 1);
  write(dir() / "bad.har", damaged);
  write(dir() / "bad.cmf", tiny_cmf("", "bad.har"));
  const int bad = run(tiny(), "bad.cmf");
  write(dir() / "one.har", std::string(1, static_cast<char>(0xFD)));
  write(dir() / "one.cmf", tiny_cmf("", "one.har"));
  const int one = run(tiny(), "one.cmf");
  ::unsetenv("TEMP");
  ASSERT_EQ(converted, 0) << log("conv");
  ASSERT_EQ(plain, 0);
  expect_same(cums_of(dir() / "conv.sl4"), cums_of(dir() / "plain.sl4"), "converted against the original");
  expect_same(cums_of(dir() / "conv.sl4"), tiny_answers::linear(), "converted against the closed form");
  EXPECT_NE(log("conv").find(temp.string()), std::string::npos) << "the copy is read from the temporary folder";
  EXPECT_EQ(bad, 1) << log("bad");
  EXPECT_NE(log("bad").find("File is: bad.har"), std::string::npos) << log("bad");
  EXPECT_EQ(one, 1) << log("one");
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(SavedFiles, OneByteOfTheOtherFramingAsTheSetsFileOfAgrolat) {
  copy_examples("agrolat");
  const fs::path temp = dir() / "temp";
  fs::create_directory(temp);
  write(dir() / "sets.har", std::string(1, static_cast<char>(0xFD)));
  ::setenv("TEMP", temp.c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  const int code = run(program("agrolat"), "johansen.cmf");
  const int again = run(program("agrolat"), "johansen.cmf");
  ::unsetenv("TEMP");
  EXPECT_EQ(code, 1) << log("johansen");
  EXPECT_EQ(again, 1);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  EXPECT_TRUE(fs::is_empty(temp));
}

}  // namespace VZ_TEST_FILE
}  // namespace
