// The Closure Information and SVI files, and the verbal description, for the kit's Gragg example
// of agrolat; the layout of the files on a small hand-made model.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "closure/closure_info_files.hpp"
#include "closure/closure_step.hpp"
#include "memory/dxinc5.hpp"
#include "closure/verbal_description.hpp"
#include "closure_support.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "instance_files.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "models/agrolat/model_description.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream f(path);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

class InfoFiles : public vz::test::VzTest {
 protected:
  std::int32_t open(const std::string& name) {
    vz::errmes_t e;
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, name, "new", "formatted", ok, e);
    EXPECT_TRUE(ok);
    return u;
  }
  void close(std::int32_t u) {
    vz::errmes_t e;
    clseq(u, "keep", e);
  }
  vz::errmes_t e;
};

TEST_F(InfoFiles, LayoutOfTheSections) {
  const std::vector<vz::ftext<12>> stnam{"REG", "COM", "NEG", "UNK"};
  const std::vector<vz::ftext<80>> stlb{"Regions", "", "A set of negative size", "Names unknown"};
  const std::vector<vz::ftext<1>> stelst{"k", "k", "k", "u"};
  const std::vector<vz::ftext<12>> stel{"r1", "r2", "food", "fibre"};
  const std::vector<vz::ftext<15>> vcnam{"p_VALUE", "p_TOTAL", "nocomp"};
  const std::vector<vz::ftext<80>> vclb{"Values", "", "Nothing"};
  const std::vector<vz::ftext<1>> vcstat{"c", "b", "c"}, vctp{"p", "c", "p"};
  const std::int32_t u = open("t.cli");
  enwcli("cli", u, 4, stnam, ints{2, 2, -3, 5}, stlb, stelst, ints{1, 3, 5, 5}, stel, 3, vcnam, ints{2, 1, 0}, vclb,
         ints{8, 2, 0}, ints{4, 0, 0}, ints{2, 1, 1}, ints{2, 3, 4, 7}, true, vcstat, vctp, true, 1, ints{3}, ints{1}, e);
  close(u);
  const std::vector<std::string> want{
      "#SETS",
      "    4",
      "    1 REG                  2  kRegions",
      "r1          ",
      "r2          ",
      "    2 COM                  2  k",
      "food        ",
      "fibre       ",
      "    3 NEG                 -1  kA set of negative size",
      "    4 UNK                  5  uNames unknown",
      "#VARIABLES",
      "         3",
      "    1 p_VALUE                  8     2 xValues",
      "    2    1",
      "        4",
      "        2        4",
      "        7        7",
      "        0        0",
      "    2 p_TOTAL                  2     1 N",
      "    1",
      "    3 nocomp                   0     0 XNothing",
      "#VCSTAT",
      "cbc",
      "#VCTP",
      "pcp",
      "#SUBSETS",
      "     1",
      "     1     3     1",
  };
  // Element lines keep their 12 characters; every other line is written without trailing blanks.
  EXPECT_EQ(lines_of("t.cli"), want);
}

TEST_F(InfoFiles, OtherVariablesAndLongStatusLines) {
  std::vector<vz::ftext<15>> names;
  std::vector<vz::ftext<80>> labels;
  std::vector<vz::ftext<1>> stat, tp;
  ints nind, ncp, stn;
  for (int k = 1; k <= 41; ++k) {
    names.emplace_back("v" + std::to_string(k));
    labels.emplace_back();
    stat.emplace_back(k == 3 ? "B" : "c");
    tp.emplace_back("p");
    nind.push_back(k == 41 ? 1 : 0);
    ncp.push_back(1);
  }
  stn.push_back(2);
  const std::int32_t u = open("t.svi");
  enwcli("svi", u, 0, {}, {}, {}, {}, {}, {}, 41, names, nind, labels, ncp, {}, stn, {}, true, stat, tp, false, 0, {},
         {}, e);
  // Section 6 over the model's variables: two not condensed or backsolved, one with an argument.
  const std::vector<vz::ftext<15>> all{"a", "b", "c", "d"};
  const std::vector<vz::ftext<80>> lb{"", "", "omitted", ""};
  const std::vector<vz::ftext<1>> st{"c", "s", "o", "b"};
  vncsvi("svi", u, 4, all, ints{1, 0, 2, 1}, lb, ints{3, 1, 12, 3}, st, ints{1, 1, 2, 1}, e);
  close(u);
  const auto got = lines_of("t.svi");
  const auto at = std::find(got.begin(), got.end(), "#VCSTAT");
  ASSERT_NE(at, got.end());
  const std::vector<std::string> tail(at, got.end());
  const std::vector<std::string> want{"#VCSTAT",
                                      "ccs" + std::string(37, 'c'),
                                      "c",
                                      "#VCTP",
                                      std::string(40, 'p'),
                                      "p",
                                      "#NCVARIABLES",
                                      "    2",
                                      "    2 b                        1     0 s",
                                      "    3 c                       12     2 oomitted",
                                      "    1    2"};
  EXPECT_EQ(tail, want);
  // In the SVI file every variable's closure character is "?".
  EXPECT_NE(std::find(got.begin(), got.end(), "    1 v1                       1     0 ?"), got.end());
}

