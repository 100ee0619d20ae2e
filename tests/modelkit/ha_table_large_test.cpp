// ha_table on a Solution file larger than the memory it is given: a file written in the test
// through the project's Header Array writer, with a variable of 20 million components (whose
// levels alone take 160 MB on file) and one of 3 million with exogenous, shocked and retained
// components, a subtotal and levels. ha_table runs under a limit on its address space far below
// what holding the file's results would take; its tables are held against the values the test
// wrote, each computed from a closed form of its component number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "core/text_array.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/indexing_types.hpp"
#include "headerarray/read_header_methods.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

const std::string table_tool = std::string(VZ_TOOLS_DIR) + "/ha_table";

// The address space ha_table is given: the program with its libraries needs about 60 MB.
constexpr long cap_mb = 110;

// The sets and variables of the file. x_huge(A,B,H) is exogenous throughout, with levels;
// x_big(A,B,C) has every third component exogenous (every sixth of them shocked), the others
// retained, a subtotal and levels; y_small(R) lists its two exogenous components in decreasing
// order; z_scalar has no arguments.
struct shape {
  std::int32_t na, nb, nc, nh;
  constexpr std::int64_t huge() const { return std::int64_t{na} * nb * nh; }
  constexpr std::int64_t big() const { return std::int64_t{na} * nb * nc; }
};
constexpr std::int32_t nr = 3;
constexpr shape large{20, 500, 300, 2000};
constexpr std::int32_t na = large.na, nb = large.nb, nc = large.nc;
constexpr std::int64_t n_huge = large.huge(), n_big = large.big();

// The values of x_big's component c (from 0), each a closed form of c, as 4-byte reals.
bool exogenous(std::int64_t c) { return c % 3 == 0; }
bool shocked(std::int64_t c) { return c % 6 == 0; }
float shock(std::int64_t c) { return static_cast<float>(c % 100) * 0.01F + 1.0F; }
float cum(std::int64_t c) { return -static_cast<float>(c % 1000) * 0.5F - 0.25F; }
float subtotal(std::int64_t c) { return cum(c) * 0.5F; }
float before(std::int64_t c) { return 1.0F + static_cast<float>(c % 977) * 0.25F; }
float after(std::int64_t c) { return before(c) * 1.5F; }

// Blank-padded texts of one length, as a character header holds them.
struct texts {
  std::string bytes;
  std::int32_t len;
  std::int32_t n = 0;
  explicit texts(std::int32_t l) : len(l) {}
  void add(const std::string& s) {
    std::string t = s.substr(0, static_cast<std::size_t>(len));
    t.resize(static_cast<std::size_t>(len), ' ');
    bytes += t;
    ++n;
  }
};

void put_texts(std::int32_t u, const char* header, const texts& t, vz::errmes_t& e) {
  putcv(u, header, vz::text_array(t.bytes.data(), static_cast<std::size_t>(t.len), t.n), t.n, 1, t.n, t.len, header, e);
}
void put_ints(std::int32_t u, const char* header, const std::vector<std::int32_t>& v, vz::errmes_t& e) {
  const auto n = static_cast<std::int32_t>(v.size());
  putiv(u, header, v.data(), n, 1, n, 1, header, e);
}
void put_reals(std::int32_t u, const char* header, const std::vector<float>& v, vz::errmes_t& e) {
  const auto n = static_cast<std::int32_t>(v.size());
  putrv(u, header, v.data(), n, 1, n, 1, header, e);
}

// Opens the Header Array file on unit u as an unformatted stream, in the test's own folder (its
// working folder); the open's status.
std::int32_t open_stream(std::int32_t u, const fs::path& file, vz::io::status_t status, vz::io::action_t action) {
  const std::string name = file.filename().string();  // the open takes a view of the name
  vz::io::open_spec how;
  how.file = name;
  how.status = status;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  how.action = action;
  return vz::io::open(u, how);
}

