// The set and element headers in both write types: written, read back by the project's readers
// and by an independent reader of the bytes, with and without the post-simulation sets; the older
// "4b" files whose elements are only under one header per set; damaged and inconsistent files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/file_records.hpp"
#include "core/ftext.hpp"
#include "equations/set_headers.hpp"
#include "equations_support.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/header_records.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::test::file_records;
using strings = std::vector<std::string>;
using vz::test::texts;

// Five sets: two ordinary ones with known elements, a post-simulation one, one whose elements are
// not known, and a post-simulation one whose size is still open (five places reserved).
struct set_data {
  strings names{"REG", "COM", "PSET", "UNK", "OPEN"};
  ints sizes{3, 2, 2, 4, -1};
  strings labels{"Regions", "Commodities", "Post-simulation set", "Elements unknown", "Size still open"};
  strings elst{"k", "k", "k", "u", "k"};
  strings postsim{"n", "n", "y", "n", "y"};
  strings stel{"r1", "r2", "r3", "food", "fibre", "a", "b", "o1", "o2", "o3", "o4", "o5"};
  ints elad{1, 4, 6, 0, 8};
  ints stszub{3, 2, 2, 4, 5};
};

// What a reader gives back.
struct sets_read {
  bool avail = false, elavail = false, eladfound = false;
  std::int32_t numst = 0, sizestel = 0;
  strings names, labels, elst, stel;
  ints sizes, elad;
};

strings trimmed(const std::string& all, std::size_t len, std::int32_t n) {
  strings v;
  for (std::int32_t k = 0; k < n; ++k) v.emplace_back(vz::trim_right(all.substr(static_cast<std::size_t>(k) * len, len)));
  return v;
}

class SetHeaders : public vz::test::HeaderFileTest {
 protected:
  void write(const std::string& path, const std::string& wt, const set_data& d, bool know, bool ignore) {
    const std::int32_t u = create(path);
    vz::ftext<2> t = wt;
    vzflwt("wr", u, t, e);
    const auto n = static_cast<std::int32_t>(d.names.size());
    const std::string nam = texts(d.names, 12), lab = texts(d.labels, 80), el = texts(d.elst, 1),
                      ps = texts(d.postsim, 1), st = texts(d.stel, 12);
    wrsts(u, wt, n, n, vz::text_array(nam.data(), 12, n), d.sizes, vz::text_array(lab.data(), 80, n), know, ignore, n,
          vz::text_array(ps.data(), 1, n), e);
    const auto nel = static_cast<std::int32_t>(d.stel.size());
    wrstel(u, wt, n, n, d.sizes, vz::text_array(el.data(), 1, n), nel, vz::text_array(st.data(), 12, nel), know, ignore,
           n, vz::text_array(ps.data(), 1, n), true, d.elad, d.stszub, e);
    close(u);
  }
  sets_read read(const std::string& path, std::int32_t mmel = 20) {
    sets_read r;
    const std::int32_t u = open_old(path);
    clear_output();  // what the opening says
    constexpr std::int32_t mm = 8;
    std::string nam(mm * 12, ' '), lab(mm * 80, ' '), el(mm, ' '), st(static_cast<std::size_t>(mmel) * 12, ' ');
    r.sizes.assign(mm, 0);
    r.elad.assign(mm, 0);
    rdsts(u, false, "  ", mm, "MMNST", r.avail, r.numst, vz::text_array_ref(nam.data(), 12, mm), r.sizes,
          vz::text_array_ref(lab.data(), 80, mm), e);
    rdste2(u, false, "  ", mm, "MMNST", r.numst, r.sizes, r.elad, r.eladfound, r.elavail,
           vz::text_array_ref(el.data(), 1, mm), mmel, "MMEL", vz::text_array_ref(st.data(), 12, mmel), r.sizestel, e);
    close(u);
    r.names = trimmed(nam, 12, r.numst);
    r.labels = trimmed(lab, 80, r.numst);
    r.elst = trimmed(el, 1, r.numst);
    r.stel = trimmed(st, 12, r.sizestel);
    r.sizes.resize(static_cast<std::size_t>(r.numst));
    r.elad.resize(static_cast<std::size_t>(r.numst));
    return r;
  }
};

