// ha_table as a user runs it on the files of kit runs: a variable's results by element, a data
// header by element and a base and updated header side by side, as CSV, compared with the values
// read in the test from the same files through the call-level Header Array readers; the
// refusals; the kit's Stored-input file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "headerarray/ha_meta.hpp"
#include "kit_test_util.hpp"
#include "tools/ha_table.hpp"
#include "output/csv_check.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

const std::string table_tool = std::string(VZ_TOOLS_DIR) + "/ha_table";
const fs::path models = fs::path(VZ_TOOLS_DIR).parent_path() / "models";

// A CSV table by column name.
struct csv_table {
  std::vector<std::string> head;
  std::vector<std::vector<std::string>> rows;
  std::size_t col(const std::string& name) const {
    for (std::size_t j = 0; j < head.size(); ++j)
      if (head[j] == name) return j;
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
};

csv_table csv_of(const std::string& text) {
  auto all = vz::output_test::parse_csv(text, ',');
  csv_table t;
  if (all.empty()) return t;
  t.head = all[0];
  t.rows.assign(all.begin() + 1, all.end());
  for (const auto& r : t.rows) EXPECT_EQ(r.size(), t.head.size()) << "every line has a field per column";
  return t;
}

// What the test reads of a Solution file, through the call-level readers: one variable's sets,
// elements and results.
struct expected_variable {
  std::vector<std::string> set_names;
  std::vector<std::vector<std::string>> elements;
  std::vector<std::optional<double>> total, before, after;
  std::vector<std::vector<std::optional<double>>> subtotals;
};

// The component numbers of variable v in a component list (count header and its "L" header).
std::vector<std::int32_t> components(kit_test::ha_file& f, const std::string& count, std::size_t v,
                                     const std::vector<std::int32_t>& sizes) {
  const auto counts = f.ints(count);
  const auto list = f.has(count.substr(0, 3) + "L") ? f.ints(count.substr(0, 3) + "L") : std::vector<std::int32_t>{};
  std::size_t at = 0;
  for (std::size_t w = 0; w < v; ++w)
    if (counts[w] != sizes[w]) at += static_cast<std::size_t>(counts[w]);
  std::vector<std::int32_t> r;
  if (counts[v] == sizes[v]) {
    for (std::int32_t c = 1; c <= sizes[v]; ++c) r.push_back(c);
  } else {
    for (std::int32_t k = 0; k < counts[v]; ++k) r.push_back(list.at(at + static_cast<std::size_t>(k)));
  }
  return r;
}

expected_variable read_expected(const fs::path& file, const std::string& name) {
  expected_variable x;
  kit_test::ha_file f(83, file.string());
  EXPECT_TRUE(f.ok());
  const auto vars = f.texts("VARS");
  const auto sizes = f.ints("VNCP");
  std::size_t v = 0;
  while (v < vars.size() && vars[v] != name) ++v;
  EXPECT_LT(v, vars.size()) << name;
  if (v >= vars.size()) return x;
  const auto nargs = f.ints("VCNA");
  const auto argsets = f.ints("VCAR");
  const auto set_names = f.texts("STNM");
  const auto stel = f.texts("STEL");
  const auto elad = f.ints("ELAD");
  const auto ssz = f.ints("SSZ ");
  std::size_t first = 0;
  for (std::size_t w = 0; w < v; ++w) first += static_cast<std::size_t>(nargs[w]);
  for (std::int32_t k = 0; k < nargs[v]; ++k) {
    const auto st = static_cast<std::size_t>(argsets[first + static_cast<std::size_t>(k)] - 1);
    x.set_names.push_back(set_names[st]);
    x.elements.emplace_back(stel.begin() + (elad[st] - 1), stel.begin() + (elad[st] - 1 + ssz[st]));
  }
  const auto n = static_cast<std::size_t>(sizes[v]);
  x.total.assign(n, std::nullopt);
  const auto cums = f.reals("CUMS");
  const auto pcum = f.ints("PCUM");
  const auto kept = components(f, "CMND", v, sizes);
  for (std::size_t k = 0; k < kept.size(); ++k)
    x.total[static_cast<std::size_t>(kept[k] - 1)] = cums[static_cast<std::size_t>(pcum[v] - 1) + k];
  for (const auto c : components(f, "OREX", v, sizes)) x.total[static_cast<std::size_t>(c - 1)] = 0.0;
  const auto shoc = f.reals("SHOC");
  const auto pshk = f.ints("PSHK");
  const auto shocked = components(f, "SHCK", v, sizes);
  for (std::size_t k = 0; k < shocked.size(); ++k)
    x.total[static_cast<std::size_t>(shocked[k] - 1)] = shoc[static_cast<std::size_t>(pshk[v] - 1) + k];
  if (f.has("STLS")) {
    const auto stls = f.ints("STLS");
    for (std::int32_t s = 1; s <= stls[0]; ++s) {
      char h[16];
      std::snprintf(h, sizeof h, "%03dS", s);  // one subtotal to a header in these runs
      const auto vals = f.reals(h);
      std::vector<std::optional<double>> col(n);
      for (std::size_t k = 0; k < kept.size(); ++k)
        col[static_cast<std::size_t>(kept[k] - 1)] = vals[static_cast<std::size_t>(pcum[v] - 1) + k];
      x.subtotals.push_back(col);
    }
  }
  const auto lvok = f.codes("LVOK");
  if (lvok[v] == 'y') {
    const auto plev = f.ints("PLEV");
    const auto levb = f.reals("LEVB"), leva = f.reals("LEVA");
    for (std::size_t c = 0; c < n; ++c) {
      x.before.emplace_back(levb[static_cast<std::size_t>(plev[v] - 1) + c]);
      x.after.emplace_back(leva[static_cast<std::size_t>(plev[v] - 1) + c]);
    }
  }
  return x;
}

// The elements of a component (first argument fastest).
std::vector<std::string> elements_of(const std::vector<std::vector<std::string>>& sets, std::size_t c) {
  std::vector<std::string> r;
  for (const auto& s : sets) {
    r.push_back(s[c % s.size()]);
    c /= s.size();
  }
  return r;
}

// A printed number against the value it stands for: the CSV keeps 9 significant figures, which
// give a 4-byte real back exactly.
void expect_cell(const std::string& cell, const std::optional<double>& want, const std::string& where) {
  if (!want) {
    EXPECT_EQ(cell, "") << where;
    return;
  }
  ASSERT_FALSE(cell.empty()) << where;
  const double got = std::stod(cell);
  EXPECT_EQ(static_cast<float>(got), static_cast<float>(*want)) << where << ": " << cell;
}

class HaTable : public vz::test::VzTest {
 protected:
  // A kit run of the program's Command file in a folder of its own; the folder.
  fs::path kit_run(const std::string& program, const std::string& cmf, const std::string& extra = "",
                   const std::vector<std::string>& words = {}) {
    const fs::path run = dir() / (program + "_" + cmf + std::to_string(words.size()));
    fs::create_directories(run);
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / program / "examples"))
      fs::copy_file(e.path(), run / e.path().filename());
    if (!extra.empty()) std::ofstream(run / (cmf + ".cmf"), std::ios::app) << extra;
    std::vector<std::string> args{"-cmf", cmf + ".cmf", "-los", cmf + ".log"};
    args.insert(args.end(), words.begin(), words.end());
    const auto r = vz::test::run_program((models / program / program).string(), args, {run, 300.0});
    EXPECT_EQ(r.exit_code, 0) << vz::test::slurp_file(run / (cmf + ".log")).substr(0, 4000);
    return run;
  }
  vz::test::program_run table(const std::vector<std::string>& args, const fs::path& where) {
    return vz::test::run_program(table_tool, args, {where, 60.0});
  }
  // A data header by element, of the base file and of the updated file alone (`ha_table --csv FILE
  // HEADER`) and side by side (`ha_table --csv BASE UPDATED HEADER`), against the values read in the
  // test from both files: whether the update moved a value, and what the calls that read the
  // updated file wrote on the error stream (the base file's call must write nothing there).
  struct table_calls {
    bool changed = false;
    std::string err;
  };
  table_calls check_data_header(const fs::path& run, const std::string& base_file, const std::string& upd_file,
                                const std::string& header) {
    table_calls calls;
    kit_test::ha_file base(85, (run / base_file).string());
    kit_test::ha_file upd(86, (run / upd_file).string());
    const auto b = base.real_array(header);
    const auto u = upd.real_array(header);
    vz_header_interface::har_meta_type meta;
    vz_header_interface::compile_har_meta_data(85, header, "DATA", meta);
    EXPECT_TRUE(meta.has_sets);
    if (!meta.has_sets) return calls;
    std::vector<std::vector<std::string>> sets;
    for (std::size_t j = 0; j < meta.setnames.size(); ++j) {
      const auto from = static_cast<std::size_t>(meta.startinstel[j] - 1);
      sets.emplace_back(meta.stel.begin() + static_cast<std::ptrdiff_t>(from),
                        meta.stel.begin() + static_cast<std::ptrdiff_t>(from + static_cast<std::size_t>(meta.dims[j])));
    }
    const auto alone_base = table({"--csv", base_file, header}, run);
    EXPECT_EQ(alone_base.exit_code, 0) << alone_base.err;
    EXPECT_EQ(alone_base.err, "");
    const auto alone_upd = table({"--csv", upd_file, header}, run);
    EXPECT_EQ(alone_upd.exit_code, 0) << alone_upd.err;
    const auto two = table({"--csv", base_file, upd_file, header}, run);
    EXPECT_EQ(two.exit_code, 0) << two.err;
    calls.err = alone_upd.err + two.err;
    const csv_table tb = csv_of(alone_base.out), tu = csv_of(alone_upd.out), t2 = csv_of(two.out);
    EXPECT_EQ(tb.rows.size(), b.size());
    EXPECT_EQ(tu.rows.size(), b.size());
    EXPECT_EQ(t2.rows.size(), b.size());
    if (tb.rows.size() != b.size() || tu.rows.size() != b.size() || t2.rows.size() != b.size()) return calls;
    for (std::size_t j = 0; j < sets.size(); ++j) EXPECT_EQ(tb.head[j], kit_test::trimmed(meta.setnames[j]));
    EXPECT_EQ(tu.head, tb.head);
    for (std::size_t c = 0; c < b.size(); ++c) {
      const auto els = elements_of(sets, c);
      for (std::size_t j = 0; j < els.size(); ++j) {
        EXPECT_EQ(kit_test::trimmed(tb.rows[c][j]), kit_test::trimmed(els[j]));
        EXPECT_EQ(tu.rows[c][j], tb.rows[c][j]);
        EXPECT_EQ(t2.rows[c][j], tb.rows[c][j]);
      }
      expect_cell(tb.rows[c][tb.col(header)], b[c], "value");
      expect_cell(tu.rows[c][tu.col(header)], u[c], "updated value");
      expect_cell(t2.rows[c][t2.col("base")], b[c], "base");
      expect_cell(t2.rows[c][t2.col("updated")], u[c], "updated");
      EXPECT_NEAR(std::stod(t2.rows[c][t2.col("change")]), u[c] - b[c], 1e-7 * std::max(1.0, std::fabs(u[c])));
      if (b[c] != 0.0) {
        EXPECT_NEAR(std::stod(t2.rows[c][t2.col("% change")]), 100.0 * (u[c] - b[c]) / b[c],
                    1e-6 * std::max(1.0, std::fabs(100.0 * (u[c] - b[c]) / b[c])));
      } else {
        EXPECT_EQ(t2.rows[c][t2.col("% change")], "");
      }
      calls.changed = calls.changed || u[c] != b[c];
    }
    return calls;
  }
  // The CSV of a variable against the values read from the Solution file.
  void check_variable(const fs::path& run, const std::string& sl4, const std::string& name) {
    SCOPED_TRACE(name);
    const auto r = table({"--csv", sl4, name}, run);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const expected_variable x = read_expected(run / sl4, name);
    const csv_table t = csv_of(r.out);
    ASSERT_EQ(t.rows.size(), x.total.size());
    for (std::size_t j = 0; j < x.set_names.size(); ++j) EXPECT_EQ(t.head[j], x.set_names[j]);
    for (std::size_t c = 0; c < x.total.size(); ++c) {
      const auto els = elements_of(x.elements, c);
      const std::string where = name + " component " + std::to_string(c + 1);
      for (std::size_t j = 0; j < els.size(); ++j) EXPECT_EQ(t.rows[c][j], els[j]) << where;
      expect_cell(t.rows[c][t.col("total")], x.total[c], where + " total");
      for (std::size_t s = 0; s < x.subtotals.size(); ++s)
        expect_cell(t.rows[c][t.col("subtotal " + std::to_string(s + 1))], x.subtotals[s][c], where + " subtotal");
      if (!x.before.empty()) {
        expect_cell(t.rows[c][t.col("level before")], x.before[c], where + " before");
        expect_cell(t.rows[c][t.col("level after")], x.after[c], where + " after");
      } else {
        EXPECT_EQ(std::count(t.head.begin(), t.head.end(), "level before"), 0);
      }
    }
  }
};

