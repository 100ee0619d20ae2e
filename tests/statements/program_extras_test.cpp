// The extra statements of a Command file on both programs' models: the kit's example Command file
// with FILE, SET, SUBSET, TRANSFER, WRITE, DISPLAY and POSTSIM statements about the model's own
// sets, files, coefficients and variables, the model tables read from the program's auxiliary
// files. The tables grow as each statement says and the EXS records read back in statement order;
// one faulty statement among them gives its report and the one stop at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <tuple>
#include <vector>

#include "core/names.hpp"
#include "extras_support.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;
namespace md = vz::model_desc;

// Names the statements use, taken from each program's model description.
struct program_names {
  const char* program;
  const char* file;         // a logical data file on which the model updates data
  const char* big;          // a set whose elements are read from a data file
  const char* part1;        // two sets whose union a statement forms
  const char* part2;
  const char* coefficient;  // a coefficient over `big` alone
  const char* variable;     // a variable over `big` alone that the program stores
};

const program_names programs[] = {
    {"agrolat", "MARKETS", "REG", "FCOM", "NFCOM", "INC_PC", "p_QCROPr"},
    {"agrolat_noAdapt_ghg", "LANDDATA", "MKT", "FCOM", "XTR", "QCROPm", "p_QCROPm"},
};

void PrintTo(const program_names& p, std::ostream* os) { *os << p.program; }

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Number of the entry of a description table with the given name (0: none).
template <class Table>
std::int32_t number_of(const Table& table, std::string_view name) {
  for (const auto& d : table)
    if (vz::equal_ignoring_case(d.name, name)) return d.number;
  return 0;
}

class ProgramExtrasBase : public ExtrasTest {
 protected:
  const program_names* names = nullptr;
  const md::model* m = nullptr;
  std::int32_t sets_before = 0, subsets_before = 0;
  // Numbers of the model's objects the statements name.
  std::int32_t file = 0, big = 0, part1 = 0, part2 = 0, coefficient = 0, variable = 0;
  std::string read_header;  // a header the model reads from `file`
  std::int32_t set_file = 0;  // the file and header of the elements of `big`
  std::string set_header;
  std::vector<std::string> listed;  // three elements of `big` in the example instance

  // The program's example instance and auxiliary files, and the numbers of the objects named.
  void prepare(const program_names& p) {
    names = &p;
    use_program(p.program);
    m = kit->model;
    file = number_of(m->files, p.file);
    big = number_of(m->sets, p.big);
    part1 = number_of(m->sets, p.part1);
    part2 = number_of(m->sets, p.part2);
    coefficient = number_of(m->coefficients, p.coefficient);
    variable = number_of(m->variables, p.variable);
    ASSERT_TRUE(file > 0 && big > 0 && part1 > 0 && part2 > 0 && coefficient > 0 && variable > 0);
    const md::set_def& b = m->sets[static_cast<std::size_t>(big - 1)];
    ASSERT_EQ(b.kind, md::set_kind::read);
    set_file = b.file;
    set_header = std::string(b.header);
    const md::coefficient_def& c = m->coefficients[static_cast<std::size_t>(coefficient - 1)];
    ASSERT_EQ(c.args.size(), 1);
    ASSERT_EQ(c.args[0], big);
    const md::variable_def& v = m->variables[static_cast<std::size_t>(variable - 1)];
    ASSERT_TRUE(v.array);
    ASSERT_EQ(v.args.size(), 1);
    ASSERT_EQ(v.args[0], big);
    // The file holds data the model updates: some coefficient read from it has an update.
    bool updated = false;
    for (const md::read_def& r : m->reads) {
      if (r.file != file) continue;
      if (read_header.empty()) read_header = std::string(r.header);
      if (m->coefficients[static_cast<std::size_t>(r.coefficient - 1)].updated) updated = true;
    }
    ASSERT_TRUE(updated) << p.file;
    const auto elements = modelkit::instance_elements(*m, *kit->instance, 1)[static_cast<std::size_t>(big - 1)];
    ASSERT_GE(elements.size(), 3u);
    listed = {elements[0], elements[1], elements.back()};
  }