// The Solution file describes every set (STEL also holds the places reserved for a set whose size
// is still open); the Equations file leaves the post-simulation sets out and numbers the others
// 1, 2, ... again.
TEST_F(SetHeaders, RoundTripInBothWriteTypesWithAndWithoutPostSimulationSets) {
  const set_data d;
  struct expected {
    bool ignore;
    strings names;
    ints sizes;
    strings elst;
    ints elad;
    strings stel;
  };
  const std::vector<expected> cases{
      {false, d.names, d.sizes, d.elst, d.elad, d.stel},
      {true, {"REG", "COM", "UNK"}, {3, 2, 4}, {"k", "k", "u"}, {1, 4, 6}, {"r1", "r2", "r3", "food", "fibre"}},
  };
  for (const std::string wt : {"ha", "4b"}) {
    for (const expected& x : cases) {
      SCOPED_TRACE(wt + (x.ignore ? " without post-simulation sets" : " all sets"));
      write("s.har", wt, d, true, x.ignore);
      const sets_read r = read("s.har");
      EXPECT_TRUE(r.avail);
      EXPECT_TRUE(r.elavail);
      EXPECT_TRUE(r.eladfound);
      EXPECT_EQ(r.names, x.names);
      EXPECT_EQ(r.sizes, x.sizes);
      EXPECT_EQ(r.elst, x.elst);
      EXPECT_EQ(r.elad, x.elad);
      EXPECT_EQ(r.stel, x.stel);
      EXPECT_EQ(r.labels[1], "Commodities");
    }
  }
}

// The bytes of both forms, through the independent reader: the size header is "SSZ " in the
// Header Array form and "STSZ" in the "4b" form, which also carries one header of elements per
// known set, numbered in the full set table (the post-simulation set PSET keeps E003).
TEST_F(SetHeaders, TheRecordsOfBothForms) {
  const set_data d;
  write("s.har", "ha", d, true, true);
  const auto h = ha_headers("s.har");
  strings order;
  for (const auto& [name, _] : h) order.push_back(name);
  EXPECT_EQ(order, (strings{"XXWT", "STNM", "SSZ ", "STLB", "ELST", "STEL", "ELAD"}));
  EXPECT_EQ(h[1].second.dims, (ints{3, 12}));
  EXPECT_EQ(vz::trim_right(h[1].second.longname), "STNAM(NUMST) - names of the sets");
  EXPECT_EQ(h[2].second.values, (ints{3, 2, 4}));
  EXPECT_EQ(vz::trim_right(h[2].second.longname), "SSZ(NUMST) - sizes of the sets");
  EXPECT_EQ(vz::trim_right(h[3].second.longname), "STLB(NUMST) - labelling information for the sets");
  EXPECT_EQ(h[4].second.strings, (strings{"k", "k", "u"}));
  EXPECT_EQ(vz::trim_right(h[4].second.longname), "STELST(NUMST) - whether sets have known elements (k means known)");
  EXPECT_EQ(h[5].second.dims, (ints{5, 12}));
  EXPECT_EQ(vz::trim_right(h[5].second.longname), "STEL array");
  EXPECT_EQ(h[6].second.values, (ints{1, 4, 6}));
  EXPECT_EQ(vz::trim_right(h[6].second.longname), "ELAD array");

  write("s.4b", "4b", d, true, true);
  const auto r = records("s.4b");
  std::size_t k = 0;
  EXPECT_EQ(r[k++], "XXWT");
  EXPECT_EQ(char_array(r, k, 2), (strings{"4b"}));
  EXPECT_EQ(r[k++], "STNM");
  EXPECT_EQ(char_array(r, k, 12), (strings{texts({"REG"}, 12), texts({"COM"}, 12), texts({"UNK"}, 12)}));
  EXPECT_EQ(r[k++], "STSZ");
  EXPECT_EQ(int_array(r, k), (ints{3, 2, 4}));
  EXPECT_EQ(r[k++], "STLB");
  EXPECT_EQ(char_array(r, k, 80).size(), 3u);
  EXPECT_EQ(r[k++], "ELST");
  EXPECT_EQ(char_array(r, k, 1), (strings{"k", "k", "u"}));
  EXPECT_EQ(r[k++], "E001");
  EXPECT_EQ(char_array(r, k, 12), (strings{texts({"r1"}, 12), texts({"r2"}, 12), texts({"r3"}, 12)}));
  EXPECT_EQ(r[k++], "E002");
  EXPECT_EQ(char_array(r, k, 12).size(), 2u);
  EXPECT_EQ(r[k++], "E003");
  EXPECT_EQ(char_array(r, k, 12), (strings{texts({"a"}, 12), texts({"b"}, 12)}));
  EXPECT_EQ(r[k++], "STEL");
  EXPECT_EQ(ha_header(r, k).strings.size(), 5u);
  EXPECT_EQ(r[k++], "ELAD");
  EXPECT_EQ(ha_header(r, k).values, (ints{1, 4, 6}));
  EXPECT_EQ(k, r.size());
}

