// Shared set-up of the tests of the sets at run time: the tiny model started as its main program
// does it (tables read, data files opened), the preliminary pass running with run-time sizes,
// positions and subset maps, and helpers that add sets, SET statements, subset relations and
// set expressions to the tables and form the sets.
#pragma once

#include <string>
#include <vector>

#include "command/run_files_support.hpp"
#include "core/text_array.hpp"
#include "headerarray/ha_calls.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include <array>
#include "sets/set_builder.hpp"

namespace vz::test {

// Brings a table column to n entries, keeping its entries.
template <class T>
void grow_column(vz::farray<T>& a, std::int64_t n, const T& fill = T{}) {
  if (a.size() >= n) return;
  vz::farray<T> b;
  b.allocate({vz::fdim(n)}, fill);
  for (std::int64_t k = 1; k <= a.size(); ++k) b(k) = a(k);
  a = std::move(b);
}

// The tiny model's arrays (its size coefficient ELAS taken as an integer for the tests of sets
// sized by a coefficient).
inline constexpr std::array<vz::storage::array_row, 4> tiny_coefficients{
    {{1, 'r', 2, {2, 1}}, {2, 'r', 1, {1}}, {3, 'r', 2, {2, 1}}, {4, 'i', 0, {}}}};
inline constexpr std::array<vz::storage::array_row, 1> tiny_updates{{{1, 'r', 2, {2, 1}}}};
inline constexpr std::array<vz::storage::array_row, 3> tiny_variables{
    {{1, 'r', 2, {2, 1}}, {2, 'r', 1, {1}}, {3, 'r', 2, {2, 1}}}};

class SetsTest : public RunFilesTest {
 protected:
  vz::storage::table_storage storage{tiny_coefficients, tiny_updates, tiny_variables};

  void SetUp() override {
    RunFilesTest::SetUp();
    use_program("tiny");
    read_command_file("t.cmf", "file DATA = data.har ;\nupdated file DATA = <cmf>.upd ;\nmethod = euler ;\nsteps = 2 ;\n");
    start_up();
    // (after the tables are read: these arrays type ELAS otherwise than the tiny model's tables)
    vz::storage::register_model_storage(&storage);
    open_run_files();
    dxinc1::prelim = true;
    dxinc1::runtel = true;
    dxinc1::runtss = true;
    dxinc1::runtsz = false;
    // The element names of a second logical file that the tests write.
    kxkvcom1::afn(2, 1) = "names.har";
  }

