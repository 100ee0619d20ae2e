// Header transfers between small Header Array files: one header, all unread headers, all
// unwritten headers, IFHEADEREXISTS, the updated version of the file read from, and when a
// transfer does nothing or is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "memory/argument_queries.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "model_fixture.hpp"
#include "output/header_transfers.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

// File 1 IN (old, in.har, updated version in.upd), file 2 OUT (new, out.har). IN holds AAAA (read
// by a READ), BBBB (the elements of set REG), CCCC (the elements of subset relation 1), XXAB and
// xxcd, DDDD (written to OUT by a WRITE), EEEE (named by a TRANSFER to OUT) and FFFF, GGGG.
class HeaderTransfers : public ModelTest {
 protected:
  const std::vector<std::string> in_headers{"AAAA", "BBBB", "CCCC", "XXAB", "xxcd", "DDDD", "EEEE", "FFFF", "GGGG"};

  void more_model() override {
    using namespace kxkvcom1;
    allfl(3, e);
    numfl = 2;
    fllnam(1) = "IN";
    fltyp(1) = "old";
    flfm(1) = "h";
    afn(1, 1) = "in.har";
    afn(1, 2) = "in.upd";
    fllnam(2) = "OUT";
    fltyp(2) = "new";
    flfm(2) = "h";
    afn(2, 1) = "out.har";
    for (std::int32_t f = 1; f <= 3; ++f)
      for (std::int32_t s = 1; s <= dimafn; ++s) afs(f, s) = "k";
    kxkvalrd("p", 3, e);
    numrd = 1;
    rdfln(1) = 1;
    rdhd(1) = "aaaa";  // the case does not matter
    stelfn(1) = 1;
    stelhd(1) = "BBBB";
    ssenfn(1) = 1;
    ssenhd(1) = "CCCC";
    kxkvalwr("p", 3, e);
    numwr = 1;
    wrfln(1) = 2;
    wrhd(1) = "DDDD";
    kxaltr("p", 20, e);
    allig(20, e);
    numtr = 0;
    numig = 0;
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    kvrun1::rdun = unit;
    vzunit("new", unit, e);
    kvrun1::wrun = unit;
    kvrun1::lfnord = kvrun1::lfnowr = 0;
    // Both files by the first of their names.
    kvrun1::rdfsno = kvrun1::wrfsno = 1;
    kvrun1::fstpas = kvrun1::pgdowr = true;
    // A TRANSFER of EEEE to OUT, carried out by itself.
    other = transfer("EEEE", 1, 2);
  }
  std::int32_t other = 0;

  // A TRANSFER statement with its instruction group; returns the group.
  std::int32_t transfer(std::string_view header, std::int32_t from, std::int32_t to, bool ifexists = false) {
    using namespace kxkvcom1;
    const std::int32_t t = ++numtr;
    trhd(t) = header;
    trfln1(t) = from;
    trfln2(t) = to;
    trifheaderexists(t) = ifexists ? "y" : "n";
    const std::int32_t g = ++numig;
    igtp(g) = "tr";
    igtbn(g) = t;
    return g;
  }
  // A Header Array file of real vectors: header k holds {k, k + 0.5}.
  void make_file(const std::string& name, const std::vector<std::string>& headers, float base = 0.0F) {
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, name, "new", "header", ok, e);
    ASSERT_TRUE(ok);
    float k = base;
    for (const auto& h : headers) {
      k += 1.0F;
      const float v[2] = {k, k + 0.5F};
      putrv(unit, h, v, 2, 1, 2, 1, "Header " + h, e);
    }
    clnwhf(unit, "keep", e);
    vzunit("end", unit, e);
  }
  void make_files() {
    make_file("in.har", in_headers);
    make_file("out.har", {"ZZZZ"}, 100.0F);
    make_file("in.upd", {"UPD1"}, 200.0F);
  }
  // The headers of a file, in file order, with their first values.
  std::vector<std::pair<std::string, float>> contents(const std::string& name) {
    if (kvrun1::lfnowr != 0) {  // the transfer leaves the destination open on the write unit
      clnwhf(kvrun1::wrun, "keep", e);
      kvrun1::lfnowr = 0;
    }
    std::int32_t unit = 0;
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, name, "old", "header", ok, e);
    EXPECT_TRUE(ok) << name;
    std::int32_t n = 0;
    char one[40];
    lsthd2(unit, true, true, 1, "NHEAD", one, 40, n, e);
    std::vector<char> names(static_cast<std::size_t>(std::max(n, 1)) * 40, ' ');
    lsthd2(unit, false, true, std::max(n, 1), "NHEAD", names.data(), 40, n, e);
    std::vector<std::pair<std::string, float>> out;
    for (std::int32_t k = 0; k < n; ++k) {
      const std::string h(vz::trim_right(std::string_view(names.data() + k * 40, 40)));
      float v[2] = {0, 0};
      std::int32_t nr = 0, nc = 0;
      vz::ftext<70> ln;
      getrvn(unit, h, v, 2, 1, nr, nc, ln, e);
      out.emplace_back(h, v[0]);
    }
    clnwhf(unit, "keep", e);
    vzunit("end", unit, e);
    return out;
  }
  static std::vector<std::string> names_of(const std::vector<std::pair<std::string, float>>& c) {
    std::vector<std::string> n;
    for (const auto& [h, v] : c) n.push_back(h);
    return n;
  }
  using names = std::vector<std::string>;
};

