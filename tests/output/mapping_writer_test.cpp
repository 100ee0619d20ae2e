// The WRITE of a set mapping: the whole domain through the mapping text writer, a subset or one
// element in the short text forms, Header Array headers of names or positions with their long
// names, and values outside the codomain refused before anything is written.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "model_fixture.hpp"
#include "output/mapping_writer.hpp"
#include "output/text_arrays.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;
using sets15 = std::array<std::int32_t, 15>;

// MAP (coefficient 5) sends REG (aus, usa, eu) to COM positions 2, 4, 1: mfg, food, agr.
class MappingWriter : public ModelTest {
 protected:
  static constexpr std::int32_t u = 57;
  void more_model() override {
    using namespace kxkvcom1;
    allfl(3, e);
    numfl = 2;
    fllnam(1) = "TXT";
    flfm(1) = "t";
    fllnam(2) = "HAR";
    flfm(2) = "h";
  }
  // The statement writes set `set` (0 for one element) of the declared set REG, or element `elt`.
  void write_map(std::int32_t flno, char form, std::int32_t set, std::int32_t elt, std::int32_t unit,
                 std::string_view header = "MAPH", bool fndlnm = true, std::string_view longname = "") {
    to_storage();
    sets15 full{1}, argset{set > 0 ? set : 1}, argelt{elt};
    kvwmap(flno, header, form, 5, set, full, argset, argelt, fndlnm, longname, unit, false, "   ", kxkvcom1::numss,
           false, e);
  }
  // The lines of the text file after its comment heading; the heading's title line in heading.
  std::string heading;
  std::vector<std::string> to_text(char form, std::int32_t set, std::int32_t elt) {
    open_text(u, "m.txt");
    write_map(1, form, set, elt, u);
    std::vector<std::string> lines = file_lines(u, "m.txt");
    heading.clear();
    if (lines.size() < 5 || lines[1] != " !" || lines[4] != " !") return lines;
    heading = lines[2];
    EXPECT_EQ(lines[3].rfind(" !--", 0), 0U) << lines[3];
    return std::vector<std::string>(lines.begin() + 5, lines.end());
  }
  std::int32_t har(const std::string& name, bool old) {
    std::int32_t unit = 0;
    vzuni2("new", unit, "HAFILE", e);
    bool ok = false;
    opflpn(unit, name, old ? "old" : "new", "header", ok, e);
    EXPECT_TRUE(ok) << name;
    return unit;
  }
};

TEST_F(MappingWriter, WholeDomainThroughTheMappingTextWriter) {
  auto lines = to_text('i', 1, 0);
  EXPECT_EQ(heading, " ! Values of MAP(REG) - an array of size 3");
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], " 3 integer longname");
  EXPECT_EQ(lines[1], " \"Mapping MAP from REG(3) to COM(4)\" ;");
  EXPECT_EQ(lines[2], cols(0, {{1, "2"}, {11, "! aus maps to mfg"}}));
  EXPECT_EQ(lines[3], cols(0, {{1, "4"}, {11, "! usa maps to food"}}));
  EXPECT_EQ(lines[4], cols(0, {{1, "1"}, {11, "! eu maps to agr"}}));
  lines = to_text('c', 1, 0);
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], " 3 strings length 12 longname");
  EXPECT_EQ(lines[2], cols(0, {{1, "mfg"}, {16, "! aus maps to mfg"}}));
  EXPECT_EQ(lines[3], cols(0, {{1, "food"}, {16, "! usa maps to food"}}));
}

