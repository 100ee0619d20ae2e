#include "command/option_help.hpp"

#include <array>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "run/options_dialogue.hpp"
#include "run/list_writers.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"

namespace option_help {

namespace {

constexpr std::int32_t mmes = 24;
constexpr std::int32_t lmes = 79;
constexpr std::string_view sp = "          ";

// ---- Texts of the main options screen.
constexpr std::string_view eaa[] = {
    " Echoing activity means reporting all reads, formulas, sets,",
    " subsets, displays, writes, backsolves and updates as they are",
    " calculated, and how many nonzeros are in each submatrix.",
    "",
    " If you are carrying out a simulation, the default is to echo",
    " activity only during the first step. In this case,",
    " selecting EAA (or putting \"eaa = yes ;\" in your Command file)",
    " means that activity will be echoed during all steps",
    " of a multi-step calculation.",
    "",
    " If you are not carrying out a simulation, the default is to echo",
    " all activity. In this case, de-selecting EAA by entering \"-eaa\"",
    " (or putting \"eaa = no ;\" in your Command file)",
    " means that no activity echoing is done.",
    "",
};
constexpr std::string_view cpu[] = {
    " Option CPU reports CPU processing times  to the screen and",
    " your Log file if you have one.",
    "",
    " The times given are the actual processing time - not",
    " the elapsed time - for each stage of the simulation.",
    "",
    " Note that these reports are only valid under",
    " some operating systems (such as VAX/VMS) but not others.",
    "",
};
constexpr std::string_view cmf[] = {
    " KAVRO-Generated programs can be run using a ORVANTE",
    " Command file. This is a text file holding brief commands",
    " which give the method, the number of steps, the names of",
    " the files, the closure and the shocks.",
    "",
    " The syntax of these commands is simple.",
    " With few exceptions, the commands can be",
    " given in any order in the Command file, and the",
    " program finds each one wherever it stands.",
    "",
    " After selecting CMF and giving the name of the Command",
    " file, the program runs without further input (except for reads",
    " from files or the terminal).",
    "",
    "@vzd1.2.8.1|[See also Section 2.8.1 of VZD-1.]",
    "@vzd3.2|[See also Chapter 2 of VZD-3 for further details.]",
    "",
};
constexpr std::string_view nxx[] = {
    " Options NEQ, NDS, NWR, NAS, NUD, and NSM allow",
    " you to omit the specified action.",
    "",
    " For the NUD option, updates occur at intermediate steps",
    " but the final update of the data file does not occur.",
    "",
    " For NEQ, no equations are calculated so no simulation",
    " can be carried out.",
    "",
    "@vzd3.6.1|[See Section 6.1 of VZD-3.]",
    "",
};
constexpr std::string_view nir[] = {
    " The default for KAVRO-generated programs is to carry",
    " out iterative refinement of the solution.",
    " Iterative refinement corrects the solution of the linear",
    " equations and improves its accuracy, for little extra",
    " time and memory.",
    "",
    " You have the option of turning OFF iterative refinement",
    " by choosing NIR, if the time taken is excessive.",
    "",
    "@vzd3.12.1|[See Section 12.1 of VZD-3.]",
    "",
};
constexpr std::string_view nrp[] = {
    " The default for KAVRO-Generated programs is to save the",
    " pivots used to calculate the LU decomposition in the first",
    " step of a multi-step solution and reuse them for later",
    " steps.",
    "",
    " This often increases the speed of the calculation,",
    " but it does not work for all models.",
    "",
    " You have the option of turning OFF reuse of pivots",
    " by choosing NRP.",
    "",
    "@vzd3.12.3|[See Section 12.3 of VZD-3.]",
    "",
};
constexpr std::string_view izk[] = {
    " Zero coefficients are entries of the Equations matrix C",
    " which are calculated to be zero from the current base",
    " data, but which may be nonzero when other base data",
    " are used.",
    "@vzd3.12.5|[See Section 12.5 of VZD-3 for definitions.]",
    "",
    " The default is not to store on the Equations file in step 1",
    " of the multi-step solution, zero coefficients.",
    "",
    " Retaining zero coefficients at the first step helps",
    " the reuse of pivots to be successful.",
    "",
    " So if you are using more than one or two steps, it may be",
    " more efficient to choose -IZ1, to keep zero coefficients,",
    " that is, to save them at step 1 to speed up later steps.",
    "",
};
constexpr std::string_view rqf[] = {
    " An XAC (Extrapolation Accuracy) file reports the number of",
    " figures of accuracy for each component of each endogenous",
    " variable and for backsolved variables.",
    "",
    " Option RQF allows you to set the number of figures of",
    " agreement which you require. This is used to determine",
    " which results are annotated with the comments ERA and XRA.",
    "",
    " The annotations show you at a glance which results",
    " do not agree to the number of figures required,",
    " so that you can judge how accurate the results are.",
    "",
    "@vzd3.7.2.3|[See Section 7.2.3 of VZD-3.]",
    "",
};
constexpr std::string_view svx[] = {
    " When you extrapolate from several multi-step solutions,",
    " an XAC (Extrapolation Accuracy) file can be written.",
    " For each component of each endogenous variable, it",
    " reports the number of figures of accuracy you can be",
    " sure of, comparing the separate solutions with the",
    " extrapolated result.",
    "",
    " The default is to report this information for ALL endogenous",
    " variables plus backsolved variables.",
    "",
    " Option SVX allows you to select the variables for which this",
    " information is given.",
    "",
    "@vzd3.7.2.4|[See Section 7.2.4.2 of VZD-3.]",
    "@vzd3.14.2|[See also Section 14.2 of VZD-3.]",
    "",
};
constexpr std::string_view nwe[] = {
    " Normally warnings are given when the equations have not",
    " been solved very accurately.",
    " These warn if the LHS differs from the RHS.",
    "",
    " Option NWE suppresses these warnings.",
    "",
    " We suggest that you never suppress these warnings, since",
    " they tell you when results may not be accurate.",
    "",
    "@vzd3.12.6.1|[See Section 12.6.1 of VZD-3.]",
    "",
};
constexpr std::string_view ssi[] = {
    " Normally when calculating 3 multi-step solutions and",
    " extrapolating from these to obtain a more accurate",
    " result, the extrapolation is carried out after",
    " the third and final solution has been completed.",
    "",
    " Option SSI splits the simulation into subintervals.",
    " In each subinterval 3 multistep calculations occur and",
    " the extrapolation is done for that subinterval",
    " before starting the next subinterval.",
    "",
    "@vzd3.7.3|[See Section 7.3 of VZD-3.]",
    "",
};
constexpr std::string_view dto[] = {
    " Selecting DTO shows a new options screen with extra options",
    " for DISPLAYs and for writes to text files or the terminal.",
    "",
    " Choose options there as you do on this screen.",
    " Once you have made those choices you desire, you must return to",
    " the main options menu by entering a Carriage-Return.",
    "",
};
constexpr std::string_view m28[] = {
    " By default, DORVEX and KAVRO-generated programs use the newer",
    " MA48 Harwell routines to solve the linear equations,",
    " rather than the older MA28 routines.",
    "",
    " Select option M28 if you wish to use the MA28 routines.",
    "",
};
constexpr std::string_view sui[] = {
    " By default, the updated values of coefficients whose initial",
    " values are given by a FORMULA(INITIAL) are not saved",
    " at the end of a simulation.",
    "",
    " With option SUI an extra updated data file is produced,",
    " which holds just the updated values of these",
    " coefficients.",
    "",
    " To use option SUI, put statements",
    "   \"sui = yes ;\"",
    "   \"updated formula initial data = <filename> ;\"",
    " on your Command file.",
    "",
};
constexpr std::string_view nwt[] = {
    " Newton's method may be useful for solving models in which",
    " all equations are written as levels equations",
    " in the Kavro Input file.",
    "",
    " It should rarely (if ever) be used in other cases.",
    "",
    "@vzd3.7.5|[See Section 7.5 of VZD-3.]",
    "",
};

// ---- Texts of the display, terminal and text-file options screen.
constexpr std::string_view dpw[] = {
    " Option DPW allows you to change the page width in DISPLAY files.",
    "",
    " Page width can vary from 70 to 200 characters.",
};
constexpr std::string_view dpl[] = {
    " Option DPL allows you to change the page length in DISPLAY files.",
    "",
    " Page length can be greater than or equal to 20 lines.",
};
constexpr std::string_view ddc[] = {
    " Option DDC allows you to change the number of figures after",
    " the decimal point in DISPLAY files.",
    "",
    " The number of figures after the decimal point can be",
    " between 0 and 10.",
};
constexpr std::string_view dws[] = {
    " The default is to carry out DISPLAY and WRITE statements",
    " to the terminal only at the first step, but not at",
    " subsequent steps of a multistep simulation.",
    "",
    " Option DWS allows these displays and terminal writes at all",
    " steps.",
    "",
    " If you have a LOG file, this helps you to trace the",
    " values of a coefficient during the steps of the",
    " simulation.",
    "",
};
constexpr std::string_view twc[] = {
    " Option TWC selects column order for arrays written to",
    " the terminal instead of the  default which is row order.",
    "",
    " Column order is col_order as described in",
    " the ORVANTE documentation.",
    "@vzd4.6|[See Chapter 6 of VZD-4.]",
    "",
};
constexpr std::string_view dpn[] = {
    " By default, option DPN is selected.",
    " A page break is then inserted in the Display file",
    " only when needed.",
    "",
    " To begin a new page each time a different coefficient",
    " is displayed, remove this option by",
    " entering \"-DPN\" at the options screen.",
    "",
    " [The default changed with Release 7.0.",
    "  Before Release 7.0, DPN was not the default.]",
};
constexpr std::string_view d1c[] = {
    " By default, a 1-dimensional array is shown as a row",
    " (that is, across the page) on display files.",
    "",
    " With option D1C such arrays are shown as columns,",
    " that is, down the page.",
    "",
};
constexpr std::string_view doi[] = {
    " By default, when two or more rows of a displayed matrix are",
    " equal, the second and later of them are not shown; instead",
    " a message says how many \"identical\" rows there are.",
    " With option DOI all values are shown and these messages",
    " are suppressed.",
    " (This may make display files much longer.)",
};
constexpr std::string_view nel[] = {
    " Normally writes to ROW_ORDER and COL_ORDER text files",
    " show element names or numbers to indicate the position in",
    " the array of each number.",
    " (Element names are used if available, otherwise numbers are given.)",
    "",
    " With option NEL these element names or numbers are omitted.",
    " This option only affects ROW_ORDER and COL_ORDER output;",
    " other text files and the terminal are not affected.",
};

template <std::size_t N>
constexpr help_text text(std::string_view codes, std::string_view heading, std::string_view title,
                         const std::string_view (&lines)[N]) {
  return help_text{codes, heading, title, lines, N};
}

const std::array<help_text, 15> main_table = {
    text("eaa", "EAA", "Echo all activity", eaa),
    text("cpu", "CPU", "Report CPU times", cpu),
    text("cmf", "CMF", "Input from a ORVANTE command file", cmf),
    text("neq nds nwr nas nud nsm", "N**", "Do no eq,displays,writes,assertions,updates,simulations", nxx),
    text("nir", "NIR", "Don't do solution iterative refinement", nir),
    text("nrp", "NRP", "Don't reuse pivots", nrp),
    text("iz1 kz2", "IZ1 and KZ2", "Zero coefficients options", izk),
    text("rqf", "RQF", "Required figures agreement (extrap)", rqf),
    text("svx", "SVX", "Select variables on XAC file (later)", svx),
    text("nwe", "NWE", "Dont't warn how well equations solved", nwe),
    text("ssi", "SSI", "Several subintervals; extrap after each", ssi),
    text("dto", "DTO", "Display, Terminal/Text write Options", dto),
    text("m28", "M28", "Use MA28 routines (rather than MA48)", m28),
    text("sui", "SUI", "Save updated formula(initial) data", sui),
    text("nwt", "NWT", "Use Newton's method", nwt),
};

const std::array<help_text, 9> display_table = {
    text("dpw", "DPW", "Change page width of display file", dpw),
    text("dpl", "DPL", "Change page length of display file", dpl),
    text("ddc", "DDC", "Change number of figures after decimal point in displays", ddc),
    text("dws", "DWS", "Do displays and terminal writes at all steps", dws),
    text("twc", "TWC", "Terminal writes in column order", twc),
    text("dpn", "DPN", "New page in display files only if needed", dpn),
    text("d1c", "D1C", "In display files, show 1-dimensional array as a column", d1c),
    text("doi", "DOI", "In display files, omit \"identical\" row messages", doi),
    text("nel", "NEL", "No element labels on ROW_ORDER or COL_ORDER text files", nel),
};

}  // namespace

// The text whose codes include option (trailing blanks ignored), or none.
const help_text* find(std::span<const help_text> table, std::string_view option) {
  const std::string_view code = vz::trim_right(option);
  if (code.empty()) return nullptr;
  for (const auto& t : table) {
    std::string_view codes = t.codes;
    while (!codes.empty()) {
      const std::size_t blank = codes.find(' ');
      if (codes.substr(0, blank) == code) return &t;
      codes = blank == std::string_view::npos ? std::string_view{} : codes.substr(blank + 1);
    }
  }
  return nullptr;
}


// Shows every text of table, pausing after each; false when the user stopped.
bool show_all(std::span<const help_text> table, vz::errmes_t& errmes) {
  for (const auto& t : table) {
    show(t, errmes);
    if (vz::is_error(errmes)) return false;
    bool done = false;
    vzbbm(done, errmes);
    if (done || vz::is_error(errmes)) return false;
  }
  return true;
}


std::span<const help_text> main_texts() { return main_table; }
std::span<const help_text> display_texts() { return display_table; }

void show(const help_text& t, vz::errmes_t& errmes) {
  std::vector<vz::ftext<lmes>> m(mmes);
  vzbhm(t.heading, t.title, lmes, vz::text_array_ref(m), errmes);
  std::int32_t nmes = 3;
  for (std::size_t i = 0; i < t.nlines && nmes < mmes; ++i) {
    const std::string_view line = t.lines[i];
    if (!line.empty() && line.front() == '@') {
      const std::size_t bar = line.find('|');
      std::int32_t len1 = 0, len2 = 0;
      if (nmes + 2 > mmes) break;
      auto& first = m[static_cast<std::size_t>(nmes)];
      auto& second = m[static_cast<std::size_t>(nmes + 1)];
      vzmanref::manrefr2l(line.substr(1, bar - 1), line.substr(bar + 1), 67, 11,
                          std::span<char>(first.data(), lmes), len1, 12, std::span<char>(second.data(), lmes), len2,
                          errmes);
      if (vz::is_error(errmes)) return;
      nmes += 2;
    } else {
      auto& text = m[static_cast<std::size_t>(nmes)];
      if (line.empty()) {
        text.clear();
      } else {
        const std::string indented = std::string(sp) + std::string(line);
        text = indented;
      }
      ++nmes;
    }
  }
  vztoac('t', 0, mmes, vz::text_array(m), 1, nmes, errmes);
}

}  // namespace option_help

