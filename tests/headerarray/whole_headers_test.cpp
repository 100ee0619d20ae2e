// A header is written whole or not at all: zero-size arrays of every type through the call-level
// writers (whatever their pointer), and refused headers that leave the file as it was.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/termination_types.hpp"
#include "core/text_array.hpp"
#include "headerarray/create_header_methods.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_data_write.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

using dims15 = std::array<std::int64_t, 15>;
using dims7 = std::array<std::int64_t, 7>;

dims15 fifteen(std::vector<std::int64_t> d) {
  dims15 out{};
  out.fill(1);
  for (std::size_t k = 0; k < d.size(); ++k) out[k] = d[k];
  return out;
}

ha_selection selection(std::vector<std::int64_t> d) {
  ha_selection s;
  s.numdims = static_cast<std::int32_t>(d.size());
  s.dimarray = s.hmtoarray = fifteen(d);
  return s;
}

class WholeHeaders : public vz::test::VzTest {
 public:
  static constexpr std::int32_t u = 67;
  vz::errmes_t e;
  vz::ftext<70> ln;
  bool said(const std::string& text) const { return out().find(text) != std::string::npos; }
  void TearDown() override {
    vzbas1_variables::writehav3char = 'y';
    VzTest::TearDown();
  }
};

// Arrays of every type: empty (their pointer is null) or holding memory that no selection of
// the test reaches.
struct arrays {
  explicit arrays(bool null)
      : r(null ? 0 : 4), d(null ? 0 : 4), i(null ? 0 : 4), c(null ? 0 : 16) {}
  std::vector<float> r;
  std::vector<double> d;
  std::vector<std::int32_t> i;
  std::vector<char> c;
};

// One header of no values of every kind the call-level writers make, then a header "LAST" with
// values.
void write_empty_headers(std::int32_t u, arrays& a, vz::errmes_t& e) {
  putim(u, "IM", a.i.data(), 2, 3, 0, 3, "integer matrix", e);
  putiv(u, "IV", a.i.data(), 4, 1, 0, 1, "integer vector", e);
  putrm(u, "RM", a.r.data(), 2, 3, 2, 0, "real matrix", e);
  putrv(u, "RV", a.r.data(), 4, 1, 0, 1, "real vector", e);
  const dims7 r7{2, 0, 3, 1, 1, 1, 1};
  const dims7 ones7{1, 1, 1, 1, 1, 1, 1};
  put7r(u, "R7", a.r.data(), r7, ones7, r7, "", false, e);
  const std::vector<vz::ftext<12>> sets{"REG", "IRR", "COM"};
  const std::vector<vz::ftext<12>> els{"north", "south", "food", "mfg", "svc"};
  const std::int32_t elno[3] = {0, 0, 0};
  const std::int32_t elad[3] = {1, 3, 3};
  put7re(u, "RE", a.r.data(), r7, ones7, r7, true, 3, "LAND", true, sets, "kkk", elno, elad, els, "with sets", false, e);
  putcv(u, "CV", vz::text_array(a.c.data(), 4, 0), 0, 1, 0, 4, "no strings", e);
  putv3dv(u, "DV", 2, fifteen({3, 0}), 0, a.d.data(), fifteen({}), fifteen({3, 0}), "doubles", false, e);
  tphasetandeltinfo none;
  ha_arrays ints;
  ints.use_int = true;
  ints.intarr = a.i.data();
  putv3haenossnc(u, "I3", selection({2, 0, 2}), ints, false, false, false, none, "integers", false, e);
  ha_arrays chars;
  chars.use_char = true;
  chars.chararr = a.c.data();
  chars.lenstringsinmemory = 4;
  chars.lenstrings = 4;
  putv3haenossnc(u, "C1", selection({0}), chars, false, false, false, none, "strings", false, e);
  std::vector<float> last{1, 2, 3, 4};
  putrm(u, "LAST", last.data(), 2, 2, 2, 2, "last", e);
}