// Variables of one argument with levels, of two arguments, exogenous (the shock) and without
// levels, from a Gragg run of agrolat.
TEST_F(HaTable, VariableResultsByElementAreThoseOfTheSolutionFile) {
  const fs::path run = kit_run("agrolat", "gragg");
  for (const char* name : {"p_QCROPr", "p_QCROPgl", "p_POP", "p_PCROPm", "s_QLANDr"}) check_variable(run, "gragg.sl4", name);

  // The text table: one row per region by element name, as many as the set has.
  const auto r = table({"gragg.sl4", "p_QCROPr"}, run);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const expected_variable x = read_expected(run / "gragg.sl4", "p_QCROPr");
  ASSERT_EQ(x.elements.size(), 1U);
  for (const auto& e : x.elements[0]) EXPECT_NE(r.out.find("\n" + e + " "), std::string::npos) << e;
  EXPECT_NE(r.out.find("REG"), std::string::npos);
  // A name is found whatever its case.
  const auto upper = table({"--csv", "gragg.sl4", "P_QCROPR"}, run);
  EXPECT_EQ(upper.exit_code, 0);
  EXPECT_EQ(upper.out, table({"--csv", "gragg.sl4", "p_QCROPr"}, run).out);
}

// The list of variables: each reported variable once, with its sets and closure as the file has
// them.
TEST_F(HaTable, TheListShowsEveryVariableWithItsSetsAndClosure) {
  const fs::path run = kit_run("agrolat_noAdapt_ghg", "swap");
  const auto r = table({"--csv", "swap.sl4"}, run);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const csv_table t = csv_of(r.out);
  kit_test::ha_file f(84, (run / "swap.sl4").string());
  const auto vars = f.texts("VARS");
  const auto sizes = f.ints("VNCP");
  const auto orex = f.ints("OREX");
  ASSERT_EQ(t.rows.size(), vars.size());
  std::map<std::string, int> kinds;
  for (std::size_t v = 0; v < vars.size(); ++v) {
    EXPECT_EQ(t.rows[v][t.col("variable")], vars[v]);
    EXPECT_EQ(t.rows[v][t.col("components")], std::to_string(sizes[v]));
    const std::string closure = t.rows[v][t.col("closure")];
    if (orex[v] == 0) {
      EXPECT_EQ(closure, "endogenous") << vars[v];
    } else if (orex[v] == sizes[v]) {
      EXPECT_EQ(closure, "exogenous") << vars[v];
    } else {
      EXPECT_EQ(closure, "mixed (" + std::to_string(orex[v]) + " of " + std::to_string(sizes[v]) + " exogenous)");
    }
    ++kinds[closure.substr(0, 3)];
  }
  EXPECT_GT(kinds["end"], 0);
  EXPECT_GT(kinds["exo"], 0);
  // A name that is no variable but a header of the file tables that header.
  const auto h = table({"--csv", "swap.sl4", "VNCP"}, run);
  ASSERT_EQ(h.exit_code, 0) << h.err;
  const csv_table ht = csv_of(h.out);
  ASSERT_EQ(ht.rows.size(), sizes.size());
  for (std::size_t v = 0; v < sizes.size(); ++v) EXPECT_EQ(ht.rows[v][ht.col("VNCP")], std::to_string(sizes[v]));
}

