// The option statements of a Command file: settings, notes, their order, and the stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command/kvsim_vz.hpp"
#include "core/vzbas1_variables.hpp"
#include "command/ma50flo_settings.hpp"
#include "command/option_statements.hpp"
#include "command_support.hpp"
#include "run/command_line.hpp"
#include "run/mslave.hpp"
#include "run/options_dialogue.hpp"
#include "core/vzrun.hpp"
#include "core/io_runtime.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_output.hpp"
#include "memory/kvmemwf.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "run/open_files.hpp"
#include "run/temp_log.hpp"

namespace {
namespace VZ_TEST_FILE {

class OptionStatementsTest : public vz::test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    vz::errmes_t e;
    vzsrec(false, e);  // a Command-file run: no recovery
    o = run_options{};
    o.tlogop = false;
    errmes = vz::errmes_t{};
    vzbas1_variables::cmdfil = "t.cmf";
  }
  // Loads text and interprets its option statements; returns what was written.
  std::string run(const std::string& text) {
    load(text);
    clear_output();
    kvopcf("kv", o, "test program", errmes);
    return out();
  }
  // The exit code of interpreting text (-1 when the run went on).
  int stop_code(const std::string& text) {
    try {
      load(text);
      clear_output();
      kvopcf("kv", o, "test program", errmes);
    } catch (const vz::ProcessExit& e) {
      return e.code;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    } catch (...) {
      ADD_FAILURE() << "unexpected exception";
    }
    return -1;
  }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  run_options o;
  vz::errmes_t errmes;
};


