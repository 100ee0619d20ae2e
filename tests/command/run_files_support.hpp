// Shared set-up of the run-file tests: a model program's start-up carried out as its main program
// does it, on the auxiliary files the build wrote next to the program (or, for the tiny model, that
// the test writes) and on the model's example instance: the Command file into memory, the
// auxiliary files opened and checked, the model tables read, the set-element work file, the
// scratch directory, and then the solution statements with the new files and the data files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "command/aux_files.hpp"
#include "command/aux_identity.hpp"
#include "command/close_files.hpp"
#include "command/data_files.hpp"
#include "command/element_work_file.hpp"
#include "command/file_checks.hpp"
#include "command/kinds_of_work.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/scratch_dir.hpp"
#include "command/solution_statements.hpp"
#include "command/start_checks.hpp"
#include "command/stmt_values.hpp"
#include "command/table_readers.hpp"
#include "command_support.hpp"
#include "core/nd_random_number.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "run/open_files.hpp"
#include <functional>
#include <set>
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "descriptions.hpp"
#include "instance_files.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/command_line.hpp"
#include "run/creation_info.hpp"

namespace vz::test {

namespace fs = std::filesystem;

// Where the build wrote each program's auxiliary files, and the example instances.
inline fs::path built_program(const std::string& program) {
  return fs::path(VZ_MODELS_BUILD_DIR) / program / program;
}
inline fs::path examples_of(const std::string& program) {
  return fs::path(VZ_SOURCE_DIR) / "models" / program / "examples";
}

// Every regular file of a folder with its bytes.
inline std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      m[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return m;
}

// A test's wish that the run writes displays (the programs have none of their own).
inline bool force_displays = false;

// Copies the Auxiliary Table file with some headers replaced (the writer writes them anew).
inline void rewrite_axt(const std::string& path, const std::set<std::string>& replaced,
                 const std::function<void(std::int32_t)>& writer) {
  const std::string copy = path + ".orig";
  std::filesystem::rename(path, copy);
  vz::errmes_t e;
  std::int32_t in = 0, out = 0;
  vzunit("new", in, e);
  vzunit("new", out, e);
  bool ok = false;
  opflpn(in, copy, "old", "header", ok, e);
  ASSERT_TRUE(ok);
  opflpn(out, path, "new", "header", ok, e);
  ASSERT_TRUE(ok);
  for (const std::string& h : har_files::get_headers_on_file(in))
    if (replaced.count(h) == 0) vztrhd(h, in, out, e);
  writer(out);
  clnwhf(out, "keep", e);
  clseq(in, "keep", e);
  vzunit("end", in, e);
  vzunit("end", out, e);
  std::filesystem::remove(copy);
}

class RunFilesTest : public CommandTest {
 public:
  const fs::path& dir_path() const { return dir(); }

 protected:
  const modelkit::known_model* kit = nullptr;
  std::string program;
  axs_sizes sizes;
  bool pgdocp = false;
  vz::ftext<70> informative;
  vz::ftext<40> datext;
  std::int32_t numucs = 0;
  std::int32_t el2un = 0;
  bool doud = false;
  kvondf_settings solution;
  kvoadf_settings data;
  vz::errmes_t e;

  void SetUp() override {
    CommandTest::SetUp();
    ::setenv("TEMP", dir().c_str(), 1);  // the loop sections and other temporary files go here
    run_start();
  }
  void run_start() {
    nd_random_number::seed_from(12345, 678910);
    vzscmp(e);
    vz::ftext<70> releas;
    relinf(releas, e);
  }
  // The process back at its start state for another run in the same folder.
  void restart() {
    vz::state::reset_all();
    vz::throw_on_exit(true);
    sizes = axs_sizes{};
    pgdocp = doud = false;
    informative.clear();
    datext.clear();
    numucs = el2un = 0;
    solution = kvondf_settings{};
    data = kvoadf_settings{};
    e.clear();
    run_start();
  }

  void TearDown() override {
    ::unsetenv("TEMP");
    CommandTest::TearDown();
  }

  // The program's example instance copied into the test's folder, and its auxiliary files: those
  // the build placed next to the program, or for the tiny model those the test writes there.
  void use_program(const std::string& name) {
    program = name;
    kit = modelkit::find_model(name);
    ASSERT_NE(kit, nullptr);
    fs::path stem;
    if (name == "tiny") {
      stem = dir() / "bin" / name;
      fs::create_directories(stem.parent_path());
      ASSERT_EQ(modelkit::write_aux_files(*kit->model, stem.string()), "");
      ASSERT_EQ(modelkit::write_instance(*kit->model, *kit->instance, dir().string(), 1), "");
    } else {
      stem = built_program(name);
      ASSERT_TRUE(fs::exists(stem.string() + ".axs")) << stem;
      for (const auto& f : fs::directory_iterator(examples_of(name)))
        fs::copy_file(f.path(), dir() / f.path().filename(), fs::copy_options::overwrite_existing);
    }
    vzbas1_variables::programfullpathnameknown = true;
    vzbas1_variables::programfullpathname = stem.string();
    vzsapn(name.substr(0, 8));
  }