// Writes the Solution file of the shape.
void write_solution(const fs::path& file, const shape& sh) {
  const std::int32_t na = sh.na, nb = sh.nb, nc = sh.nc, nh = sh.nh;
  const std::int64_t n_huge = sh.huge(), n_big = sh.big();
  constexpr std::int32_t u = 71;
  if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'y';
  ASSERT_EQ(open_stream(u, file, vz::io::status_t::replace, vz::io::action_t::readwrite), 0);
  read_header_methods::create_har_file_index(u);
  vz::errmes_t e;

  texts model(60);
  model.add("LARGE");
  put_texts(u, "MODL", model, e);
  texts names(12), labels(40), change(1), kind(1);
  for (const char* v : {"x_huge", "x_big", "y_small", "z_scalar"}) {
    names.add(v);
    labels.add(std::string("label of ") + v);
    change.add("p");
    kind.add("q");
  }
  put_texts(u, "VARS", names, e);
  put_ints(u, "VNCP", {static_cast<std::int32_t>(n_huge), static_cast<std::int32_t>(n_big), nr, 1}, e);
  put_texts(u, "VCTP", change, e);
  put_texts(u, "VPQT", kind, e);
  put_texts(u, "VCLB", labels, e);

  // Sets A, B, C, H, R with elements a1.., b1.., ...
  texts set_names(12), known(1), elements(12);
  std::vector<std::int32_t> sizes, starts;
  std::int32_t at = 1;
  for (const auto& [name, n] : std::vector<std::pair<std::string, std::int32_t>>{{"A", na}, {"B", nb}, {"C", nc}, {"H", nh}, {"R", nr}}) {
    set_names.add(name);
    known.add("k");
    sizes.push_back(n);
    starts.push_back(at);
    for (std::int32_t k = 1; k <= n; ++k) elements.add(std::string(1, static_cast<char>(name[0] + 32)) + std::to_string(k));
    at += n;
  }
  put_texts(u, "STNM", set_names, e);
  put_ints(u, "SSZ ", sizes, e);
  put_texts(u, "ELST", known, e);
  put_texts(u, "STEL", elements, e);
  put_ints(u, "ELAD", starts, e);
  put_ints(u, "VCNA", {3, 3, 1, 0}, e);
  put_ints(u, "VCAR", {1, 2, 4, 1, 2, 3, 5}, e);

  // Closure, shocks and results: x_huge all exogenous; x_big by its closed forms; y_small's
  // exogenous components 3 and 1 (3 shocked by 7), 2 retained (-4.5); z_scalar retained (0.125).
  std::vector<std::int32_t> orel, shcl, cmnl;
  std::vector<float> shoc, cums, sub;
  for (std::int64_t c = 0; c < n_big; ++c) {
    if (exogenous(c)) {
      orel.push_back(static_cast<std::int32_t>(c + 1));
      if (shocked(c)) {
        shcl.push_back(static_cast<std::int32_t>(c + 1));
        shoc.push_back(shock(c));
      }
    } else {
      cmnl.push_back(static_cast<std::int32_t>(c + 1));
      cums.push_back(cum(c));
      sub.push_back(subtotal(c));
    }
  }
  const auto exo_big = static_cast<std::int32_t>(orel.size()), shk_big = static_cast<std::int32_t>(shcl.size()),
             ret_big = static_cast<std::int32_t>(cmnl.size());
  orel.insert(orel.end(), {3, 1});
  shcl.push_back(3);
  shoc.push_back(7.0F);
  cmnl.push_back(2);
  cums.insert(cums.end(), {-4.5F, 0.125F});
  sub.insert(sub.end(), {-2.25F, 0.0625F});
  put_ints(u, "OREX", {static_cast<std::int32_t>(n_huge), exo_big, 2, 0}, e);
  put_ints(u, "OREL", orel, e);
  put_ints(u, "SHCK", {0, shk_big, 1, 0}, e);
  put_ints(u, "SHCL", shcl, e);
  put_ints(u, "PSHK", {1, 1, 1 + shk_big, 2 + shk_big}, e);
  put_reals(u, "SHOC", shoc, e);
  put_ints(u, "CMND", {0, ret_big, 1, 1}, e);
  put_ints(u, "CMNL", cmnl, e);
  put_ints(u, "PCUM", {1, 1, 1 + ret_big, 2 + ret_big}, e);
  put_reals(u, "CUMS", cums, e);
  put_ints(u, "STLS", {1, static_cast<std::int32_t>(cums.size())}, e);
  put_ints(u, "NS1A", {1}, e);
  texts desc(20);
  desc.add("half of it");
  put_texts(u, "STDS", desc, e);
  put_reals(u, "001S", sub, e);

  // Levels: x_huge 2 before and 3 after, x_big by its closed forms, z_scalar 10 and 11.
  texts ok(1);
  for (const char* y : {"y", "y", "n", "y"}) ok.add(y);
  put_texts(u, "LVOK", ok, e);
  put_ints(u, "PLEV", {1, static_cast<std::int32_t>(1 + n_huge), 0, static_cast<std::int32_t>(1 + n_huge + n_big)}, e);
  for (const bool is_before : {true, false}) {
    std::vector<float> lev(static_cast<std::size_t>(n_huge), is_before ? 2.0F : 3.0F);
    for (std::int64_t c = 0; c < n_big; ++c) lev.push_back(is_before ? before(c) : after(c));
    lev.push_back(is_before ? 10.0F : 11.0F);
    put_reals(u, is_before ? "LEVB" : "LEVA", lev, e);
  }
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  har_files::remove_har_file_index(u);
  vz::io::close(u);
}

// The fields of a CSV line without quotes.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> r;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = line.find(',', from);
    r.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) return r;
    from = comma + 1;
  }
}

