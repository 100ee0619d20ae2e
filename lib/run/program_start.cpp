#include "run/program_start.hpp"

#include <algorithm>
#include <string>

#include "run/answers.hpp"
#include "core/clocks.hpp"
#include "run/command_line.hpp"
#include "core/conversions.hpp"
#include "run/creation_info.hpp"
#include "core/file_names.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/nd_random_number.hpp"
#include "run/options_dialogue.hpp"
#include "core/platform_constants.hpp"
#include "core/stop_signals.hpp"
#include "run/temp_log.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"

void vzsprn(std::string_view name) {
  VZ_ROUTINE("VZSPRN");
  std::string n(vz::ftext<8>(name).view());
  vz::errmes_t e;
  kxtrcs(n, "upper", e);
  for (std::size_t i = 0; i < 8; ++i) vzrun::vzrcon.at(31 + i) = n[i];
}

void vzprn(vz::text_field name) {
  VZ_ROUTINE("VZPRN");
  name.assign(vzrun::vzrcon.sub(31, 38));
}

void vzstrt(std::string_view prognv, bool optionsforced, std::string_view prname, std::int32_t version,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSTRT");
  errmes.clear();
  vzrun::clear_areas();
  nd_random_number::seed_random();
  vzspvi(version);
  vzsapn(" ");
  {
    char c = ' ';
    std::int32_t a = 0, b = 0, d = 0;
    vzstil("b", 'n', c, a, b, d, errmes);
  }

  // The day of the year on which the run started.
  vz::ftext<11> today;
  vzdate(today, errmes);
  bool dok = false, yok = false, mok = false;
  std::int32_t day = 0, year = 0, month = 0;
  vzctip(today.sub(1, 2), dok, day, errmes);
  vzctip(today.sub(8, 11), yok, year, errmes);
  vzcmn(today.sub(4, 6), month, mok, errmes);
  if (dok && yok && mok) {
    vzrun::rcni(49) = vzdno(month, day, year);
    vzrun::rcni(50) = year;
  }
  vzielaps(vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno, vzbas1_variables::runstartsecondsno,
           errmes);
  vzsprn(prname);
  vzsstp(false);
  termination::vzwrn("st", 0);
  std::int32_t none = 0;
  vzunit("begin", none, errmes);

  vzslog(false, 0, 'n', errmes);
  // Not silent until the command line says so: a stop before it has been read (the temporary
  // log cannot be opened) finds the switch set, as the run's end reads it.
  vzssil(false, errmes);
  vzsrec(true, errmes);
  vzsscc(false, errmes);
  vzsfpr(true, errmes);
  vzscmf(false, errmes);
  vzssti('n', 0, errmes);
  vzssif(false, 0, errmes);
  vzseha("on", errmes);
  vzsefo(true, errmes);
  vzseci(true, errmes);
  vzsrpt(false, 0, errmes);
  vzswer(false, errmes);
  vzstlf(true, errmes);
  vzsclf(true, true, errmes);
  for (const char* action : {"so", "se"}) {
    bool chosen = false;
    std::int32_t unit = -100;
    vz::ftext<512> name;
    vzdfro(action, chosen, unit, name, errmes);
  }
  vzscmp(errmes);
  {
    char fat = 'd', occ = 'n';
    std::int32_t u = 0;
    vzdphs('s', fat, occ, u, errmes);
  }

  vztlog(prognv, errmes);
  vzpcml(prname, errmes);

  namespace v = vzbas1_variables;
  if (optionsforced || v::sticml || v::logcml || v::loncml) {
    bool jstcml = !optionsforced;
    if (v::pgnuminfiles > 0 || v::pgnumoutfiles > 0 || v::pgnumotherwordscommandline > 0) jstcml = true;
    vzcbop(prognv, true, jstcml, errmes);
  }
  // The run knows where its output goes: a signal that came meanwhile stops it from here on.
  vz::stop_signals::release();

  echprv(prognv, errmes);
  // A trace word that gives no level is refused here, where the LOG (when asked for) is open.
  for (const std::string& arg : vz::process_arguments()) {
    const std::string_view word =
        vz::trim_right(std::string_view(arg).substr(0, std::min<std::size_t>(512, arg.size())));
    if (!word.starts_with("--trace") || vz_callinfo::trace_level(word)) continue;
    const std::string shown = word.size() <= 60 ? std::string(word) : std::string(word.substr(0, 60)) + "...";
    vz_output::say("\\\\n %% Processing command line. The word '", shown,
                   "' is not a trace level.\\\\n  It has to be --trace=<level>, the level a whole number from 1 to ",
                   std::to_string(vz_callinfo::max_trace_level), ".");
    termination::stop("VZSTRT", "E-cmd has to be --trace=info_level", termination::user_err_id, errmes);
    return;
  }
  vzpncd(errmes);
  // This build's compiler; the files the run writes carry the compiler code that later runs
  // compare with theirs.
  vz::ftext<6> code;
  vzccmp(code, errmes);
  vz::ftext<50> ver;
  vzccver(ver, errmes);
  vz_output::vz_to_out('t', 0, " ", vz::options::compiler_caption, " = ", ver.trimmed(),
                       " (compiler code in the files it writes: ", code.trimmed(), ")");
  vz_echo_omp_info(errmes);
  vz_echo_svn_rev();
  vzeopsys(errmes);
  vzbas1_variables::arithmeticproblemfatal = true;
  vzbas1_variables::numberarithmeticproblemsfound = 0;
}

namespace vz {
void start_model_program(std::string_view prognv, const std::vector<std::string>& args, errmes_t& errmes) {
  set_process_arguments(args);
  vzbas1_variables::pgmaxotherwordscommandline = 15;
  vz_callinfo::init_callinfo(0.05f, false, 55);
  vzstrt(prognv, false, "KVPROG", 41000, errmes);
}
}  // namespace vz
