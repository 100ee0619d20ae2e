// The closure and shock work file: its blocks and array records as an independent reader of the
// bytes sees them, the round trip of 10,000 shock values and of the three component lists, a
// servant's copy read back, and the complementarity rewrite of the last block, which cuts off what
// followed it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "closure/component_list_headers.hpp"
#include "memory/dxinc5.hpp"
#include "headerarray/header_records.hpp"
#include "closure/shock_work_file.hpp"
#include "closure/top_solution_file.hpp"
#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "memory/condensation_lists.hpp"
#include "model/dxinc1.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

// The file's records as their length fields frame them.
std::vector<std::string> records(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(f)), {});
  std::vector<std::string> r;
  std::size_t p = 0;
  while (p + 4 <= b.size()) {
    std::int32_t n = 0, m = 0;
    std::memcpy(&n, b.data() + p, 4);
    if (n < 0 || p + 8 + static_cast<std::size_t>(n) > b.size()) break;
    std::memcpy(&m, b.data() + p + 4 + n, 4);
    EXPECT_EQ(n, m) << "record framing at byte " << p;
    r.push_back(b.substr(p + 4, static_cast<std::size_t>(n)));
    p += 8 + static_cast<std::size_t>(n);
  }
  EXPECT_EQ(p, b.size()) << path << " does not end with a whole record";
  return r;
}

template <class T>
T at(const std::string& s, std::size_t k) {
  T v{};
  std::memcpy(&v, s.data() + k, sizeof(T));
  return v;
}

// One array as its records give it: the values, and per record (records left, total, count).
template <class T>
std::vector<T> array_at(const std::vector<std::string>& r, std::size_t& k, std::vector<ints>* heads = nullptr) {
  std::vector<T> v;
  for (;;) {
    const std::string& s = r.at(k++);
    EXPECT_EQ(s.substr(0, 4), "    ");
    const auto left = at<std::int32_t>(s, 4), total = at<std::int32_t>(s, 8), count = at<std::int32_t>(s, 12);
    if (heads) heads->push_back({left, total, count});
    EXPECT_EQ(s.size(), 16 + 4 * static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) v.push_back(at<T>(s, 16 + 4 * static_cast<std::size_t>(i)));
    if (left <= 1) return v;
  }
}

class ShockWorkFile : public vz::test::VzTest {
 protected:
  // Three condensed variables: a (4000 components, all exogenous and shocked), b (7000, 6500 of
  // them exogenous, 6000 of those shocked), c (10, endogenous). 10,000 shocks.
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);  // the compiler code, as the start-up records it
    dxinc1::allcvc(3, e);
    dxinc1::numcvc = 3;
    const ints n{4000, 7000, 10};
    for (std::int32_t v = 1; v <= 3; ++v) {
      dxinc1::cvcncp(v) = n[static_cast<std::size_t>(v - 1)];
      dxinc1::cvcnam(v) = std::string(1, static_cast<char>('a' + v - 1));
    }
    dxinc1::excmp(1) = 4000, dxinc1::excmp(2) = 6500, dxinc1::excmp(3) = 0;
    dxinc1::endcmp(1) = 0, dxinc1::endcmp(2) = 500, dxinc1::endcmp(3) = 10;
    dxinc1::shcomp(1) = 4000, dxinc1::shcomp(2) = 6000, dxinc1::shcomp(3) = 0;
    dxinc5::allmli(8000, e);
    for (std::int32_t j = 1; j <= 6500; ++j) dxinc5::exlst(j) = j;
    for (std::int32_t j = 1; j <= 500; ++j) dxinc5::endlst(j) = 6500 + j;
    for (std::int32_t j = 1; j <= 6000; ++j) dxinc5::shlst(j) = j;
    dxinc5::texlst = 6500, dxinc5::tndlst = 500, dxinc5::tshlst = 6000;
    dxinc5::mmshk = 10000;
    dxinc5::tshock = 10000;
    dxinc5::shock.allocate({10000});
    for (std::int32_t k = 1; k <= 10000; ++k) dxinc5::shock(k) = 0.5F * static_cast<float>(k) - 7.25F;
  }
  std::int32_t open(const std::string& name, const char* status) {
    vz::errmes_t e;
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, name, status, "unformatted", ok, e);
    EXPECT_TRUE(ok);
    return u;
  }
  void close(std::int32_t& u) {
    vz::errmes_t e;
    clseq(u, "keep", e);
    vzunit("end", u, e);
  }
  std::vector<float> expected() const {
    std::vector<float> s;
    for (std::int32_t k = 1; k <= 10000; ++k) s.push_back(0.5F * static_cast<float>(k) - 7.25F);
    return s;
  }
};