// Subtotals: one column each, the values of the file's subtotal headers; the two subtotals of
// the two shocks add up to the total.
TEST_F(HaTable, SubtotalsAreColumnsThatAddUpToTheTotal) {
  const fs::path run = kit_run("agrolat", "gragg",
                               "subtotal p_POP(\"EEU\") = population of EEU ;\n"
                               "shock p_INC_PC = uniform 5 ;\n"
                               "subtotal p_POP p_INC_PC = all shocks ;\n");
  for (const char* name : {"p_QCROPr", "p_PCROPr"}) check_variable(run, "gragg.sl4", name);
  const auto r = table({"--csv", "gragg.sl4", "p_PCROPr"}, run);
  const csv_table t = csv_of(r.out);
  ASSERT_EQ(t.rows.size(), 17U);
  for (const auto& row : t.rows) {
    const double total = std::stod(row[t.col("total")]);
    const double all = std::stod(row[t.col("subtotal 2")]);
    EXPECT_NEAR(all, total, 1e-4 * std::max(1.0, std::fabs(total))) << row[0];
  }
  EXPECT_NE(table({"gragg.sl4", "p_PCROPr"}, run).out.find("subtotal 1: population of EEU"), std::string::npos);
}

// A data header by element, alone and beside its updated values.
TEST_F(HaTable, DataHeadersByElementAndSideBySide) {
  const fs::path run = kit_run("agrolat", "johansen");
  for (const char* header : {"QDCR", "QCRP", "QSCR"}) {
    SCOPED_TRACE(header);
    const table_calls calls = check_data_header(run, "markets.har", "johansen-markets.upd", header);
    EXPECT_TRUE(calls.changed) << "the shock moves the header";
    EXPECT_EQ(calls.err, "");
  }
}