// One statement family at a time: the settings it leaves and the note it prints.
TEST_F(OptionStatementsTest, SettingsAndNotes) {
  struct Case {
    const char* text;
    std::function<bool(const run_options&)> check;
    const char* note;
  };
  const std::vector<Case> cases = {
      {"CPU = Each ;\n", [](const run_options& o) { return o.rcpu && kvrun1::rcpueachact; },
       " [Reporting CPU times]\n  [Reporting CPU times for each action]"},
      {"CPU = no ;\n", [](const run_options& o) { return !o.rcpu && !kvrun1::rcpueachact; }, " [Not reporting CPU times]"},
      {"NIR = yes ;\n", [](const run_options& o) { return !o.itref; }, "(Not doing iterative refinement of solutions.)"},
      {"NIR = no ;\n", [](const run_options& o) { return o.itref; }, "(Doing iterative refinement of solutions.)"},
      {"IZ1 = no ;\n", [](const run_options& o) { return o.kzc1; }, "(Not ignoring zero coefficients on step 1.)"},
      {"DWS = yes ;\n", [](const run_options& o) { return o.wtalls && o.dsalls; },
       "(Doing displays and writes to terminal at all steps.)"},
      {"TWC = yes ;\n", [](const run_options&) { return kvrun1::wtmo == "col"; },
       "(Writes to the terminal will be in column order.)"},
      {"display width = 70 ;\n", [](const run_options& o) { return o.dsppw == 70; }, "(Display file width set to 70.)"},
      {"display width = 200 ;\n", [](const run_options& o) { return o.dsppw == 200; },
       "(Display file width set to 200.)"},
      {"display length = 20 ;\n", [](const run_options& o) { return o.dsppl == 20; },
       "(Display file length set to 20.)"},
      {"display decimals = 10 ;\n", [](const run_options& o) { return o.dspdec == 10; },
       "(10 figures after decimal place in display files.)"},
      {"simulation = analyse-closure ;\n",
       [](const run_options& o) { return !o.tnsm && kvclospluszeros::solnisclosurepluszeros; },
       "(Creating SLC and SL4 files for closure analysis.)"},
      {"assertions = warn ;\n", [](const run_options& o) { return !o.tnas && kvbas1::doasch == 'w'; },
       "(Will only warn about assertion failures.)"},
      {"NAS = yes ;\n", [](const run_options& o) { return o.tnas && kvbas1::doasch == 'n'; }, "(Doing no assertions.)"},
      {"NWT = yes ;\n", [](const run_options& o) { return o.usenwt && newtl::nwtask && newtl::nwtyes; },
       "(Using Newtons method.)"},
      {"report newton errors = never ;\n",
       [](const run_options&) {
         return !newtrptlog::rnwterrinit && !newtrptlog::rnwterrsubint && !newtrptlog::rnwterrend &&
                !newtrptlog::rnwterrall;
       },
       "(Do not report Newton errors)"},
      {"report newton errors = subinterval ;\n",
       [](const run_options&) {
         return newtrptlog::rnwterrinit && newtrptlog::rnwterrsubint && newtrptlog::rnwterrend &&
                !newtrptlog::rnwterrall;
       },
       "(Report Newton errors after each subinterval)"},
      {"SSL = last ;\nSUP = all ;\n", [](const run_options& o) { return o.tssl == 'l' && o.tsup == 'a'; }, ""},
      {"set elements read style = flexible ;\n", [](const run_options& o) { return !o.sertab; },
       "(Will check set elements read using flexible style syntax.)"},
      {"initialise coefficients = 0 ;\n", [](const run_options&) { return kvincf::incflg && kvincf::incfrl == 0.0f; },
       "(Will initialise all coefficients to 0.)"},
      {"initialize coefficients = No ;\n", [](const run_options&) { return !kvincf::incflg; },
       "(Will not initialise coefficients.)"},
      {"initialise coefficients = 1.5e2 ;\n",
       [](const run_options&) { return kvincf::incflg && kvincf::incfrl == 150.0f; },
       "(Will initialise all coefficients to 1.5e2.)"},
      {"duplicate headers = ignore ;\n", [](const run_options&) { return true; },
       "They will be ignored - not even a warning  will be issued.)"},
      {"arithmetic problems = warn ;\n", [](const run_options&) { return !vzbas1_variables::arithmeticproblemfatal; },
       "(Arithmetic problems will not be fatal.)"},
      {"postsim = no ;\n", [](const run_options& o) { return o.nopostsimprocessing; },
       "(Will NOT do postsim processing.)"},
      {"WHS = no ;\n", [](const run_options&) { return !vzbas1_variables::writesparseha; },
       "(Not Writing Header arrays Sparsely.)"},
      {"servants = 2 ;\n", [](const run_options&) { return mslave::ismaster && mslave::numberslaves == 2; },
       "(Will be a master program with 2 servants.)"},
      {"WriteHAV2 = IfNeeded ;\n", [](const run_options&) { return vzbas1_variables::writehav2char == 'y'; },
       "(Will write version 2 header arrays only if needed.)"},
      {"homogeneity check = nominal ;\nhomogeneity simulation = real ;\n",
       [](const run_options&) { return kvbas1::homotypetocheck == 'n' && kvbas1::autohomosimtodo == 'r'; }, ""},
      {"threads = 4 ;\n",
       [](const run_options&) {
         return kvrun1::numthreadsforsm == 4 && kvrun1::numthreadsforud == 4 && kvrun1::numthreadsforfm == 1 &&
                kvrun1::numthreadsforbs == 1;
       },
       ""},
      {"pivots modify MA48 = above ;\npivots keep adding MA48 = yes ;\n",
       [](const run_options& o) {
         return o.modifypivotinfocmffile == "above" && o.keepaddingrupivcmffile == "yes";
       },
       "(Will modify pivots for MA48\n    only if all new entries are above diagonal in permuted LHS.)"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    SetUp();
    run(c.text);
    EXPECT_FALSE(vz::is_error(errmes)) << c.text << errmes.view();
    EXPECT_TRUE(c.check(o)) << c.text;
    EXPECT_TRUE(has(c.note)) << c.text << out();
  }
}

// A file without option statements rewrites only the settings that are always set.
TEST_F(OptionStatementsTest, NoOptionStatements) {
  o.wtalls = true;
  o.dsalls = false;
  const std::string text = run("method = euler ;\n");
  EXPECT_TRUE(o.dsalls);
  EXPECT_EQ(kvrun1::wtmo, "row");
  EXPECT_EQ(kvchel::chstel, "wfnn");
  EXPECT_TRUE(kvsim_vz::usevzlu);
  EXPECT_FALSE(kvmemwf::nzshm);
  EXPECT_TRUE(vzbas1_variables::logfil.trimmed().empty());
  EXPECT_EQ(o.cpsubtotonapprox, o.cpalsc);
  EXPECT_EQ(o.cpapproxassubtotset, ' ');
  EXPECT_TRUE(o.itref);
  EXPECT_TRUE(o.rupiv);
  // The default LU's parameter notes with the start values.
  EXPECT_TRUE(has(" Search depth for LU is set to 256")) << text;
  EXPECT_FALSE(vzcm::used(1));
}

// The stops: exit code and the message or note that explains them.
TEST_F(OptionStatementsTest, BadValuesStop) {
  struct Case {
    const char* text;
    int code;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"display width = 69 ;\n", 1, "Display width must be between 70 and 200."},
      {"display width = 201 ;\n", 1, "Display width must be between 70 and 200."},
      {"display length = 19 ;\n", 1, "Display length must be at least 20."},
      {"display decimals = 11 ;\n", 1, "Display decimals must be between 0 and 10."},
      {"NSC = yes ;\n", 1, "E-NSC/NSE statements no longer available"},
      {"log file = a.log ;\nlog only = b.log ;\n", 1, "\"LOG FILE =\" and \"LOG ONLY =\" cannot both occur."},
      {"RQF = 3 ;\nRQF = 4 ;\n", 1, "E-Repeated command not allowed here"},
      {"RQF = many ;\n", 1, "E-Expected integer in Command file statement"},
      {"VZLUOptimize = maybe ;\n", 1, "E-Unexpected option maybe in Command file statement"},
      {"report newton errors = x ;\n", 1, "E-Unexpected option x in Command file statement"},
      {"report newton min_error = big ;\n", 1, "E-Expected real number in Command file statement"},
      {"threads = 2 ;\nthreads = 3 ;\n", 1, "E-Repeated command not allowed here"},
      {"initialise coefficients = abc ;\n", 1, "since \"abc\" does not represent a real number."},
      {"initialise coefficients = yes ;\ninitialize coefficients = no ;\n", 1, "cannot both occur."},
      {"check-on-read exact = warn ;\n", 1, "E-Unexpected check-on-read statement"},
      {"check-on-read all = warn ;\ncheck-on-read sets = no ;\n", 1, "E:Check-on-read problem"},
      {"complementarity steps_approx_run = 0 ;\n", 1, "E-Must be at least 1 Euler step in approx run"},
      {"complementarity redo_step_min_fraction = 0.95 ;\n", 1, "E-Unexpected redo_step_min_fraction"},
      {"complementarity redo_step_min_fraction = -0.1 ;\n", 1, "E-Unexpected redo_step_min_fraction"},
      {"complementarity subtotals = sometimes ;\n", 1, "[Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]"},
      {"OrvanteLU = no ;\nshare_memory yes ;\nshare_memory no ;\n", 1, "E-Problem with share_memory statements"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    SetUp();
    SCOPED_TRACE(c.text);
    EXPECT_EQ(stop_code(c.text), c.code) << c.text << out();
    EXPECT_TRUE(has(c.shown)) << c.text << out();
  }
}

TEST_F(OptionStatementsTest, RefusedFractionIsAlreadyStored) {
  EXPECT_EQ(stop_code("complementarity redo_step_min_fraction = 0.95 ;\n"), 1);
  EXPECT_FLOAT_EQ(o.cpslmf, 0.95f);
}

TEST_F(OptionStatementsTest, ComplementarityStatements) {
  run("complementarity do_approx_run = no ;\ncomplementarity steps_approx_run = 3 ;\n"
      "complementarity redo_step_min_fraction = 0.9 ;\ncomplementarity state/bound_error = warn ;\n"
      "complementarity do_acc_run = no ;\ncomplementarity subtotals = ACC ;\n"
      "complementarity approx_as_subtot = yes ;\n");
  EXPECT_FALSE(o.cpalsc);
  EXPECT_EQ(o.cpstar, 3);
  EXPECT_FLOAT_EQ(o.cpslmf, 0.9f);
  EXPECT_FALSE(o.cpsbef);
  EXPECT_TRUE(o.cpskac);
  EXPECT_FALSE(o.cpsubtotonapprox);
  EXPECT_EQ(o.cpapproxassubtotset, 'f');
  EXPECT_TRUE(has("(Approximate run will use 3 Euler steps.)"));
  EXPECT_TRUE(has("(Will not do accurate run for complementarities.)"));
  EXPECT_TRUE(has("(Subtotals will be calculated on accurate run.)"));
  EXPECT_TRUE(has("(Approximate solution will be first subtotal.)"));
}

TEST_F(OptionStatementsTest, CheckOnReadLetters) {
  struct Case {
    const char* text;
    const char* letters;
  };
  const Case cases[] = {
      {"method = euler ;\n", "wfnn"},
      {"check-on-read all = warn ;\n", "wwwn"},
      {"check-on-read all = yes ;\ncheck-on-read exact = yes ;\n", "fffy"},
      {"check-on-read sets = no ;\ncheck-on-read coefficients = yes ;\n", "nffn"},
      {"check-on-read elements = warn ;\n", "wwnn"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    SetUp();
    run(c.text);
    EXPECT_EQ(kvchel::chstel, c.letters) << c.text;
  }
}

TEST_F(OptionStatementsTest, LuGroups) {
  // The classic LU does not read the default LU's statements, and the reverse.
  run("OrvanteLU = no ;\nVZLUSearchDepth = 9 ;\nM28 = yes ;\nma48 compress = few ;\n");
  EXPECT_FALSE(kvsim_vz::usevzlu);
  EXPECT_EQ(m_ma50flo::lu_max_search, 256);
  EXPECT_FALSE(vzcm::used(2));
  EXPECT_FALSE(o.use48);
  EXPECT_EQ(vzbas1_variables::compressma48a, "few");
  EXPECT_TRUE(has("(Will do only a FEW compressions in MA48A.)"));
  EXPECT_FALSE(has("Search depth for LU"));

  vz::state::reset_all();
  SetUp();
  o = run_options{};
  o.tlogop = false;
  run("VZLUSearchDepth = 9 ;\nVZLUHarwellReuseU = 0.5 ;\nM28 = yes ;\nstructurally singular solve modified equations "
      "= yes ;\n");
  EXPECT_EQ(m_ma50flo::lu_max_search, 9);
  EXPECT_FLOAT_EQ(m_ma50flo::lu_reuse_u, 0.5f);
  EXPECT_TRUE(o.use48);
  EXPECT_FALSE(vzcm::used(3));
  EXPECT_FALSE(o.stsgse);
  EXPECT_TRUE(has("%%W-solving modified equations not implemented for new LU algorithm."));
  EXPECT_TRUE(has(" Search depth for LU is set to 9"));

  vz::state::reset_all();
  SetUp();
  run("VZLUOptimize = yes ;\n");
  EXPECT_TRUE(m_ma50flo::vzluoptimize);
  EXPECT_TRUE(has("(Performing no simulations but optimize the LU parameters.)"));
  EXPECT_FALSE(has("Search depth"));
}

TEST_F(OptionStatementsTest, ShareMemoryCombinations) {
  struct Case {
    const char* statements;
    bool offer;
    bool csshm;
    const char* note;
  };
  const Case cases[] = {
      {"share_memory yes ;\n", true, true, " [Sharing memory.]"},
      {"share_memory = yes ;\n", true, true, " [Sharing memory.]"},
      {"share_memory yes ;\nshare_memory no_coeff ;\n", true, false, " [Sharing memory, but coefficients do not.]"},
      {"share_memory yes ;\n", false, false, " [Sharing memory, but coefficients do not.]"},
      {"share_memory nz ;\n", true, false, ""},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    SetUp();
    o.offer_csshm = c.offer;
    run(std::string("OrvanteLU = no ;\n") + c.statements);
    EXPECT_EQ(kvmemwf::csshm, c.csshm) << c.statements;
    EXPECT_TRUE(has(c.note)) << c.statements << out();
    const bool yes = std::string(c.note).size() > 0;
    EXPECT_EQ(kvmemwf::nzshm, yes) << c.statements;
    if (yes) {
      EXPECT_EQ(vzbas1_variables::compressma48a, "yes");
      EXPECT_EQ(vzbas1_variables::increasemmnzratema48, "medium");
      EXPECT_TRUE(has("(Will do compressions in MA48A since are sharing memory.)"));
      EXPECT_TRUE(has("(Will increase MMNZ at a medium rate in MA48 since are sharing memory.)"));
    }
  }
  // The simulator must offer coefficient sharing.
  vz::state::reset_all();
  SetUp();
  o.offer_csshm = false;
  load("OrvanteLU = no ;\n");
  EXPECT_EQ(exit_code_of([&] { kvopcf("dx", o, "sim", errmes); }), 4);
  EXPECT_TRUE(has("E-OFFER_CSSHM problem in DORVEX"));
  EXPECT_EQ(exit_code_of([&] { kvopcf("zz", o, "sim", errmes); }), 4);
  EXPECT_TRUE(has("E-Unexpected CALLER"));
}

TEST_F(OptionStatementsTest, ServantsFromTheCommandLine) {
  o.ismastersetcommandline = true;
  o.numberslavessetcommandline = 1;
  run("servants = 2 ;\n");
  EXPECT_EQ(mslave::numberslaves, 1);
  EXPECT_EQ(mslave::maxnumberslaves, 1);
  EXPECT_TRUE(has("[Will be master with 1 servants (from command line)]"));
}

TEST_F(OptionStatementsTest, LogFiles) {
  struct Case {
    const char* cmdfil;
    const char* text;
    const char* file;
    char state;
    const char* note;
  };
  const Case cases[] = {
      {"sim.cmf", "log file = YES ;\n", "sim.log", 'b', "(Writing output to log file, and also to the terminal.)"},
      {"sim.cmf", "log only = <cmf>-x.log ;\n", "sim-x.log", 'l', "(Writing output to log file only.)"},
      {"t.cmf", "log file = out.log ;\n", "out.log", 'b', ""},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    SetUp();
    vzbas1_variables::cmdfil = c.cmdfil;
    run(c.text);
    ASSERT_FALSE(vz::is_error(errmes)) << errmes.view();
    EXPECT_EQ(vzbas1_variables::logfil.trimmed(), c.file);
    char logch = ' ';
    std::int32_t logun = 0;
    vzlog(logch, logun, errmes);
    EXPECT_EQ(logch, c.state);
    EXPECT_TRUE(has(c.note)) << out();
    EXPECT_FALSE(o.tlogop);
    vz::io::close(logun);
    const std::string log = read_file(dir() / c.file);
    EXPECT_NE(log.find("This ORVANTE log file was created"), std::string::npos) << log;
    EXPECT_NE(log.find("test program"), std::string::npos);
  }
}

// The start-up output kept in the temporary log is copied into the LOG the statement opens.
TEST_F(OptionStatementsTest, TemporaryLogCopiedIntoTheLog) {
  load("log file = run.log ;\n");
  vztlog("test program", errmes);
  vz_output::vz_to_out_1('t', 0, " Start-up line in the temporary log");
  o.tlogop = true;
  kvopcf("kv", o, "test program", errmes);
  ASSERT_FALSE(vz::is_error(errmes)) << errmes.view();
  EXPECT_FALSE(o.tlogop);
  vz_output::vz_to_out_1('t', 0, " A later line");
  char logch = ' ';
  std::int32_t logun = 0;
  vzlog(logch, logun, errmes);
  EXPECT_EQ(logch, 'b');
  vz::io::close(logun);
  const std::string log = read_file(dir() / "run.log");
  const auto start = log.find("Start-up line in the temporary log");
  const auto note = log.find("(Writing output to log file, and also to the terminal.)");
  const auto later = log.find("A later line");
  EXPECT_NE(start, std::string::npos) << log;
  EXPECT_NE(later, std::string::npos) << log;
  EXPECT_LT(start, later);
  EXPECT_LT(note, later);
}

TEST_F(OptionStatementsTest, LogYesNeedsACmfName) {
  vzbas1_variables::cmdfil = "sim.txt";
  EXPECT_EQ(stop_code("log only = yes ;\n"), 1);
  EXPECT_TRUE(has("\"log only = yes ;\" statement not allowed\n     because Command file name does not end with "
                  "\".CMF\"."))
      << out();
  EXPECT_TRUE(has("E-\"Log=yes\" problem"));
}

TEST_F(OptionStatementsTest, LogAlreadyOpen) {
  load("log file = a.log ;\n");
  std::int32_t unit = 0;
  vzuni2("new", unit, "LOGUN", errmes);
  bool openok = false;
  opflpn(unit, "first.log", "nwk", "formatted", openok, errmes);
  ASSERT_TRUE(openok);
  vzslog(true, unit, 'b', errmes);
  EXPECT_EQ(exit_code_of([&] { kvopcf("kv", o, "test program", errmes); }), 1);
  EXPECT_TRUE(has("LOG file command invalid since a log file is already open.."));
}

TEST_F(OptionStatementsTest, ServantLogWhateverTheStatements) {
  mslave::isslave = true;
  mslave::thisslavelogfile = "servant.log";
  run("log only = other.log ;\n");
  EXPECT_EQ(vzbas1_variables::logfil.trimmed(), "servant.log");
  char logch = ' ';
  std::int32_t logun = 0;
  vzlog(logch, logun, errmes);
  EXPECT_EQ(logch, 'l');  // its LOG only: nothing of a servant reaches the terminal
  vz::io::close(logun);
  EXPECT_TRUE(std::filesystem::exists(dir() / "servant.log"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "other.log"));
}

// A Command file with many option statements: the notes in the fixed order of interpretation,
// whatever the order of the statements in the file.
TEST_F(OptionStatementsTest, FullFileTranscript) {
  const std::string text = run(
      "threads = 2 ;\nWriteHAV3 = never ;\nservants = no ;\nESH = yes ;\narithmetic problems = fatal ;\n"
      "OrvanteLU = no ;\nM28 = no ;\nma48 increase_mmnz = slow ;\nauto_shocks = no ;\n"
      "complementarity do_approx_run = yes ;\nrandomize = no ;\nduplicate headers = keep ;\n"
      "levels results = no ;\nSUP = last ;\nSUI = yes ;\nDOI = yes ;\ndisplay decimals = 3 ;\n"
      "assertions = no ;\nNDS = yes ;\nKZ2 = yes ;\nEAA = yes ;\nCPU = yes ;\nsimulation = no ;\n"
      "NIR = no ;\n");
  const std::string expected =
      " \n"
      "  (Not doing a simulation.)\n"
      " \n"
      "  (Doing iterative refinement of solutions.)\n"
      "  [Reporting CPU times]\n"
      " \n"
      "  (Echoing all activity.)\n"
      " \n"
      "  (Keeping zero coefficients on steps 2,3 etc.)\n"
      " \n"
      "  (Doing no displays.)\n"
      " (Will ignore any assertion failures.)\n"
      " \n"
      "  (3 figures after decimal place in display files.)\n"
      " \n"
      "  (\"Identical\" row messages will be suppressed in displays.)\n"
      " \n"
      "  (Saving updated formula(initial) data.)\n"
      " \n"
      "  (Will not put levels results on Solution file.)\n"
      " (Duplicate headers on any file are a fatal error.\n"
      "  A new file with them will be KEPT.)\n"
      " \n"
      "  (Not randomizing at the start.)\n"
      " \n"
      "  (Will do approx run for complementarities.)\n"
      " \n"
      "  (Will not apply any automatic shocks.)\n"
      " \n"
      "  (Using Pre Release 12 version (HSL LU + reuse of pivots).)\n"
      " \n"
      "  (Using MA48 routines (rather than MA28).)\n"
      " (Will increase MMNZ slowly in MA48.)\n"
      " \n"
      "  (Arithmetic problems will be fatal.)\n"
      " \n"
      "  (Echoing Sparse Header Reads and Writes.)\n"
      " \n"
      "  (Will not be a master program.)\n"
      " \n"
      "  (Will never write version 3 header arrays.)\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(kvrun1::numthreadsforsm, 2);
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) EXPECT_TRUE(vzcm::used(i)) << vzcm::statement(i);
}

}  // namespace VZ_TEST_FILE
}  // namespace