TEST_F(ShockWorkFile, BlocksAndArrayRecordsOnFile) {
  vz::errmes_t e;
  std::int32_t u = open("run.swk", "new");
  vz::write_shock_work_file(u, e);
  close(u);
  const auto r = records("run.swk");
  std::size_t k = 0;
  EXPECT_EQ(r.at(k++), "SHOC");
  std::vector<ints> heads;
  EXPECT_EQ(array_at<float>(r, k, &heads), expected());
  EXPECT_EQ(heads, (std::vector<ints>{{2, 10000, 7996}, {1, 10000, 2004}}));
  EXPECT_EQ(r.at(k++), "OREX");
  EXPECT_EQ(array_at<std::int32_t>(r, k), (ints{4000, 6500, 0}));
  EXPECT_EQ(array_at<std::int32_t>(r, k).size(), 6500u);
  EXPECT_EQ(r.at(k++), "ORND");
  EXPECT_EQ(array_at<std::int32_t>(r, k), (ints{0, 500, 10}));
  EXPECT_EQ(array_at<std::int32_t>(r, k).front(), 6501);
  EXPECT_EQ(r.at(k++), "SHCK");
  EXPECT_EQ(array_at<std::int32_t>(r, k), (ints{4000, 6000, 0}));
  const auto shl = array_at<std::int32_t>(r, k);
  ASSERT_EQ(shl.size(), 6000u);
  EXPECT_EQ(shl.back(), 6000);
  EXPECT_EQ(r.at(k++), "SHCI");
  EXPECT_EQ(array_at<float>(r, k), expected());
  EXPECT_EQ(k, r.size());
}

TEST_F(ShockWorkFile, EmptyListsTakeOneRecordOfCountZero) {
  vz::errmes_t e;
  dxinc1::endcmp(2) = 0, dxinc1::endcmp(3) = 0;
  dxinc5::tndlst = 0;
  std::int32_t u = open("run.swk", "new");
  vz::write_shock_work_file(u, e);
  close(u);
  const auto r = records("run.swk");
  std::size_t k = 0;
  while (r.at(k) != "ORND") ++k;
  ++k;
  array_at<std::int32_t>(r, k);
  std::vector<ints> heads;
  EXPECT_TRUE(array_at<std::int32_t>(r, k, &heads).empty());
  EXPECT_EQ(heads, (std::vector<ints>{{1, 0, 0}}));
}

TEST_F(ShockWorkFile, ValuesAndListsRoundTrip) {
  vz::errmes_t e;
  std::int32_t u = open("run.swk", "new");
  vz::write_shock_work_file(u, e);
  std::vector<float> back(10000, -1.0F);
  EXPECT_EQ(vz::read_shock_values(u, "SHCI", 10000, back, e), 10000);
  EXPECT_EQ(back, expected());
  std::fill(back.begin(), back.end(), -1.0F);
  EXPECT_EQ(vz::read_shock_values(u, "SHOC", 10000, back, e), 10000);
  EXPECT_EQ(back, expected());
  // The lists, read by the list reader.
  ints counts(3), list(8000);
  std::int32_t total = 0;
  const ints sizes{4000, 7000, 10};
  vzrew(u, e);
  rptrd(u, "SHCK", true, "4b", 3, sizes, counts, total, 8000, "MMLIST", list, e);
  EXPECT_EQ(counts, (ints{4000, 6000, 0}));
  EXPECT_EQ(total, 6000);
  EXPECT_EQ(list[5999], 6000);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  close(u);
}

TEST_F(ShockWorkFile, TooSmallAShockArrayStopsTheRead) {
  vz::errmes_t e;
  std::int32_t u = open("run.swk", "new");
  vz::write_shock_work_file(u, e);
  std::vector<float> back(9999);
  // A count on the file larger than the array is the file's fault (the file is named), never the
  // check of a program parameter.
  EXPECT_EQ(exit_code_of([&] { vz::read_shock_values(u, "SHOC", 9999, back, e); }), 1);
  EXPECT_NE(out().find("MMSHK"), std::string::npos) << out();
  EXPECT_NE(out().find("'run.swk'"), std::string::npos) << out();
}

