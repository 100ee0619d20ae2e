// The fixture of the record-file tests: the small model of the value-writer tests with the tables
// that the file heads carry (reads, instruction groups, the subset-map store), and readers of
// Header Array headers written through the project's writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "output/model_fixture.hpp"
#include "run/open_files.hpp"

namespace vz::records_test {

class RecordTest : public vz::output_test::ModelTest {
 protected:
  void more_model() override {
    using namespace kxkvcom1;
    kvalrd(2, e);
    numrd = 2;
    rdtxor(1) = "s";
    rdtxor(2) = "n";
    rdlnm(1) = "First read";
    rdlnm(2) = "Second read";
    allig(3, e);
    numig = 3;
    for (std::int32_t g = 1; g <= 3; ++g) igpostsim(g) = g == 3 ? "y" : "n";
    dxinc6::nssmp = 5;
    for (std::int32_t c = 1; c <= numcs; ++c) cscalc(c) = "y";
    for (std::int32_t s = 1; s <= numst; ++s) {
      stszub(s) = ssz(s) + 1;
      stist(s) = 0;
      stistm(s) = " ";
    }
  }

  std::int32_t open_har(const std::string& name, const char* status) {
    std::int32_t unit = 0;
    vzuni2("new", unit, "HAFILE", e);
    bool ok = false;
    opflpn(unit, name, status, "header", ok, e);
    EXPECT_TRUE(ok) << name;
    return unit;
  }
  bool has(std::int32_t unit, std::string_view header) { return har_files::file_has_header(unit, header); }
  std::vector<std::int32_t> ints(std::int32_t unit, std::string_view header, std::string* lname = nullptr) {
    std::vector<std::int32_t> v(1000, -77);
    std::int32_t nr = 0, nc = 0;
    vz::ftext<70> ln;
    getivn(unit, header, v.data(), 1000, 1, nr, nc, ln, e);
    v.resize(static_cast<std::size_t>(nr * nc));
    if (lname != nullptr) *lname = std::string(ln.trimmed());
    return v;
  }
  std::vector<std::string> texts(std::int32_t unit, std::string_view header, std::string* lname = nullptr) {
    std::vector<vz::ftext<80>> v(1000);
    std::int32_t n = 0, len = 0;
    vz::ftext<70> ln;
    getcvn(unit, header, v, 1000, 1, n, len, ln, e);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) out.emplace_back(v[static_cast<std::size_t>(k)].view().substr(0, static_cast<std::size_t>(len)));
    if (lname != nullptr) *lname = std::string(ln.trimmed());
    return out;
  }
  // The values of a real header of the given extents, with its long name.
  std::vector<float> reals(std::int32_t unit, std::string_view header, std::vector<std::int64_t> dims,
                           std::string* lname = nullptr) {
    std::int64_t n = 1;
    for (auto d : dims) n *= d;
    std::vector<float> got(static_cast<std::size_t>(n), -1.0F);
    ha_selection sel;
    sel.numdims = static_cast<std::int32_t>(dims.size());
    for (std::size_t k = 0; k < dims.size(); ++k) sel.dimarray[k] = sel.hmtoarray[k] = dims[k];
    ha_arrays target;
    target.use_single = true;
    target.sizesinglearray = n;
    target.singlearr = got.data();
    vz::ftext<70> ln;
    std::int32_t numdim = 0;
    tphasetandeltinfo se;
    tphabasicinfo basic;
    getv3hace(unit, header, sel, target, false, ln, numdim, se, basic, e);
    if (lname != nullptr) *lname = std::string(ln.trimmed());
    return got;
  }
  std::string echo_now() {
    vz::ftext<5> now;
    vzeha(now, e);
    return std::string(now.trimmed());
  }
};

}  // namespace vz::records_test