TEST_F(WholeHeaders, ZeroSizeArraysOfEveryTypeWhateverTheirPointer) {
  for (const char setting : {'y', 'a'}) {
    vzbas1_variables::writehav3char = setting;
    for (const bool null : {true, false}) {
      arrays a(null);
      ASSERT_EQ(a.r.data() == nullptr, null);
      open_har(u, null ? "null.har" : "memory.har");
      write_empty_headers(u, a, e);
      close_har(u);
    }
    // The pointer of an empty selection changes nothing on the file.
    EXPECT_EQ(file_bytes("null.har"), file_bytes("memory.har")) << setting;

    open_har(u, "null.har", true);
    EXPECT_EQ(har_files::get_headers_on_file(u),
              (std::vector<std::string>{"IM", "IV", "RM", "RV", "R7", "RE", "CV", "DV", "I3", "C1", "LAST"}));
    for (const char* h : {"IM", "IV", "RM", "RV", "R7", "RE", "CV", "DV", "I3", "C1"}) {
      std::int32_t n = -1;
      hahmd1(u, h, n, e);
      EXPECT_EQ(n, 0) << h << " " << setting;
    }
    // Every header reads back into arrays without memory.
    std::int32_t nr = -1;
    std::int32_t nc = -1;
    getimc(u, "IM", nullptr, 2, 3, 0, 0, ln, e);
    getivn(u, "IV", nullptr, 4, 1, nr, nc, ln, e);
    EXPECT_EQ(nr, 0);
    getrmc(u, "RM", nullptr, 2, 3, 0, 0, ln, e);
    getrvn(u, "RV", nullptr, 4, 1, nr, nc, ln, e);
    getcvn(u, "CV", vz::text_array_ref(nullptr, 4, 0), 0, 1, nr, nc, ln, e);
    EXPECT_EQ(nr, 0);
    EXPECT_EQ(nc, 4);
    getv3dvc(u, "DV", fifteen({3, 0}), 0, nullptr, 1, fifteen({}), fifteen({3, 0}), false, ln, e);
    getv3cvc(u, "C1", fifteen({0}), 0, 1, 4, 4, fifteen({}), fifteen({0}), false, ln, e, nullptr);
    ha_arrays reals;
    reals.use_single = true;
    std::int32_t nd = 0;
    tphasetandeltinfo se;
    tphabasicinfo b;
    getv3hacess(u, "R7", selection({2, 0, 3}), reals, false, ln, nd, se, b, e);
    getv3hacess(u, "RE", selection({2, 0, 3}), reals, false, ln, nd, se, b, e);
    EXPECT_EQ(std::string(se.coeffplusargsasstring.trimmed()), "LAND(REG,IRR,COM)");
    EXPECT_EQ(se.numstringsinstel, 5);
    ha_arrays ints;
    ints.use_int = true;
    getv3hacess(u, "I3", selection({2, 0, 2}), ints, false, ln, nd, se, b, e);
    std::vector<float> last(4, 0.0f);
    getrmc(u, "LAST", last.data(), 2, 2, 0, 0, ln, e);
    EXPECT_EQ(last, (std::vector<float>{1, 2, 3, 4}));
    // Without memory no value can be placed: a stop, not a write through a null pointer.
    EXPECT_EQ(exit_code_of([&] { getrmc(u, "LAST", nullptr, 2, 2, 0, 0, ln, e); }), 4);
    EXPECT_TRUE(said("E-The array does not hold every element of its walk"));
    close_har(u);
  }
}

// One header that its writer refuses: the call, the message and the header's name.
struct refusal {
  const char* what;
  const char* header;
  std::function<void(std::int32_t, vz::errmes_t&)> call;
  const char* message;
};

// Registers a header of the given type over an array of the test and writes it.
template <class T>
void register_and_write(std::int32_t u, const char* header, char type, std::vector<T>& v,
                        std::vector<std::int32_t> dims, std::optional<std::int32_t> forced = std::nullopt) {
  create_header_methods::data_args a;
  const hview<T> view{v.data(), static_cast<std::int64_t>(v.size()), 1};
  if constexpr (std::is_same_v<T, float>) a.rdat = view;
  if constexpr (std::is_same_v<T, std::int64_t>) a.qdat = view;
  if constexpr (std::is_same_v<T, logical4>) a.ldat = view;
  a.data_dim = std::move(dims);
  create_header_methods::set_header_data_obj(u, header, type, std::nullopt, a);
  har_data_write::write_header_to_file(u, header, forced);
}