TEST_F(ShockWorkFile, RewriteOfTheLastBlockCutsOffWhatFollowedIt) {
  vz::errmes_t e;
  std::int32_t u = open("run.swk", "new");
  vz::write_shock_work_file(u, e);
  vz::io::flush(u);
  const auto before = std::filesystem::file_size(vz::io::disk_path("run.swk"));
  // The complementarity state change, on the unit the run keeps open: the accurate run's 5 shocks
  // after "SHCI".
  vz::ftext<4> work;
  vzrew(u, e);
  posfil(u, "SHCI", work, e);
  const std::vector<float> accurate{1.0F, 2.0F, 3.0F, 4.0F, 5.0F};
  wr1r1b(u, 5, accurate.data(), 1, 5, 8000, "    ", e);
  close(u);
  EXPECT_LT(std::filesystem::file_size(vz::io::disk_path("run.swk")), before);
  const auto r = records("run.swk");
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[r.size() - 2], "SHCI");
  std::size_t k = r.size() - 1;
  EXPECT_EQ(array_at<float>(r, k), accurate);
  // "SHOC" and the lists are unchanged.
  u = open("run.swk", "old");
  std::vector<float> back(10000);
  EXPECT_EQ(vz::read_shock_values(u, "SHOC", 10000, back, e), 10000);
  EXPECT_EQ(back, expected());
  EXPECT_EQ(vz::read_shock_values(u, "SHCI", 10000, back, e), 5);
  ints counts(3), list(8000);
  std::int32_t total = 0;
  vzrew(u, e);
  rptrd(u, "OREX", true, "4b", 3, ints{4000, 7000, 10}, counts, total, 8000, "MMLIST", list, e);
  EXPECT_EQ(counts, (ints{4000, 6500, 0}));
  close(u);
}

TEST_F(ShockWorkFile, ServantCopyReadBack) {
  // The master's copy: lists first, then the shocks and the pivot threshold.
  vz::errmes_t e;
  std::int32_t u = open("servant.swk", "new");
  auto span_of = [](vz::farray<std::int32_t>& a) { return std::span<const std::int32_t>(a.data(), a.size()); };
  wrptr(u, "OREX", "4b", " ", 3, 3, span_of(dxinc1::excmp), 6500, 8000, span_of(dxinc5::exlst), e);
  wrptr(u, "ORND", "4b", " ", 3, 3, span_of(dxinc1::endcmp), 500, 8000, span_of(dxinc5::endlst), e);
  wrptr(u, "SHCK", "4b", " ", 3, 3, span_of(dxinc1::shcomp), 6000, 8000, span_of(dxinc5::shlst), e);
  vz::header_records::put_name_record(u, "SHOC");
  wr1r1b(u, 10000, dxinc5::shock.data(), 1, 10000, 8000, "    ", e);
  vz::header_records::put_name_record(u, "UVAL");
  const float uval = 0.25F;
  wr1r1b(u, 1, &uval, 1, 1, 8000, "    ", e);
  // The servant's own tables start empty.
  dxinc1::excmp(1) = dxinc1::excmp(2) = dxinc1::shcomp(1) = dxinc1::shcomp(2) = 0;
  dxinc5::tshock = 0;
  std::fill_n(dxinc5::shock.data(), 10000, 0.0F);
  float uma28 = 0.0F;
  kvresl(u, uma28, e);
  EXPECT_FLOAT_EQ(uma28, 0.25F);
  EXPECT_EQ(dxinc5::tshock, 10000);
  EXPECT_EQ(dxinc1::excmp(2), 6500);
  EXPECT_EQ(dxinc1::shcomp(2), 6000);
  EXPECT_EQ(std::vector<float>(dxinc5::shock.data(), dxinc5::shock.data() + 10000), expected());
  EXPECT_NE(out().find(" [Reading closure and shock information.]"), std::string::npos);
  close(u);
}

TEST_F(ShockWorkFile, ServantCopyWhoseShocksDisagreeWithItsList) {
  vz::errmes_t e;
  std::int32_t u = open("servant.swk", "new");
  auto span_of = [](vz::farray<std::int32_t>& a) { return std::span<const std::int32_t>(a.data(), a.size()); };
  wrptr(u, "OREX", "4b", " ", 3, 3, span_of(dxinc1::excmp), 6500, 8000, span_of(dxinc5::exlst), e);
  wrptr(u, "ORND", "4b", " ", 3, 3, span_of(dxinc1::endcmp), 500, 8000, span_of(dxinc5::endlst), e);
  wrptr(u, "SHCK", "4b", " ", 3, 3, span_of(dxinc1::shcomp), 6000, 8000, span_of(dxinc5::shlst), e);
  vz::header_records::put_name_record(u, "SHOC");
  wr1r1b(u, 10000, dxinc5::shock.data(), 1, 9999, 8000, "    ", e);
  float uma28 = 0.0F;
  EXPECT_EQ(exit_code_of([&] { kvresl(u, uma28, e); }), 4);
  EXPECT_NE(out().find("E-N1/TSHOCK problem"), std::string::npos) << out();
}

