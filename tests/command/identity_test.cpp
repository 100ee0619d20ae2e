// The auxiliary files and the program must come from one run of the model compiler: a table of
// files that do not (a wrong or missing version, stamps that differ, the earlier code generation, a
// model compiler of another release or compiler, a statement file cut short) and the stop each
// gives, with its message and exit code; and the program's identity line.
#include <gtest/gtest.h>

#include <functional>

#include "command/input_guard.hpp"
#include "core/io_runtime.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/text_array.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "modelkit/kit_test_util.hpp"
#include "run/open_files.hpp"
#include "run_files_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::RunFilesTest;
using vz::test::rewrite_axt;
namespace md = vz::model_desc;

// Writes the records of the sections as an Auxiliary Statement file.
void write_axs(const std::string& path, const std::vector<kit_test::axs_file::section>& sections) {
  constexpr std::int32_t unit = 83;
  vz::io::open_spec how;
  how.file = path;
  how.status = vz::io::status_t::replace;
  how.access = vz::io::access_t::sequential;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::write;
  ASSERT_EQ(vz::io::open(unit, how), 0);
  for (const auto& s : sections) {
    vz::io::write_record(unit, s.name.data(), s.name.size());
    for (const auto& r : s.records) vz::io::write_record(unit, r.data(), r.size());
  }
  vz::io::close(unit);
}

void put_text(std::int32_t unit, std::string_view header, std::string_view text, std::int32_t length) {
  std::string s(text);
  s.resize(static_cast<std::size_t>(length), ' ');
  vz::errmes_t e;
  putcv(unit, header, vz::text_array(s.data(), static_cast<std::size_t>(length), 1), 1, 1, 1, length, "replaced", e);
}

struct identity_case {
  const char* what;
  std::function<void(const std::string& stem)> spoil;  // changes the tiny model's files
  std::string datepg;                                  // the program's stamp ("" the model's)
  int code;                                            // 0: the checks pass
  const char* message;
  const char* line;  // a line that must have been printed
};

class Identity : public RunFilesTest, public ::testing::WithParamInterface<identity_case> {};

const std::string stamp = "at 12:00:00 on 01-JAN-2025";

md::model tiny_with(const std::function<void(md::identity&)>& change) {
  md::model m = *modelkit::find_model("tiny")->model;
  change(m.id);
  return m;
}

