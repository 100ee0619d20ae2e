// The auxiliary files the model kit writes, read back with the project's readers and held to the
// kit's own rules: every count of the Auxiliary Statement file is the size of the table header
// it sizes, the identity records are the ones the programs compare, every statement number the
// generated code passes is a statement of the right kind, simple terms and loop records are
// framed as their readers expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "aux_files.hpp"
#include "descriptions.hpp"
#include "description_checks.hpp"
#include "kit_test_util.hpp"

namespace {
namespace VZ_TEST_FILE {

using kit_test::axs_file;
using kit_test::ha_file;

constexpr std::int32_t axt_unit = 81;

class AuxFiles : public vz::test::VzTest, public ::testing::WithParamInterface<const char*> {
 protected:
  const modelkit::known_model* k = nullptr;
  axs_file axs;

  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzseha("off", e);
    k = modelkit::find_model(GetParam());
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(modelkit::check_description(*k->model).empty());
    ASSERT_EQ(modelkit::write_aux_files(*k->model, (dir() / GetParam()).string()), "");
    axs = kit_test::read_axs((dir() / (std::string(GetParam()) + ".axs")).string());
    ASSERT_EQ(axs.problem, "");
  }
  std::string axt_path() const { return (dir() / (std::string(GetParam()) + ".axt")).string(); }
  const vz::model_desc::model& m() const { return *k->model; }
  // The integers of record r of a section of the Auxiliary Statement file.
  std::vector<std::int32_t> axs_ints(std::string_view section, std::size_t r) const {
    const auto* s = axs.find(section);
    if (s == nullptr || r >= s->records.size()) return {};
    return kit_test::ints_of(s->records[r]);
  }
};

TEST_P(AuxFiles, StatementFileSectionsComeInTheirOrder) {
  std::vector<std::string> names;
  for (const auto& s : axs.sections) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"XSVN", "BENF", "GSEN", "BPNF", "BCBC", "BEQS", "BBSL", "BUPD"}));
  ASSERT_EQ(axs.find("XSVN")->records.size(), 1u);
  EXPECT_EQ(axs_ints("XSVN", 0), std::vector<std::int32_t>{62});
  EXPECT_EQ(axs.find("BENF")->records.size(), 5u);
  EXPECT_EQ(axs.find("GSEN")->records.size(), 1u);
  const auto* p = axs.find("BPNF");
  ASSERT_EQ(p->records.size(), 5u);
  EXPECT_EQ(p->records[0].size(), 4u + 17 * 4);  // the program's 17 switches
  EXPECT_EQ(p->records[1].size(), 4u + 15 * 4);  // 15 table counts
  EXPECT_EQ(p->records[2].size(), 4u + 5 * 4);
  EXPECT_EQ(p->records[3].size(), 4u + 512);  // the Information file's name
  EXPECT_EQ(kit_test::trimmed(p->records[3].substr(4)), m().id.information_file);
  EXPECT_EQ(p->records[4].size(), 4u + 40);  // the creation stamp
  EXPECT_EQ(kit_test::trimmed(p->records[4].substr(4)), m().id.stamp);
}

