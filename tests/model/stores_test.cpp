// The stores beside the model tables: element names (and their filling from the temporary element
// file), the subset maps with their 4-byte copies, the character stores of the coefficients of
// strings, and the simulator's formula work arrays.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "model/array_sizes.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc1b.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc4.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/psimmod2.hpp"
#include "model/table_family.hpp"
#include "model_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class Stores : public vz::test::ModelTest {
 protected:
  // A direct-access file of 52-character records on a new unit.
  std::int32_t element_file(const std::string& name, const std::vector<std::string>& records) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    how.access = vz::io::access_t::direct;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::readwrite;
    how.recl = 52;
    EXPECT_EQ(vz::io::open(u, how), 0);
    for (std::size_t r = 0; r < records.size(); ++r) {
      std::string rec = records[r];
      rec.resize(52, ' ');
      EXPECT_EQ(vz::io::write_direct(u, static_cast<std::int64_t>(r + 1), rec.data(), 52), 0);
    }
    return u;
  }
};

TEST_F(Stores, ElementNamesComeFromTheTemporaryFileWhichIsThenDeleted) {
  std::string r1 = "wheat";
  r1.resize(12, ' ');
  r1 += "Wheat and meslin";
  std::string r2 = "maize";
  r2.resize(12, ' ');
  r2 += "Maize (corn)";
  const std::int32_t u = element_file("elements.tmp", {r1, r2});
  dxinc1::tpstel = 2;
  vz::farray<vz::ftext<1>> none;
  vz::farray<std::int32_t> inone;
  kvtem(0, 0, none, inone, inone, u, e);
  EXPECT_EQ(dxinc3::mmel, 2);
  EXPECT_EQ(dxinc3::stel(1).trimmed(), "wheat");
  EXPECT_EQ(dxinc3::longstel(1).trimmed(), "Wheat and meslin");
  EXPECT_EQ(dxinc3::stel(2).trimmed(), "maize");
  EXPECT_EQ(dxinc3::longstel(2).trimmed(), "Maize (corn)");
  EXPECT_FALSE(std::filesystem::exists("elements.tmp"));
  EXPECT_FALSE(vz::io::is_open(u));

  // No positions: one blank position, nothing read, the file still deleted.
  restart();
  const std::int32_t u2 = element_file("empty.tmp", {});
  dxinc1::tpstel = 0;
  kvtem(0, 0, none, inone, inone, u2, e);
  EXPECT_EQ(dxinc3::mmel, 1);
  EXPECT_TRUE(dxinc3::stel(1).blank());
  EXPECT_TRUE(dxinc3::longstel(1).blank());
  EXPECT_FALSE(std::filesystem::exists("empty.tmp"));

  // A record beyond the end of the file stops the run with the read report.
  restart();
  const std::int32_t u3 = element_file("short.tmp", {r1});
  dxinc1::tpstel = 2;
  EXPECT_EQ(exit_code_of([&] { kvtem(0, 0, none, inone, inone, u3, e); }), 1);
  EXPECT_TRUE(said("KXGTRC")) << out();
}

TEST_F(Stores, ElementStoreIsBlankAfterEveryAllocation) {
  dxinc3::allel("p", 0, e);
  EXPECT_EQ(dxinc3::mmel, 1);
  EXPECT_TRUE(dxinc3::stel(1).blank());
  dxinc3::stel(1) = "x";
  dxinc3::longstel(1) = "y";
  dxinc3::allel("d", 3, e);
  EXPECT_EQ(dxinc3::mmel, 3);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_TRUE(dxinc3::stel(p).blank());
    EXPECT_TRUE(dxinc3::longstel(p).blank());
  }
  // The index-value stack: when twice the need cannot be had, the need itself is taken.
  dxinc3::kvaiinsvsk("p", 1, 1, e);
  dxinc3::iins_values_stack(1) = 42;
  vz::tables::entry_limit = 5;
  dxinc3::kvaiinsvsk("d", 10, 5, e);
  EXPECT_EQ(dxinc3::dim_iins_values_stack, 5);
  EXPECT_EQ(dxinc3::iins_values_stack(1), 42);
}

