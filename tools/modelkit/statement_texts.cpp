// What each statement of the Command file does, for the statement reference (docs/statements.md):
// one entry for every prototype of the Command-file reader's table (lib/command/cmf_reader.cpp),
// its text exactly as the table holds it. `modelkit docs` refuses to write the reference when a
// prototype has no entry here.
#include "docs.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "closure/pivot_threshold.hpp"
#include "command/ma50flo_settings.hpp"
#include "command/option_settings.hpp"
#include "command/solution_statements.hpp"
#include "core/vzbas1_variables.hpp"
#include "model/kvrun1.hpp"

namespace modelkit {

namespace {

// A number as the page shows it: "80.0", "0.05", "1.0e-6".
std::string decimal(float v) {
  char b[32];
  if (v == std::trunc(v) && std::fabs(v) < 1.0e7F) {
    std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
    return b;
  }
  if (std::fabs(v) < 1.0e-3F) {
    std::snprintf(b, sizeof b, "%.1e", static_cast<double>(v));
    std::string t(b);
    // "1.0e-06" as "1.0e-6".
    const auto e = t.find('e');
    std::size_t z = e + 2;
    while (z + 1 < t.size() && t[z] == '0') t.erase(z, 1);
    return t;
  }
  const auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

std::string whole(std::int64_t v) { return std::to_string(v); }

std::string yes_no(bool v) { return v ? "yes" : "no"; }

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string harwell_default() { return decimal(harwell_parameter_start); }

std::string steps_default() {
  const auto& a = solution_defaults::automatic_steps;
  return "none (without one, refused with \"E-Number of steps not specified\"); 1 under Johansen's method, " + whole(a[0]) +
         " " + whole(a[1]) + " " + whole(a[2]) + " under automatic accuracy";
}

std::string display_default() {
  const run_options o{};
  return "file: the Command file's name with .dis; width " + whole(o.dsppw) + ", length " + whole(o.dsppl) +
         ", decimals " + whole(o.dspdec);
}

std::string rqf_default() { return whole(run_options{}.reqf) + " (none required)"; }

std::string subintervals_default() {
  return whole(kvrun1::nsint) + " (" + whole(solution_defaults::automatic_subintervals) + " under automatic accuracy)";
}

std::string accuracy_default() {
  namespace d = solution_defaults;
  const char c = d::accuracy_criterion;
  return "figures " + whole(d::accuracy_figures) + ", percent " + decimal(d::accuracy_percent) + ", criterion " +
         (c == 'd' ? "data" : c == 's' ? "solution" : "both");
}

std::string subinterval_default() {
  namespace d = solution_defaults;
  return "length " + decimal(d::minimum_subinterval_length) + ", fails " +
         (d::minimum_subinterval_fails == 's' ? "stop" : "continue");
}

std::string check_on_read_default() {
  // One letter each for sets, elements, coefficients and exact: 'y' yes, 'w' warn, 'n' no.
  const std::string_view c = kvchel::chstel.view();
  auto word = [&](std::size_t k) {
    const char l = k < c.size() ? c[k] : 'n';
    return std::string(l == 'y' ? "yes" : l == 'w' ? "warn" : "no");
  };
  return "sets: " + word(0) + ", elements: " + word(1) + ", coefficients: " + word(2) + ", exact: " + word(3);
}

std::string ma48_default() {
  return "use_original: " + yes_no(kv48or::use48orig) + "; compress: " + trimmed(vzbas1_variables::compressma48a.view()) +
         " (yes when sharing memory); increase_mmnz: " + trimmed(vzbas1_variables::increasemmnzratema48.view()) +
         " (medium when sharing memory)";
}

std::string newton_default() {
  return std::string("shock: ") + (newtc::nwtucd == 'c' ? "yes" : "no") + ", steps-per-euler: " + whole(newti::nwtcad) +
         ", extra-steps-at-end: " + whole(newti::nwtext);
}

std::string newton_report_default() {
  using namespace newtrptlog;
  const std::string when = rnwterrall ? "all" : rnwterrsubint ? "subinterval" : rnwterrend ? "final" : rnwterrinit ? "initial" : "none";
  return "errors: " + when + ", min_error: " + decimal(newtr::nwtres);
}

std::string threads_default() { return whole(kvrun1::numthreadsforsm); }

std::string search_depth_default() { return whole(m_ma50flo::lu_max_search_start); }
std::string column_filter_default() { return decimal(m_ma50flo::lu_eps_col_start); }
std::string reuse_default() {
  return decimal(m_ma50flo::lu_reuse_u_start) + " (below 0: the Harwell parameter U, taken at the first LU)";
}
std::string max_col_dense_default() { return whole(m_ma50flo::lu_max_col_dense_start); }

constexpr statement_text texts[] = {
    {"equations file = * ;",
     "names the Equations file the run writes (the linearised equations of the first step)",
     "equations file = sim.eq4 ;", "a file name", "none"},
    {"solution file = * ;",
     "names the Solution file (results, totals and subtotals, the closure)",
     "solution file = sim.sl4 ;", "a file name", "the Command file's name with .sl4"},
    {"exogenous ... ;",
     "makes the variables or components listed exogenous",
     "exogenous p_POP p_INC_PC p_P(NFCOM,REG) ;", "variables, whole or with sets or elements as arguments", "none"},
    {"endogenous ... ;",
     "makes the variables or components listed endogenous",
     "endogenous p_QCRPFOOD ;", "variables, whole or with arguments", "none"},
    {"rest exogenous|endogenous ;",
     "makes every component not yet named exogenous or endogenous",
     "rest endogenous ;", "", "none"},
    {"use environment|lu|equations|slc|bcv file * ;",
     "takes the closure (environment, LU file) or the equations (Equations, SLC, BCV file) from an earlier run's file",
     "use environment file base.en4 ;", "a file name", "none"},
    {"take closure from environment|lu|solution file * ;",
     "takes the closure of an earlier run's Environment, LU or Solution file",
     "take closure from solution file base.sl4 ;", "a file name", "none"},
    {"modify closure from environment|lu|solution file * ;",
     "starts from the closure of an earlier run's file, changed by the swap statements that follow",
     "modify closure from solution file base.sl4 ;", "a file name", "none"},
    {"swap ... ;",
     "exchanges an exogenous variable or component for an endogenous one",
     "swap p_INC_PC = p_QCRPFOOD ;", "exogenous = endogenous (whole variables or components)", "none"},
    {"cumulatively-retained endogenous ... ;",
     "the endogenous variables whose cumulative results the Solution file keeps",
     "cumulatively-retained endogenous p_QCROPr p_P ;", "variables or components", "every endogenous variable"},
    {"shock ... ;",
     "shocks exogenous components: a uniform value, a list, values selected from a file or a coefficient",
     "shock p_POP = uniform 10 ;", "variable = uniform v, a list of values, or file <file> header \"<header>\"", "no shock"},
    {"Harwell parameter = * ;",
     "the pivot threshold U of the sparse LU, from 0.01 to 1: a value outside is moved to the nearer end, with a warning",
     "Harwell parameter = 0.1 ;", "a real number", {}, harwell_default},
    {"save environment|LU file * ;",
     "writes the closure to an Environment file, or the closure and LU decomposition to an LU file; in the LU file's "
     "name the key <cmf> stands for the Command file's name without .cmf (\"save LU file <cmf> ;\" in sim.cmf "
     "writes sim.lu4), while the Environment file's name keeps it as written (\"save environment file <cmf>-e ;\" "
     "writes a file named <cmf>-e.en4)",
     "save environment file sim.en4 ;", "a file name", "none"},
    {"verbal description = ... ;",
     "the description of the experiment recorded on the Solution file",
     "verbal description = Population up 10 % ;", "text up to \";\"", "none"},
    {"method = johansen|euler|midpoint|GRAGG|newton ;",
     "the solution method: one Johansen step, or a multi-step method (Euler, midpoint, Gragg) extrapolated; newton needs a "
     "model with a Newton variable; Johansen's method with automatic accuracy is refused with \"E-Johansen and auto "
     "accuracy inconsistent\"",
     "method = gragg ;"},
    {"steps = ... ;",
     "the numbers of steps of the one to three multi-step calculations; automatic accuracy needs three (with fewer, "
     "refused with \"E-Unexpected number of steps specified\"), and more than one subinterval two or three (with one, "
     "refused with \"E-Subinterval/steps problem\")",
     "steps = 2 4 6 ;", "one to three increasing whole numbers", {}, steps_default},
    {"SSL = NONE|all|last ;",
     "which of the individual solutions of the multi-step calculations the Solution file holds; in a run of one "
     "subinterval (with more, refused with \"E-SSL/SUP incompatible with more than one subinterval\")",
     "SSL = all ;"},
    {"SUP = NONE|all|last ;",
     "which of the updated data of the individual multi-step calculations are asked for; in a run of one subinterval "
     "(with more, refused with \"E-SSL/SUP incompatible with more than one subinterval\"), not under automatic "
     "accuracy (refused with \"E-Aut acc and SUP,SSL incompatible\"); this build writes no file for them: a run "
     "with SUP = all or last writes the same files as one without it",
     "SUP = last ;"},
    {"display file|width|length|decimals = * ;",
     "the display file's name, and the width (70 to 200), length (at least 20) and decimals (0 to 10) of its pages",
     "display width = 132 ;", "a file name, or a whole number", {}, display_default},
    {"extrapolation accuracy file = yes|NO ;",
     "writes the Extrapolation Accuracy file, which compares the multi-step calculations",
     "extrapolation accuracy file = yes ;"},
    {"file * = * ;",
     "the actual file of a logical file of the model",
     "file MARKETS = markets.har ;", "logical name = file name", "none"},
    {"updated file|terminal|formula ... ;",
     "names the file for the updated data of a logical file (or of data read from the terminal, or of FORMULA(INITIAL) values)",
     "updated file MARKETS = <cmf>-markets.upd ;", "logical name = file name", "none"},
    {"intermediate file|extra * = * ;",
     "the stem of the files of the intermediate updated values of a data file of the model (its logical name) in a "
     "multi-step run, or of the extra statements' data (intermediate extra data): work files (the stem followed by "
     ".ud3 to .ud9) that the run removes at its end, so that it keeps none of them",
     "intermediate file MARKETS = <cmf>-markets ;", "logical name = file stem", "the updated file's name less its suffix"},
    {"model = * ;",
     "the name of the model, checked against the auxiliary files",
     "model = agrolat ;", "a name", "none"},
    {"version = * ;",
     "the version of the model, recorded with its identifier",
     "version = 1 ;", "a whole number", "1"},
    {"identifier = ... ;",
     "the model's identifier, recorded on the run's files",
     "identifier = example run ;", "text up to \";\"", "none"},
    {"XAC-retained ... ;",
     "the variables whose results the Extrapolation Accuracy file keeps",
     "XAC-retained p_QCROPr ;", "variables or components", "every endogenous variable"},
    {"log file|only = * ;",
     "writes what the run prints to this LOG file, and to the terminal (file) or not (only); \"yes\" names it after "
     "the Command file; in a run given a LOG on its command line (-log, -lon or -los) refused with \"E-Log command "
     "invalid\"",
     "log file = yes ;", "a file name or yes", "none"},
    {"simulation = YES|no|analyse-closure|policy-closure-analyse ;",
     "whether to simulate, or to write the SLC and Solution files for an analysis of the closure",
     "simulation = no ;"},
    {"CPU = yes|each-action|NO ;",
     "reports CPU times (of each action too)",
     "CPU = yes ;"},
    {"EAA = yes|NO ;",
     "echoes all activity",
     "EAA = yes ;"},
    {"NRP = yes|NO ;",
     "no reuse of pivots from step to step",
     "NRP = yes ;"},
    {"NEQ = yes|NO ;",
     "does no equations (a data job)",
     "NEQ = yes ;"},
    {"NDS = yes|NO ;",
     "does no displays",
     "NDS = yes ;"},
    {"NWR = yes|NO ;",
     "does no writes",
     "NWR = yes ;"},
    {"NUD = yes|NO ;",
     "does not do the final updates",
     "NUD = yes ;"},
    {"NIR = yes|NO ;",
     "does no iterative refinement of the solutions",
     "NIR = yes ;"},
    {"IZ1 = yes|NO ;",
     "ignores zero coefficients on step 1",
     "IZ1 = no ;"},
    {"KZ2 = yes|NO ;",
     "keeps zero coefficients on steps 2, 3 and later",
     "KZ2 = yes ;"},
    {"DWS = yes|NO ;",
     "does the displays and terminal writes at every step",
     "DWS = yes ;"},
    {"RQF = * ;",
     "the figures of accuracy required",
     "RQF = 4 ;", "a whole number", {}, rqf_default},
    {"TWC = yes|NO ;",
     "writes to the terminal in column order (else row order)",
     "TWC = yes ;"},
    {"NWE = yes|NO ;",
     "does not warn how well the equations are solved",
     "NWE = yes ;"},
    {"subintervals = * ;",
     "the number of subintervals the shocks are split into; more than one needs two or three step numbers to "
     "extrapolate from (with one, refused with \"E-Subinterval/steps problem\")",
     "subintervals = 3 ;", "a whole number, at least 1", {}, subintervals_default},
    {"Auxiliary files = * ;",
     "the stem of the Auxiliary Statement and Table files, read only when the program's own path is not known (no "
     "/proc/self/exe, or a path of more than 512 characters); where it is known, as it usually is, the program takes "
     "the files next to its binary and the statement is not read",
     "Auxiliary files = agrolat ;", "a file stem", "the program's own, next to it"},
    {"BCV file = * ;",
     "no longer available (the run writes no BCV file): the run stops with \"E-BCV files no longer produced\"",
     "BCV file = sim.bcv ;", "a file name", "none"},
    {"NSC = yes|NO ;",
     "no longer available: the run stops with \"E-NSC/NSE statements no longer available\"",
     "NSC = no ;"},
    {"DPN = yes|NO ;",
     "starts a new display page only when needed (else for each coefficient)",
     "DPN = yes ;"},
    {"D1C = yes|NO ;",
     "displays one-dimensional arrays as columns (else as rows)",
     "D1C = yes ;"},
    {"DOI = yes|NO ;",
     "suppresses the \"identical\" row messages in displays",
     "DOI = yes ;"},
    {"NEL = yes|NO ;",
     "writes no element labels on text files",
     "NEL = yes ;"},
    {"NSE = yes|NO ;",
     "no longer available: the run stops with \"E-NSC/NSE statements no longer available\"",
     "NSE = no ;"},
    {"M28 = yes|NO ;",
     "uses MA28 for the sparse LU",
     "M28 = yes ;"},
    {"xwrite ... ;",
     "an extra WRITE statement of the model language for this run",
     "xwrite QCROPr to terminal ;", "a WRITE statement", "none"},
    {"xdisplay ... ;",
     "an extra DISPLAY statement of the model language for this run",
     "xdisplay QCROPr ;", "a DISPLAY statement", "none"},
    {"xfile ... ;",
     "an extra FILE statement of the model language for this run",
     "xfile (new) out1 \"out1.har\" ;", "a FILE statement", "none"},
    {"xset ... ;",
     "an extra SET statement of the model language for this run",
     "xset XCROPS # Crops alone # (crops) ;", "a SET statement", "none"},
    {"xsubset ... ;",
     "an extra SUBSET statement of the model language for this run",
     "xset XCROPS # Crops alone # (crops) ; xsubset XCROPS is subset of FCOM ;", "a SUBSET statement", "none"},
    {"NAS = yes|NO ;",
     "does no assertions",
     "NAS = yes ;"},
    {"NWT = yes|NO ;",
     "uses Newton's method, which needs a model with the Newton variable \"$del_Newton\": neither program has it, and "
     "the run stops with \"E-Newton variable not found\"",
     "NWT = yes ;"},
    {"SUI = yes|NO ;",
     "saves the updated FORMULA(INITIAL) data",
     "SUI = yes ;"},
    {"automatic accuracy = yes|NO ;",
     "automatic accuracy: subintervals redone smaller until the results reach the accuracy asked for; it needs three "
     "step numbers (with fewer, refused with \"E-Unexpected number of steps specified\") and a multi-step method "
     "(under Johansen's, refused with \"E-Johansen and auto accuracy inconsistent\")",
     "automatic accuracy = yes ;"},
    {"accuracy figures|percent|criterion = * ;",
     "the accuracy automatic accuracy asks for: figures (1 to 6), percent of components (more than 0, at most 100), criterion (data, solution or both)",
     "accuracy figures = 4 ;", "a whole number, a percent or data, solution, both", {}, accuracy_default},
    {"minimum subinterval length|fails = * ;",
     "under automatic accuracy, the shortest length a subinterval may be cut to (length), and whether the run stops "
     "or continues when a subinterval would have to be cut shorter (fails)",
     "minimum subinterval length = 1.0e-6 ;", "length: a real number, at least 0; fails: stop or continue", {},
     subinterval_default},
    {"range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",
     "tests the updated or initial values against the model's ranges",
     "range test updated values = warn ;", {},
     "updated values: BOTH under automatic accuracy, else warn; initial values: YES under automatic accuracy, else "
     "warn"},
    {"scale equations = yes|NO ;",
     "scales the equations before they are solved",
     "scale equations = yes ;"},
    {"statements to shock variable with none exogenous are ok = yes|NO ;",
     "accepts \"shock x = select from ...\" for a variable with no exogenous component",
     "statements to shock variable with none exogenous are ok = yes ;"},
    {"debug options = ... ;",
     "debug switches of the run",
     "debug options = 47 ;", "whole numbers, 1 to 400", "none"},
    {"levels results = YES|no ;",
     "puts levels results on the Solution file",
     "levels results = no ;"},
    {"closure information file = * ;",
     "writes the Closure Information file; the key <cmf> in its name stands for the Command file's name without .cmf",
     "closure information file = sim.cli ;", "a file name", "none"},
    {"SVI file = * ;",
     "writes the Set/Variable Information file; the key <cmf> in its name stands for the Command file's name without "
     ".cmf",
     "SVI file = sim.svi ;", "a file name", "none"},
    {"start with * = * ;",
     "the initial sizes of the LU's nonzero arrays (MMNZ, MMNZ1, MMNZ2)",
     "start with MMNZ = 2000000 ;", "MMNZ, MMNZ1 or MMNZ2 = a whole number", "worked out by the run"},
    {"check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",
     "checks what a READ finds on the data files (coefficient names, sets, elements), and the sets and elements "
     "of a shock file's header, against the model",
     "check-on-read elements = warn ;", {}, {}, check_on_read_default},
    {"ashock ... ;",
     "an additional shock, combined with the shock statements' to the same components: compounded for a percentage "
     "change (shock 4 then ashock 6 gives 10.24 %), added for an ordinary change (0.4 then 0.6 gives 1)",
     "ashock p_POP(\"EEU\") = 5 ;", "as a shock statement", "no shock"},
    {"assertions = YES|no|warn ;",
     "whether a failed assertion is fatal, a warning or ignored",
     "assertions = warn ;"},
    {"subtotal ... ;",
     "a subtotal: the part of the results due to the shocks named",
     "subtotal p_POP = population ;", "variables or components = a description", "none"},
    {"slc file|system_coefficients = YES|no ;",
     "writes the SLC file (the coefficients' values at the start)",
     "slc file = no ;"},
    {"xtransfer ... ;",
     "an extra TRANSFER statement of the model language for this run",
     "xfile (new) out1 \"out1.har\" ; xtransfer unread from file MARKETS to file out1 ;", "a TRANSFER statement",
     "none"},
    {"tshock ... ;",
     "a target shock: the shock that brings a variable to the value given",
     "tshock p_POP = uniform 10 ;", "as a shock statement", "no shock"},
    {"duplicate headers = DELETE|keep|warn|ignore ;",
     "what is done when a Header Array file the run writes or reads holds two headers of one name: DELETE and keep "
     "stop the run (DELETE removes a new file, never one that is read), warn and ignore let it go on, reading the "
     "last of them from a file that is read",
     "duplicate headers = warn ;"},
    {"randomize = YES|no ;",
     "randomizes at the start of the run",
     "randomize = no ;"},
    {"set elements read style = KAVRO|flexible ;",
     "checks the element names read from files with the model language's rules, or flexibly",
     "set elements read style = flexible ;"},
    {"complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|redo_step_min_fraction|state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|expression_tolerance|variable_tolerance = ... ;",
     "settings of the runs of a model with complementarities (neither program has one)",
     "complementarity do_approx_run = no ;", "a value for the setting named"},
    {"auto_shocks = YES|no ;",
     "applies the model's automatic shocks",
     "auto_shocks = no ;"},
    {"CVL file|system_coefficients = * ;",
     "names the CVL file (the coefficients' values after the reads and formulas) of a run that does not simulate; a "
     "simulating run writes none and says so (\"Ignoring request to write CVL file since are doing simulation.\")",
     "simulation = no ; CVL file = sim.cvl ;", "a file name", "none"},
    {"UDC file = * ;",
     "writes the UDC file, named after the Solution file with .udc: the coefficients' values after the simulation",
     "UDC file = yes ;", "yes or no", "no"},
    {"AVC file = * ;",
     "writes the AVC file, named after the Solution file with .avc: the coefficients' average values over the "
     "simulation; it needs the SLC and UDC files (without them, refused with \"E-AVC/SLC/UDC problem\")",
     "UDC file = yes ; AVC file = yes ;", "yes or no", "no"},
    {"final_level|change|percent_change|tfinal_level|achange|tchange|apercent_change|tpercent_change ... ;",
     "a shock given as the final level, the ordinary change or the percentage change of a variable (a: additional, t: "
     "target); the example takes the non-crop feed prices, 1 at the kit's base, to 1.1 (+10 %)",
     "final_level p_PNCRPFEED = uniform 1.1 ;", "as a shock statement", "no shock"},
    {"structurally singular solve modified equations = yes|NO ;",
     "solves a structurally singular system by modifying equations, and keeps the results; only with the classic LU "
     "(OrvanteLU = no ;): under the default LU the run says \"%%W-solving modified equations not implemented for new LU "
     "algorithm.\" (an input warning) and goes on without it",
     "structurally singular solve modified equations = yes ;"},
    {"initialise|initialize coefficients = * ;",
     "fills every coefficient with this value before the formulas and reads",
     "initialise coefficients = 0 ;", "a real number", "none"},
    {"share_memory ... ;",
     "what the classic LU keeps in shared memory",
     "share_memory coefficients ;", "words naming what is shared", "none"},
    {"OrvanteLU = YES|no ;",
     "uses the default sparse LU (else the classic MA48/MA28 LU)",
     "OrvanteLU = no ;"},
    {"VZLUSearchDepth = * ;",
     "the pivot search depth of the default LU",
     "VZLUSearchDepth = 256 ;", "a whole number", {}, search_depth_default},
    {"VZLUEpsColFilter = * ;",
     "the column filter of the default LU",
     "VZLUEpsColFilter = 0.05 ;", "a real number", {}, column_filter_default},
    {"VZLUHarwellReuseU = * ;",
     "the pivot threshold of the default LU when it reuses pivots",
     "VZLUHarwellReuseU = 0.1 ;", "a real number", {}, reuse_default},
    {"VZLUOptimize = * ;",
     "does no simulation but times the LU over search depths and column filters and recommends settings",
     "VZLUOptimize = yes ;", "yes or no", "no"},
    {"VZLUMaxColDense = * ;",
     "the largest column count of the default LU's sparse part before the rest is left dense",
     "VZLUMaxColDense = 1000 ;", "a whole number", {}, max_col_dense_default},
    {" = YES|no ;",
     "a statement with no keyword (its first word is \"=\"): accepted and stored; no option is read from it",
     "= yes ;"},
    {"Markowitz pivots in MA48 = yes|NO ;",
     "selects Markowitz pivots in MA48",
     "Markowitz pivots in MA48 = yes ;"},
    {"ma48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",
     "use_original: the plain variants of the sparse LU; compress: the compression mode of the pivot analysis; increase_mmnz: how fast the nonzero arrays grow",
     "ma48 increase_mmnz = medium ;", {}, {}, ma48_default},
    {"Newton shock|steps-per-euler|extra-steps-at-end = * ;",
     "settings of Newton's method: its shock, the Euler steps between Newton steps, extra steps at the end; ignored "
     "under Johansen's method, and refused under Euler's, midpoint or Gragg (\"For Command file statement "
     "... method must be newton.\", \"E - wrong method for newton ... command\")",
     "Newton steps-per-euler = 2 ;", "a number", {}, newton_default},
    {"report Newton errors|min_error = * ;",
     "when to report the Newton errors (initial, final, subinterval, all, none) and the least residual reported",
     "report Newton errors = all ;", "a word, or a real number", {}, newton_report_default},
    {"xpostsim ... ;",
     "an extra POSTSIM statement of the model language for this run",
     "xpostsim (begin) ;", "a POSTSIM statement", "none"},
    {"arithmetic problems = fatal|warn ;",
     "whether an arithmetic problem in a formula (a division by zero, a logarithm of a value not above zero) is fatal or a warning",
     "arithmetic problems = warn ;", "", "fatal"},
    {"LU decompose transpose = yes|NO ;",
     "LU-decomposes the transpose of the left-hand side",
     "LU decompose transpose = yes ;"},
    {"postsim = YES|no ;",
     "does the post-simulation processing",
     "postsim = no ;"},
    {"WHS = YES|no ;",
     "writes Header Arrays sparsely where that is shorter",
     "WHS = no ;"},
    {"ESH = yes|NO ;",
     "echoes the sparse header reads and writes",
     "ESH = yes ;"},
    {"servants = no|1|2 ;",
     "runs the multi-step calculations in one or two servant processes besides the master",
     "servants = 2 ;", "", "no"},
    {"condensation information file = * ;",
     "writes the condensation information file; the key <cmf> in its name stands for the Command file's name without "
     ".cmf",
     "condensation information file = sim-cnd.txt ;", "a file name", "none"},
    {"submatrix nonzeros information file = * ;",
     "writes the submatrix nonzeros information file; the key <cmf> in its name stands for the Command file's name "
     "without .cmf",
     "submatrix nonzeros information file = sim-nz.txt ;", "a file name", "none"},
    {"pivots ... ;",
     "the pivot statements of MA48: \"pivots modify MA48 = yes or no ;\" and \"pivots keep adding MA48 = yes or no ;\"",
     "pivots keep adding MA48 = no ;", "modify MA48 or keep adding MA48 = yes or no"},
    {"base analyse-closure file = * ;",
     "the base Solution file of a policy-closure analysis",
     "base analyse-closure file = base.sl4 ;", "a file name", "none"},
    {"WriteHAV2 = Never|Always|IfNeeded ;",
     "writes Header Array files in the second version of the layout never, always or when needed",
     "WriteHAV2 = Always ;", "", "Never"},
    {"homogeneity check|simulation = real|nominal ;",
     "the automated homogeneity check of the model: a real or nominal homogeneity simulation, which brings its own "
     "shocks (a shock, ashock, tshock or final_level statement with it is refused with \"E-Normal shocks not allowed "
     "with auto homo sim\")",
     "homogeneity simulation = nominal ;", "", "none"},
    {"WriteHAV3 = Never|Always|IfNeeded ;",
     "writes Header Array files in the third version of the layout never, always or when needed",
     "WriteHAV3 = IfNeeded ;", "", "Never"},
    {"data job min|low memory = YES|no ;",
     "whether a data job (a model without equations) runs in low memory",
     "data job low memory = no ;"},
    {"threads = * ;",
     "the number of threads of the solve and the updates, at least 1 (0 or fewer refused with \"E-Unexpected number "
     "of threads\")",
     "threads = 4 ;", "a whole number", {}, threads_default},
    {"tear-case = * ;",
     "a setting of the tearing of equation blocks",
     "tear-case = 0 ;", "a whole number", "none"},
    {"mc66-blocks = * ;",
     "the number of blocks of the MC66 partition",
     "mc66-blocks = 4 ;", "a whole number", "none"},
};

}  // namespace

std::span<const statement_text> statement_texts() { return texts; }

std::string statement_default(const statement_text& t) {
  return t.reader_default != nullptr ? t.reader_default() : std::string(t.fallback);
}

}  // namespace modelkit