// Both flags set but no post-simulation set: the same bytes as without the flags.
TEST_F(SetHeaders, NothingToLeaveOutWritesTheWholeTables) {
  set_data d;
  d.postsim = {"n", "n", "n", "n", "n"};
  d.sizes[4] = 5;
  for (const std::string wt : {"ha", "4b"}) {
    SCOPED_TRACE(wt);
    write("a.har", wt, d, true, true);
    write("b.har", wt, d, false, false);
    EXPECT_EQ(read_file(dir() / "a.har"), read_file(dir() / "b.har"));
  }
}

// An older "4b" file: no STEL and no ELAD, the elements only under E001 ...; the element positions
// are worked out from the sizes ("u" sets get 0). Without an element header the elements are not
// available, and nothing is said.
TEST_F(SetHeaders, OlderFourBFileWithOneElementHeaderPerSet) {
  auto older = [&](bool with_e003) {
    const std::int32_t u = create("old.4b");
    vz::ftext<2> t = "4b";
    vzflwt("wr", u, t, e);
    const std::string nam = texts({"REG", "UNK", "COM"}, 12), el = "kuk";
    const ints sizes{3, 4, 2};
    using vz::header_records::put_name_record;
    put_name_record(u, "STNM");
    wr1c1b(u, 3, nam.data(), 12, 1, 3, 30000, "    ", e);
    put_name_record(u, "STSZ");
    wr1i1b(u, 3, sizes.data(), 1, 3, 8000, "    ", e);
    put_name_record(u, "STLB");
    wr1c1b(u, 3, texts({"", "", ""}, 80).data(), 80, 1, 3, 30000, "    ", e);
    put_name_record(u, "ELST");
    wr1c1b(u, 3, el.data(), 1, 1, 3, 30000, "    ", e);
    const std::string reg = texts({"r1", "r2", "r3"}, 12), com = texts({"food", "fibre"}, 12);
    put_name_record(u, "E001");
    wr1c1b(u, 3, reg.data(), 12, 1, 3, 30000, "    ", e);
    if (with_e003) {
      put_name_record(u, "E003");
      wr1c1b(u, 2, com.data(), 12, 1, 2, 30000, "    ", e);
    }
    close(u);
  };
  older(true);
  sets_read r = read("old.4b");
  EXPECT_TRUE(r.elavail);
  EXPECT_FALSE(r.eladfound);
  EXPECT_EQ(r.elad, (ints{1, 0, 4}));
  EXPECT_EQ(r.stel, (strings{"r1", "r2", "r3", "food", "fibre"}));
  older(false);
  clear_output();
  r = read("old.4b");
  EXPECT_TRUE(r.avail);
  EXPECT_FALSE(r.elavail);
  EXPECT_EQ(out(), "");
}