  // A set of the given kind and a SET statement that forms it; returns the statement's number.
  std::int32_t add_set(const std::string& name, char type, char szst, std::int32_t maxsize, char elst,
                       std::int32_t iscn = 0, std::int32_t iecn = 0, std::int32_t isin = 0, std::int32_t iein = 0,
                       const std::string& stem = "") {
    using namespace kxkvcom1;
    const std::int32_t s = numst + 1;
    if (s > mmnst) allst("d", s + 4, e);
    numst = s;
    stnam(s) = name;
    sttp(s) = std::string(1, type);
    stszst(s) = std::string(1, szst);
    stszub(s) = maxsize;
    stelst(s) = elst == 'u' ? "u" : "k";
    stelstorig(s) = std::string(1, elst);
    stiscn(s) = iscn;
    stiecn(s) = iecn;
    stisin(s) = isin;
    stiein(s) = iein;
    stistm(s) = stem;
    stadd(s) = 0;
    ssz(s) = -1;
    stpostsim(s) = "n";
    if (s > kvbas1::dimntermssetexp) kvbas1::kvrantermnsing(s + 4, e);
    const std::int32_t g = numig + 1;
    grow_column(igtp, g);
    grow_column(igtbn, g);
    grow_column(igpostsim, g);
    numig = g;
    igtp(g) = "st";
    igtbn(g) = s;
    igpostsim(g) = "n";
    return g;
  }
  // The set is read from header `header` of the second logical file.
  void read_from(std::int32_t ig, const std::string& header) {
    kxkvcom1::stelfn(kxkvcom1::igtbn(ig)) = 2;
    kxkvcom1::stelhd(kxkvcom1::igtbn(ig)) = header;
  }
  // A subset relation (small set, big set) whose map starts after the maps in use, with n entries
  // reserved; returns its number.
  std::int32_t add_subset(std::int32_t small, std::int32_t big, std::int64_t n, char kind = 'e') {
    using namespace kxkvcom1;
    const std::int32_t r = numss + 1;
    if (r > mmnss) {
      kxalss("d", r + 4, r + 4, e);
      vz::tables::grow_subset_program_part(r - 1, e);
    }
    numss = r;
    ssltsn(r) = small;
    ssbgsn(r) = big;
    sstp(r) = std::string(1, kind);
    sspostsim(r) = "n";
    ssmpst(r) = dxinc6::nssmp + 1;
    reserve_map(n);
    return r;
  }
  void reserve_map(std::int64_t n) {
    const std::int64_t need = dxinc6::nssmp + n;
    if (need > dxinc6::dssmp) {
      vz::farray<std::int64_t> kept;
      if (dxinc6::ssmp.allocated()) kept = dxinc6::ssmp;
      dxinc6::allssm(dxinc6::ssmp.allocated() ? "d" : "p", need + 8, e);
      for (std::int64_t k = 1; k <= kept.size(); ++k) dxinc6::ssmp(k) = kept(k);
    }
    dxinc6::nssmp = need;
  }
  // The coded expression of set s (which must be the last set with an expression).
  void set_expression(std::int32_t s, const std::vector<std::int32_t>& codes,
                      const std::vector<std::string>& singletons = {}) {
    std::int32_t before = 0, sbefore = 0;
    for (std::int32_t k = 1; k < s; ++k) {
      before += kvbas1::ntermssetexp(k);
      sbefore += kvbas1::numsetsingleton(k);
    }
    const auto n = static_cast<std::int32_t>(codes.size());
    if (before + n > kvbas1::dimsetexparray) kvbas1::kvrasetexparray(before + n + 8, e);
    for (std::int32_t k = 0; k < n; ++k) kvbas1::setexparray(before + k + 1) = codes[static_cast<std::size_t>(k)];
    kvbas1::ntermssetexp(s) = n;
    const auto m = static_cast<std::int32_t>(singletons.size());
    if (sbefore + m > kvbas1::dimsetsingletonarray) kvbas1::kvrasetsingletonarray(sbefore + m + 8, e);
    for (std::int32_t k = 0; k < m; ++k) kvbas1::setsingletonarray(sbefore + k + 1) = singletons[static_cast<std::size_t>(k)];
    kvbas1::numsetsingleton(s) = m;
  }
  // The names of the second logical file, header by header.
  void names_file(const std::vector<std::pair<std::string, std::vector<std::string>>>& headers) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "names.har", "new", "header", ok, e);
    for (const auto& [h, names] : headers) {
      std::size_t width = 1;
      for (const auto& n : names) width = std::max(width, n.size());
      std::string all;
      for (auto n : names) {
        n.resize(width, ' ');
        all += n;
      }
      if (all.empty()) all = " ";
      putcv(u, h, vz::text_array(all.data(), width, std::max<std::int64_t>(static_cast<std::int64_t>(names.size()), 1)),
            std::max(static_cast<std::int32_t>(names.size()), 1), 1, static_cast<std::int32_t>(names.size()),
            static_cast<std::int32_t>(width), h, e);
    }
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
  }
  void form(std::int32_t ig, bool sertab = true) { kvst("kv", ig, sertab, e); }
  // Coefficient c allocated in the storage with the values given, in storage order.
  void coefficient_values(std::int32_t c, const std::vector<float>& values) {
    kval1c(c, e);
    kvbas1::tpcsvcrpointers rp;
    kvbas1::tpcsvcdpointers dp;
    kvbas1::tpcsvcipointers ip;
    kvbas1::tpcscpointers cp;
    kvctp(c, rp, dp, ip, cp, e);
    for (int d = 1; d <= 7; ++d) {
      if (rp.member(d).size() >= static_cast<std::int64_t>(values.size()) && rp.member(d).data() != dummy_real(d)) {
        for (std::size_t k = 0; k < values.size(); ++k) rp.member(d).data()[k] = values[k];
        return;
      }
      if (ip.member(d).size() >= static_cast<std::int64_t>(values.size()) && ip.member(d).data() != dummy_int(d)) {
        for (std::size_t k = 0; k < values.size(); ++k) ip.member(d).data()[k] = static_cast<std::int32_t>(values[k]);
        return;
      }
    }
    ADD_FAILURE() << "no view of coefficient " << c;
  }
  static const float* dummy_real(int d) {
    const float* t[] = {nullptr, kvbas1::tempra1.data(), kvbas1::tempra2.data(), kvbas1::tempra3.data(),
                        kvbas1::tempra4.data(), kvbas1::tempra5.data(), kvbas1::tempra6.data(), kvbas1::tempra7.data()};
    return t[d];
  }
  static const std::int32_t* dummy_int(int d) {
    const std::int32_t* t[] = {nullptr, kvbas1::tempia1.data(), kvbas1::tempia2.data(), kvbas1::tempia3.data(),
                               kvbas1::tempia4.data(), kvbas1::tempia5.data(), kvbas1::tempia6.data(),
                               kvbas1::tempia7.data()};
    return t[d];
  }
  // The tiny model's own three sets, formed in their statements' order.
  void form_tiny_sets() {
    form(2);
    form(3);
    form(4);
  }

 public:
  static std::vector<std::string> names(std::int32_t s) {
    std::vector<std::string> v;
    for (std::int32_t k = 0; k < kxkvcom1::ssz(s); ++k) v.emplace_back(dxinc3::stel(kxkvcom1::stadd(s) + k).trimmed());
    return v;
  }
  static std::vector<std::string> long_names(std::int32_t s) {
    std::vector<std::string> v;
    for (std::int32_t k = 0; k < kxkvcom1::ssz(s); ++k)
      v.emplace_back(dxinc3::longstel(kxkvcom1::stadd(s) + k).trimmed());
    return v;
  }
};

}  // namespace vz::test