std::vector<identity_case> cases() {
  return {
      {"the files of one compiler run pass", [](const std::string&) {}, "", 0, "", "[This KV-program was created by KAVRO"},
      {"stamps that differ only by trailing blanks pass", [](const std::string&) {}, stamp + "    ", 0, "", ""},
      {"version 61",
       [](const std::string& stem) {
         ASSERT_EQ(modelkit::write_axs(tiny_with([](md::identity& i) { i.version = 61; }), stem + ".axs"), "");
       },
       "", 1, "E-Incompatible Auxiliary files", " [RQVNO=62 but version number on AXS/DXS file is 61.]"},
      {"no version section",
       [](const std::string& stem) {
         auto f = kit_test::read_axs(stem + ".axs");
         f.sections.erase(f.sections.begin());
         write_axs(stem + ".axs", f.sections);
       },
       "", 1, "E-Incompatible Auxiliary files", " [RQVNO=62 but version number on AXS/DXS file is 0.]"},
      {"a version section after the others is found",
       [](const std::string& stem) {
         auto f = kit_test::read_axs(stem + ".axs");
         std::rotate(f.sections.begin(), f.sections.begin() + 1, f.sections.end());
         write_axs(stem + ".axs", f.sections);
       },
       "", 0, "", ""},
      {"a record of the version section without blanks in front reads the same",
       [](const std::string& stem) {
         auto f = kit_test::read_axs(stem + ".axs");
         f.sections[0].records[0].replace(0, 4, "zzzz");
         write_axs(stem + ".axs", f.sections);
       },
       "", 0, "", ""},
      {"the two auxiliary files of different runs",
       [](const std::string& stem) {
         ASSERT_EQ(modelkit::write_axs(tiny_with([](md::identity& i) { i.stamp = "at 12:00:01 on 01-JAN-2025"; }),
                                       stem + ".axs"),
                   "");
       },
       "at 13:00:00 on 01-JAN-2025", 1, "E-AX date problem",
       "  AXS file was created at 12:00:01 on 01-JAN-2025 while"},
      {"the program of another run", [](const std::string&) {}, "at 12:00:01 on 01-JAN-2025", 1, "E-PG date problem",
       "  Program was created at 12:00:01 on 01-JAN-2025 while"},
      {"code of the earlier code generation",
       [](const std::string& stem) {
         rewrite_axt(stem + ".axt", {"90CD"}, [](std::int32_t u) { put_text(u, "90CD", "n", 1); });
       },
       "", 1, "E-Generated code and library of different code generations", "\"90CD\" is \"n\""},
      {"an unknown code generation",
       [](const std::string& stem) {
         rewrite_axt(stem + ".axt", {"90CD"}, [](std::int32_t u) { put_text(u, "90CD", "x", 1); });
       },
       "", 1, "E-Unexpected CH90CD", ""},
      {"a model compiler of another release",
       [](const std::string& stem) {
         rewrite_axt(stem + ".axt", {"XXPR"}, [](std::int32_t u) {
           const std::int32_t v[2] = {1, 120001};
           vz::errmes_t e;
           putiv(u, "XXPR", v, 2, 1, 2, 1, "replaced", e);
         });
       },
       "", 1, "E-KAVRO and libraries from different ORVANTE releases",
       "  [Kavro Release number=120001, KV-program Library Release number=120002.]"},
      {"a model compiler built with another compiler",
       [](const std::string& stem) {
         rewrite_axt(stem + ".axt", {"XXCP"}, [](std::int32_t u) { put_text(u, "XXCP", "IF64", 6); });
       },
       "", 1, "E-KAVRO and EXE built with different compilers", "KAVRO was built with the compiler \"IF64  \""},
      {"a statement file cut inside its program section",
       [](const std::string& stem) {
         const std::string p = stem + ".axs";
         auto f = kit_test::read_axs(p);
         for (auto& s : f.sections)
           if (s.name == "BPNF") s.records.resize(2);
         f.sections.erase(std::find_if(f.sections.begin(), f.sections.end(), [](const auto& s) { return s.name == "BPNF"; }) + 1,
                          f.sections.end());
         write_axs(p, f.sections);
       },
       "", 1, "E--END OF FILE DURING READ", "**STOP since end of file reached"},
      {"a statement file cut after the first record of its sizes",
       [](const std::string& stem) {
         const std::string p = stem + ".axs";
         auto f = kit_test::read_axs(p);
         f.sections.resize(2);  // XSVN and BENF
         f.sections[1].records.resize(1);
         write_axs(p, f.sections);
       },
       "", 1, "E--END OF FILE DURING READ", "**STOP since end of file reached"},
      {"no Auxiliary Statement file", [](const std::string& stem) { std::filesystem::remove(stem + ".axs"); }, "", 1,
       "E-Unable to open Auxiliary Statement file", " %% Unable to open Auxiliary Statement file: "},
      {"no Auxiliary Table file", [](const std::string& stem) { std::filesystem::remove(stem + ".axt"); }, "", 1,
       "E-Unable to open Auxiliary Table file", " %% Unable to open Auxiliary Table file: "},
  };
}