// What stops the writers, as internal errors.
TEST_F(SetHeaders, WriterStops) {
  struct writer_case {
    const char* what;
    std::string wt;
    std::string postsim5;
    std::int32_t dimpostsim;
    const char* message;
  };
  const std::vector<writer_case> cases{
      {"write type", "hb", "y", 5, "E-Unexpected WriteType:hb"},
      {"post-simulation code", "ha", "?", 5, "E-Unexpected STPostsim value:?"},
      {"post-simulation table", "ha", "y", 4, "E-DimSTPostsim error"},
  };
  for (const writer_case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    set_data d;
    d.postsim[4] = c.postsim5;
    const std::int32_t u = create("w.har");
    const std::string nam = texts(d.names, 12), lab = texts(d.labels, 80), ps = texts(d.postsim, 1);
    clear_output();
    EXPECT_EQ(exit_code_of([&] {
                wrsts(u, c.wt, 5, 5, vz::text_array(nam.data(), 12, 5), d.sizes, vz::text_array(lab.data(), 80, 5),
                      true, true, c.dimpostsim, vz::text_array(ps.data(), 1, 5), e);
              }),
              4);
    EXPECT_TRUE(has(c.message)) << out();
  }
}

// A "4b" file cannot name the elements of a set numbered 1000 or more.
TEST_F(SetHeaders, AKnownSetNumberedAboveNineHundredNinetyNineHasNoFourBHeader) {
  constexpr std::int32_t n = 1000;
  const std::string el(n, 'k'), st(12, ' ');
  const ints sizes(n, 0), elad(n, 1);
  const std::int32_t u = create("many.4b");
  EXPECT_EQ(exit_code_of([&] {
              wrstel(u, "4b", n, n, sizes, vz::text_array(el.data(), 1, n), 1, vz::text_array(st.data(), 12, 1), false,
                     false, n, vz::text_array(el.data(), 1, n), true, elad, sizes, e);
            }),
            4);
  EXPECT_TRUE(has("Unable to write header Eddd for set 1000"));
  EXPECT_TRUE(has("E - too many sets"));
}

// A file whose elements do not agree with its sets, or do not fit, ends the run as the user's
// error.
TEST_F(SetHeaders, ReaderStopsOnElementsThatDoNotFit) {
  const set_data d;
  struct reader_case {
    const char* what;
    ints sizes;  // the sets' sizes handed to the element reader
    std::int32_t mmel;
    const char* message;
  };
  const std::vector<reader_case> cases{
      {"more elements expected than found", {3, 3, 4}, 20, "E-NEltExpect too large"},
      {"no room for the names", {3, 2, 4}, 4, "E-MMEL not large enough"},
      {"a set beyond STEL", {2, 3, 4}, 20, "E-Not room for elements of set in STEL"},
  };
  for (const std::string wt : {"ha", "4b"}) {
    for (const reader_case& c : cases) {
      SCOPED_TRACE(wt + ": " + c.what);
      restart();
      const std::string path = wt + c.what + ".har";  // the run that ends leaves its file open
      write(path, wt, d, true, true);
      const std::int32_t u = open_old(path);
      std::int32_t numst = 3, sizestel = 0;
      ints elad(3, 0);
      std::string el(3, ' '), st(static_cast<std::size_t>(c.mmel) * 12, ' ');
      bool found = false, avail = false;
      clear_output();
      EXPECT_EQ(exit_code_of([&] {
                  rdste2(u, true, wt, 3, "MMNST", numst, c.sizes, elad, found, avail, vz::text_array_ref(el.data(), 1, 3),
                         c.mmel, "MMEL", vz::text_array_ref(st.data(), 12, c.mmel), sizestel, e);
                }),
                1);
      EXPECT_TRUE(has(c.message)) << out();
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