std::vector<refusal> refusals() {
  static std::vector<float> reals(16, 1.5f);
  static std::vector<std::int64_t> longs(4, 7);
  static std::vector<logical4> logicals(4, 1);
  static std::string long_strings(30000, 'x');
  return {
      {"logicals in version 3", "LOGI",
       [](std::int32_t u, vz::errmes_t&) { register_and_write(u, "LOGI", 'l', logicals, {4}); },
       "Bad combination 'l\" \"l'"},
      {"integers on file from reals in memory, version 1", "I4R4",
       [](std::int32_t u, vz::errmes_t&) { register_and_write(u, "I4R4", 'i', reals, {2, 2}); },
       "Bad combination '2I' 'r'"},
      {"integers on file from reals in memory, version 3", "I4R3",
       [](std::int32_t u, vz::errmes_t&) {
         vzbas1_variables::writehav3char = 'a';
         register_and_write(u, "I4R3", 'i', reals, {2, 2});
       },
       "Bad combination 'i' 'r'"},
      {"reals on file from 8-byte integers, version 1", "R4Q8",
       [](std::int32_t u, vz::errmes_t&) { register_and_write(u, "R4Q8", 'r', longs, {2, 1, 2}); },
       "Bad combination 'r' 'q'"},
      {"strings longer than a 1C record holds", "LONG",
       [](std::int32_t u, vz::errmes_t& e) {
         putcv(u, "LONG", vz::text_array(long_strings.data(), 30000, 1), 1, 1, 1, 30000, "", e);
       },
       "E-String length of a 1C header outside 1 to 29996"},
      {"selection beyond the array", "OUTS",
       [](std::int32_t u, vz::errmes_t& e) { putrs(u, "OUTS", reals.data(), 2, 2, 2, 1, 2, 2, "", e); },
       "E-The array does not hold every element of its walk"},
      {"values from an array without memory", "NULL",
       [](std::int32_t u, vz::errmes_t& e) { putrs(u, "NULL", nullptr, 2, 2, 1, 1, 2, 2, "", e); },
       "E-The array does not hold every element of its walk"},
      {"a version that does not exist", "VER2",
       [](std::int32_t u, vz::errmes_t&) { register_and_write(u, "VER2", 'r', reals, {2, 2}, 2); },
       "Bad Header version"},
      {"eight dimensions forced into version 1", "EIGH",
       [](std::int32_t u, vz::errmes_t&) { register_and_write(u, "EIGH", 'r', reals, {2, 1, 1, 1, 1, 1, 1, 8}, 1); },
       "More dimensions than a version 1 header holds"},
      {"one set over two element lists", "LINK",
       [](std::int32_t u, vz::errmes_t&) {
         create_header_methods::data_args a;
         a.rdat = hview<float>{reals.data(), 4, 1};
         a.data_dim = std::vector<std::int32_t>{2, 2};
         create_header_methods::set_header_data_obj(u, "LINK", 'r', std::nullopt, a);
         std::string sub;
         const std::vector<std::int32_t> addr{1, 1};
         const std::vector<std::int32_t> dims{2, 2};
         const std::vector<std::int32_t> nums{0, 0};
         create_header_methods::set_header_setel_info_via_hname(u, "LINK", {"REG", "REG"}, {"k", "k"}, "a   b   ", 4,
                                                                addr, dims, nums, sub);
         create_header_methods::add_header_friend(u, "LINK", "DATA", sub);
         // The second argument names another list of the same set.
         header_index_types::header_index* h = nullptr;
         har_files::get_header_index(u, "LINK", h, false);
         std::string other;
         bool old = false;
         create_header_methods::generate_set_match(h, "OTHER", {"a", "b"}, "ElementSet", other, old);
         header_info_types::header_info* st = header_index_types::subheader(h, sub);
         st->in_data.str_dat(4) = m_str::str(other);
         header_info_types::header_info_release(st);
         header_index_types::header_index_release(h);
         har_data_write::write_header_to_file(u, "LINK");
       },
       "%%WARNING same set name uses different links"},
      {"a write type that cannot be read back", "XXWT",
       [](std::int32_t u, vz::errmes_t& e) {
         std::string type = "xx";
         vzflwt("wr", u, type, e);
       },
       "E-Unexpected WriteType:xx"},
  };
}

TEST_F(WholeHeaders, RefusedHeaderLeavesTheFileAsItWas) {
  std::vector<float> keep{1, 2, 3, 4};
  std::vector<float> next{5, 6};
  for (const auto& r : refusals()) {
    // The run stops (exit 4), or goes on where an error context lets the stop return.
    for (const bool goes_on : {false, true}) {
      SCOPED_TRACE(std::string(r.what) + (goes_on ? ", run goes on" : ", run stops"));
      open_har(u, "r.har");
      putrm(u, "KEEP", keep.data(), 2, 2, 2, 2, "kept", e);
      close_har(u);
      const std::string before = file_bytes("r.har");
      open_har(u, "r.har", true);
      clear_output();
      if (goes_on) {
        termination_types::activate_error_handling("kvdxen1clos");
        r.call(u, e);
        termination_types::deactivate_error_handling("kvdxen1clos");
        EXPECT_TRUE(said("will ignore the above errors")) << out();
        // No entry of the index names a header the file does not hold.
        EXPECT_FALSE(har_files::file_has_header(u, r.header));
      } else {
        EXPECT_EQ(exit_code_of([&] { r.call(u, e); }), 4);
        EXPECT_TRUE(said(r.message)) << out();
      }
      vzbas1_variables::writehav3char = 'y';
      close_har(u);
      EXPECT_EQ(file_bytes("r.har"), before);
      // The file reads as before and takes further headers.
      open_har(u, "r.har", true);
      putrv(u, "NEXT", next.data(), 2, 1, 2, 1, "next", e);
      close_har(u);
      open_har(u, "r.har", true);
      EXPECT_EQ(har_files::get_headers_on_file(u), (std::vector<std::string>{"KEEP", "NEXT"}));
      std::vector<float> k(4, 0.0f);
      std::vector<float> n(2, 0.0f);
      getrmc(u, "KEEP", k.data(), 2, 2, 0, 0, ln, e);
      std::int32_t nr = 0;
      std::int32_t nc = 0;
      getrvn(u, "NEXT", n.data(), 2, 1, nr, nc, ln, e);
      EXPECT_EQ(k, keep);
      EXPECT_EQ(n, next);
      close_har(u);
    }
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