TEST_F(HeaderTransfers, OneHeaderToANewFile) {
  make_files();
  dxinc1::echo1 = true;
  kvtrhd("t", transfer("FFFF", 1, 2), false, e);
  EXPECT_TRUE(said("Transferring \"FFFF\" from file 'IN' to file 'OUT'"));
  // The destination stays open on the write unit for the writes that follow.
  EXPECT_EQ(kvrun1::lfnowr, 2);
  EXPECT_EQ(kvrun1::lfnord, 1);
  const auto c = contents("out.har");
  EXPECT_EQ(c, (std::vector<std::pair<std::string, float>>{{"ZZZZ", 101.0F}, {"FFFF", 8.0F}}));
}

TEST_F(HeaderTransfers, UnreadToANewFileSkipsReadWrittenAndTransferredHeaders) {
  make_files();
  dxinc1::echo1 = true;
  kvtrhd("t", transfer(" % r", 1, 2), false, e);
  EXPECT_TRUE(said("Transferring unread from file 'IN' to file 'OUT'"));
  EXPECT_EQ(names_of(contents("out.har")), (names{"ZZZZ", "FFFF", "GGGG"}));
}

TEST_F(HeaderTransfers, UnwrittenToANewFile) {
  make_files();
  dxinc1::echo1 = true;
  kvtrhd("t", transfer(" % w", 1, 2), false, e);
  EXPECT_TRUE(said("Transferring unwritten from file 'IN' to file 'OUT'"));
  EXPECT_EQ(names_of(contents("out.har")), (names{"ZZZZ", "AAAA", "BBBB", "CCCC", "FFFF", "GGGG"}));
}

TEST_F(HeaderTransfers, UnreadToTheUpdatedFile) {
  make_files();
  dxinc1::echo1 = true;
  kvtrhd("t", transfer(" % r", 1, -1), true, e);
  EXPECT_TRUE(said("Transferring unread from file 'IN' to updated file"));
  // DDDD is written to OUT, not to the updated file, and EEEE is transferred to OUT: both copied.
  EXPECT_EQ(names_of(contents("in.upd")), (names{"UPD1", "DDDD", "EEEE", "FFFF", "GGGG"}));
  EXPECT_EQ(kxkvcom1::flntru(1), 4);
  // One header more.
  kvtrhd("t", transfer("AAAA", 1, -1), true, e);
  EXPECT_TRUE(said("Transferring \"AAAA\" from file 'IN' to updated file"));
  EXPECT_EQ(names_of(contents("in.upd")), (names{"UPD1", "DDDD", "EEEE", "FFFF", "GGGG", "AAAA"}));
  EXPECT_EQ(kxkvcom1::flntru(1), 5);
}

TEST_F(HeaderTransfers, IfHeaderExists) {
  make_files();
  dxinc1::echo1 = true;
  kvtrhd("t", transfer("QQQQ", 1, 2, true), false, e);
  EXPECT_TRUE(said("[Header \"QQQQ\" does not exist. Nothing to transfer.]"));
  EXPECT_EQ(kvrun1::lfnowr, 2);  // closed and opened again all the same
  kvtrhd("t", transfer("GGGG", 1, 2, true), false, e);
  EXPECT_EQ(names_of(contents("out.har")), (names{"ZZZZ", "GGGG"}));
  // With echo off nothing is said (the file opener's own notes aside).
  clear_output();
  dxinc1::echo1 = false;
  kvtrhd("t", transfer("QQQQ", 1, 2, true), false, e);
  EXPECT_FALSE(said("QQQQ"));
  EXPECT_FALSE(said("Transferring"));
}

