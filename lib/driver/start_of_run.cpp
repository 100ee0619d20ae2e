// The start of a run of a model program, up to the tables: identity, start values, the start-up
// routine, the program's own words, the Command file and its option statements, the auxiliary
// files opened.
#include <cctype>
#include <span>

#include "closure/named_components.hpp"
#include "closure/shock_check.hpp"
#include "command/aux_files.hpp"
#include "command/aux_identity.hpp"
#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/extra_counts.hpp"
#include "command/option_settings.hpp"
#include "command/option_statements.hpp"
#include "command/options_screens.hpp"
#include "command/run_areas.hpp"
#include "command/start_checks.hpp"
#include "command/stmt_values.hpp"
#include "command/vzcm.hpp"
#include "core/clocks.hpp"
#include "core/file_gate.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "driver/main_settings.hpp"
#include "driver/main_stop.hpp"
#include "driver/program_words.hpp"
#include "driver/setup_steps.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/residual_check.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "model/kvbas1.hpp"
#include "model/kvincf.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/command_line.hpp"
#include "run/mslave.hpp"
#include "run/program_start.hpp"
#include "simulation/accuracy_faces.hpp"

namespace kvprog {
namespace {

using termination::prog_err_id;
using termination::user_err_id;

using vz_output::say;

// The values the main program gives the shared areas, the run modules and its own settings at
// entry, before anything else runs.
void set_entry_values(main_settings& s) {
  shsolcheck1::shsolcheckfatalerror = false;
  shsolcheck1::numshsolfatalerrors = 0;
  for (auto& line : shsolcheck2::shsolcheckmess) line.clear();
  vzbas1_variables::putcv_write_log_report = true;
  e2wk::e2kop = false;
  e2wk::use2un = true;
  kvrun1::lfnord = kvrun1::lfnowr = 0;
  sh0x::sh0xok = false;
  dolevl::dolev = true;
  kvrun1::rdfsno = kvrun1::wrfsno = 1;
  dxinc1::rdtop = false;
  kvrun1::wrcli = kvrun1::wrsvi = kvrun1::wrcdi = kvrun1::wrsmz = false;
  kvrun1::wrcvl = kvrun1::wrudc = kvrun1::wravc = false;
  pzwens::nwens = 0;
  pznz2::minnz = pznz2::minnz1 = 1;
  kvrun1::slcasc = true;
  cplog1::cpdoac = cplog1::cpdoap = false;
  cplog2::cprdos = cplog2::cpvrsl = false;
  cplog3::cprds2 = false;
  cplog5::cprsar = true;
  cplog6::cpsbef = true;
  cplog7::cpskac = false;
  cplog8::cpsubtotonapprox = true;
  cpch2::cpapproxassubtot = ' ';
  cinril::cinri = kvbas1::isdorvex;
  orsng::orsing = orsng::stsgse = false;
  kvincf::incflg = true;
  kvincf::incfrl = 0.0F;
  kvmemwf::csshm = kvmemwf::nzshm = kvmemwf::udcshm = kvmemwf::vcshm = false;
  kvnzbg::mmnzbig = kvnzbg::mmnz1big = kvnzbg::mmnz2big = kvnzbg::lhsnzbig = 0;
  kvmemwf::usefgawk = kvmemwf::fgawkop = kvmemwf::usemvwk = kvmemwf::mvwkop = false;
  kvmemwf::usesol1wk = kvmemwf::sol1wkop = kvmemwf::usemstsolwk = kvmemwf::mstsolwkop = false;
  kvmemwf::iscndwkfil = false;
  kvmkow::markowitzpivots = false;
  kv48or::use48orig = false;
  psimmod1::postsimjob = psimmod1::postsimpass1 = psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
  psimmod1::dopostsim = psimmod1::dopostsimpass1 = psimmod1::dopostsimpass2 = psimmod1::dopostsimpass3 = false;
  newtl::nwtask = newtl::nwtopt = newtl::nwtyes = newtl::nwmeth = false;
  newtc::nwtucd = 'c';
  newti::nwtcad = 2;
  newti::nwtext = 4;
  newtr::nwtres = 0.0F;
  newtrptlog::rnwterrinit = true;
  newtrptlog::rnwterrsubint = newtrptlog::rnwterrend = newtrptlog::rnwterrall = newtrptlog::rnwtpasend = false;
  delnewtl::delnewtavailable = delnewtl::calcnewterr = false;
  kvlowacc::programaccuracytoolow = false;
  cplog1a::cpfstpasdoneaccrun = false;
  kxkvcom1::maxprecsmem = kxkvcom1::maxpostcsmem = kxkvcom1::maxucmem = kxkvcom1::maxvcmem = 0;
  kvslc2::delnewslc = false;
  kvclospluszeros::solnisclosurepluszeros = false;
  kvanalpolclosure::analysepolclosure = false;
  kvanalpolclosure::analysis_written = false;
  kvpiv2lh2::piv2lh2valid = false;
  kvrun1::dumpcuvallsteps = false;
  kvipfl();

  // The main program's own settings.
  s = main_settings{};
  run_options& o = s.o;
  o.scshm = false;
  o.tssl = o.tsup = 'n';
  o.tlogop = true;
  o.kptlog = false;
  o.dolev = true;
  o.randst = true;
  o.sertab = true;
  o.cprpsc = true;
  o.cpalsc = true;
  o.cpstar = -1;
  o.cpslmf = 0.005F;
  o.cpapproxassubtotset = ' ';
  o.autshk = true;
  o.offer_csshm = true;
  o.usenwt = false;
  o.ludecomposetranspose = false;
  o.nopostsimprocessing = false;
  o.keepaddingrupivcmffile.clear();
  o.modifypivotinfocmffile.clear();
  o.cprsar = cplog5::cprsar;
  o.cpsbef = cplog6::cpsbef;
  o.cpskac = cplog7::cpskac;
  o.cpsubtotonapprox = cplog8::cpsubtotonapprox;
  o.stsgse = orsng::stsgse;
  o.sh0xok = sh0x::sh0xok;

  kvdebg::debg.fill(0);
  for (std::size_t i = 1; i <= 9; ++i) {
    kvbas1::cmfparamset[i] = false;
    kvbas1::cmfparam[i].clear();
  }
  vzbas1_variables::pgmaxotherwordscommandline = 15;
}

}  // namespace

void start_of_run(const vz::model_program& p, const std::vector<std::string>& args, vz::errmes_t& errmes) {
  main_settings& s = run;
  // Identity.
  step("identity");
  // Every file the run writes waits for its end: put in place when it ends without error.
  vz::io::begin_run();
  // Nor does the run know every file it reads before its last checks: the files made until then are
  // kept at no end but a good one, and the names of the options are put to the gate.
  vz::file_gate::await_inputs();
  kvbas1::iskvprog = true;
  kvbas1::isdorvex = false;
  kvbas1::axsfil = p.name;
  kvbas1::axtfil = p.name;
  if (p.register_storage != nullptr) p.register_storage();
  vz::set_process_arguments(args);
  vz_callinfo::init_callinfo(0.05F, false, 55);
  vz_callinfo::callinfo_push("KV_PROGRAM");

  step("defaults");
  set_entry_values(s);
  // A servant is started with its own word ahead of the words its master hands on, which may be
  // all 15 of the master's.
  if (!args.empty() && args[0].size() >= 8) {
    std::string first = args[0].substr(0, 8);
    for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (first == "-servant") vzbas1_variables::pgmaxotherwordscommandline = 16;
  }

  step("vzstrt");
  vzstrt(p.banner, false, "KVPROG", vz::program_version, errmes);
  if (vzbas1_variables::logcml || vzbas1_variables::loncml) s.o.tlogop = false;
  if (vzbas1_variables::pgmaxotherwordscommandline > 16)
    stop_program("E-LocalDimOtherWords too small", prog_err_id, errmes);

  step("words");
  ::program_words::read(s, errmes);
  ::program_words::debug_notes();
}

void command_file_and_options(const vz::model_program& p, vz::errmes_t& errmes) {
  main_settings& s = run;
  run_options& o = s.o;
  namespace v = vzbas1_variables;

  // The start of input: the Command file, or the options screen.
  step("kvcop");
  kvcop(s.caller.view(), o, p.banner, kvdebg::mmdebg, std::span<std::int32_t>(kvdebg::debg.data(), kvdebg::mmdebg),
        errmes);
  if (o.iscmdf) {
    step("kvrwcmf");
    kvbas1::origcmfname = v::cmdfil;
    clseq(o.cmdfun, "keep", errmes);
    vz::ftext<512> newname;
    kvrwcmf(v::cmdfil.view(), newname, errmes);
    if (kvbas1::newcmffilewritten) v::cmdfil = newname;
  } else if (kvbas1::newcmfsetcommandline) {
    say("\\\\n %%WARNING. Command line option -newcmf= ignored\\\\n   since no Command file being used here.");
    termination::vzwrn("in", 1);
    errmes = "W-NEWCMF= on command line ignored";
  }
  if (o.usenwt) newtl::nwtask = newtl::nwtopt = true;
  vzrpt(s.isrpt, s.rptun, errmes);

  // The statement store.
  step("statement store");
  vzcm::vzalcm("p", 1, 1, errmes);
  if (o.iscmdf) {
    step("kvrcmf");
    kvrcmf(true, errmes);
    vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), errmes);
    kvrcmf(false, errmes);
    cmdbop(errmes);
  }
  if (kvdebg::debg(95) != 0) {
    float mb = 0.0F;
    vzhmem("at the start", mb, errmes);
  }
  step("kvcexs");
  extra_counts& x = s.extra;
  kvcexs(o.iscmdf, x.nexfl, x.nexst, x.nexss, x.nexwr, x.nexds, x.nexig, x.nextr, kvdebg::mmdebg,
         std::span<const std::int32_t>(kvdebg::debg.data(), kvdebg::mmdebg), errmes);

  // The preliminary pass comes first, and sets and coefficient sizes are found at run time.
  dxinc1::dopre = true;
  dxinc1::runtel = true;
  dxinc1::prelim = false;
  dxinc1::runtss = true;
  dxinc1::didpre = false;
  dxinc1::runtsz = true;
  dxinc1::runtcs = true;

  step("kvoaxf");
  kvoaxf(s.caller.view(), kvbas1::axsfil, kvbas1::axtfil, kvun1::axsun, kvun1::axtun, kvlg1::axsop, kvlg1::axtop,
         o.iscmdf, errmes);
  step("kvipnv");
  kvipnv(s.caller.view(), p.banner, kvun1::axtun, s.prognv, errmes);

  if (o.iscmdf) {
    step("kvopcf");
    kvopcf(s.caller.view(), o, p.banner, errmes);
    // What the option statements set in the shared areas.
    cplog5::cprsar = o.cprsar;
    cplog6::cpsbef = o.cpsbef;
    cplog7::cpskac = o.cpskac;
    cplog8::cpsubtotonapprox = o.cpsubtotonapprox;
    orsng::stsgse = o.stsgse;
    sh0x::sh0xok = o.sh0xok;
  }

  // The command-line overrides of the options.
  step("overrides");
  kvbas1::usedoubleu = kvbas1::usedoublec;
  const program_words& w = s.words;
  if (w.ludectransposesetcommandline) {
    o.ludecomposetranspose = true;
    say("[Will LU decompose transpose (command line)]");
  }
  if (w.nrp) {
    o.rupiv = false;
    say("[Will not reuse pivots (command line)]");
  }
  if (w.m28) {
    o.use48 = false;
    say("[Will use MA28 (command line)]");
  }
  if (w.nosim) {
    o.tnsm = true;
    say("[Not doing a simulation (command line)]");
  }
  if (o.ludecomposetranspose && !o.use48) {
    say("\\\\n %% Sorry. You cannot LU decompose the tranpose of the LHS Matrix\\\\n   when using the MA28 routines.");
    stop_program("E-Cannot LU decomp tranpose if using MA28", user_err_id, errmes);
  }
  vzbnf1("machf", dxinc1::machf, errmes);
  o.reqf = std::clamp(o.reqf, 0, dxinc1::machf);

  // The kind of the Solution, Environment and Equations files.
  v::programslfilewritetype = kvdebg::debg(184) != 0 ? "4b" : "ha";
  v::programenvfilewritetype = v::programslfilewritetype;
  v::programeqfilewritetype = v::programslfilewritetype;

  // A servant does no displays at all steps and no complementarity work of its own.
  if (mslave::isslave) {
    cplog1a::cpfstpasdoneaccrun = true;
    if (o.dsalls) {
      o.dsalls = false;
      say("\\\\n [This servant program will not do Displays at all steps\\\\n   though the master program will do so "
          "for steps it carries out.]");
      say(o.wtalls ? " [However this program will do writes to the terminal\\\\n  for all steps it carries out.]\\\\n"
                   : " ");
    }
  }
  s.pgdocp = true;
  if (mslave::isslave) {
    o.cpalsc = false;
    s.pgdocp = false;
  } else if (!o.cpalsc) {
    s.pgdocp = false;
  }
  s.pgdocpsim = s.pgdocp;
  s.caption = mslave::ismaster ? "master " : mslave::isslave ? "servant" : "";

  step("vzsrnd");
  vzsrnd(kvun1::axtun, o.randst, errmes);
  vzcpu(s.cpu_at_start, errmes);
}

}  // namespace kvprog