// Data that a run outside the model's domain wrote (its updated files carry header XDOM): ha_table
// says so in one line on the standard error stream for each call that reads such a file, and
// tables the same values as for any other file; a file without the mark gets no such line.
TEST_F(HaTable, AFileMarkedOutsideTheDomainIsNamedOnTheErrorStream) {
  // An income fall of 90 % under Johansen's method takes levels values below zero.
  const fs::path run = kit_run("agrolat", "johansen", "shock p_INC_PC = uniform -90 ;\n");
  ASSERT_TRUE(kit_test::ha_file(84, (run / "johansen-markets.upd").string()).has("XDOM"));
  ASSERT_FALSE(kit_test::ha_file(84, (run / "markets.har").string()).has("XDOM"));
  const std::string line =
      "ha_table: johansen-markets.upd carries header XDOM: a run whose results are outside the model's domain "
      "wrote it, so its values are no benchmark of the model (ha_dump johansen-markets.upd XDOM says why)\n";
  for (const char* header : {"QDCR", "QCRP"}) {
    SCOPED_TRACE(header);
    const table_calls calls = check_data_header(run, "markets.har", "johansen-markets.upd", header);
    EXPECT_TRUE(calls.changed);
    EXPECT_EQ(calls.err, line + line) << "one line for each of the two calls that read the marked file";
  }
  // The list of its headers (XDOM among them) as for any file, and the line; none for the base file.
  const auto list = table({"johansen-markets.upd"}, run);
  EXPECT_EQ(list.exit_code, 0);
  EXPECT_EQ(list.err, line);
  EXPECT_NE(list.out.find("XDOM"), std::string::npos) << list.out;
  const auto base = table({"markets.har"}, run);
  EXPECT_EQ(base.exit_code, 0);
  EXPECT_EQ(base.err, "");
  // The Solution file of the run carries no mark.
  const auto sl4 = table({"johansen.sl4", "p_POP"}, run);
  EXPECT_EQ(sl4.exit_code, 0);
  EXPECT_EQ(sl4.err, "");
}