TEST_P(AuxFiles, EveryCountIsTheSizeOfItsTable) {
  ha_file t(axt_unit, axt_path());
  ASSERT_TRUE(t.ok());
  const auto cvs = axs_ints("BENF", 0), igs = axs_ints("BENF", 1), ins = axs_ints("BENF", 2), fms = axs_ints("BENF", 3),
             occ = axs_ints("BENF", 4);
  const auto counts = axs_ints("BPNF", 1), more = axs_ints("BPNF", 2);
  ASSERT_EQ(cvs.size(), 4u);
  ASSERT_EQ(igs.size(), 3u);
  ASSERT_EQ(counts.size(), 15u);
  ASSERT_EQ(more.size(), 5u);
  auto size = [&](std::string_view h) { return static_cast<std::int32_t>(t.texts(h).size()); };
  auto isize = [&](std::string_view h) { return static_cast<std::int32_t>(t.ints(h).size()); };

  // Counts of the program section, in their order.
  EXPECT_EQ(counts[0], size("CSNM")) << "coefficients";
  EXPECT_EQ(counts[1], size("VCNM")) << "variables";
  EXPECT_EQ(counts[2], size("EQNM")) << "equation blocks";
  EXPECT_EQ(counts[3], size("FLLN")) << "logical files";
  EXPECT_EQ(counts[4], size("STNM")) << "sets";
  EXPECT_EQ(counts[5], isize("SSLS")) << "subset relations";
  EXPECT_EQ(counts[6], isize("RDFN")) << "reads";
  EXPECT_EQ(counts[7], isize("WRFN")) << "writes";
  EXPECT_EQ(counts[8], isize("DSCN")) << "displays";
  EXPECT_EQ(counts[9], isize("VSTN")) << "argument sets of the variables";
  EXPECT_EQ(counts[10], isize("ESTN")) << "argument sets of the equation blocks";
  EXPECT_EQ(counts[11], isize("CSTN")) << "argument sets of the coefficients";
  EXPECT_EQ(counts[13], isize("TRF1")) << "transfers";
  const auto cpin = t.dims("CPIN");
  ASSERT_GE(cpin.size(), 2u);
  EXPECT_EQ(cpin[0], 11);
  EXPECT_EQ(counts[14], cpin[1]) << "complementarities";
  EXPECT_EQ(more[0], counts[2]);
  EXPECT_EQ(more[1], counts[8]);
  EXPECT_EQ(more[2], counts[7]);

  // The sizes of the first section.
  const std::string vcst = t.codes("VCST");
  const auto nc = static_cast<std::int32_t>(std::count(vcst.begin(), vcst.end(), 'c'));
  // The backsolved-variable table lists the condensed variables with the backsolved ones.
  const auto nb = nc + static_cast<std::int32_t>(std::count(vcst.begin(), vcst.end(), 'b'));
  EXPECT_EQ(cvs[0], nc) << "condensed variables";
  EXPECT_EQ(cvs[0], static_cast<std::int32_t>(t.codes("CVTP").size()));
  EXPECT_EQ(cvs[2], nb) << "condensed and backsolved variables";
  EXPECT_EQ(cvs[2], static_cast<std::int32_t>(t.codes("BVTP").size()));
  const auto vnin = t.ints("VNIN");
  std::int32_t cset = 0, bset = 0;
  for (std::size_t v = 0; v < vcst.size(); ++v) {
    if (vcst[v] == 'c') cset += vnin[v];
    if (vcst[v] == 'c' || vcst[v] == 'b') bset += vnin[v];
  }
  EXPECT_EQ(cvs[1], cset) << "argument sets of the condensed variables";
  EXPECT_EQ(cvs[3], bset) << "argument sets of the condensed and backsolved variables";
  EXPECT_EQ(igs[0], size("IGTP")) << "statements";
  EXPECT_EQ(igs[1], isize("CSRI")) << "coefficients of the statements";
  EXPECT_EQ(igs[2], isize("CSMV")) << "coefficients of the submatrices";
  EXPECT_EQ(ins, std::vector<std::int32_t>{size("INNM")}) << "index names";
  EXPECT_EQ(fms, std::vector<std::int32_t>{isize("FMLC")}) << "formulas";
  EXPECT_EQ(occ, (std::vector<std::int32_t>{isize("EOIN"), isize("VOIN")})) << "occurrences";
  EXPECT_EQ(isize("VOIN"), isize("VOSI"));

  // Per-object tables have one entry per object; flat tables add up.
  const auto cnin = t.ints("CNIN"), enin = t.ints("ENIN"), ncsr = t.ints("NCSR");
  EXPECT_EQ(static_cast<std::int32_t>(cnin.size()), counts[0]);
  EXPECT_EQ(std::accumulate(cnin.begin(), cnin.end(), 0), counts[11]);
  EXPECT_EQ(std::accumulate(vnin.begin(), vnin.end(), 0), counts[9]);
  EXPECT_EQ(std::accumulate(enin.begin(), enin.end(), 0), counts[10]);
  EXPECT_EQ(static_cast<std::int32_t>(ncsr.size()), igs[0]);
  EXPECT_EQ(std::accumulate(ncsr.begin(), ncsr.end(), 0), igs[1]);
  const auto ncsv = t.ints("NCSV"), csmv = t.ints("CSMV");
  EXPECT_EQ(std::accumulate(ncsv.begin(), ncsv.end(), 0), igs[2]);
  for (const std::int32_t c : csmv) EXPECT_TRUE(c >= 1 && c <= counts[0]) << "coefficient " << c << " of a submatrix";
  for (const std::string_view h : {"CSTP", "CSAS", "CSIU", "CSRC", "CSNU", "CSOW", "CSSM"})
    EXPECT_EQ(static_cast<std::int32_t>(t.codes(h).size()), counts[0]) << h;
  for (const std::string_view h : {"CSMD", "CSMC", "CSDI", "CSRP", "CSCL"})
    EXPECT_EQ(isize(h), counts[0]) << h;
  for (const std::string_view h : {"VCPG", "VCTP", "VCVT"}) EXPECT_EQ(static_cast<std::int32_t>(t.codes(h).size()), counts[1]) << h;
  for (const std::string_view h : {"VCLV", "VCBE", "NCSV"}) EXPECT_EQ(isize(h), counts[1]) << h;
  EXPECT_EQ(static_cast<std::int32_t>(t.codes("EQST").size()), counts[2]);
  EXPECT_EQ(isize("ENSB"), counts[2]);
  EXPECT_EQ(isize("SZUB"), counts[4]);
  EXPECT_EQ(isize("ELAD"), counts[4]);
  EXPECT_EQ(isize("SSBS"), counts[5]);
  EXPECT_EQ(size("RDHD"), counts[6]);
  const auto rdag = t.dims("RDAG");
  ASSERT_GE(rdag.size(), 2u);
  EXPECT_EQ(rdag[0], counts[6]);
  EXPECT_EQ(rdag[1], 7);
  // Each read's arguments are its coefficient's argument sets, then zeros.
  const auto args = t.matrix("RDAG", counts[6], 7);
  const auto cstn = t.ints("CSTN");
  const auto cnin_all = t.ints("CNIN");
  std::vector<std::int32_t> first(cnin_all.size() + 1, 0);
  for (std::size_t c = 0; c < cnin_all.size(); ++c) first[c + 1] = first[c] + cnin_all[c];
  const auto rdlc = [&] {
    std::vector<std::int32_t> out;
    const auto igtp = t.texts("IGTP");
    const auto ncsr = t.ints("NCSR"), csri = t.ints("CSRI");
    std::size_t at = 0;
    for (std::size_t g = 0; g < igtp.size(); ++g) {
      if (igtp[g] == "rd") out.push_back(csri[at]);
      at += static_cast<std::size_t>(ncsr[g]);
    }
    return out;
  }();
  ASSERT_EQ(static_cast<std::int32_t>(rdlc.size()), counts[6]);
  for (std::int32_t r = 0; r < counts[6]; ++r) {
    const auto c = static_cast<std::size_t>(rdlc[static_cast<std::size_t>(r)] - 1);
    for (std::int32_t a = 0; a < 7; ++a) {
      const std::int32_t want = a < cnin_all[c] ? cstn[static_cast<std::size_t>(first[c] + a)] : 0;
      EXPECT_EQ(args[static_cast<std::size_t>(r + counts[6] * a)], want) << "read " << r + 1 << " argument " << a + 1;
    }
  }

  // The counts the main program reads itself.
  const auto pgcn = t.ints("PGCN");
  ASSERT_EQ(pgcn.size(), 13u);
  EXPECT_EQ(pgcn[0], counts[0]);
  EXPECT_EQ(pgcn[1], counts[1]);
  EXPECT_EQ(pgcn[2], counts[2]);
  EXPECT_EQ(pgcn[3], counts[3]);
  EXPECT_EQ(pgcn[4], counts[4]);
  EXPECT_EQ(pgcn[5], counts[5]);
  EXPECT_EQ(pgcn[6], counts[6]);
  EXPECT_EQ(pgcn[9], fms[0]);
  const auto nud = pgcn[10];
  EXPECT_EQ(static_cast<std::int32_t>(t.codes("UDTP").size()), nud);
  EXPECT_EQ(isize("UDLC"), nud);
  const auto udnc = t.ints("UDNC"), udcp = t.ints("UDCP");
  EXPECT_EQ(static_cast<std::int32_t>(udnc.size()), nud);
  EXPECT_EQ(static_cast<std::int32_t>(udcp.size()), nud);
  EXPECT_EQ(isize("UDCV"), std::accumulate(udnc.begin(), udnc.end(), 0));
  EXPECT_EQ(pgcn[11], igs[0]);
  EXPECT_EQ(t.ints("NUCS"), std::vector<std::int32_t>{counts[0]});
  EXPECT_EQ(t.ints("NMLP"), std::vector<std::int32_t>{isize("LPIG")});
}

