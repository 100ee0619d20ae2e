// The model identity header MODL in both write types (written on a new result file, read back as
// an existing file the user gives), its display, and the program and release header XXPR.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command/model_identity.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/open_files.hpp"
#include "data_file_support.hpp"

namespace {
namespace VZ_TEST_FILE {

class ModelIdentity : public vz::test::DataFileTest {
 protected:
  void write(const std::string& path, const std::string& wt, std::string_view model, std::int32_t version,
             std::string_view id) {
    const std::int32_t u = open(path, "new", "header");
    vz::ftext<2> t = wt;
    vzflwt("wr", u, t, e);
    wmodel(u, wt, model, version, id, e);
    close(u);
  }
};

TEST_F(ModelIdentity, RoundTripInBothWriteTypes) {
  for (const std::string wt : {"ha", "4b"}) {
    SCOPED_TRACE(wt);
    write("m.sl4", wt, vz::ftext<8>("agrolat").view(), 3, vz::ftext<60>("X").view());
    const std::int32_t u = open("m.sl4", "old", "unformatted");
    vz::ftext<8> model;
    vz::ftext<60> id;
    std::int32_t version = 0;
    rmodel(u, false, "  ", model, version, id, e);
    close(u);
    EXPECT_EQ(model.view(), "agrolat ");
    EXPECT_EQ(version, 3);
    EXPECT_EQ(id.trimmed(), "X");
  }
  // On the Header Array file the version is a string of 60 characters.
  write("h.sl4", "ha", "agrolat", 3, "X");
  const std::int32_t u = open("h.sl4", "old", "unformatted");
  std::string strings(180, ' ');
  vz::ftext<70> lname;
  getcvc(u, "MODL", vz::text_array_ref(strings.data(), 60, 3), 3, 1, 3, 60, lname, e);
  EXPECT_EQ(strings.substr(60, 60), "3" + std::string(59, ' '));
  EXPECT_EQ(lname.trimmed(), "Model name, version number and model identifier");
  // A reader's field shorter than the name gets its beginning.
  vz::ftext<4> shorter;
  std::int32_t version = 0;
  vz::ftext<60> id;
  rmodel(u, true, "ha", shorter, version, id, e);
  EXPECT_EQ(shorter.view(), "agro");
  close(u);
}

TEST_F(ModelIdentity, AnotherWriteTypeWritesNothingAndAVersionMustBeANumber) {
  const std::int32_t u = open("n.sl4", "new", "header");
  wmodel(u, "xx", "m", 1, "id", e);
  close(u);
  EXPECT_EQ(read_file(dir() / "n.sl4"), "");
  const std::int32_t w = open("v.sl4", "new", "header");
  vz::ftext<2> t = "ha";
  vzflwt("wr", w, t, e);
  const std::string strings = vz::ftext<60>("m").str() + vz::ftext<60>("three").str() + vz::ftext<60>("id").str();
  putcv(w, "MODL", vz::text_array(strings.data(), 60, 3), 3, 1, 3, 60, "Model", e);
  close(w);
  const std::int32_t r = open("v.sl4", "old", "unformatted");
  vz::ftext<8> model;
  vz::ftext<60> id;
  std::int32_t version = 0;
  EXPECT_EQ(exit_code_of([&] { rmodel(r, false, "  ", model, version, id, e, termination::user_err_id); }), 1);
  EXPECT_NE(out().find("E-Problem getting model version number"), std::string::npos);
}

TEST_F(ModelIdentity, ShownOnTheTerminal) {
  tmodel(0, "tiny", 7, "the identifier", e);
  EXPECT_NE(out().find(" \n  THE UNDERLYING MODEL IS 'tiny'.\n   VERSION NUMBER IS 7\n    IDENTIFIER IS 'the identifier'\n"),
            std::string::npos)
      << out();
  clear_output();
  // The break before the identifier is taken once the text has grown long enough.
  tmodel(0, std::string(80, 'm'), 7, "the identifier", e);
  EXPECT_NE(out().find("    IDENTIFIER IS \n 'the identifier'\n"), std::string::npos) << out();
}

TEST_F(ModelIdentity, ProgramAndReleaseIntegers) {
  vzrun::rcni(15) = 4;
  vzrun::rcni(14) = 120002;
  const std::int32_t u = open("p.sl4", "new", "header");
  vz::ftext<2> t = "ha";
  vzflwt("wr", u, t, e);
  vzwpri(u, e);
  close(u);
  const std::int32_t r = open("p.sl4", "old", "unformatted");
  std::int32_t v[2] = {0, 0};
  vz::ftext<70> lname;
  getimc(r, "XXPR", v, 2, 1, 2, 1, lname, e);
  close(r);
  EXPECT_EQ(v[0], 4);
  EXPECT_EQ(v[1], 120002);
  EXPECT_EQ(lname.trimmed(), "Program and ORVANTE Release version integers");
}

}  // namespace VZ_TEST_FILE
}  // namespace
