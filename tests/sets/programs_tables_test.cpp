// Both programs: every model table filled from the auxiliary files the build placed next to them,
// compared with the model description; then every set formed from the example instance's base
// data in the order of its SET statement (the selected sets from flags a set formula would write),
// and every subset declared by element names checked, with the element names compared with the
// instance's.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "instance_files.hpp"
#include "sets/subset_statements.hpp"
#include "sets/subset_checks.hpp"
#include "sets_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::RunFilesTest;
using namespace kxkvcom1;
namespace md = vz::model_desc;

class ProgramTables : public RunFilesTest, public ::testing::WithParamInterface<const char*> {};

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

TEST_P(ProgramTables, TablesMatchTheDescriptionAndSetsTheInstance) {
  use_program(GetParam());
  read_command_file("gragg.cmf");
  start_up();
  open_run_files();
  const md::model& m = *kit->model;

  // Sets.
  ASSERT_EQ(numst, static_cast<std::int32_t>(m.sets.size()));
  for (const md::set_def& s : m.sets) {
    SCOPED_TRACE(std::string(s.name));
    const std::int32_t i = s.number;
    EXPECT_EQ(stnam(i), s.name);
    EXPECT_EQ(sttp(i), "n");
    EXPECT_EQ(stelstorig(i).at(1), static_cast<char>(s.kind));
    EXPECT_EQ(stelst(i), "k");
    if (s.kind == md::set_kind::read) {
      EXPECT_EQ(stelfn(i), s.file);
      EXPECT_EQ(stelhd(i), s.header);
      EXPECT_EQ(stszub(i), s.max_size);
    } else if (s.kind == md::set_kind::selected) {
      EXPECT_EQ(stiscn(i), -200);
      EXPECT_EQ(stiecn(i), -200);
      EXPECT_EQ(stisin(i), s.big);
      EXPECT_EQ(stiein(i), s.flags_subset);
    }
  }
  // Subset relations, logical files, coefficients, variables, blocks, statements, formulas, reads.
  ASSERT_EQ(numss, static_cast<std::int32_t>(m.subsets.size()));
  for (const md::subset_def& s : m.subsets) {
    EXPECT_EQ(ssltsn(s.number), s.small);
    EXPECT_EQ(ssbgsn(s.number), s.big);
    EXPECT_EQ(sstp(s.number).at(1), static_cast<char>(s.kind));
  }
  ASSERT_EQ(numfl, static_cast<std::int32_t>(m.files.size()));
  for (const md::file_def& f : m.files) EXPECT_EQ(fllnam(f.number), f.name);
  ASSERT_EQ(numcs, static_cast<std::int32_t>(m.coefficients.size()));
  for (const md::coefficient_def& c : m.coefficients) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(csnam(c.number), c.name);
    EXPECT_EQ(cstp(c.number).at(1), c.type);
    ASSERT_EQ(csnind(c.number), c.args.size());
    for (std::int32_t k = 0; k < c.args.size(); ++k) EXPECT_EQ(csstn(csstnp(c.number) + k), c.args[k]);
    EXPECT_EQ(csiufm(c.number), c.updated ? "y" : "n");
  }
  ASSERT_EQ(numvc, static_cast<std::int32_t>(m.variables.size()));
  for (const md::variable_def& v : m.variables) {
    SCOPED_TRACE(std::string(v.name));
    EXPECT_EQ(vcnam(v.number), v.name);
    EXPECT_EQ(vcstat(v.number).at(1), static_cast<char>(v.status));
    EXPECT_EQ(vclev(v.number), v.levels);
    ASSERT_EQ(vcnind(v.number), v.args.size());
    for (std::int32_t k = 0; k < v.args.size(); ++k) EXPECT_EQ(vcstn(vcstnp(v.number) + k), v.args[k]);
    if (v.levels > 0) { EXPECT_EQ(csnam(vclev(v.number)), m.coefficients[static_cast<std::size_t>(v.levels - 1)].name); }
  }
  ASSERT_EQ(numeq, static_cast<std::int32_t>(m.equations.size()));
  std::int32_t condensed = 0;
  for (const md::equation_def& q : m.equations) {
    EXPECT_EQ(eqnam(q.number), q.name);
    EXPECT_EQ(eqstat(q.number).at(1), static_cast<char>(q.status));
    ASSERT_EQ(eqnind(q.number), q.args.size());
    for (std::int32_t k = 0; k < q.args.size(); ++k) EXPECT_EQ(eqstn(eqstnp(q.number) + k), q.args[k]);
    if (q.status == md::eq_status::condensed) { EXPECT_EQ(ceqnam(++condensed), q.name); }
  }
  EXPECT_EQ(numceq, condensed);
  ASSERT_EQ(numig, static_cast<std::int32_t>(m.igs.size()));
  for (const md::ig_def& g : m.igs) {
    EXPECT_EQ(igtp(g.number), g.type);
    EXPECT_EQ(igtbn(g.number), g.table);
    EXPECT_EQ(iglno(g.number), g.line);
  }
  ASSERT_EQ(numfm, static_cast<std::int32_t>(m.formulas.size()));
  for (const md::formula_def& f : m.formulas) EXPECT_EQ(fmlscn(f.number), f.coefficient);
  ASSERT_EQ(numrd, static_cast<std::int32_t>(m.reads.size()));
  for (const md::read_def& r : m.reads) {
    EXPECT_EQ(rdfln(r.number), r.file);
    EXPECT_EQ(rdhd(r.number), r.header);
    EXPECT_EQ(rdcsn(r.number), r.coefficient);
  }
  EXPECT_EQ(numloopig, 2 * static_cast<std::int32_t>(m.loops.size()));
  ASSERT_EQ(dxinc5::numin, static_cast<std::int32_t>(m.index_names.size()));
  for (std::size_t k = 0; k < m.index_names.size(); ++k) EXPECT_EQ(dxinc5::innam(static_cast<std::int64_t>(k + 1)), m.index_names[k]);

  // The sets formed in the preliminary pass, statement after statement, and the subsets found by
  // element names checked when their statements come.
  dxinc1::prelim = dxinc1::runtel = dxinc1::runtss = true;
  const auto instance = modelkit::instance_elements(m, *kit->instance, 1);
  std::map<std::int32_t, std::vector<std::string>> expected;
  for (const md::ig_def& g : m.igs) {
    if (g.type == "st") {
      const md::set_def& s = m.sets[static_cast<std::size_t>(g.table - 1)];
      if (s.kind == md::set_kind::selected) {
        // The set formula's flags: every other element of the bigger set.
        const std::int32_t r = s.flags_subset;
        const std::int32_t nb = ssz(s.big);
        if (ssmpst(r) < 1) {
          ssmpst(r) = dxinc6::nssmp + 1;
          const std::int64_t need = dxinc6::nssmp + nb + 1;
          if (need > dxinc6::dssmp) {
            vz::farray<std::int64_t> kept;
            if (dxinc6::ssmp.allocated()) kept = dxinc6::ssmp;
            dxinc6::allssm(dxinc6::ssmp.allocated() ? "d" : "p", 2 * need, e);
            for (std::int64_t k = 1; k <= kept.size(); ++k) dxinc6::ssmp(k) = kept(k);
          }
          dxinc6::nssmp += nb;
        }
        std::vector<std::string> chosen;
        for (std::int32_t k = 1; k <= nb; ++k) {
          dxinc6::ssmp(ssmpst(r) + k - 1) = k % 2;
          if (k % 2 == 1) chosen.push_back(expected[s.big][static_cast<std::size_t>(k - 1)]);
        }
        expected[s.number] = chosen;
      } else if (s.kind == md::set_kind::read) {
        expected[s.number] = instance[static_cast<std::size_t>(s.number - 1)];
      } else {
        std::vector<std::string> listed;
        std::string_view rest = s.elements;
        while (!rest.empty()) {
          const std::size_t sp = rest.find(' ');
          if (sp != 0) listed.emplace_back(rest.substr(0, sp));
          rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
        }
        expected[s.number] = listed;
      }
      kvst("kv", g.number, true, e);
      EXPECT_EQ(vz::test::SetsTest::names(s.number), expected[s.number]) << s.name;
    } else if (g.type == "ss") {
      const md::subset_def& s = m.subsets[static_cast<std::size_t>(g.table - 1)];
      if (s.kind != md::subset_kind::by_names) continue;
      kvniss2(s.number, e);
      kvssel(s.small, s.big, ssmpst(s.number) - 1, e);
      for (std::int32_t k = 1; k <= ssz(s.small); ++k) {
        const std::int64_t p = dxinc6::ssmp(ssmpst(s.number) + k - 1);
        EXPECT_EQ(upper(dxinc3::stel(stadd(s.big) + p - 1).trimmed()), upper(dxinc3::stel(stadd(s.small) + k - 1).trimmed()));
      }
    }
  }
  // Every set is formed and the store holds them end to end.
  for (std::int32_t i = 1; i <= numst; ++i) EXPECT_GE(ssz(i), 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Both, ProgramTables, ::testing::Values("agrolat", "agrolat_noAdapt_ghg"));

}  // namespace VZ_TEST_FILE
}  // namespace