TEST_P(AuxFiles, VariableLabelsAreTheirTextsOrElseTheirNames) {
  ha_file t(axt_unit, axt_path());
  ASSERT_TRUE(t.ok());
  std::int32_t len = 0;
  const auto labels = t.texts("VCLB", &len);
  EXPECT_EQ(len, 80);
  ASSERT_EQ(labels.size(), m().variables.size());
  const auto& texts = m().variable_texts;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const auto& v = m().variables[k];
    if (texts.empty()) {
      EXPECT_EQ(labels[k], v.name);  // a description without texts (the tiny model)
    } else {
      EXPECT_EQ(labels[k], texts[k].label) << v.name;
      EXPECT_NE(labels[k], v.name) << v.name << ": its label says no more than its name";
    }
  }
}

TEST_P(AuxFiles, IdentityRecordsAreTheOnesTheProgramsCompare) {
  ha_file t(axt_unit, axt_path());
  ASSERT_TRUE(t.ok());
  std::int32_t len = 0;
  const auto dtxt = t.texts("DTXT", &len);
  ASSERT_EQ(dtxt.size(), 1u);
  EXPECT_EQ(len, 40);
  EXPECT_EQ(dtxt[0], m().id.stamp);
  EXPECT_EQ(t.codes("90CD"), "y");
  const auto xxpr = t.ints("XXPR");
  ASSERT_EQ(xxpr.size(), 2u);
  EXPECT_EQ(xxpr[1], 120002);
  EXPECT_EQ(t.texts("XXCP", &len), std::vector<std::string>{"GF64"});
  EXPECT_EQ(len, 6);
  EXPECT_EQ(t.ints("COPR"), std::vector<std::int32_t>{4});
  EXPECT_TRUE(t.has("CSRC"));
  EXPECT_EQ(t.codes("CSRC").size(), m().coefficients.size());
  EXPECT_EQ(t.ints("NOMF"), std::vector<std::int32_t>{0});
  EXPECT_EQ(t.codes("CITS"), "n");
  EXPECT_EQ(t.codes("SVFM"), "n");
  EXPECT_EQ(t.ints("MXDP"), std::vector<std::int32_t>{m().id.max_rank});
  // No header is written twice.
  const auto hs = t.headers();
  EXPECT_EQ(std::set<std::string>(hs.begin(), hs.end()).size(), hs.size());
}