TEST_F(HeaderTransfers, WhenNothingIsDone) {
  make_files();
  // Outside the first pass.
  kvrun1::fstpas = false;
  kvtrhd("t", transfer("FFFF", 1, 2), true, e);
  kvtrhd("t", transfer("FFFF", 1, -1), true, e);
  kvrun1::fstpas = true;
  // To the updated file when no updated data is written; to another file when WRITEs are off.
  kvtrhd("t", transfer("FFFF", 1, -1), false, e);
  kvrun1::pgdowr = false;
  kvtrhd("t", transfer("FFFF", 1, 2), true, e);
  kvrun1::pgdowr = true;
  // The approximate run of a complementarity simulation, unless its accurate run is skipped.
  cplog1::cpdoap = true;
  kvtrhd("t", transfer("FFFF", 1, 2), true, e);
  EXPECT_EQ(names_of(contents("out.har")), (names{"ZZZZ"}));
  cplog7::cpskac = true;
  kvtrhd("t", transfer("FFFF", 1, 2), true, e);
  EXPECT_EQ(names_of(contents("out.har")), (names{"ZZZZ", "FFFF"}));
  EXPECT_EQ(names_of(contents("in.upd")), (names{"UPD1"}));
}

TEST_F(HeaderTransfers, ABlankHeaderIsRefusedWhateverTheEcho) {
  for (bool echo : {false, true}) {
    for (std::int32_t to : {2, -1}) {
      make_files();
      dxinc1::echo1 = echo;
      const std::int32_t g = transfer("    ", 1, to);
      EXPECT_EQ(model_stop_code([&] { kvtrhd("t", g, true, e); }), 4);
      EXPECT_TRUE(said("E-TRHEAD is blank"));
      clear_output();
      EXPECT_EQ(names_of(contents("out.har")), (names{"ZZZZ"}));
    }
  }
}

TEST_F(HeaderTransfers, RefusedTransfers) {
  make_files();
  // A header already on the destination.
  kvtrhd("t", transfer("FFFF", 1, 2), false, e);
  std::int32_t g = transfer("FFFF", 1, 2);
  EXPECT_EQ(model_stop_code([&] { kvtrhd("t", g, false, e); }), 1);
  EXPECT_TRUE(said("Header already on Outfile upon transfer"));
  clear_output();
  // A missing header without IFHEADEREXISTS.
  g = transfer("QQQQ", 1, 2);
  EXPECT_EQ(model_stop_code([&] { kvtrhd("t", g, false, e); }), 1);
  EXPECT_TRUE(said("Header Not on Infile upon transfer"));
  clear_output();
  // Files of the wrong kind.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { kxkvcom1::igtp(transfer("FFFF", 1, 2)) = "wr"; }, "E-Expect transfer here"},
      {[&] { transfer("FFFF", 0, 2); }, "E-FLN1 problem"},
      {[&] { transfer("FFFF", 1, -2); }, "E-FLN2 problem"},
      {[&] { kxkvcom1::fltyp(2) = "old"; transfer("FFFF", 1, 2); }, "E-FLTYP(FLN2) problem"},
      {[&] { kxkvcom1::flfm(2) = "t"; transfer("FFFF", 1, 2); }, "E-FLFM(FLN2) problem"},
      {[&] { kxkvcom1::fltyp(1) = "new"; transfer("FFFF", 1, 2); }, "E-FLTYP(FLN1) problem"},
      {[&] { kxkvcom1::flfm(1) = "t"; transfer("FFFF", 1, 2); }, "E-FLFM(FLN1) problem"},
  };
  for (const auto& [prepare, message] : cases) {
    prepare();
    g = kxkvcom1::numig;
    EXPECT_EQ(model_stop_code([&] { kvtrhd("t", g, true, e); }), 4) << message;
    EXPECT_TRUE(said(message)) << message;
    clear_output();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