  // The kit's example Command file with the extra statements appended, read, and the program
  // started on its auxiliary files.
  void start_program(const std::string& extras) {
    const std::string cmf = read_file(dir() / "gragg.cmf");
    ASSERT_FALSE(cmf.empty());
    read_command_file("x.cmf", cmf + "\n" + extras);
    // The tables sized as the main program sizes them: room for the counted extra statements and
    // for the sets and subsets that they imply.
    std::int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
    const std::int32_t debg[1] = {0};
    kvcexs(true, nexfl, nexst, nexss, nexwr, nexds, nexig, nextr, 0, debg, e);
    const std::int32_t implied = 7 * (nexds + nexwr) + 50;
    start_up(table_room{nexig + 2 * implied, 2 * (nexst + implied) + nexwr + nexds, nexst + implied, nexss + implied,
                        nexwr, nextr, nexds, nexfl + 1});
    files_before = numfl;
    groups_before = numig;
    sets_before = numst;
    subsets_before = numss;
    clear_output();
  }

  // The extra statements, each on its line; `faulty` (if any) goes in after the DISPLAY of the
  // coefficient, before the POSTSIM stretch.
  std::vector<std::string> statements(const std::string& faulty = {}) const {
    const program_names& p = *names;
    std::vector<std::string> s{
        "xfile (new) xout \"xout.har\" ;",
        "xset XPART #a few elements of " + std::string(p.big) + "# (" + listed[0] + ", " + listed[1] + ", " +
            listed[2] + ") ;",
        "xsubset XPART is subset of " + std::string(p.big) + " ;",
        "xset XBOTH = " + std::string(p.part1) + " union " + std::string(p.part2) + " ;",
        "xset XREAD read elements from file " + std::string(m->files[static_cast<std::size_t>(set_file - 1)].name) +
            " header \"" + set_header + "\" ;",
        "xtransfer unread from file " + std::string(p.file) + " to updated file ;",
        "xwrite " + std::string(p.coefficient) + "(XPART) to file xout header \"XW1\" ;",
        "xdisplay " + std::string(p.coefficient) + " ;",
    };
    if (!faulty.empty()) s.push_back(faulty);
    const std::vector<std::string> rest{
        "xpostsim (begin) ;",
        "xwrite (set) XPART to file xout header \"XW2\" ;",
        "xdisplay " + std::string(p.variable) + " ;",
        "xpostsim (end) ;",
        "xtransfer \"" + read_header + "\" from file " + std::string(p.file) + " to file xout ;",
    };
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines) t += l + "\n";
    return t;
  }

  // The EXS records, kind and instruction group, up to the end record.
  std::vector<std::pair<std::string, std::int32_t>> records() {
    std::vector<std::pair<std::string, std::int32_t>> got;
    for (;;) {
      char head[6];
      std::int32_t value = -1;
      if (vz::io::begin_read_record(exsun) != 0) break;
      if (vz::io::read_item(exsun, head, sizeof head) != 0 || vz::io::read_item(exsun, &value, sizeof value) != 0) {
        ADD_FAILURE() << "short EXS record";
        break;
      }
      vz::io::end_read_record(exsun);
      EXPECT_EQ(std::string(head, 4), "    ");
      got.emplace_back(std::string(head + 4, 2), value);
      if (got.back().first == "dn") break;
    }
    return got;
  }

  // The table entries the good statements of statements() add; after_fault: a faulty statement
  // came before the POSTSIM stretch.
  void expect_entries(bool after_fault = false) {
    const std::int32_t xout = files_before + 1;
    ASSERT_EQ(numfl, files_before + 1);
    EXPECT_EQ(fllnam(xout).trimmed(), "xout");
    EXPECT_EQ(fltyp(xout).view(), "new");
    EXPECT_EQ(flanam(xout).trimmed(), "xout.har");

    ASSERT_EQ(numst, sets_before + 3);
    const std::int32_t xpart = sets_before + 1, xboth = sets_before + 2, xread = sets_before + 3;
    EXPECT_EQ(stnam(xpart).trimmed(), "XPART");
    EXPECT_EQ(stelst(xpart).view(), "f");
    EXPECT_EQ(stszub(xpart), 3);
    EXPECT_EQ(elements_of(xpart), listed[0] + " " + listed[1] + " " + listed[2]);
    EXPECT_EQ(stlb(xpart).trimmed(), "a few elements of " + std::string(names->big));
    EXPECT_EQ(stnam(xboth).trimmed(), "XBOTH");
    EXPECT_EQ(stnam(xread).trimmed(), "XREAD");
    EXPECT_EQ(stelst(xread).view(), "r");
    EXPECT_EQ(stelfn(xread), set_file);
    EXPECT_EQ(stelhd(xread).trimmed(), set_header);
    for (std::int32_t s = xpart; s <= xread; ++s) {
      EXPECT_EQ(sttp(s).view(), "n") << s;
      EXPECT_EQ(stpostsim(s).view(), "n") << s;
    }

    // The declared subset, then the two the union implies.
    ASSERT_EQ(numss, subsets_before + 3);
    const std::int32_t small[] = {xpart, part1, part2}, bigger[] = {big, xboth, xboth};
    for (std::int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(ssltsn(subsets_before + 1 + k), small[k]) << k;
      EXPECT_EQ(ssbgsn(subsets_before + 1 + k), bigger[k]) << k;
      EXPECT_EQ(sspostsim(subsets_before + 1 + k).view(), "n") << k;
    }

    ASSERT_EQ(numtr, 2);
    EXPECT_EQ(trhd(1).view(), " % r");
    EXPECT_EQ(trfln1(1), file);
    EXPECT_EQ(trfln2(1), -file);
    EXPECT_EQ(trhd(2).trimmed(), read_header);
    EXPECT_EQ(trfln1(2), file);
    EXPECT_EQ(trfln2(2), xout);

    // The WRITE and DISPLAY before the POSTSIM stretch.
    ASSERT_GE(numwr, 2);
    ASSERT_GE(numds, 2);
    EXPECT_EQ(wrcsn(1), coefficient);
    EXPECT_EQ(wrfln(1), xout);
    EXPECT_EQ(wrhd(1).trimmed(), "XW1");
    EXPECT_EQ(wrvltp(1).view(), "c");
    EXPECT_EQ(wrarg(1, 1), xpart);
    EXPECT_EQ(wrarg(1, 2), 0);
    EXPECT_EQ(dscsn(1), coefficient);
    if (!after_fault) {
      // Those inside it.
      ASSERT_EQ(numwr, 2);
      ASSERT_EQ(numds, 2);
      EXPECT_EQ(wrcsn(2), -xpart);
      EXPECT_EQ(wrfln(2), xout);
      EXPECT_EQ(wrhd(2).trimmed(), "XW2");
      EXPECT_EQ(wrvltp(2).view(), "s");
      EXPECT_EQ(dscsn(2), -variable);
    } else {
      // A WRITE or DISPLAY after an error is checked, and counted, but its entry is not kept.
      for (std::int32_t k = 2; k <= numwr; ++k) {
        EXPECT_EQ(wrcsn(k), 0) << k;
        EXPECT_TRUE(wrhd(k).trimmed().empty()) << k;
      }
      for (std::int32_t k = 2; k <= numds; ++k) EXPECT_EQ(dscsn(k), 0) << k;
    }
  }
};