TEST_P(AuxFiles, SimpleTermsFollowTheirStatementTypeRecord) {
  const auto* beqs = axs.find("BEQS");
  ASSERT_NE(beqs, nullptr);
  std::size_t r = 0, terms = 0;
  while (r < beqs->records.size()) {
    const auto& st = beqs->records[r];
    ASSERT_EQ(st, "    sf") << "record " << r;
    ASSERT_LT(r + 2, beqs->records.size());
    const auto& head = beqs->records[r + 1];
    ASSERT_EQ(head.size(), 18u);
    const auto& want = m().simple_terms[terms];
    EXPECT_EQ(kit_test::i4(head, 4), want.equation);
    EXPECT_EQ(kit_test::i4(head, 8), want.variable);
    EXPECT_EQ(head.substr(12, 2), want.constant ? "rc" : "cf");
    EXPECT_EQ(kit_test::i4(head, 14), want.constant ? 0 : want.coefficient);
    // The description repeats the type after the sign; a coefficient term adds the positions of
    // the coefficient's arguments.
    const auto& d = beqs->records[r + 2];
    EXPECT_EQ(d.substr(4, 1), std::string(1, want.sign));
    EXPECT_EQ(d.substr(5, 2), want.constant ? "rc" : "cf");
    r += want.constant ? 3 : 4;
    ++terms;
  }
  EXPECT_EQ(r, beqs->records.size());
  EXPECT_EQ(terms, m().simple_terms.size());
  // Terms come in the order of their equation blocks.
  for (std::size_t k = 1; k < m().simple_terms.size(); ++k)
    EXPECT_LE(m().simple_terms[k - 1].equation, m().simple_terms[k].equation);
}

