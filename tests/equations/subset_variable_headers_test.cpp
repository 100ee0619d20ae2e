// The subset-mapping and variable headers in both write types, checked through the independent
// reader of the bytes: relations renumbered and mappings compacted when the post-simulation part
// is left out; the argument, label, status and change-type headers of the variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/file_records.hpp"
#include "core/ftext.hpp"
#include "core/vzrun.hpp"
#include "equations/subset_headers.hpp"
#include "equations/variable_headers.hpp"
#include "equations_support.hpp"
#include "headerarray/ha_4b.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::test::file_records;
using strings = std::vector<std::string>;
using vz::test::texts;

// Five sets (PSET and OPEN post-simulation) and three subset relations, the second of them
// post-simulation; the mappings lie end to end from positions 1, 3 and 5.
struct subset_data {
  strings types{"n", "n", "i", "n", "n"};
  ints sizes{3, 2, 2, 4, 0};
  strings postsim{"n", "n", "y", "n", "y"};
  ints small{2, 3, 4}, big{1, 2, 1};
  std::vector<std::int64_t> offset{0, 7, 0}, start{1, 3, 5, 0};
  std::vector<std::int64_t> map{2, 3, 1, 2, 1, 1, 2, 3};
  strings sspostsim{"n", "y", "n"};
};

// What a write leaves: STTP and the four relation columns and the mappings.
struct subsets_written {
  strings types;
  ints small, big, offset, start, map;
};

class SubsetVariableHeaders : public vz::test::HeaderFileTest {
 protected:
  subsets_written write_and_read(const std::string& wt, const subset_data& d, bool ignore) {
    const std::int32_t u = create("ss.har");
    const std::string tp = texts(d.types, 1), ps = texts(d.postsim, 1), sp = texts(d.sspostsim, 1);
    wrssmpi8(u, wt, 3, 3, d.small, d.big, d.offset, d.start, 5, 5, vz::text_array(tp.data(), 1, 5), d.sizes, 8, 8,
             d.map, true, ignore, 5, vz::text_array(ps.data(), 1, 5), 3, vz::text_array(sp.data(), 1, 3), e);
    close(u);
    subsets_written w;
    const auto r = records("ss.har");
    std::size_t k = 0;
    auto next = [&](const std::string& name) {
      EXPECT_EQ(r.at(k), name);
      ++k;
    };
    if (wt == "ha") {
      next("STTP");
      w.types = ha_header(r, k).strings;
      for (auto [name, col] : {std::pair{"SSLS", &w.small}, {"SSBS", &w.big}, {"SSIO", &w.offset}, {"SSMS", &w.start},
                               {"SSMP", &w.map}}) {
        next(name);
        *col = ha_header(r, k).values;
      }
    } else {
      next("STTP");
      w.types = char_array(r, k, 1);
      next("SSI1");
      for (ints* col : {&w.small, &w.big, &w.offset, &w.start}) *col = int_array(r, k);
      next("SSMP");
      w.map = int_array(r, k);
    }
    EXPECT_EQ(k, r.size());
    return w;
  }
};

TEST_F(SubsetVariableHeaders, SubsetsWholeOrRenumberedInBothWriteTypes) {
  const subset_data d;
  for (const std::string wt : {"ha", "4b"}) {
    SCOPED_TRACE(wt);
    // The Solution file: everything as it stands.
    subsets_written w = write_and_read(wt, d, false);
    EXPECT_EQ(w.types, d.types);
    EXPECT_EQ(w.small, (ints{2, 3, 4}));
    EXPECT_EQ(w.big, (ints{1, 2, 1}));
    EXPECT_EQ(w.offset, (ints{0, 7, 0}));
    EXPECT_EQ(w.start, (ints{1, 3, 5}));
    EXPECT_EQ(w.map, (ints{2, 3, 1, 2, 1, 1, 2, 3}));
    // The Equations file: sets 1, 2 and 4 stay as 1, 2 and 3; the second relation goes, and the
    // third relation's mapping moves up to position 3.
    w = write_and_read(wt, d, true);
    EXPECT_EQ(w.types, (strings{"n", "n", "n"}));
    EXPECT_EQ(w.small, (ints{2, 3}));
    EXPECT_EQ(w.big, (ints{1, 1}));
    EXPECT_EQ(w.offset, (ints{0, 0}));
    EXPECT_EQ(w.start, (ints{1, 3}));
    EXPECT_EQ(w.map, (ints{2, 3, 1, 1, 2, 3}));
  }
}

// Only a set is post-simulation: the relations are still renumbered, a relation of a set left out
// gets set number 0, and a small set of size 0 gets a start but no values.
TEST_F(SubsetVariableHeaders, OnlyASetLeftOut) {
  subset_data d;
  d.sspostsim = {"n", "n", "n"};
  d.small = {2, 3, 5};  // the third relation's small set is OPEN, of size 0
  d.big = {1, 2, 3};
  const subsets_written w = write_and_read("ha", d, true);
  EXPECT_EQ(w.small, (ints{2, 0, 0}));
  EXPECT_EQ(w.big, (ints{1, 2, 0}));
  EXPECT_EQ(w.start, (ints{1, 3, 5}));
  EXPECT_EQ(w.map, (ints{2, 3, 1, 2}));
}