// What the record-file writer does: the file, the condensed and backsolved variables of the
// model with their closure, then the other variables.
class GraggExample : public InfoFiles {
 protected:
  void SetUp() override {
    InfoFiles::SetUp();
    vz::test::fill_model_tables(agrolat_model::description, agrolat_model::example);
    for (const auto& [name, text] : modelkit::command_files(agrolat_model::description, agrolat_model::example))
      if (name == "gragg.cmf") vz::test::load_command_file(*this, text, "gragg.cmf");
    std::int32_t envun = 0, saveun = 0;
    float u = 0;
    bool luop = false, savelu = false, abtsim = false;
    vzunit("new", envun, e);
    kven("kv", false, "agrolat", 8000, 8000, 30000, envun, false, u, luop, savelu, saveun,
         std::span<char>(dxinc5::bgset1.data(), dxinc5::bgset1.size()),
         std::span<char>(dxinc5::sbset1.data(), dxinc5::sbset1.size()), abtsim, true, e);
  }
  void write(const std::string& action, const std::string& name) {
    namespace k = kxkvcom1;
    std::vector<vz::ftext<15>> names;
    std::vector<vz::ftext<80>> labels;
    std::vector<vz::ftext<1>> stat, tp;
    ints nind, sizes, args, orexco;
    std::int32_t p = 0, c = 0;
    for (std::int32_t v = 1; v <= k::numvc; ++v) {
      const std::int32_t n = k::vcnind(v);
      if (k::vcstat(v) == "c" || k::vcstat(v) == "b") {
        names.push_back(k::vcnam(v));
        labels.push_back(k::vclb(v));
        stat.push_back(k::vcstat(v));
        tp.push_back(k::vctp(v));
        nind.push_back(n);
        sizes.push_back(k::ncp(v));
        for (std::int32_t a = 1; a <= n; ++a) args.push_back(k::vcstn(p + a));
        orexco.push_back(k::vcstat(v) == "c" ? dxinc1::excmp(++c) : 0);
      }
      p += n;
    }
    const std::int32_t u = open(name);
    enwcli(action, u, k::numst, vz::text_array(k::stnam), std::span<const std::int32_t>(k::ssz.data(), k::numst),
           vz::text_array(k::stlb), vz::text_array(k::stelst), std::span<const std::int32_t>(k::stadd.data(), k::numst),
           vz::text_array(dxinc3::stel), static_cast<std::int32_t>(names.size()), names, nind, labels, sizes, orexco,
           args, std::span<const std::int32_t>(dxinc5::exlst.data(), dxinc5::texlst), true, stat, tp, true, k::numss,
           std::span<const std::int32_t>(k::ssltsn.data(), k::numss),
           std::span<const std::int32_t>(k::ssbgsn.data(), k::numss), e);
    vncsvi("svi", u, k::numvc, vz::text_array(k::vcnam), std::span<const std::int32_t>(k::vcnind.data(), k::numvc),
           vz::text_array(k::vclb), std::span<const std::int32_t>(k::ncp.data(), k::numvc), vz::text_array(k::vcstat),
           std::span<const std::int32_t>(k::vcstn.data(), k::dvcstn), e);
    close(u);
  }
};