class ProgramExtras : public ProgramExtrasBase, public ::testing::WithParamInterface<program_names> {
 protected:
  void SetUp() override {
    ProgramExtrasBase::SetUp();
    prepare(GetParam());
  }
};

TEST_P(ProgramExtras, StatementsFillTheTablesAndTheWorkFile) {
  start_program(joined(statements()));
  ASSERT_EQ(run(), 0) << out();
  EXPECT_NE(out().find("[Finished checking \"extra\" statements on the Command file.]"), std::string::npos);
  EXPECT_TRUE(exsuse);
  EXPECT_TRUE(files_ending(".exs").empty()) << "a work file at a plain name";
  EXPECT_EQ(temporaries_of("x.exs").size(), 1u);
  EXPECT_TRUE(files_ending(".inx").empty());
  expect_entries();

  // Instruction groups: one per statement, and one per subset the union implies after its set.
  const std::int32_t g = groups_before;
  const std::int32_t xpart = sets_before + 1, xboth = sets_before + 2, xread = sets_before + 3;
  struct group {
    const char* kind;
    const char* postsim;
    std::int32_t table;  // entry of its table (-1: not checked)
  };
  const group groups[] = {
      {"fl", "n", -1},   {"st", "n", xpart},  {"ss", "n", subsets_before + 1}, {"st", "n", xboth},
      {"ss", "n", subsets_before + 2}, {"ss", "n", subsets_before + 3}, {"st", "n", xread}, {"tr", "n", 1},
      {"wr", "n", 1},    {"ds", "n", 1},      {"ps", "n", -1},  {"wr", "y", 2},  {"ds", "y", 2},
      {"ps", "y", -1},   {"tr", "n", 2}};
  const auto n = static_cast<std::int32_t>(std::size(groups));
  ASSERT_EQ(numig, g + n);
  std::vector<std::pair<std::string, std::int32_t>> expected;
  for (std::int32_t k = 0; k < n; ++k) {
    const group& x = groups[k];
    EXPECT_EQ(igtp(g + 1 + k).view(), x.kind) << k;
    EXPECT_EQ(igpostsim(g + 1 + k).view(), x.postsim) << k;
    if (x.table >= 0) { EXPECT_EQ(igtbn(g + 1 + k), x.table) << k; }
    // Every group but those of FILE and POSTSIM statements has its record.
    if (std::string_view(x.kind) != "fl" && std::string_view(x.kind) != "ps") expected.emplace_back(x.kind, g + 1 + k);
  }
  expected.emplace_back("dn", 0);
  EXPECT_EQ(records(), expected);
  EXPECT_EQ(kxsdec::dfpostsim.view(), "n");
}