// A printed number against the 4-byte real it stands for (9 significant figures give it back).
bool same_value(std::string_view cell, const std::optional<float>& want) {
  if (!want) return cell.empty();
  if (cell.empty()) return false;
  return static_cast<float>(std::strtod(std::string(cell).c_str(), nullptr)) == *want;
}

class HaTableLarge : public vz::test::VzTest {
 protected:
  static void SetUpTestSuite() {
    // One thread for the libraries that ha_table links, whose threads would claim address space.
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
  }
  // ha_table under the address-space limit, in the test's folder.
  vz::test::program_run table(const std::vector<std::string>& args) {
    std::vector<std::string> words{std::to_string(cap_mb * 1024), table_tool};
    words.insert(words.end(), args.begin(), args.end());
    return vz::test::run_program(VZ_ADDRESS_LIMIT, words, {dir(), 300.0});
  }
};

TEST_F(HaTableLarge, AVariableOfAFileLargerThanItsMemoryIsTabledWhole) {
  const fs::path file = dir() / "large.sl4";
  write_solution(file, large);
  ASSERT_GT(static_cast<long>(fs::file_size(file)), cap_mb * 1024 * 1024) << "the file is larger than the memory given";

  // The list of every variable: its sets, components and closure.
  {
    const auto r = table({"large.sl4"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    struct listed {
      std::string head;
      std::string closure;
    };
    const std::vector<listed> want = {
        {"x_huge(A,B,H)", std::to_string(n_huge) + "  exogenous"},
        {"x_big(A,B,C)", std::to_string(n_big) + "  mixed (" + std::to_string(n_big / 3) + " of " + std::to_string(n_big) + " exogenous)"},
        {"y_small(R)", "3  mixed (2 of 3 exogenous)"},
        {"z_scalar", "1  endogenous"},
    };
    EXPECT_NE(r.out.find("\n4 variables: "), std::string::npos) << r.out;
    for (const auto& w : want) {
      SCOPED_TRACE(w.head);
      const std::size_t at = r.out.find("\n" + w.head + " ");
      ASSERT_NE(at, std::string::npos) << r.out;
      const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
      EXPECT_NE(line.find(" " + w.closure + "  %-change  quantity  \"label of "), std::string::npos) << line;
    }
  }

  // x_big as CSV, line by line against its closed forms.
  {
    const auto r = table({"--csv", "large.sl4", "x_big"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string_view out = r.out;
    std::size_t at = out.find('\n');
    ASSERT_EQ(out.substr(0, at), "A,B,C,total,subtotal 1,level before,level after");
    std::int64_t c = 0, wrong = 0;
    while (at + 1 < out.size()) {
      const std::size_t end = out.find('\n', at + 1);
      const auto f = fields(out.substr(at + 1, end - at - 1));
      at = end;
      if (c >= n_big) {
        ++c;
        continue;
      }
      const std::string a = "a" + std::to_string(c % na + 1), b = "b" + std::to_string(c / na % nb + 1),
                        cc = "c" + std::to_string(c / na / nb + 1);
      const std::optional<float> total = exogenous(c) ? (shocked(c) ? shock(c) : 0.0F) : cum(c);
      const std::optional<float> part = exogenous(c) ? std::nullopt : std::optional<float>(subtotal(c));
      const bool good = f.size() == 7 && f[0] == a && f[1] == b && f[2] == cc && same_value(f[3], total) &&
                        same_value(f[4], part) && same_value(f[5], before(c)) && same_value(f[6], after(c));
      if (!good && ++wrong <= 5) ADD_FAILURE() << "component " << c + 1 << ": " << out.substr(at - 80, 80);
      ++c;
    }
    EXPECT_EQ(c, n_big) << "one line per component";
    EXPECT_EQ(wrong, 0);
  }

  // x_big as text: a matrix of A by B for each element of C and each column.
  {
    const auto r = table({"large.sl4", "x_big"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::size_t matrices = 0;
    for (std::size_t at = r.out.find(" (rows A, columns B):\n"); at != std::string::npos;
         at = r.out.find(" (rows A, columns B):\n", at + 1))
      ++matrices;
    EXPECT_EQ(matrices, 4U * nc);
    // The matrix of level after at c7: row a3, column b2 is component 3 + 20 * 1 + 10000 * 6.
    const std::size_t m = r.out.find("\nlevel after, C=c7 (rows A, columns B):\n");
    ASSERT_NE(m, std::string::npos);
    const std::size_t row = r.out.find("\na3 ", m);
    const std::string line = r.out.substr(row + 1, r.out.find('\n', row + 1) - row - 1);
    std::vector<std::string> cells;
    for (std::size_t k = 0; k < line.size();) {
      const std::size_t from = line.find_first_not_of(' ', k);
      if (from == std::string::npos) break;
      const std::size_t to = std::min(line.find(' ', from), line.size());
      cells.push_back(line.substr(from, to - from));
      k = to;
    }
    ASSERT_EQ(cells.size(), 1U + nb);
    const std::int64_t c = 2 + 20 * 1 + 10000 * 6;
    EXPECT_NEAR(std::stod(cells[2]), after(c), 1e-6 * after(c)) << line.substr(0, 200);
  }

  // The small variables: a list in decreasing order, and no arguments; as one tidy CSV.
  {
    const auto r = table({"--csv", "large.sl4", "y_small", "z_scalar"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string want =
        "variable,set 1,element 1,total,subtotal 1,level before,level after\n"
        "y_small,R,r1,0,,,\n"
        "y_small,R,r2,-4.5,-2.25,,\n"
        "y_small,R,r3,7,,,\n"
        "z_scalar,,,0.125,0.0625,10,11\n";
    EXPECT_EQ(r.out, want);
  }
}

// The file positions (from 1) of the records of a header's data, in order, found through the
// file's index and the records' own counts of records still to come.
std::vector<std::int64_t> records_of(const fs::path& file, const std::string& bytes, const std::string& header) {
  constexpr std::int32_t u = 72;
  EXPECT_EQ(open_stream(u, file, vz::io::status_t::old_file, vz::io::action_t::read), 0);
  read_header_methods::create_har_file_index(u);
  header_index_types::header_index* h = nullptr;
  har_files::get_header_index(u, header, h, false);
  header_info_types::header_info* d = header_index_types::subheader(h, "DATA");
  std::int64_t pos = d == nullptr ? 0 : d->data_pos;
  header_info_types::header_info_release(d);
  header_index_types::header_index_release(h);
  har_files::remove_har_file_index(u);
  vz::io::close(u);
  std::vector<std::int64_t> r;
  auto int_at = [&](std::int64_t p) {
    std::int32_t x = 0;
    std::memcpy(&x, bytes.data() + p - 1, 4);
    return x;
  };
  while (pos > 0 && pos + 12 <= static_cast<std::int64_t>(bytes.size())) {
    r.push_back(pos);
    if (int_at(pos + 8) == 1) break;  // the last record of the block
    pos += 8 + int_at(pos);
  }
  return r;
}

// A damaged record of a results header stops every call before anything is written: the list,
// and a variable's table as CSV and as text; the cause names the header.
TEST_F(HaTableLarge, ADamagedRecordOfAResultsHeaderStopsTheCallBeforeItWrites) {
  const fs::path file = dir() / "small.sl4";
  write_solution(file, shape{3, 40, 50, 10});
  const std::string whole = vz::test::slurp_file(file);
  {
    const auto r = table({"--csv", "small.sl4", "x_big"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + 6000);
  }
  struct damage {
    std::string what, header;
    bool last;         // the header's last record, else its first
    std::int64_t at;   // byte offset from the record's start (its leading length field)
    std::int32_t value;
    std::string message;
  };
  const std::string levb = "at header \"LEVB\"", cmnl = "at header \"CMNL\"";
  const std::vector<damage> cases = {
      {"a leading length that the trailing one does not repeat", "LEVB", false, 0, 0, levb},
      {"a prefix that is not blank", "LEVB", false, 4, 0x20202058, levb},
      {"a row range that does not fill the record", "LEVB", false, 24, 3997, levb},
      {"a last record that says more follow", "CMNL", true, 8, 2, cmnl},
      {"a retained component out of range", "CMNL", false, 36, 0, "a component of its header \"CMNL\" is out of range"},
      {"an exogenous component out of range", "OREL", false, 36, 6001, "a component of its header \"OREL\" is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto recs = records_of(file, whole, c.header);
    ASSERT_GE(recs.size(), c.last ? 2U : 1U) << "the header takes more than one record";
    std::string bytes = whole;
    const std::int64_t pos = (c.last ? recs.back() : recs.front()) - 1 + c.at;
    std::int32_t x = c.value;
    if (c.at == 0) {
      std::memcpy(&x, bytes.data() + pos, 4);
      x += 4;
    }
    std::memcpy(bytes.data() + pos, &x, 4);
    std::ofstream(dir() / "damaged.sl4", std::ios::binary) << bytes;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"damaged.sl4"}, {"--csv", "damaged.sl4", "x_big"}, {"damaged.sl4", "x_big"}, {"--csv", "damaged.sl4", "z_scalar"}}) {
      const auto r = table(args);
      EXPECT_EQ(r.exit_code, 1) << args.back() << ": " << r.err;
      EXPECT_EQ(r.out, "") << args.back();
      EXPECT_NE(r.err.find(c.message), std::string::npos) << args.back() << ": " << r.err;
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