TEST_P(AuxFiles, LoopRecordsPairAndAgreeWithTheLoopTable) {
  ha_file t(axt_unit, axt_path());
  ASSERT_TRUE(t.ok());
  const auto lpig = t.ints("LPIG"), lpmi = t.ints("LPMI"), lplv = t.ints("LPLV"), lpsn = t.ints("LPSN");
  const std::string lpbe = t.codes("LPBE");
  const auto igtp = t.texts("IGTP");
  ASSERT_EQ(lpbe.size(), lpig.size());
  ASSERT_EQ(lpmi.size(), lpig.size());
  // The loop records of the statement section: "lp", the statement, begin or end.
  const auto* bcbc = axs.find("BCBC");
  ASSERT_NE(bcbc, nullptr);
  ASSERT_EQ(bcbc->records.size(), lpig.size());
  std::vector<std::size_t> open;
  for (std::size_t k = 0; k < lpig.size(); ++k) {
    const auto& r = bcbc->records[k];
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r.substr(4, 2), "lp");
    EXPECT_EQ(kit_test::i4(r, 6), lpig[k]);
    EXPECT_EQ(r.substr(10, 1), std::string(1, lpbe[k]));
    EXPECT_EQ(igtp[static_cast<std::size_t>(lpig[k] - 1)], "lp");
    if (k > 0) {
      EXPECT_LT(lpig[k - 1], lpig[k]);
    }
    if (lpbe[k] == 'b') {
      EXPECT_EQ(lplv[k], static_cast<std::int32_t>(open.size()) + 1);
      open.push_back(k);
    } else {
      ASSERT_EQ(lpbe[k], 'e');
      ASSERT_FALSE(open.empty()) << "an end without its begin";
      const std::size_t b = open.back();
      open.pop_back();
      EXPECT_EQ(lpmi[b], lpig[k]);
      EXPECT_EQ(lpmi[k], lpig[b]);
      EXPECT_EQ(lpsn[b], lpsn[k]);
      EXPECT_EQ(lplv[k], lplv[b]);
    }
  }
  EXPECT_TRUE(open.empty()) << "a begin without its end";
  EXPECT_EQ(lpig.size(), 2 * m().loops.size());
}