  // The Command file (a file of the instance, or one written here) read into memory.
  void read_command_file(const std::string& cmf, const std::string& text = {}) {
    if (!text.empty()) write_file(cmf, text);
    vzbas1_variables::cmdfil = cmf;
    kvbas1::origcmfname = cmf;
    vzscmf(true, e);
    vzsrec(false, e);
    vz::ftext<512> newname;
    kvrwcmf(cmf, newname, e);
    vzcm::vzalcm("p", 1, 1, e);
    kvrcmf(true, e);
    vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), e);
    kvrcmf(false, e);
    cmdbop(e);
  }

  // The start-up up to the new files: auxiliary files, identity, tables (with the room given for
  // the extra statements of the Command file), element work file, scratch directory.
  void start_up(const table_room& room = {}) {
    kvipfl();
    kvbas1::axsfil = program;
    kvbas1::axtfil = program;
    kvoaxf("kv", kvbas1::axsfil, kvbas1::axtfil, kvun1::axsun, kvun1::axtun, kvlg1::axsop, kvlg1::axtop, true, e);
    kvipnv("kv", kit->model->id.banner, kvun1::axtun, informative, e);
    kvraxs(kvun1::axsun, 62, sizes, pgdocp, e);
    keep_axs_sizes(sizes);
    vzseha("off", e);
    kvcaxd("kv", sizes.datexs.view(), datext, kvun1::axtun, kit->model->id.stamp, e);
    kvcgrn(kvun1::axtun, e);
    size_model_tables(sizes, kvun1::axtun, e, room);
    kvrxt1(kvun1::axtun, "kv", datext, sizes.pgdoeq, numucs, e);
    kvrxt2(kvun1::axtun, "kv", sizes.pgdoeq, sizes.pgdsim, e);
    kvrfe(kvun1::axtun, kxkvcom1::mmnst, kxkvcom1::numst, kxkvcom1::stelst, kxkvcom1::stadd, kxkvcom1::stszub, el2un, e);
    for (std::int32_t i = 1; i <= kxkvcom1::numst; ++i) kxkvcom1::stelstorig(i) = kxkvcom1::stelst(i);
    kvmels(kxkvcom1::mmnst, kxkvcom1::numst, kxkvcom1::stelst(1).data(), e);
    kvtem(kxkvcom1::mmnst, kxkvcom1::numst, kxkvcom1::stelst, kxkvcom1::stadd, kxkvcom1::stszub, el2un, e);
    kvfindscrdir(e);
    bool echall = false, svef = false;
    kvpop(sizes.pgdoeq, sizes.pgdods, sizes.pgdowr, sizes.pgdsim, sizes.pgdoud, sizes.pgdoas, pgdocp, false, false,
          false, false, false, ' ', doud, echall, svef, false, sizes.numds, sizes.numdso, sizes.ndspg, sizes.numwr,
          sizes.numwro, sizes.nwrpg, sizes.numas, sizes.numaso, sizes.naspg, sizes.numtr, e);
    dxinc1::pgdsim = sizes.pgdsim;
  }

  // The solution statements with the new files, then the data files and the Display-file check.
  void open_run_files() {
    solution = solution_settings();
    kvondf(solution, e);
    data = data_settings();
    kvoadf(data, e);
    kvntds(kxkvcom1::mmnfl, kxkvcom1::numfl, kxkvcom1::afn, kxkvcom1::fllnam, kxkvcom1::fltyp, kvlg1::dspop,
           kvbas1::dspfil.view(), solution.ldspf, e);
  }
  // The end of the run: the data files, then the main files.
  void end_run() {
    kvcdfe(data.extif, false, e);
    kvcmf(sizes.pgdsim, sizes.pgdoud, true, e);
  }

  kvondf_settings solution_settings() const {
    kvondf_settings s;
    s.pgdoeq = sizes.pgdoeq;
    s.pgdods = sizes.pgdods;
    s.pgdms = sizes.pgdsim;
    s.pgdocp = pgdocp;
    s.ndewk = sizes.ndewk;
    s.prognv = std::string(informative.trimmed());
    return s;
  }
  kvoadf_settings data_settings() const {
    kvoadf_settings d;
    d.pgdoud = sizes.pgdoud;
    d.doud = doud;
    d.pgdowr = sizes.pgdowr;
    d.pgdsim = sizes.pgdsim;
    d.extuf = sizes.extuf;
    d.extif = sizes.extif;
    d.anyinu = sizes.anyinu;
    d.ucshm = false;
    d.prognv = std::string(informative.trimmed());
    return d;
  }
};

}  // namespace vz::test