TEST_F(GraggExample, ClosureInformationAndSviFiles) {
  write("svi", "gragg.svi");
  write("cli", "gragg.cli");
  const auto svi = lines_of("gragg.svi"), cli = lines_of("gragg.cli");
  ASSERT_GT(svi.size(), 100u);
  EXPECT_EQ(svi[0], "#SETS");
  EXPECT_EQ(svi[1], "   57");
  EXPECT_EQ(svi[2], "    1 REG                 17  kRegions");
  EXPECT_EQ(svi[3], "EEU         ");
  EXPECT_EQ(cli[3], "EEU         ");
  // Every element line of both files is its element's name in 12 characters.
  for (const auto* f : {&svi, &cli}) {
    const std::size_t nsets = std::stoul((*f)[1]);
    std::size_t at = 2, elements = 0;
    for (std::size_t i = 1; i <= nsets && at < f->size(); ++i) {
      const std::string& set = (*f)[at++];
      ASSERT_GT(set.size(), 30u) << set;
      const long size = std::stol(set.substr(18, 10));
      if (set[30] != 'k' || size <= 0) continue;
      for (long k = 0; k < size && at < f->size(); ++k, ++at, ++elements) {
        EXPECT_EQ((*f)[at].size(), 12u) << '"' << (*f)[at] << '"';
        EXPECT_NE((*f)[at][0], ' ');
      }
    }
    EXPECT_GT(elements, 100u);
    EXPECT_EQ((*f)[at], "#VARIABLES");
  }
  // The two files differ in the closure characters and component blocks only.
  const auto vars = std::find(cli.begin(), cli.end(), "#VARIABLES");
  ASSERT_NE(vars, cli.end());
  EXPECT_EQ(*(vars + 1), "       164");
  // Variable lines: number, name, components, arguments, closure character in column 40.
  const auto variable_lines = [](const std::vector<std::string>& f, char code) {
    std::size_t n = 0;
    const auto from = std::find(f.begin(), f.end(), "#VARIABLES"), to = std::find(f.begin(), f.end(), "#VCSTAT");
    for (auto l = from; l != to; ++l)
      if (l->size() > 39 && (*l)[4] != ' ' && (*l)[5] == ' ' && (*l)[39] == code) ++n;
    return n;
  };
  const std::size_t exo = variable_lines(cli, 'X'), part = variable_lines(cli, 'x'), endo = variable_lines(cli, 'N'),
                    query = variable_lines(svi, '?');
  // The closure's entries of whole variables are "X"; p_P, exogenous over NFCOM only, is "x"; the
  // entries that name the command set XFCOM, which has no elements here, make nothing exogenous.
  std::size_t whole = 0;
  for (const std::string_view entry : agrolat_model::example.exogenous)
    if (entry.find('(') == std::string_view::npos) ++whole;
  EXPECT_EQ(exo, whole);
  EXPECT_EQ(part, 1u);
  EXPECT_EQ(exo + part + endo, 164u);
  EXPECT_EQ(query, 164u);
  EXPECT_NE(std::find(cli.begin(), cli.end(), "#NCVARIABLES"), cli.end());
  const auto nc = std::find(svi.begin(), svi.end(), "#NCVARIABLES");
  ASSERT_NE(nc, svi.end());
  EXPECT_EQ(*(nc + 1), "   38");
  const auto sub = std::find(svi.begin(), svi.end(), "#SUBSETS");
  ASSERT_NE(sub, svi.end());
  EXPECT_EQ(*(sub + 1), "    51");
}

TEST_F(GraggExample, VerbalDescription) {
  pzvdcf("gragg", 3, ints{0, 2, 4, 6}, 3, false, e);
  std::vector<std::string> got;
  for (std::int32_t k = 1; k <= verbal_description::numdes; ++k)
    got.emplace_back(vz::trim_right(verbal_description::desc(k).view()));
  // The text is all that stands between "=" and ";", its leading blank too.
  EXPECT_EQ(got, (std::vector<std::string>{" Gragg 2-4-6 over 3 subintervals",
                                           "[Solution method is gragg. Steps = 2,4,6. 3 subintervals.]",
                                           "[CMF file: gragg.cmf]"}));
}

}  // namespace VZ_TEST_FILE
}  // namespace