TEST_F(SubsetVariableHeaders, SubsetWriterStops) {
  const subset_data d;
  const std::string tp = texts(d.types, 1), ps = texts(d.postsim, 1);
  const std::string bad = "nxn";
  const std::int32_t u = create("bad.har");
  EXPECT_EQ(exit_code_of([&] {
              wrssmpi8(u, "ha", 3, 3, d.small, d.big, d.offset, d.start, 5, 5, vz::text_array(tp.data(), 1, 5), d.sizes,
                       8, 8, d.map, true, true, 5, vz::text_array(ps.data(), 1, 5), 3,
                       vz::text_array(bad.data(), 1, 3), e);
            }),
            4);
  EXPECT_TRUE(has("E-Unexpected SSPostsim value:x"));
  restart();
  const std::int32_t u2 = create("bad2.har");
  EXPECT_EQ(exit_code_of([&] {
              wrssmpi8(u2, "hx", 3, 3, d.small, d.big, d.offset, d.start, 5, 5, vz::text_array(tp.data(), 1, 5),
                       d.sizes, 8, 8, d.map, false, false, 5, vz::text_array(ps.data(), 1, 5), 3,
                       vz::text_array(bad.data(), 1, 3), e);
            }),
            4);
  EXPECT_TRUE(has("E-Unexpected WriteType:hx"));
}

// Three variables of 2, 1 and 0 arguments: VCAR holds exactly the three argument sets.
TEST_F(SubsetVariableHeaders, VariableHeadersInBothWriteTypes) {
  const ints nind{2, 1, 0}, stn{2, 1, 1};
  const std::string lb = texts({"Values", "Totals", "Elasticity"}, 80), st = "cbc", tp = "pcp";
  for (const std::string wt : {"ha", "4b"}) {
    SCOPED_TRACE(wt);
    const std::int32_t u = create("v.har");
    wrvcal(u, wt, "b", 3, nind, 3, stn, vz::text_array(lb.data(), 80, 3), e);
    wrvcst(u, wt, 3, vz::text_array(st.data(), 1, 3), e);
    wrvctp(u, wt, "b", 3, vz::text_array(tp.data(), 1, 3), e);
    close(u);
    const auto r = records("v.har");
    std::size_t k = 0;
    std::vector<header> h;
    strings names;
    while (k < r.size()) {
      names.push_back(r[k++]);
      if (wt == "ha") {
        h.push_back(ha_header(r, k));
      } else {
        header one;
        if (names.back() == "VCNA" || names.back() == "VCAR") {
          one.values = int_array(r, k);
        } else {
          one.strings = char_array(r, k, names.back() == "VCLB" ? 80 : 1);
        }
        h.push_back(one);
      }
    }
    EXPECT_EQ(names, (strings{"VCNA", "VCAR", "VCLB", "VCST", "VCTP"}));
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h[0].values, nind);
    EXPECT_EQ(h[1].values, stn);
    EXPECT_EQ(vz::trim_right(h[2].strings.at(2)), "Elasticity");
    EXPECT_EQ(h[3].strings, (strings{"c", "b", "c"}));
    EXPECT_EQ(h[4].strings, (strings{"p", "c", "p"}));
    if (wt == "ha") {
      EXPECT_EQ(vz::trim_right(h[0].longname), "VCNIND - number of arguments for variables (condensed+backsolved)");
      EXPECT_EQ(vz::trim_right(h[1].longname), "VCSTN - arguments for variables (condensed+backsolved)");
      EXPECT_EQ(vz::trim_right(h[2].longname), "VCLB - labelling information for variables (condensed+backsolved)");
      EXPECT_EQ(h[3].longname, "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]");
      EXPECT_EQ(vz::trim_right(h[4].longname), "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]");
    }
  }
}

// The change types go out without the Header Array echo, which is as it was afterwards; the
// arguments of all variables must fit in VCAR's capacity.
TEST_F(SubsetVariableHeaders, ChangeTypesKeepTheEchoAndArgumentsMustFit) {
  const std::string tp = "pc";
  vzseha("on", e);
  const std::int32_t u = create("t.har");
  clear_output();
  wrvctp(u, "ha", "c", 2, vz::text_array(tp.data(), 1, 2), e);
  EXPECT_FALSE(has("Header \"VCTP\"")) << out();
  vz::ftext<5> echo;
  vzeha(echo, e);
  EXPECT_EQ(echo.trimmed(), "on");
  const ints nind{2, 1}, stn{1, 2, 3};
  const std::string lb = texts({"a", "b"}, 80);
  EXPECT_EQ(exit_code_of([&] { wrvcal(u, "ha", "c", 2, nind, 2, stn, vz::text_array(lb.data(), 80, 2), e); }), 1);
  EXPECT_TRUE(has("DVCSTN < NVCSTN"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