// What ha_table refuses, with its exit code and message.
TEST_F(HaTable, Refusals) {
  const fs::path run = kit_run("agrolat_noAdapt_ghg", "johansen");
  std::ofstream(run / "text.har") << "not a Header Array file\n";
  struct refusal {
    std::vector<std::string> args;
    int code;
    std::string message;  // in the standard output or error
  };
  const std::vector<refusal> cases = {
      {{}, 1, "usage: ha_table"},
      {{"markets.har", "landdata.har", "QDCR", "d"}, 1, "usage: ha_table"},
      {{"--help"}, 0, "usage: ha_table"},
      {{"missing.sl4"}, 1, "no such file"},
      {{"."}, 1, "E-Not a regular file"},
      {{"johansen.sl4", "p_nothing"}, 1, "no variable \"p_nothing\""},
      {{"markets.har", "NONE"}, 1, "E-No header \"NONE\""},
      {{"sets.har", "REG"}, 1, "holds texts"},
      {{"markets.har", "landdata.har", "INCP"}, 1, "E-No header \"INCP\" on \"landdata.har\""},
      {{"text.har", "XXXX"}, 1, ""},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    SCOPED_TRACE(what);
    const auto r = table(c.args, run);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, c.code) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
  }
}

// The kit's Stored-input file runs agrolat on its Gragg example, as the README says.
TEST_F(HaTable, TheKitsStoredInputFileRuns) {
  const fs::path run = dir() / "sti";
  fs::create_directories(run);
  for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples"))
    fs::copy_file(e.path(), run / e.path().filename());
  const auto r = vz::test::run_program((models / "agrolat" / "agrolat").string(), {"-sti", "startup.sti"}, {run, 300.0});
  EXPECT_EQ(r.exit_code, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
  EXPECT_TRUE(fs::exists(run / "gragg.sl4"));
  EXPECT_NE(r.out.find("Taking inputs from a command file"), std::string::npos);
}

// Every failure of ha_table, as text and as CSV: exit 1, the cause on the standard error stream and
// nothing at all on the standard output, so that a table redirected to a file is never an error
// banner.
TEST_F(HaTable, AFailureWritesNothingOnTheStandardOutput) {
  const fs::path run = kit_run("agrolat_noAdapt_ghg", "johansen");
  std::ofstream(run / "text.har") << "not a Header Array file\n";
  // A Solution file cut short: its headers are indexed, its last ones cannot be read.
  {
    const std::string whole = vz::test::slurp_file(run / "johansen.sl4");
    std::ofstream(run / "cut.sl4", std::ios::binary) << whole.substr(0, whole.size() - 2000);
  }
  struct failure {
    std::vector<std::string> args;
    std::string message;  // in the standard error
  };
  const std::vector<failure> cases = {
      {{}, "usage: ha_table"},
      {{"missing.sl4"}, "no such file"},
      {{"."}, "E-Not a regular file"},
      {{"markets.har", "NONE"}, "E-No header \"NONE\""},
      {{"markets.har", "landdata.har", "QDCR"}, "E-No header \"QDCR\" on \"landdata.har\""},
      {{"markets.har", "missing.har", "QDCR"}, "no such file"},
      {{"sets.har", "REG"}, "holds texts"},
      {{"text.har"}, ""},
      {{"text.har", "XXXX"}, ""},
      {{"cut.sl4"}, ""},
      {{"cut.sl4", "p_QCROPr"}, ""},
      {{"johansen.sl4", "p_nothing"}, "no variable \"p_nothing\""},
      {{"johansen.sl4", "p_QCROPr", "p_nothing"}, "no variable \"p_nothing\""},
      {{"johansen.sl4", "p_QCROPr", "VNCP"}, "no variable \"VNCP\""},
      {{"--all"}, "usage: ha_table"},
      {{"--all", "johansen.sl4", "p_QCROPr"}, "usage: ha_table"},
      {{"--all", "markets.har"}, "--all tables the variables of a Solution file"},
      {{"--all", "cut.sl4"}, ""},
      {{"markets.har", "a", "b", "c"}, "usage: ha_table"},
  };
  for (const bool csv : {false, true}) {
    for (const auto& c : cases) {
      std::vector<std::string> args = c.args;
      if (csv) args.insert(args.begin(), "--csv");
      std::string what;
      for (const auto& a : args) what += a + " ";
      SCOPED_TRACE(what);
      const auto r = table(args, run);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
      EXPECT_EQ(r.out, "") << "the standard output of a failed call";
      EXPECT_FALSE(r.err.empty());
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
}

// The method line of the list names the method the run was given: Johansen's (which the program
// runs as one Euler step), Gragg's from the Command file, Euler's from the command line over the
// Command file's.
TEST_F(HaTable, TheListNamesTheMethodTheRunWasGiven) {
  struct run_case {
    std::string program, cmf;
    std::vector<std::string> words;
    std::string line;
  };
  const std::vector<run_case> cases = {
      {"agrolat_noAdapt_ghg", "johansen", {}, "[Solution method is johansen. Steps = 1.]"},
      {"agrolat", "gragg", {}, "[Solution method is gragg. Steps = 2,4,6. 3 subintervals.]"},
      {"agrolat", "gragg", {"-meth=eu"}, "[Solution method is euler. Steps = 2,4,6. 3 subintervals.]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " " + c.cmf);
    const fs::path run = kit_run(c.program, c.cmf, "", c.words);
    const auto r = table({c.cmf + ".sl4"}, run);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("\n  " + c.line + "\n"), std::string::npos) << r.out.substr(0, 400);
    EXPECT_EQ(r.out.find("Solution method is", r.out.find("Solution method is") + 1), std::string::npos);
  }
}

// The method of a Command file's lines: its "method =" statement by its leading letter, wherever
// the statement stands; comments left out; Gragg's when there is none.
TEST(HaTableMethod, TheCommandFilesMethodStatement) {
  using vz::ha_table::detail::method_of_command_file;
  using vz::ha_table::detail::method_of_command_line;
  struct text_case {
    std::vector<std::string> lines;
    std::string method;
  };
  const std::vector<text_case> cases = {
      {{"method = johansen ;"}, "johansen"},
      {{"Method=Euler;steps = 2 ;"}, "euler"},
      {{"steps = 2 4 6 ; method", "  = midpoint ;"}, "midpoint"},
      {{"! method = johansen ;", "method = euler ;"}, "euler"},
      {{"verbal description = method = johansen ;", "method = gragg ;"}, "gragg"},
      {{"file a = x!!y.har ; method = newton ; ! method = euler ;"}, "newton"},
      {{"steps = 1 ;"}, "gragg"},
      {{}, "gragg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? std::string("(none)") : c.lines[0]);
    EXPECT_EQ(method_of_command_file(c.lines), c.method);
  }
  EXPECT_EQ(method_of_command_line("  -cmf a.cmf -meth=JOH -los a.log"), "johansen");
  EXPECT_EQ(method_of_command_line("  -cmf a.cmf -los a.log"), "");
  EXPECT_EQ(method_of_command_line("  -cmf a.cmf -meth=jx"), "");
}

// A field that holds a quote, a comma, a line end or edge blanks is quoted, its quotes doubled, so
// that a CSV reader gives the text back as it was.
TEST(HaTableCsv, FieldsAreQuotedSoThatAReaderGivesThemBack) {
  vz::ha_table::table t;
  const std::vector<std::string> elements = {"plain", "say \"hi\"", "a,b", "\"", "two\nlines", " edge "};
  t.sets.push_back({"SET \"Q\"", elements});
  t.columns = {"total"};
  t.values.emplace_back(elements.size(), 1.5);
  struct text_sink final : vz::ha_dump::sink {
    std::string text;
    void put(std::string_view s) override { text.append(s); }
  } out;
  vz::ha_table::put_csv(t, out);
  const auto rows = vz::output_test::parse_csv(out.text, ',');
  ASSERT_EQ(rows.size(), elements.size() + 1) << out.text;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"SET \"Q\"", "total"}));
  for (std::size_t k = 0; k < elements.size(); ++k)
    EXPECT_EQ(rows[k + 1], (std::vector<std::string>{elements[k], "1.5"})) << out.text;
}

// Several variables, and every variable with --all: one tidy CSV, a line per component with the
// variable, the set and element of each argument position, the total and the subtotals, and the
// levels; read back by the CSV readers and held against the Solution file read in the test.
TEST_F(HaTable, EveryVariableAsOneTidyCsv) {
  const fs::path run = kit_run("agrolat", "gragg",
                               "subtotal p_POP(\"EEU\") = population of EEU ;\n"
                               "shock p_INC_PC = uniform 5 ;\n"
                               "subtotal p_POP p_INC_PC = all shocks ;\n");
  std::vector<std::string> vars;
  std::vector<std::int32_t> sizes, nargs;
  std::string lvok;
  {
    kit_test::ha_file f(87, (run / "gragg.sl4").string());  // closed before read_expected opens the file
    vars = f.texts("VARS");
    sizes = f.ints("VNCP");
    nargs = f.ints("VCNA");
    lvok = f.codes("LVOK");
  }
  const std::size_t positions = static_cast<std::size_t>(*std::max_element(nargs.begin(), nargs.end()));
  ASSERT_GE(positions, 2U);
  // What the Solution file holds of each variable, read from it once (every check below holds the
  // tables against the same file).
  std::map<std::string, expected_variable> expected;
  auto expected_of = [&](const std::string& n) -> const expected_variable& {
    auto at = expected.find(n);
    if (at == expected.end()) at = expected.emplace(n, read_expected(run / "gragg.sl4", n)).first;
    return at->second;
  };
  // The variables to check against the file, each in the order asked.
  auto check = [&](const std::vector<std::string>& args, const std::vector<std::string>& names) {
    SCOPED_TRACE(args.back());
    const auto r = table(args, run);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const fs::path csv = run / "all.csv";
    std::ofstream(csv, std::ios::binary) << r.out;
    const auto parses = vz::output_test::csv_parses(csv.string(), ',');
    fs::remove(csv);
    fs::remove(csv.string() + ".parsed");
    for (const auto& rows : parses) {
      ASSERT_FALSE(rows.empty());
      csv_table t;
      t.head = rows[0];
      t.rows.assign(rows.begin() + 1, rows.end());
      std::size_t wide = 0;
      bool levels = false;
      for (const auto& n : names) {
        const auto v = static_cast<std::size_t>(std::find(vars.begin(), vars.end(), n) - vars.begin());
        wide = std::max(wide, static_cast<std::size_t>(nargs[v]));
        levels = levels || lvok[v] == 'y';
      }
      std::vector<std::string> head{"variable"};
      for (std::size_t k = 1; k <= wide; ++k) {
        head.push_back("set " + std::to_string(k));
        head.push_back("element " + std::to_string(k));
      }
      head.insert(head.end(), {"total", "subtotal 1", "subtotal 2"});
      if (levels) head.insert(head.end(), {"level before", "level after"});
      EXPECT_EQ(t.head, head);
      std::size_t at = 0;
      for (const auto& n : names) {
        SCOPED_TRACE(n);
        const auto v = static_cast<std::size_t>(std::find(vars.begin(), vars.end(), n) - vars.begin());
        const expected_variable& x = expected_of(n);
        ASSERT_EQ(x.total.size(), static_cast<std::size_t>(sizes[v]));
        for (std::size_t c = 0; c < x.total.size(); ++c, ++at) {
          ASSERT_LT(at, t.rows.size());
          const auto& row = t.rows[at];
          ASSERT_EQ(row.size(), head.size());
          const std::string where = n + " component " + std::to_string(c + 1);
          EXPECT_EQ(row[0], n);
          const auto els = elements_of(x.elements, c);
          for (std::size_t k = 0; k < wide; ++k) {
            EXPECT_EQ(row[1 + 2 * k], k < els.size() ? x.set_names[k] : "") << where;
            EXPECT_EQ(row[2 + 2 * k], k < els.size() ? els[k] : "") << where;
          }
          expect_cell(row[t.col("total")], x.total[c], where + " total");
          for (std::size_t m = 0; m < 2; ++m)
            expect_cell(row[t.col("subtotal " + std::to_string(m + 1))], x.subtotals.at(m)[c], where + " subtotal");
          if (!levels) continue;
          const std::optional<double> none;
          expect_cell(row[t.col("level before")], x.before.empty() ? none : x.before[c], where + " before");
          expect_cell(row[t.col("level after")], x.after.empty() ? none : x.after[c], where + " after");
        }
      }
      EXPECT_EQ(at, t.rows.size()) << "one line per component, no more";
    }
  };
  check({"--csv", "--all", "gragg.sl4"}, vars);
  check({"--all", "--csv", "gragg.sl4"}, vars);
  // Several variables by name, in the order asked (a name given twice once).
  check({"--csv", "gragg.sl4", "p_POP", "p_QCROPgl", "s_QLANDr", "P_POP"}, {"p_POP", "p_QCROPgl", "s_QLANDr"});
  check({"--csv", "gragg.sl4", "s_QLANDr", "p_INC_PC"}, {"s_QLANDr", "p_INC_PC"});
  // As text, one variable's table after another, as each alone.
  const auto both = table({"gragg.sl4", "p_QCROPr", "p_POP"}, run);
  ASSERT_EQ(both.exit_code, 0) << both.err;
  EXPECT_EQ(both.out, table({"gragg.sl4", "p_QCROPr"}, run).out + "\n" + table({"gragg.sl4", "p_POP"}, run).out);
  const auto every = table({"--all", "gragg.sl4"}, run);
  ASSERT_EQ(every.exit_code, 0) << every.err;
  for (const auto& v : vars) EXPECT_NE(every.out.find("Variable " + v), std::string::npos) << v;
}

}  // namespace VZ_TEST_FILE
}  // namespace