// A faulty statement, built from the program's names, and the reason it gives.
struct fault {
  std::string (*statement)(const program_names&);
  const char* reason;
};

void PrintTo(const fault& f, std::ostream* os) { *os << f.reason; }

const fault faults[] = {
    {[](const program_names& p) { return "xset " + std::string(p.big) + " size 3 ;"; },
     " This has already been used as a set."},
    {[](const program_names& p) { return "xfile (new) " + std::string(p.file) + " ;"; },
     " This has already been used as a logical file name."},
    {[](const program_names& p) { return "xwrite " + std::string(p.variable) + " to terminal ;"; },
     " Can only write/display a Variable in a post-sim statement."},
    {[](const program_names& p) { return "xsubset XPART is subset of " + std::string(p.part1) + "x ;"; },
     " Unknown set."},
    {[](const program_names& p) {
       return "xtransfer \"TOOLONG\" from file " + std::string(p.file) + " to file xout ;";
     },
     " Headers are limited to 4 characters."},
};

class ProgramExtraFaults : public ProgramExtrasBase,
                           public ::testing::WithParamInterface<std::tuple<program_names, fault>> {
 protected:
  void SetUp() override {
    ProgramExtrasBase::SetUp();
    prepare(std::get<0>(GetParam()));
  }
};

TEST_P(ProgramExtraFaults, OneFaultyStatementGivesItsReportAndTheOneStop) {
  const fault& f = std::get<1>(GetParam());
  const std::string bad = f.statement(*names);
  start_program(joined(statements(bad)));
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(f.reason), std::string::npos) << out();
  EXPECT_EQ(count_out(" error in Command file statement number"), 1u) << out();
  // The report names the faulty statement's number among the Command file's statements.
  std::int32_t number = 0;
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i)
    if (upper(vzcm::statement(i)).find(upper(bad.substr(0, bad.size() - 2))) != std::string::npos) number = i;
  ASSERT_GT(number, 0);
  EXPECT_NE(out().find("Command file statement number " + std::to_string(number) + " near"), std::string::npos)
      << out();
  EXPECT_EQ(count_out("E-Errors found in \"extra\" statements on Command file"), 1u) << out();
  EXPECT_EQ(kxsdec::nsmer + kxsdec::nsyer, 1);
  // The statements around it were all taken, but for the writes and displays after it.
  expect_entries(true);
  EXPECT_TRUE(files_ending(".inx").empty());
}

INSTANTIATE_TEST_SUITE_P(Both, ProgramExtras, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.program); });
INSTANTIATE_TEST_SUITE_P(Both, ProgramExtraFaults,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(faults)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).program) + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