// The Slave Top-Solution file: the three lists, the shocks taken from the run's own work file
// ("SHCI" in the accurate run of a complementarity simulation, then written twice) and the pivot
// threshold, as an independent reader of the records sees them; read back as written.
TEST_F(ShockWorkFile, TopSolutionFileLayoutAndRoundTrip) {
  for (const bool cpdoac : {false, true}) {
    SCOPED_TRACE(cpdoac);
    vz::errmes_t e;
    std::int32_t swk = open("run.swk", "new");
    vz::write_shock_work_file(swk, e);
    if (cpdoac) {
      // The accurate run's shocks replace the block after "SHCI".
      vz::ftext<4> work;
      vzrew(swk, e);
      posfil(swk, "SHCI", work, e);
      std::vector<float> accurate = expected();
      for (float& v : accurate) v *= 2.0F;
      wr1r1b(swk, 10000, accurate.data(), 1, 10000, 7996, "    ", e);
    }
    const vz::servants::top_solution t = vz::servants::run_top_solution(swk, cpdoac, 0.125F, e);
    close(swk);
    std::int32_t u = open("servant-output.swk", "new");
    vz::servants::write_top_solution(u, t, e);
    close(u);

    std::vector<float> shocks = expected();
    if (cpdoac)
      for (float& v : shocks) v *= 2.0F;
    const auto r = records("servant-output.swk");
    std::size_t k = 0;
    EXPECT_EQ(r.at(k++), "OREX");
    EXPECT_EQ(array_at<std::int32_t>(r, k), (ints{4000, 6500, 0}));
    EXPECT_EQ(array_at<std::int32_t>(r, k).size(), 6500u);
    EXPECT_EQ(r.at(k++), "ORND");
    EXPECT_EQ(array_at<std::int32_t>(r, k), (ints{0, 500, 10}));
    EXPECT_EQ(array_at<std::int32_t>(r, k).back(), 7000);
    EXPECT_EQ(r.at(k++), "SHCK");
    EXPECT_EQ(array_at<std::int32_t>(r, k), (ints{4000, 6000, 0}));
    EXPECT_EQ(array_at<std::int32_t>(r, k).size(), 6000u);
    EXPECT_EQ(r.at(k++), "SHOC");
    std::vector<ints> heads;
    EXPECT_EQ(array_at<float>(r, k, &heads), shocks);
    EXPECT_EQ(heads, (std::vector<ints>{{2, 10000, 7996}, {1, 10000, 2004}}));
    if (cpdoac) {
      EXPECT_EQ(r.at(k++), "SHCI");
      EXPECT_EQ(array_at<float>(r, k), shocks);
    }
    EXPECT_EQ(r.at(k++), "UVAL");
    EXPECT_EQ(array_at<float>(r, k), std::vector<float>{0.125F});
    EXPECT_EQ(k, r.size());

    u = open("servant-output.swk", "old");
    const vz::servants::top_solution back = vz::servants::read_top_solution(u, ints{4000, 7000, 10}, 10000, e);
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.has_shci, cpdoac);
    // The closure and shock reader of the work file takes it too.
    float uma28 = 0.0F;
    kvresl(u, uma28, e);
    EXPECT_EQ(uma28, 0.125F);
    close(u);
    EXPECT_FALSE(vz::is_error(e)) << e.view();
  }
}

// Each part that differs is named; a work file whose shocks are not the run's count stops.
TEST_F(ShockWorkFile, TopSolutionDifferencesAndAShortShockBlock) {
  vz::errmes_t e;
  std::int32_t swk = open("run.swk", "new");
  vz::write_shock_work_file(swk, e);
  const vz::servants::top_solution t = vz::servants::run_top_solution(swk, false, 0.1F, e);
  using change = void (*)(vz::servants::top_solution&);
  const std::vector<std::pair<change, std::string>> cases{
      {[](vz::servants::top_solution& x) { x.exlst[7] = 9; }, "OREX"},
      {[](vz::servants::top_solution& x) { x.endcmp[2] = 9; }, "ORND"},
      {[](vz::servants::top_solution& x) { x.shlst.pop_back(); }, "SHCK"},
      {[](vz::servants::top_solution& x) { x.shoc[9999] = 0.0F; }, "SHOC"},
      {[](vz::servants::top_solution& x) { x.has_shci = true; }, "SHCI"},
      {[](vz::servants::top_solution& x) { x.uma28 = 0.5F; }, "UVAL"}};
  for (const auto& [f, part] : cases) {
    vz::servants::top_solution other = t;
    f(other);
    EXPECT_EQ(vz::servants::top_solution_difference(t, other), part);
  }
  EXPECT_EQ(vz::servants::top_solution_difference(t, t), "");
  dxinc5::tshock = 9999;
  EXPECT_EQ(exit_code_of([&] { vz::servants::run_top_solution(swk, false, 0.1F, e); }), 4);
  EXPECT_NE(out().find("E-N1/TSHOCK problem"), std::string::npos) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