TEST_F(MappingWriter, MappingTextFilesReadBack) {
  text_array_shape s;
  s.csdim = 1;
  s.dimarray[0] = s.hmto[0] = 3;
  vz::ftext<3> opt;
  bool doneok = false;
  // Positions.
  to_text('i', 1, 0);
  open_old_text(u, "m.txt");
  std::vector<std::int32_t> got(3, 0);
  text_array_values iv;
  iv.useint = true;
  iv.sizeint = 3;
  iv.ints = got.data();
  rwrictx("r", u, true, false, false, s, iv, opt, ',', false, 0, text_array_labels{}, false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(got, map);
  // Names, twelve characters each.
  to_text('c', 1, 0);
  open_old_text(u, "m.txt");
  std::vector<char> names(36, '#');
  text_array_values cv;
  cv.usechar = true;
  cv.sizechar = 36;
  cv.chars = names.data();
  cv.lenstringsinmemory = 12;
  cv.charstpos = 1;
  cv.lenstrings = 12;
  doneok = false;
  rwrictx("r", u, true, false, false, s, cv, opt, ',', false, 0, text_array_labels{}, false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(std::string(names.begin(), names.end()), "mfg         food        agr         ");
}

TEST_F(MappingWriter, ASubsetOrOneElementInTheShortForm) {
  // SUB (usa, eu) through the subset chain.
  EXPECT_EQ(to_text('c', 3, 0), (std::vector<std::string>{"2 strings length 12 ;", "food", "agr"}));
  EXPECT_EQ(to_text('i', 3, 0), (std::vector<std::string>{"2 integer ;", "4", "1"}));
  EXPECT_EQ(heading, " ! Values of MAP(SUB) - an array of size 2");
  // One element: eu.
  EXPECT_EQ(to_text('c', 0, 3), (std::vector<std::string>{"1 strings length 12 ;", "agr"}));
  EXPECT_EQ(to_text('i', 0, 2), (std::vector<std::string>{"1 integer ;", "4"}));
  EXPECT_EQ(heading, " ! Values of MAP(\"usa\") - an array of size 1");
}

TEST_F(MappingWriter, TheTerminalWithoutAFile) {
  write_map(0, 'c', 3, 0, 0);
  EXPECT_TRUE(said(" 2 strings length 12 ;\n food\n agr\n"));
}

TEST_F(MappingWriter, HeaderArrayNamesAndPositionsWithTheirLongNames) {
  const std::int32_t h = har("m.har", false);
  write_map(2, 'c', 1, 0, h, "MAPC");
  write_map(2, 'i', 1, 0, h, "MAPI", false, "Positions of the commodities");
  write_map(2, 'i', 3, 0, h, "MAPS");
  write_map(2, 'i', 0, 3, h, "MAPE");
  clnwhf(h, "keep", e);
  const std::int32_t r = har("m.har", true);
  std::vector<vz::ftext<12>> names(3);
  vz::ftext<70> ln;
  getcvc(r, "MAPC", names, 3, 1, 3, 12, ln, e);
  EXPECT_EQ(vz::trim_right(names[0].view()), "mfg");
  EXPECT_EQ(vz::trim_right(names[1].view()), "food");
  EXPECT_EQ(vz::trim_right(names[2].view()), "agr");
  EXPECT_EQ(vz::trim_right(ln.view()), "Mapping MAP from REG(3) to COM(4)");
  std::array<std::int32_t, 3> got{};
  getisc(r, "MAPI", got.data(), 3, 1, 1, 1, 3, 1, ln, e);
  EXPECT_EQ(got, (std::array<std::int32_t, 3>{2, 4, 1}));
  EXPECT_EQ(vz::trim_right(ln.view()), "Positions of the commodities");
  got = {};
  getisc(r, "MAPS", got.data(), 3, 1, 1, 1, 2, 1, ln, e);
  EXPECT_EQ(got, (std::array<std::int32_t, 3>{4, 1, 0}));
  got = {};
  getisc(r, "MAPE", got.data(), 3, 1, 1, 1, 1, 1, ln, e);
  EXPECT_EQ(got[0], 1);
  clnwhf(r, "keep", e);
}

TEST_F(MappingWriter, ValuesOutsideTheCodomainAreRefusedBeforeWriting) {
  for (std::int32_t bad : {0, 5, -1}) {
    map[1] = bad;
    open_text(u, "m.txt");
    EXPECT_EQ(model_stop_code([&] { write_map(1, 'c', 1, 0, u); }), 1) << bad;
    EXPECT_TRUE(said("E-Mapping value out of range"));
    EXPECT_TRUE(said(" Mapping MAP: value " + std::to_string(bad) + " is outside 1 to 4."));
    EXPECT_TRUE(read_file(dir() / "m.txt").empty()) << bad;
    clear_output();
  }
}

TEST_F(MappingWriter, RefusedStatements) {
  // The statement's set is not a subset of the declared set.
  open_text(u, "m.txt");
  EXPECT_NE(model_stop_code([&] { write_map(1, 'i', 4, 0, u); }), 0);
  EXPECT_TRUE(said("E-Not a subset"));
  clear_output();
  // A mapping must have one argument.
  kxkvcom1::csnind(5) = 2;
  EXPECT_NE(model_stop_code([&] { write_map(0, 'i', 1, 0, 0); }), 0);
  EXPECT_TRUE(said("E-Expect NIND=1 when writing set mapping"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