TEST_F(Stores, SubsetMapsAndTheirFourByteCopies) {
  dxinc6::allssm("p", 0, e);
  EXPECT_EQ(dxinc6::dssmp, 0);
  EXPECT_EQ(dxinc6::ssmp.size(), 0);
  dxinc6::allssm("d", 4, e);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(dxinc6::ssmp(i), 0);
  EXPECT_EQ(exit_code_of([&] { dxinc6::allssm("x", 4, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected ACTION"));

  restart();
  kxkvcom1::allss("p", 3, e);
  dxinc6::allssm("p", 5, e);
  dxinc6::nssmp = 3;
  for (int i = 1; i <= 3; ++i) dxinc6::ssmp(i) = 10 + i;
  kxkvcom1::numss = 0;
  dxinc6::setupssi4(e);
  dxinc6::setupssi4(e);  // twice: made afresh
  EXPECT_EQ(dxinc6::dssmpi4, 5);
  EXPECT_EQ(dxinc6::nssmpi4, 3);
  EXPECT_EQ(dxinc6::ssmpi4(3), 13);
  EXPECT_EQ(kxkvcom1::ssmpsti4.size(), 4);
  EXPECT_EQ(kxkvcom1::ssmpsti4(1), -9653);  // numss 0: one start copied
  dxinc6::deallssi4(e);
  dxinc6::deallssi4(e);
  EXPECT_FALSE(dxinc6::ssmpi4.allocated());
  EXPECT_FALSE(kxkvcom1::ssiosi4.allocated());

  // A capacity beyond the 4-byte range stops at its conversion.
  dxinc6::dssmp = std::int64_t{3} << 31;
  EXPECT_NE(exit_code_of([&] { dxinc6::setupssi4(e); }), 0);
  EXPECT_TRUE(said("VZI8ToI4") || said("VZI8TOI4")) << out();
}

class CharacterStores : public Stores {
 protected:
  // Coefficient 1: strings of 12 characters over sets of sizes 4 and 5; coefficient 2: a scalar
  // string of 8 characters in the post-simulation part; coefficient 3: real, 10 values.
  void SetUp() override {
    Stores::SetUp();
    using namespace kxkvcom1;
    allst("p", 3, e);
    numst = 3;
    ssz(1) = 4;
    ssz(2) = 5;
    ssz(3) = 10;
    allcs(3, e);
    numcs = 3;
    csstn.allocate({vz::fdim(3)});
    csstn(1) = 1;
    csstn(2) = 2;
    csstn(3) = 3;
    cstp(1) = "s";
    csnind(1) = 2;
    csstnp(1) = 1;
    cschlen(1) = 12;
    cspostsim(1) = "n";
    cschwkst(1) = 1;
    cstp(2) = "s";
    csnind(2) = 0;
    csstnp(2) = 3;
    cschlen(2) = 8;
    cspostsim(2) = "y";
    cschwkst(2) = 1;
    cstp(3) = "r";
    csnind(3) = 1;
    csstnp(3) = 3;
    cspostsim(3) = "n";
  }
  std::array<std::int32_t, 7> at(std::int32_t i, std::int32_t j = 1) { return {i, j, 1, 1, 1, 1, 1}; }
};

TEST_F(CharacterStores, ElementOffsetsInTheBlock) {
  std::int64_t offset = -1;
  psimmod2::getoffset1vchcs(1, at(2, 3), offset, e);
  EXPECT_EQ(offset, 108);
  psimmod2::getoffset1vchcs(1, at(4, 5), offset, e);
  EXPECT_EQ(offset + 12 - 1, 239);  // the last character of the block
  psimmod2::getoffset1vchcs(2, at(7, 7), offset, e);
  EXPECT_EQ(offset, 0);  // a scalar
  EXPECT_EQ(exit_code_of([&] { psimmod2::getoffset1vchcs(3, at(1), offset, e); }), 4);
  EXPECT_TRUE(said("E-Expect string-valued Coeff here")) << out();
  restart();
  kxkvcom1::allcs(1, e);
  kxkvcom1::cstp(1) = "s";
  kxkvcom1::csnind(1) = 8;
  EXPECT_EQ(exit_code_of([&] { psimmod2::getoffset1vchcs(1, at(1), offset, e); }), 4);
  EXPECT_TRUE(said("E-NIND/MMCSARG problem")) << out();
}

TEST_F(CharacterStores, ElementsInAndOut) {
  dxinc4::allchcsmem("p", 1, e);
  dxinc4::allchcsmem("d", 240, e);
  psimmod2::allchcsmemps("p", 8, e);
  const std::string five = "abcde", twenty = "ABCDEFGHIJKLMNOPQRST";
  psimmod2::put1vchcs(1, at(2, 3), 5, std::span(five.data(), 5), 1, 5, e);
  std::vector<char> buf(30, '#');
  std::int32_t end = 0;
  psimmod2::get1vchcs(1, at(2, 3), 30, 3, buf, end, e);
  EXPECT_EQ(end, 14);
  EXPECT_EQ(std::string(buf.begin() + 2, buf.begin() + 14), "abcde       ");
  psimmod2::put1vchcs(1, at(4, 5), 20, std::span(twenty.data(), 20), 1, 20, e);
  psimmod2::get1vchcs(1, at(4, 5), 30, 1, buf, end, e);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 12), "ABCDEFGHIJKL");
  EXPECT_EQ(dxinc4::chcsmem(240), 'L');
  // The post-simulation store, a scalar, output from position 10.
  psimmod2::put1vchcs(2, at(1), 20, std::span(twenty.data(), 20), 3, 8, e);
  psimmod2::get1vchcs(2, at(1), 30, 10, buf, end, e);
  EXPECT_EQ(end, 17);
  EXPECT_EQ(std::string(buf.begin() + 9, buf.begin() + 17), "CDEFGHIJ");

  EXPECT_EQ(exit_code_of([&] { psimmod2::get1vchcs(1, at(1, 1), 15, 5, buf, end, e); }), 4);
  EXPECT_TRUE(said("E-Not room in output array")) << out();
  restart();
  SetUp();
  dxinc4::allchcsmem("p", 100, e);
  EXPECT_EQ(exit_code_of([&] { psimmod2::put1vchcs(1, at(4, 5), 5, std::span(five.data(), 5), 1, 5, e); }), 4);
  EXPECT_TRUE(said("NewTop=240, DimCHCSMem=100")) << out();
  EXPECT_TRUE(said("E-DimCHCSMem error")) << out();
}

TEST_F(CharacterStores, AllocationMarksTheCoefficientsOfThePart) {
  dxinc4::allchcsmem("p", 1, e);
  psimmod2::allchcsmemps("p", 1, e);
  EXPECT_FALSE(kxkvcom1::csisallocated(1));  // "p" marks nothing
  dxinc4::chcsmem(1) = 'k';
  dxinc4::allchcsmem("?", 1, e);  // long enough: nothing changes, nothing marked
  EXPECT_EQ(dxinc4::chcsmem(1), 'k');
  EXPECT_FALSE(kxkvcom1::csisallocated(1));
  dxinc4::allchcsmem("?", 240, e);
  EXPECT_EQ(dxinc4::dimchcsmem, 240);
  EXPECT_TRUE(kxkvcom1::csisallocated(1));
  EXPECT_FALSE(kxkvcom1::csisallocated(2));  // post-simulation
  EXPECT_FALSE(kxkvcom1::csisallocated(3));  // real
  psimmod2::allchcsmemps("d", 8, e);
  EXPECT_TRUE(kxkvcom1::csisallocated(2));
  EXPECT_EQ(exit_code_of([&] { dxinc4::allchcsmem("p", 1, e); }), 1);
  EXPECT_TRUE(said("(IOSTAT value is 5014.)")) << out();
  restart();
  EXPECT_EQ(exit_code_of([&] { dxinc4::allchcsmem("x", 1, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected ACTION")) << out();
}

TEST_F(Stores, FormulaWorkArraysFollowTheirRowCount) {
  dxinc1b::alloir(1, 1, 1, 1, e);
  EXPECT_EQ(dxinc1b::dxop.size(), 1);
  EXPECT_EQ(dxinc1b::dxic.size(), 1);
  dxinc1b::allril(3, 2, 1, e);
  EXPECT_EQ(dxinc1b::rs.extent(1), 50);
  EXPECT_EQ(dxinc1b::rs.extent(2), 3);
  EXPECT_EQ(dxinc1b::lg.extent(2), 1);
  dxinc1b::dmmtog = 7;
  dxinc1b::deallril(e);
  dxinc1b::allril(dxinc1b::mmdxrs, dxinc1b::mmdxis, dxinc1b::mmdxlg, e);
  EXPECT_EQ(dxinc1b::rs.extent(1), 7);
  EXPECT_EQ(dxinc1b::is.extent(2), 2);
  EXPECT_EQ(exit_code_of([&] { dxinc1b::allril(1, 1, 1, e); }), 1);
  EXPECT_TRUE(said("ALLRIL")) << out();
  restart();
  EXPECT_NE(exit_code_of([&] { dxinc1b::deallril(e); }), 0);
  EXPECT_TRUE(said("%% Trying to deallocate something not allocated.")) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