TEST_P(AuxFiles, TablesPointAtObjectsThatExist) {
  ha_file t(axt_unit, axt_path());
  ASSERT_TRUE(t.ok());
  const auto nst = static_cast<std::int32_t>(t.texts("STNM").size());
  const auto ncs = static_cast<std::int32_t>(t.texts("CSNM").size());
  const auto nvc = static_cast<std::int32_t>(t.texts("VCNM").size());
  const auto neq = static_cast<std::int32_t>(t.texts("EQNM").size());
  auto all_in = [](const std::vector<std::int32_t>& v, std::int32_t lo, std::int32_t hi) {
    return std::all_of(v.begin(), v.end(), [&](std::int32_t x) { return x >= lo && x <= hi; });
  };
  EXPECT_TRUE(all_in(t.ints("CSTN"), 1, nst));
  EXPECT_TRUE(all_in(t.ints("VSTN"), 1, nst));
  EXPECT_TRUE(all_in(t.ints("ESTN"), 1, nst));
  EXPECT_TRUE(all_in(t.ints("SSLS"), 1, nst));
  EXPECT_TRUE(all_in(t.ints("SSBS"), 1, nst));
  EXPECT_TRUE(all_in(t.ints("UDLC"), 1, ncs));
  EXPECT_TRUE(all_in(t.ints("VCLV"), 0, ncs));
  EXPECT_TRUE(all_in(t.ints("VCBE"), 0, neq));
  EXPECT_TRUE(all_in(t.ints("CSDI"), 0, nvc));
  // Updated coefficients: each has exactly one update; an update names coefficients (positive)
  // and variables (negative) that exist.
  const std::string csiu = t.codes("CSIU");
  const auto udlc = t.ints("UDLC");
  std::vector<int> seen(static_cast<std::size_t>(ncs), 0);
  for (const auto c : udlc) ++seen[static_cast<std::size_t>(c - 1)];
  for (std::int32_t c = 0; c < ncs; ++c) EXPECT_EQ(seen[static_cast<std::size_t>(c)], csiu[static_cast<std::size_t>(c)] == 'y' ? 1 : 0) << c + 1;
  for (const auto x : t.ints("UDCV")) EXPECT_TRUE(x != 0 && x <= ncs && -x <= nvc) << x;
  // Statements: the kinds the programs know, and the number in each kind's table.
  const auto igtp = t.texts("IGTP");
  const auto igtn = t.ints("IGTN");
  ASSERT_EQ(igtn.size(), igtp.size());
  const std::set<std::string> kinds{"st", "ss", "rd", "fm", "eq", "ud", "cs", "vc", "fl", "zd", "om", "sb", "bk", "lp"};
  for (std::size_t g = 0; g < igtp.size(); ++g) {
    EXPECT_TRUE(kinds.count(igtp[g])) << g + 1 << " " << igtp[g];
    EXPECT_GE(igtn[g], 1) << g + 1;
  }
  // A listed set's elements stand in the element list at its position.
  const auto elad = t.ints("ELAD");
  const auto stel = t.texts("STEL");
  const std::string elst = t.codes("ELST");
  for (const auto& s : m().sets) {
    const auto k = static_cast<std::size_t>(s.number - 1);
    EXPECT_EQ(elst[k], static_cast<char>(s.kind));
    if (s.kind != vz::model_desc::set_kind::listed) {
      EXPECT_EQ(elad[k], 0);
      continue;
    }
    ASSERT_GE(elad[k], 1);
    EXPECT_EQ(stel[static_cast<std::size_t>(elad[k] - 1)], std::string(s.elements.substr(0, s.elements.find(' '))));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, AuxFiles, ::testing::Values("agrolat", "agrolat_noAdapt_ghg", "tiny"));

// ---- What each program's generated code fixes ----

struct program_facts {
  const char* program;
  const char* stamp;
  std::int32_t statements;
  std::map<std::string, const char*> named;  // statement kind -> the statements the generated code names
  std::map<std::string, std::int32_t> all_of_kind;  // kinds whose every statement the generated code names
};

const program_facts agrolat_facts{
    "agrolat",
    "at 10:16:04 on 04-NOV-2024",
    1280,
    {{"st",
      "4-6 8 10-13 18 21 24 225 227 239 256 259 265 269 273 487 489 631 919 956 958 961 963 966 968 971 "
      "973 976 978 981 983 986 988 991 993 996 998 1001 1003 1006 1008 1011 1013 1016 1018 1021 1023 "
      "1026 1028 1031 1033 1036 1038"},
     {"ss",
      "7 9 14 19 22 226 228 257 260 266 268 270 272 274 276 488 490 957 960 962 965 967 970 972 975 977 "
      "980 982 985 987 990 992 995 997 1000 1002 1005 1007 1010 1012 1015 1017 1020 1022 1025 1027 1030 "
      "1032 1035 1037 1040"},
     {"rd",
      "16 26 28 73-78 109-114 129 171-172 189 192 195 201 204 213 216 221 223 241 243 246 249 314-319 "
      "492 495 505 520-523 602 609 641-646 692-697 746-748 803-805 860-862 895-897 938-940"},
     {"fm",
      "20 23 79-82 91-93 95-96 99-101 139-140 173-179 207 210 219 229 231 233 235 252 254 258 261 "
      "263-264 280 286 290 294 320-325 356-369 376 380 384 388 448 450 452 454 466 468 470 472 474 480 "
      "482 500-501 524 526 528 532 535 539 543 547 552 554 556 558 560 567 571 575 579 583 587 591 597 "
      "599 605 613 617 621 625 629 649 653 657 661 665 669 673 677 681 700 704 708 712 716 720 724 728 "
      "732 749 751 753 756 758 760 762 764 769 773 777 781 785 789 806 808 810 813 815 817 819 821 826 "
      "830 834 838 842 846 863 865 867 870 872 874 876 878 898 900 902 905 907 909 911 913 944 946 948 "
      "950 952 954 959 964 969 974 979 984 989 994 999 1004 1009 1014 1019 1024 1029 1034 1039 1202 "
      "1204 1206 1208 1210 1212 1214 1216 1218 1220 1222 1224 1226 1228 1230 1232 1234 1236 1238 1240 "
      "1242 1244 1246 1248 1250 1252 1254 1256 1258 1260 1262 1264 1266 1268 1270 1272 1274 1276 1278 "
      "1280"},
     {"eq",
      "143-154 180-184 267 271 275 277-278 281-283 287 291 295 377 381 385 389-395 449 451 453 467 471 "
      "473 502 536 544 548 550 561-564 568 572 576 580 584 588 592 598 600 666 674 682 717 725 733 770 "
      "774 786 790 827 831 843 847 879-882 914-917 943"},
     {"ud", "130-135 1041-1200"}},
    {{"st", 57}, {"ss", 51}, {"rd", 73}, {"fm", 230}, {"ud", 166}},
};

const program_facts agrolat_noadapt_ghg_facts{
    "agrolat_noAdapt_ghg",
    "at 10:18:19 on 04-NOV-2024",
    565,
    {{"st",
      "4-6 8 10-13 17 145 147 153 156 159 162 167 176 181 336 340 375 412 414 417 419 422 424 427 429 "
      "432 434 437 439 442 444 447 449 452 454 457 459 462 464 467 469 472 474 477 479 482 484 487 489 "
      "492 494"},
     {"ss",
      "7 9 14 146 148 154 157 160 163 177 182 337 341 413 416 418 421 423 426 428 431 433 436 438 441 "
      "443 446 448 451 453 456 458 461 463 466 468 471 473 476 478 481 483 486 488 491 493 496"},
     {"rd", "16 19 21 64-69 85 114 117 120 126 129 135 138 143 170 173 211-214 394-396"},
     {"fm",
      "70-72 77-79 95-96 108-109 132 141 149 151 178 183 188 193 215-220 251-264 271 275 279 283 334 "
      "338 342 344 356 358 360 362 364 370 372 400 402 404 406 408 410 415 420 425 430 435 440 445 450 "
      "455 460 465 470 475 480 485 490 495 561 563 565"},
     {"eq", "99 103 110-111 155 158 161 164 184 189 194 272 276 280 284-289 335 339 343 357 361 363 399"},
     {"ud", "86-91 497-559"}},
    {{"st", 55}, {"ss", 47}, {"rd", 27}, {"fm", 79}, {"ud", 69}},
};

class ProgramAuxFiles : public vz::test::VzTest, public ::testing::WithParamInterface<const program_facts*> {};

TEST_P(ProgramAuxFiles, StampsAndTheStatementsTheGeneratedCodeNames) {
  const program_facts& p = *GetParam();
  vz::errmes_t e;
  vzseha("off", e);
  const auto* k = modelkit::find_model(p.program);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(modelkit::write_aux_files(*k->model, (dir() / p.program).string()), "");
  const auto axs = kit_test::read_axs((dir() / (std::string(p.program) + ".axs")).string());
  ASSERT_EQ(axs.problem, "");
  EXPECT_EQ(kit_test::trimmed(axs.find("BPNF")->records[4].substr(4)), p.stamp);
  ha_file t(axt_unit, (dir() / (std::string(p.program) + ".axt")).string());
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t.texts("DTXT"), std::vector<std::string>{p.stamp});
  const auto igtp = t.texts("IGTP");
  EXPECT_EQ(static_cast<std::int32_t>(igtp.size()), p.statements);
  for (const auto& [kind, list] : p.named) {
    const auto igs = kit_test::numbers(list);
    for (const auto g : igs) {
      ASSERT_LE(g, static_cast<std::int32_t>(igtp.size()));
      EXPECT_EQ(igtp[static_cast<std::size_t>(g - 1)], kind) << "statement " << g;
    }
    const auto all = p.all_of_kind.find(kind);
    if (all != p.all_of_kind.end()) {
      EXPECT_EQ(static_cast<std::int32_t>(std::set<std::int32_t>(igs.begin(), igs.end()).size()), all->second) << kind;
      EXPECT_EQ(static_cast<std::int32_t>(std::count(igtp.begin(), igtp.end(), kind)), all->second) << kind;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramAuxFiles, ::testing::Values(&agrolat_facts, &agrolat_noadapt_ghg_facts),
                         [](const auto& info) { return std::string(info.param->program); });

}  // namespace VZ_TEST_FILE
}  // namespace
