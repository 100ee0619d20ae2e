// A small model for the writers of coefficient and variable values: its tables, its values and
// the storage hooks that point at them.
//
// Sets: 1 REG (aus, usa, eu), 2 COM (agr, mfg, svc, food), 3 SUB (usa, eu) a subset of REG
// through relation 1, 4 COM3 (agr, mfg, svc) a subset of COM through relation 2, 5 SEC (2
// elements, names not known).
// Coefficients: 1 C1 real (REG, COM), value 10 i + j; 2 CI integer (REG); 3 CS strings of 8 over
// REG; 4 CSC real scalar; 5 MAP integer (REG), a mapping from REG to COM; 6 CU real (REG) with an
// update formula. Variables: 1 V1 (REG), condensed, label "price"; 2 V2 (COM), omitted.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc4.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/value_access.hpp"
#include "output/value_access_standins.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "output_support.hpp"

namespace vz::output_test {

class ModelTest : public OutputTest {
 protected:
  static constexpr std::array<vz::storage::array_row, 6> coefficient_rows{
      {{1, 'r', 2, {1, 2}}, {2, 'i', 1, {1}}, {3, 'r', 0, {}}, {4, 'r', 0, {}}, {5, 'i', 1, {1}}, {6, 'r', 1, {1}}}};
  static constexpr std::array<vz::storage::array_row, 1> update_rows{{{6, 'r', 1, {1}}}};
  static constexpr std::array<vz::storage::array_row, 2> variable_rows{{{1, 'r', 1, {1}}, {2, 'r', 1, {2}}}};
  std::unique_ptr<vz::storage::table_storage> storage;
  vz::errmes_t e;
  std::vector<float> c1 = std::vector<float>(12), cu{1.5F, 2.5F, 3.5F}, cu_change{0.25F, 0.5F, 0.75F};
  std::vector<std::int32_t> ci{7, -8, 9}, map{2, 4, 1};
  std::vector<float> csc{42.0F}, v1{1.0F, 2.0F, 3.0F}, v2{0, 0, 0, 0};

  void SetUp() override {
    OutputTest::SetUp();
    build_model();
  }

  void build_model() {
    using namespace kxkvcom1;
    allst("p", 6, e);
    numst = 5;
    const char* names[] = {"REG", "COM", "SUB", "COM3", "SEC"};
    const std::int32_t sizes[] = {3, 4, 2, 3, 2};
    const std::int32_t starts[] = {1, 4, 8, 10, 13};
    for (std::int32_t s = 1; s <= 5; ++s) {
      stnam(s) = names[s - 1];
      ssz(s) = sizes[s - 1];
      stadd(s) = starts[s - 1];
      stelst(s) = s == 5 ? "u" : "k";
      sttp(s) = "n";
      stpostsim(s) = "n";
      stlb(s) = std::string("Set ") + names[s - 1];
    }
    dxinc3::allel("p", 16, e);
    const char* elements[] = {"aus", "usa", "eu", "agr", "mfg", "svc", "food", "usa", "eu", "agr", "mfg", "svc"};
    const char* longnames[] = {"Australia", "United States", "Europe", "Agriculture", "Manufacturing",
                               "Services",  "Food",          "United States", "Europe", "Agriculture",
                               "Manufacturing", "Services"};
    for (std::int32_t k = 1; k <= 12; ++k) {
      dxinc3::stel(k) = elements[k - 1];
      dxinc3::longstel(k) = longnames[k - 1];
    }
    allss("p", 3, e);
    numss = 2;
    ssltsn(1) = 3;
    ssbgsn(1) = 1;
    ssltsn(2) = 4;
    ssbgsn(2) = 2;
    for (std::int32_t r = 1; r <= 2; ++r) {
      sspostsim(r) = "n";
      sstp(r) = "s";
      ssios(r) = 0;
    }
    ssmpst(1) = 1;
    ssmpst(2) = 3;
    ssmpst(3) = 6;
    dxinc6::allssm("p", 5, e);
    const std::int64_t maps[] = {2, 3, 1, 2, 3};
    for (std::int32_t k = 1; k <= 5; ++k) dxinc6::ssmp(k) = maps[k - 1];

    allcs(6, e);
    numcs = 6;
    csstn.allocate({vz::fdim(6)});
    const std::int32_t flat[] = {1, 2, 1, 1, 1, 1};
    for (std::int32_t k = 1; k <= 6; ++k) csstn(k) = flat[k - 1];
    struct cdef {
      const char* name;
      const char* type;
      std::int32_t nind, stnp;
    };
    const cdef cdefs[] = {{"C1", "r", 2, 1}, {"CI", "i", 1, 3}, {"CS", "s", 1, 4},
                          {"CSC", "r", 0, 5}, {"MAP", "i", 1, 5}, {"CU", "r", 1, 6}};
    for (std::int32_t c = 1; c <= 6; ++c) {
      const cdef& d = cdefs[c - 1];
      csnam(c) = d.name;
      cstp(c) = d.type;
      csnind(c) = d.nind;
      csstnp(c) = d.stnp;
      cspostsim(c) = "n";
      csiufm(c) = "n";
      cssmch(c) = "y";
      cslb(c) = std::string("Label of ") + d.name;
      for (std::int32_t k = 1; k <= 7; ++k) {
        csdim(c, k) = k <= d.nind ? ssz(csstn(d.stnp + k - 1)) : 1;
      }
    }
    cschlen(3) = 8;
    cschwkst(3) = 1;
    csmpdm(5) = 1;
    csmpcd(5) = 2;
    csiufm(6) = "y";
    dxinc4::allchcsmem("p", 24, e);
    const std::string strings = "wheat   rice    maize   ";
    for (std::int32_t k = 1; k <= 24; ++k) dxinc4::chcsmem(k) = strings[static_cast<std::size_t>(k - 1)];

    allvc(3, e);
    numvc = 2;
    vcstn.allocate({vz::fdim(2)});
    vcstn(1) = 1;
    vcstn(2) = 2;
    const char* vnames[] = {"V1", "V2"};
    for (std::int32_t v = 1; v <= 2; ++v) {
      vcnam(v) = vnames[v - 1];
      vcnind(v) = 1;
      vcstnp(v) = v;
      vcstat(v) = v == 1 ? "c" : "o";
      for (std::int32_t k = 1; k <= 7; ++k) vcdim(v, k) = k == 1 ? ssz(v) : 1;
    }
    vclb(1) = "price";

    for (std::int32_t j = 1; j <= 4; ++j)
      for (std::int32_t i = 1; i <= 3; ++i) {
        c1[static_cast<std::size_t>(i - 1 + 3 * (j - 1))] = static_cast<float>(10 * i + j);
      }
    // The program's storage of the model's arrays (CS, of strings, is kept in dxinc4's store).
    storage = std::make_unique<vz::storage::table_storage>(coefficient_rows, update_rows, variable_rows);
    vz::storage::register_model_storage(storage.get());
    for (std::int32_t c = 1; c <= 6; ++c) kval1c(c, e);
    csisallocated(3) = true;
    storage->ssalvc(mmnst, ssz, e);
    storage->ssaluc(mmnst, ssz, e);
    to_storage();
    more_model();
  }
  // What a fixture adds to the model (also after a stop).
  virtual void more_model() {}