namespace {

// Answers one help request on the main screen (with the start-up options' help) or on the
// display, terminal and text-file screen.
void answer(bool main_screen, vz::text_field lineop, std::int32_t lop, vz::text_field option, vz::errmes_t& errmes) {
  using namespace option_help;
  const std::span<const help_text> table = main_screen ? main_texts() : display_texts();
  bool all = false, isbop = false;
  vzibop(lineop, lop, option, isbop, all, errmes);
  if (vz::is_error(errmes)) return;
  if (all) {
    if (show_all(table, errmes) && main_screen) vzbhop(option.view(), true, errmes);
    return;
  }
  if (main_screen && isbop) {
    vzbhop(option.view(), false, errmes);
    return;
  }
  if (const help_text* t = find(table, option.view())) {
    show(*t, errmes);
    return;
  }
  const std::string_view code = option.trimmed();
  if (main_screen && (code == "nsc" || code == "nse")) {
    vz_output::vz_to_out_1('t', 0, "\\\\n %% The options NSC and NSE are no longer available.");
    vzmanref::manreftt("vzd3.14.4", " [See section 14.4 of VZD-3.]", errmes);
    errmes = "E-Options NSC/NSE no longer available";
    termination::error_stop("KVHOP ", errmes.view(), termination::user_err_id);
    return;
  }
  vz_output::vz_to_out('t', 0, " Either '", code, "' is not an option or help is not available yet.");
}

}  // namespace

void kvhop(std::string_view /*caller*/, vz::text_field lineop, std::int32_t lop, vz::text_field option,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("KVHOP");
  answer(true, lineop, lop, option, errmes);
}

void kvhxo1(vz::text_field lineop, std::int32_t lop, vz::text_field option, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVHXO1");
  answer(false, lineop, lop, option, errmes);
}