TEST_P(Identity, ChecksStopWithTheirMessagesAndCodes) {
  const identity_case& c = GetParam();
  use_program("tiny");
  try {
    c.spoil((dir() / "bin" / "tiny").string());
  } catch (const vz::ProcessExit& x) {
    FAIL() << "spoiling the files ended with " << x.code << out();
  }
  read_command_file("t.cmf", "method = euler ;\n");
  const std::string datepg = c.datepg.empty() ? stamp : c.datepg;
  auto run = [&] {
    kvbas1::axsfil = program;
    kvbas1::axtfil = program;
    kvoaxf("kv", kvbas1::axsfil, kvbas1::axtfil, kvun1::axsun, kvun1::axtun, kvlg1::axsop, kvlg1::axtop, true, e);
    kvipnv("kv", kit->model->id.banner, kvun1::axtun, informative, e);
    kvraxs(kvun1::axsun, 62, sizes, pgdocp, e);
    vzseha("off", e);
    kvcaxd("kv", sizes.datexs.view(), datext, kvun1::axtun, datepg, e);
    kvcgrn(kvun1::axtun, e);
  };
  if (c.code == 0) {
    run();
    EXPECT_EQ(sizes.vnofl, 62);
    EXPECT_EQ(sizes.numst, 3);
    EXPECT_EQ(datext, stamp);
  } else {
    EXPECT_EQ(exit_code_of(run), c.code);
    if (*c.message) { EXPECT_NE(out().find(std::string("(") + c.message + ")"), std::string::npos) << out(); }
  }
  if (*c.line) { EXPECT_NE(out().find(c.line), std::string::npos) << out(); }
  if (std::string_view(c.what) == "the two auxiliary files of different runs") {
    // The program's stamp is not looked at: the report names the two files' stamps only.
    const std::string report = out().substr(out().find("%% Auxiliary files were created"));
    EXPECT_EQ(report.find("13:00:00"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Identity, ::testing::ValuesIn(cases()), [](const auto& info) {
  std::string n;
  for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// The informative program name: the program's line without the model compiler's phrase,
// followed by the short names of the model-description and Stored-input files, within 70
// characters.
struct name_case {
  std::string prognv, kav, sti, expected;
};

class InformativeName : public RunFilesTest, public ::testing::WithParamInterface<name_case> {};

TEST_P(InformativeName, IsBuiltWithin70Characters) {
  const name_case& c = GetParam();
  use_program("tiny");
  const std::string stem = (dir() / "bin" / "tiny").string();
  rewrite_axt(stem + ".axt", {"TSFN"}, [&](std::int32_t u) {
    std::string s = c.kav;
    s.resize(256, ' ');
    std::string t = c.sti;
    t.resize(256, ' ');
    s += t;
    vz::errmes_t e2;
    putcv(u, "TSFN", vz::text_array(s.data(), 256, 2), 2, 1, 2, 256, "names", e2);
  });
  read_command_file("t.cmf", "method = euler ;\n");
  kvbas1::axsfil = program;
  kvbas1::axtfil = program;
  kvoaxf("kv", kvbas1::axsfil, kvbas1::axtfil, kvun1::axsun, kvun1::axtun, kvlg1::axsop, kvlg1::axtop, true, e);
  kvipnv("kv", c.prognv, kvun1::axtun, informative, e);
  EXPECT_EQ(std::string(informative.trimmed()), c.expected);
  EXPECT_EQ(kvbas1::kavfilename.trimmed(), c.kav);
  EXPECT_LE(informative.len_trim(), 70U);
}

const std::string p40 = "<tiny 01-JAN-2025 " + std::string(21, 'x') + ">";  // 40 characters
const std::string p61 = "<" + std::string(59, 'y') + ">";
const std::string p59 = "<" + std::string(57, 'z') + ">";

INSTANTIATE_TEST_SUITE_P(
    Table, InformativeName,
    ::testing::Values(
        name_case{"<tiny 01-JAN-2025 (a KAVRO-generated program)>", "/models/tiny.kav", "",
                  "<tiny 01-JAN-2025> [tiny.kav]"},
        name_case{"<tiny program without the phrase>", "d/tiny.kav", "", "<tiny program without the phrase> [tiny.kav]"},
        name_case{"(a KAVRO-generated program) rest", "tiny.kav", "", " rest [tiny.kav]"},
        name_case{p40, "a/" + std::string(25, 'm') + ".kav", "", p40 + " [" + std::string(21, 'm') + "...kav]"},
        name_case{p61, "tiny.kav", "s.sti", p61},
        name_case{"<tiny>", "tiny.kav", "s", "<tiny> [tiny.kav,s]"},
        name_case{p40, std::string(10, 'k') + ".kav", "x/" + std::string(20, 's') + ".sti",
                  p40 + " [" + std::string(10, 'k') + ".kav," + std::string(6, 's') + "...sti]"},
        name_case{p40, std::string(14, 'k') + ".kav", "x/" + std::string(20, 's') + ".sti",
                  p40 + " [" + std::string(14, 'k') + ".kav,<sti>]"},
        name_case{p59, std::string(10, 'k') + ".kav", "s.sti", p59}));

}  // namespace VZ_TEST_FILE
}  // namespace