  // C1 as the value access gives it when coefficients are held in double precision: 10 i + j +
  // 0.123456789012345 (no model program holds them so; the pointer records give a double view).
  static void c1_in_double_precision() {
    static std::array<double, 12> c1d{};
    for (std::int32_t j = 1; j <= 4; ++j)
      for (std::int32_t i = 1; i <= 3; ++i) c1d[static_cast<std::size_t>(i - 1 + 3 * (j - 1))] = 10 * i + j + 0.123456789012345;
    kvbas1::usedoublec = true;
    value_access_hooks::set_pointer_records([](std::string_view, std::int32_t, kvbas1::tpcsvcrpointers&,
                                               kvbas1::tpcsvcdpointers& dp, kvbas1::tpcsvcipointers&,
                                               kvbas1::tpcscpointers&, vz::errmes_t&) {
      dp.member(2) = vz::fview<double>(c1d.data(), {vz::fdim(3), vz::fdim(4)});
    });
  }

  // The values above into the program's storage (after a test changes them).
  void to_storage() {
    auto put = [](vz::storage::array_family& f, std::int32_t n, const auto& values) {
      const auto& a = f.array(f.find(n));
      using T = typename std::decay_t<decltype(values)>::value_type;
      const vz::fview<T> v = a.template view<T>();
      ASSERT_EQ(v.size(), static_cast<std::int64_t>(values.size())) << n;
      std::copy(values.begin(), values.end(), v.data());
    };
    put(storage->coefficients(), 1, c1);
    put(storage->coefficients(), 2, ci);
    put(storage->coefficients(), 4, csc);
    put(storage->coefficients(), 5, map);
    put(storage->coefficients(), 6, cu);
    put(storage->updates(), 6, cu_change);
    put(storage->variables(), 1, v1);
    put(storage->variables(), 2, v2);
  }
  // After a stop the run is back at its start: the model again.
  template <class F>
  int model_stop_code(F&& f) {
    const int code = stop_code(std::forward<F>(f));
    e = vz::errmes_t{};  // the stop's message is no longer pending
    build_model();
    return code;
  }
};

}  // namespace vz::output_test
