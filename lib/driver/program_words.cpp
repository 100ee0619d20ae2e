#include "driver/program_words.hpp"
#include "driver/servant_runs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/argument_text.hpp"
#include "core/build_info.hpp"
#include "core/clocks.hpp"
#include "core/conversions.hpp"
#include "core/file_names.hpp"
#include "core/int_helpers.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/os_files.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "driver/main_stop.hpp"
#include "driver/model_program.hpp"
#include "model/kvbas1.hpp"
#include "run/command_line.hpp"
#include "run/creation_info.hpp"
#include "run/mslave.hpp"

namespace program_words {
namespace {

using termination::prog_err_id;
using termination::user_err_id;

std::string lower(std::string_view s) {
  std::string r(s);
  vz::errmes_t e;
  kxtrcs(r, "lower", e);
  return r;
}

std::string digits(std::int32_t n) { return m_str::str_from_int(n).chars(); }

using vz_output::say;

// Refuses a word that is none of the program's, listing the start-up words.
void refuse_unknown(const std::string& key, vz::errmes_t& errmes);

std::string shown(std::string_view value);

// The servant's identity and file names, from a word "-servant<k>=<directory>".
void start_servant(const word& w, vz::errmes_t& errmes) {
  const char k = w.key.size() >= 8 ? w.key[7] : ' ';
  if (k != '1' && k != '2' && k != '3')
    kvprog::stop_program("E-Unexpected -servantx on command line", user_err_id, errmes);
  if (!w.has_equals) kvprog::stop_program("E-Expect \"=\" after -servantx on command line", user_err_id, errmes);
  namespace m = mslave;
  // Only a master starts a servant: it prepares the folder (the job, the Command file) and sends
  // the servant's standard error stream to the folder's file for it. Any other folder is refused
  // before the servant writes anything there (its Running, Finished and Master Stop files).
  {
    vz::ftext<512> job, printed;
    vzflfn(w.value, m::jobinfo_short, job, errmes);
    vzflfn(w.value, m::stderror_short, printed, errmes);
    if (!vz::os::file_exists(job.trimmed()) || !vz::os::standard_error_is(printed.trimmed())) {
      say("\\\\n %% Processing command line. The word \"-" + w.key + "=\" is for a servant that its master starts\\\\n"
          "    in a folder it prepared; no master prepared the folder " + shown(w.value) + ".");
      kvprog::stop_program("E-No master prepared the servant's folder", user_err_id, errmes);
    }
  }
  m::thisslavekmstsl = k - '0';
  m::isslave = true;
  termination_types::activate_error_handling("IsSlave");
  m::thisslaveworkdir = w.value;
  mslave_methods::slaveshortnames(errmes);
  const std::string dir(m::thisslaveworkdir.trimmed());
  // The servant's folder is where it and its master exchange files while both run.
  vz::io::hand_over_folder(dir);
  auto in_dir = [&](std::string_view name, vz::ftext<512>& full) { vzflfn(dir, name, full, errmes); };
  in_dir(m::running_short, m::thisslaverunningfile);
  kvprog::servant_runs::note_master();
  mslave_methods::writeslaverunningfile(errmes);
  vz::ftext<40> when;
  vztdc(when, errmes);
  say(" [Servant Running file created ", when.trimmed(), ".]");
  in_dir(m::setinfo_short, m::thisslavesetinfofile);
  in_dir(m::slcinfo_short, m::thisslaveslcinfofile);
  in_dir(m::topsol_short, m::thisslavetopsolfile);
  in_dir(m::output_short, m::thisslaveoutputfile);
  in_dir(m::jobinfo_short, m::thisslavejobinfofile);
  in_dir(m::log_short, m::thisslavelogfile);
  in_dir(m::cmf_short, m::thisslavecmffile);
  in_dir(m::xs_short, m::thisslavexsfile);
  in_dir(m::xt_short, m::thisslavextfile);
  in_dir(m::slaveswkshortname.trimmed(), m::thisslaveswkfile);
  in_dir(m::slavepwkshortname.trimmed(), m::thisslavepwkfile);
  in_dir(m::slavesbtshortname.trimmed(), m::thisslavesbtfile);
  in_dir(m::slavebcvshortname.trimmed(), m::thisslavebcvfile);
  in_dir(m::slaveiwkshortname.trimmed(), m::thisslaveiwkfile);
  in_dir(m::slaveensshortname.trimmed(), m::thisslaveensfile);
  in_dir(m::slavepnsshortname.trimmed(), m::thisslavepnsfile);
  in_dir(m::slavestop_short, m::thisslavestopfile);
  in_dir(m::masterstop_short, m::thisslavemasterstopfile);
  in_dir(m::finished_short, m::thisslavefinishedfile);
  in_dir(m::running_short, m::thisslaverunningfile);
  vzbas1_variables::cmfcml = true;
  vzbas1_variables::cmdfil = m::thisslavecmffile;
  vzsrec(false, errmes);
}

// The value of a word as the messages show it: at most 60 characters, a longer one cut with its
// length given.
std::string shown(std::string_view value) {
  if (value.size() <= 60) return "\"" + std::string(value) + "\"";
  return "\"" + std::string(value.substr(0, 60)) + "...\" (" + std::to_string(value.size()) + " characters)";
}

// Refuses the value of a word: the %% line names the word and the value, and says what the word
// takes; then the stop with the message (which names the word).
[[noreturn]] void refuse(const word& w, std::string_view takes, std::string_view message, vz::errmes_t& errmes) {
  say("\\\\n %% Processing command line. The word \"-" + w.key + "=\" has the value " + shown(w.value) +
      ".\\\\n    It takes " + std::string(takes) + ".");
  kvprog::stop_program(message, user_err_id, errmes);
}

// A word that takes no value, given one ("-nrp=5").
void no_value(const word& w, vz::errmes_t& errmes) {
  if (!w.has_equals) return;
  say("\\\\n %% Processing command line. The word \"-" + w.key + "\" takes no value, but has the value " +
      shown(w.value) + ".");
  kvprog::stop_program("E-Command-line word -" + w.key + " takes no value", user_err_id, errmes);
}

// A whole number from lo to hi.
std::int32_t whole_number(const word& w, std::int32_t lo, std::int32_t hi, std::string_view message,
                          vz::errmes_t& errmes) {
  if (!w.has_equals || !w.value_is_integer || w.integer < lo || w.integer > hi) {
    const std::string range = hi == std::numeric_limits<std::int32_t>::max()
                                  ? "a whole number, at least " + digits(lo)
                                  : "a whole number from " + digits(lo) + " to " + digits(hi);
    refuse(w, range, message, errmes);
  }
  return w.integer;
}
constexpr std::int32_t any_size = std::numeric_limits<std::int32_t>::max();

// The method named by a word: one of the names of the "method =" statement, or a leading part of
// exactly one of them, in any case. Blank when there is none.
std::string method_named(std::string_view value) {
  static constexpr std::array<std::string_view, 5> names{"johansen", "euler", "midpoint", "gragg", "newton"};
  const std::string v = lower(value);
  std::string found;
  if (v.empty()) return found;
  for (const std::string_view n : names) {
    if (n.substr(0, v.size()) != v) continue;
    if (!found.empty()) return {};
    found = n;
  }
  return found;
}

// The step counts of "-steps=": one to three whole numbers of at least 1, separated by commas, each
// larger than the one before.
bool step_counts(std::string_view value) {
  if (value.empty() || value.size() > 40) return false;
  std::int32_t count = 0;
  std::int64_t before = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = value.find(',', at);
    const std::string_view item = value.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    bool isint = false;
    std::int32_t n = -1;
    vz::errmes_t e;
    if (item.empty()) return false;
    vzctip(item, isint, n, e);
    if (!isint || n < 1 || n <= before || ++count > 3) return false;
    before = n;
    if (comma == std::string_view::npos) return true;
    at = comma + 1;
  }
}

// A number written alone: an optional sign, digits with at most one decimal point, and an optional
// exponent ("2", "-3", "2.5", ".5", "1e2", "1.5D0"). The number reader takes more (a leading blank,
// a comma or "/" after the number, a second number after a blank), which a word's value never
// means.
bool plain_number(std::string_view v) {
  std::size_t i = 0;
  auto digits_here = [&] {
    const std::size_t from = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    return i - from;
  };
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  std::size_t mantissa = digits_here();
  if (i < v.size() && v[i] == '.') {
    ++i;
    mantissa += digits_here();
  }
  if (mantissa == 0) return false;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E' || v[i] == 'd' || v[i] == 'D')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    if (digits_here() == 0) return false;
  }
  return i == v.size();
}

// The two integers of "-csiflud=k,m". A list that cannot be two integers is refused as the user's
// error before it reaches the list reader, which stops as on a fault of the program when a list is
// longer than it takes.
bool two_integers(std::string_view value, std::int32_t& a, std::int32_t& b, vz::errmes_t& errmes) {
  const std::string_view v = vz::trim_right(value);
  if (std::count(v.begin(), v.end(), ',') != 1 || v.size() > 128) return false;
  std::array<std::int32_t, 20> values{};
  std::int32_t n = 0;
  bool ok = false;
  vzpli(v, 20, n, values, ok, errmes);
  if (!ok || n != 2) return false;
  a = values[0];
  b = values[1];
  return true;
}

void one_word(kvprog::main_settings& s, const word& w, std::int32_t length, vz::errmes_t& errmes) {
  kvprog::program_words& p = s.words;
  const std::string& k = w.key;
  const std::string_view value = vz::trim_right(w.value);

  // A Command-file parameter: "p" and one digit.
  if (k.size() == 2 && k[0] == 'p') {
    bool digit = false;
    vzisdg(k[1], digit, errmes);
    if (digit) {
      std::int32_t n = 0;
      vzchti(k.substr(1, 1), n, errmes);
      if (value.empty()) {
        // The word as given: "-p1" lacks its "=", "-p1=" the value after it.
        if (w.has_equals) {
          say("%% Expecting a value after \"=\" when using command-line parameters, for example -p1=10.5.");
          say("   The word \"-" + k + "=\" has no value.");
        } else {
          say("%% Expecting \"=\" when using command-line parameters, for example -p1=10.5.");
          say("   The word \"-" + k + "\" has no \"=\".");
        }
        kvprog::stop_program("E-Expecting \"=\" when using command-line parameters", user_err_id, errmes);
      }
      if (n < 0 || n > 9) kvprog::stop_program("E-Expect TMPI3 between 0 and 9", prog_err_id, errmes);
      const auto i = static_cast<std::size_t>(n);
      kvbas1::cmfparam[i] = w.value;
      kvbas1::cmfparamset[i] = true;
      kvbas1::lencmfparam[i] = length - 4;
      return;
    }
  }

  // Accuracy figures: from 1 to the machine's figures.
  auto machine_figures = [&] {
    std::int32_t machf = 6;
    vzbnf1("machf", machf, errmes);
    return machf;
  };
  auto face = [&](bool& set, std::int32_t& number, std::string_view name) {
    // A face number (the figures of accuracy reached, as the accuracy summary counts them).
    number = whole_number(w, 0, 10, "E-Unexpected value of -" + k + "= on command line", errmes);
    set = true;
    say(" [Set ", name, "=", digits(number), " on command line]");
  };

  if (k == "newcmf") {
    if (value.empty()) refuse(w, "the name of the new Command file", "E-No file name after -newcmf= on command line", errmes);
    kvbas1::newcmfsetcommandline = true;
    kvbas1::newcmfnamecommandline = w.value;
  } else if (k == "si") {
    p.numsubintcommandline = whole_number(w, 1, any_size, "E-si string not a positive integer", errmes);
    p.numsubintsetcommandline = true;
  } else if (k == "meth") {
    const std::string m = method_named(value);
    if (m.empty())
      refuse(w, "a method: johansen, euler, midpoint, gragg or newton (or a leading part of one)",
             "E-Unexpected method after -meth= on command line", errmes);
    p.solutionmethodsetcommandline = true;
    p.solutionmethodcommandline = m.substr(0, 6);
  } else if (k == "shm") {
    // Accepted, with no effect, with a value or without one: the one word that no value makes
    // wrong.
  } else if (k == "nrp") {
    no_value(w, errmes);
    p.nrp = true;
  } else if (k == "aa") {
    no_value(w, errmes);
    p.automaticaccuracysetcommandline = true;
  } else if (k == "ap") {
    bool ok = false;
    float x = 0.0F;
    vzchtr(value, ok, x, errmes);
    if (!ok || !plain_number(value) || !std::isfinite(x))
      refuse(w, "a percentage, more than 0 and at most 100", "E-ap string not a positive integer", errmes);
    if (!(x > 0.0F && x <= 100.0F))
      refuse(w, "a percentage, more than 0 and at most 100", "E-Unexpected Accuracy percent after -ap=", errmes);
    p.autaccpercentsetcommandline = true;
    p.autaccpercentcommandline = x;
  } else if (k == "af") {
    if (!w.value_is_integer) refuse(w, "a whole number of figures", "E-af string not a positive integer", errmes);
    p.autaccfigurescommandline = whole_number(w, 1, machine_figures(), "E-Unexpected Accuracy figures after -af=", errmes);
    p.autaccfiguressetcommandline = true;
  } else if (k == "ac") {
    const std::string c = lower(value);
    if (c != "data" && c != "solution" && c != "both")
      refuse(w, "an accuracy criterion: data, solution or both", "E-Unexpected accuracy criterion after -ac=", errmes);
    p.autacccriterionsetcommandline = true;
    p.autacccriterioncommandline = c;
  } else if (k == "minvf") {
    face(kvbas1::minvfacesetcommandline, kvbas1::minvfaceintcommandline, "MinVFaceInt");
  } else if (k == "mindf") {
    face(kvbas1::mindfacesetcommandline, kvbas1::mindfaceintcommandline, "MinDFaceInt");
  } else if (k == "minoallvf") {
    face(kvbas1::minoallvfacesetcommandline, kvbas1::minoallvfaceintcommandline, "MinOALLVFaceInt");
  } else if (k == "minoalldf") {
    face(kvbas1::minoalldfacesetcommandline, kvbas1::minoalldfaceintcommandline, "MinOALLDFaceInt");
  } else if (k.compare(0, 6, "aaflsi") == 0) {
    if (k == "aaflsi") {
      p.autaccfailsiintegercommandline = whole_number(w, 1, any_size, "E-aaflsi string not a positive integer", errmes);
      p.autaccfailsisetcommandline = true;
    } else if (k == "aaflsia") {
      p.autaccfailsiaintegercommandline = whole_number(w, 1, any_size, "E-aaflsi string not a positive integer", errmes);
      p.autaccfailsiasetcommandline = true;
    } else {
      kvprog::stop_program("E-Unexpected AAFLSI word:" + k, user_err_id, errmes);
    }
  } else if (k == "aafllast") {
    no_value(w, errmes);
    p.autaccfaillastsisetcommandline = true;
  } else if (k == "csifludexsi") {
    p.csifludexsiksint = whole_number(w, 1, any_size, "E-csifludexsi string not a positive integer", errmes);
    p.csifludexsi = true;
    say(" [CSIFLUDEXSI set to ", digits(p.csifludexsiksint), " (command line)]");
  } else if (k == "csiflud") {
    std::int32_t a = 0, b = 0;
    // A subinterval and a calculation (1 to 3).
    if (!two_integers(w.value, a, b, errmes) || a < 1 || b < 1 || b > 3)
      refuse(w, "a subinterval and a calculation from 1 to 3, for example -csiflud=1,2",
             "E-Expect two integers after \"-csiflud=\"", errmes);
    p.csifludksint = a;
    p.csifludkmstsl = b;
    p.csiflud = true;
    say(" [CSIFLUD set to KSINT=", digits(a), ", KMSTSL=", digits(b), " (command line)]");
  } else if (k == "tr") {
    no_value(w, errmes);
    p.ludectransposesetcommandline = true;
  } else if (k == "m28") {
    no_value(w, errmes);
    p.m28 = true;
  } else if (k == "nosim") {
    no_value(w, errmes);
    p.nosim = true;
  } else if (k == "nps") {
    no_value(w, errmes);
    p.nps = true;
  } else if (k == "udc") {
    no_value(w, errmes);
    p.udcsetcommandline = true;
  } else if (k == "steps") {
    if (!step_counts(value))
      refuse(w, "one to three numbers of steps, each a whole number at least 1 and larger than the one before,\\\\n    separated by commas, for example -steps=2,4,6",
             "E-Expect up to 3 integers after \"-steps=\" on command line", errmes);
    p.stepssetcommandline = true;
    p.stepscommandline = value;
  } else if (k == "msc") {
    if (value != "1" && value != "2" && value != "3" && value != "12" && value != "13" && value != "23")
      refuse(w, "which of the multi-step calculations to do: 1, 2, 3, 12, 13 or 23",
             "E-Unexpected value after \"msc=\" on command line", errmes);
    p.multistepcalcssetcommandline = true;
    p.multistepcalcscommandline = value;
  } else if (k == "deb") {
    if (!w.value_is_integer) refuse(w, "a debug switch from 1 to " + digits(kvdebg::mmdebg), "E-deb string not a positive integer", errmes);
    const std::int32_t n = w.integer;
    if (n < 1 || n > kvdebg::mmdebg)
      refuse(w, "a debug switch from 1 to " + digits(kvdebg::mmdebg), "E-\"-deb=\" value out of range", errmes);
    kvdebg::debg(n) = 1;
    say("[DEBG(", digits(n), ") set (from command line)]");
  } else if (k == "serv1" || k == "serv2") {
    no_value(w, errmes);
    s.o.ismastersetcommandline = true;
    s.o.numberslavessetcommandline = k == "serv1" ? 1 : 2;
  } else if (k == "likeserv1") {
    no_value(w, errmes);
    p.likeserv1 = true;
  } else if (k == "likeserv2") {
    no_value(w, errmes);
    p.likeserv2 = true;
  } else if (k.compare(0, 7, "servant") == 0) {
    start_servant(w, errmes);
  } else {
    refuse_unknown(k, errmes);
  }
}

}  // namespace

bool is_servant_word(std::string_view key) {
  // Not the Command-file parameters (a servant's Command file holds their values), nor the words
  // that are the master's alone: its servants, its new Command file, its accuracy limits and the
  // test aids of its own accuracy and its own calculations ("-csiflud=" goes to the servant it
  // names, once).
  static constexpr std::array<std::string_view, 15> words{"si",  "meth",  "nrp",   "aa",  "ap",
                                                          "af",  "ac",    "tr",    "m28", "nosim",
                                                          "nps", "udc",   "steps", "msc", "deb"};
  return std::find(words.begin(), words.end(), key) != words.end();
}

word split(std::string_view text) {
  word w;
  if (text.empty() || text[0] != '-') return w;
  w.dash = true;
  w.key = std::string(vz::trim_right(text.substr(1)));
  const std::size_t eq = text.find('=');
  if (eq != std::string_view::npos) {
    w.has_equals = true;
    w.key = lower(text.substr(1, eq - 1));
    w.value = std::string(text.substr(eq + 1));
    vz::errmes_t e;
    vzctip(vz::trim_right(w.value), w.value_is_integer, w.integer, e);
  }
  return w;
}

void read(kvprog::main_settings& s, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPROG_WORDS");
  namespace v = vzbas1_variables;
  const std::int32_t n = std::min<std::int32_t>(v::pgnumotherwordscommandline, 20);
  if (n < 1) return;
  auto text = [&](std::int32_t i) {
    const auto k = static_cast<std::size_t>(i);
    const std::int32_t len = std::clamp<std::int32_t>(v::lenpgotherwordscmdline[k], 0, 512);
    return std::string(v::pgotherwordscommandline[k].view().substr(0, static_cast<std::size_t>(len)));
  };

  // Words on the command line need "-cmf", unless the first makes the process a servant.
  if (!v::cmfcml && lower(text(1)).substr(0, 8) != "-servant") {
    // A word that is none of the program's is named as such, whether or not "-cmf" is there.
    if (const word first = split(text(1)); first.dash && !program_word(lower(first.key))) {
      if (first.key.substr(0, 1) != "-") refuse_unknown(first.key, errmes);
    }
    say("\\\\n %% Processing command line. The word \"" + text(1) +
        "\" is one of the program's own words, which are taken only\\\\n"
        "    with a Command file named by \"-cmf\" (a Stored-input file gives its options itself).");
    kvprog::stop_program("E-Options on command line allowed only if also have \"-cmf\"", user_err_id, errmes);
  }

  std::vector<word> words;
  for (std::int32_t i = 1; i <= n; ++i) words.push_back(split(text(i)));
  for (std::int32_t i = 1; i <= n; ++i) {
    const word& w = words[static_cast<std::size_t>(i - 1)];
    if (!w.dash) continue;
    one_word(s, w, static_cast<std::int32_t>(text(i).size()), errmes);
    if (is_servant_word(w.key)) s.words.servant_words.push_back(text(i));
  }

  // The words without "-" go to the front of the list.
  std::vector<std::string> others;
  for (std::int32_t i = 1; i <= n; ++i)
    if (!words[static_cast<std::size_t>(i - 1)].dash) others.push_back(text(i));
  for (std::size_t j = 0; j < others.size(); ++j) {
    v::pgotherwordscommandline[j + 1] = others[j];
    v::lenpgotherwordscmdline[j + 1] = static_cast<std::int32_t>(others[j].size());
  }
  // A servant is started with an argument vector and no shell: no redirection words are taken.
  if (!others.empty()) kvprog::stop_program("E-Found unknown options on command line", user_err_id, errmes);
}

namespace {
constexpr help_entry help_table[] = {
    {"-cmf <Command file>", "run the experiment of the Command file"},
    {"-sti <Stored-input file>", "take the answers to the program's questions from the file"},
    {"-log <LOG file>", "write what the run prints to the LOG file and to the terminal"},
    {"-lon <LOG file>", "write what the run prints to the LOG file only"},
    {"-los <LOG file>", "write what the run prints to the LOG file only"},
    {"--trace=<level>",
     "time the routines and trace them into the LOG (level 1 to 4: a level takes the routines of that level and "
     "below, and every routine of these programs is of level 1, so the four give the same LOG)"},
    {"--help", "print the start-up words and end"},
    {"--version", "print the program's version, the library's, the compiler and the commit it was built from"},
    {"-meth=<method>", "the solution method: johansen, euler, midpoint, gragg or newton (or a leading part)"},
    {"-steps=<steps>", "one to three increasing numbers of steps, for example -steps=2,4,6"},
    {"-msc=<calculations>", "which of the multi-step calculations to do: 1, 2, 3, 12, 13 or 23"},
    {"-si=<subintervals>", "the number of subintervals (a whole number, at least 1)"},
    {"-aa", "automatic accuracy"},
    {"-ap=<percent>", "the accuracy percent of automatic accuracy (more than 0, at most 100)"},
    {"-af=<figures>", "the accuracy figures of automatic accuracy (1 to 6)"},
    {"-ac=<criterion>", "the accuracy criterion of automatic accuracy: data, solution or both"},
    {"-udc", "write a UDC file"},
    {"-nosim", "do no simulation"},
    {"-nps", "no post-simulation processing"},
    {"-nrp", "do not reuse pivots"},
    {"-m28", "use MA28"},
    {"-tr", "LU-decompose the transpose"},
    {"-deb=<switch>", "set a debug switch (1 to 400)"},
    {"-newcmf=<file>",
     "write the Command file with its parameters put in to this file and run from it: <cmf>, and the names of the "
     "outputs named after the Command file, then stand for this file's name"},
    {"-p0=<text> ... -p9=<text>", "the Command-file parameters <p0> ... <p9>"},
    {"-serv1", "run the multi-step calculations with one servant (as servants = 1 ;)"},
    {"-serv2", "run the multi-step calculations with two servants (as servants = 2 ;)"},
    {"-minvf=<face>", "stop when the accuracy face number (0 to 10) of the variables in a subinterval is below this"},
    {"-mindf=<face>", "stop when the accuracy face number (0 to 10) of the data in a subinterval is below this"},
    {"-minoallvf=<face>", "stop when the accuracy face number (0 to 10) of the variables over the run is below this"},
    {"-minoalldf=<face>", "stop when the accuracy face number (0 to 10) of the data over the run is below this"},
    {"-shm", "accepted with no effect, also with a value (-shm=3): the one word that takes any"},
    {"-aaflsi=<subinterval>", "test aid: automatic accuracy fails this subinterval once"},
    {"-aaflsia=<attempt>", "test aid: automatic accuracy fails this attempt once"},
    {"-aafllast", "test aid: automatic accuracy fails the last subinterval once"},
    {"-csifludexsi=<subinterval>", "test aid: the complementarity check fails once at the end of this subinterval"},
    {"-csiflud=<subinterval>,<calculation>", "test aid: the complementarity check fails once in this calculation"},
    {"-likeserv1", "test aid: the master starts calculation 2 as a servant would"},
    {"-likeserv2", "test aid: the master starts calculation 3 as a servant would"},
};

// The key of an entry ("-meth=<method>": "meth"); the parameters' entry stands for p0 ... p9.
std::string key_of(std::string_view word) {
  std::size_t b = 0;
  while (b < word.size() && word[b] == '-') ++b;
  std::size_t e = b;
  while (e < word.size() && word[e] != '=' && word[e] != ' ') ++e;
  return std::string(word.substr(b, e - b));
}

// The start-up words for a refusal: every word as --help shows it, in lines of the LOG's width.
void say_words() {
  std::string line = "    The start-up words are:";
  for (const help_entry& e : help_table) {
    const std::string w(e.word);
    if (line.size() + w.size() + 1 > 78) {
      say(line);
      line = "     ";
    }
    line += " " + w;
  }
  say(line + ".");
}
}  // namespace

bool program_word(std::string_view key) {
  if (key.size() == 2 && key[0] == 'p' && key[1] >= '0' && key[1] <= '9') return true;
  for (const help_entry& e : help_table)
    if (e.word.substr(0, 2) != "--" && key_of(e.word) == key) return true;
  return false;
}

namespace {
void refuse_unknown(const std::string& key, vz::errmes_t& errmes) {
  say("\\\\n %% Processing command line. The word \"-" + key + "\" is not one of the program's words.");
  say_words();
  kvprog::stop_program("E-Unexpected option on command line: " + key, user_err_id, errmes);
}
}  // namespace

std::span<const help_entry> help_entries() { return help_table; }

std::string help_text(std::string_view program) {
  std::string t = "Usage: " + std::string(program) + " -cmf <Command file> [-los <LOG file>] [words ...]\n\n";
  t += "Start-up words (the program's own words, from -meth= on, need -cmf; at most 15 of them):\n";
  for (const help_entry& e : help_table) {
    std::string w(e.word);
    if (w.size() < 28) w.resize(28, ' ');
    t += "  " + w + " " + std::string(e.what) + "\n";
  }
  t += "\nExit code: 0 after a run without error, 1 after an error, 2 for a message beginning \"E2\",\n";
  t += "4 after an internal error.\n";
  return t;
}

std::string build_text() {
  vz::ftext<70> release;
  vz::errmes_t e;
  relinf(release, e);
  std::string t = "library: vzlib " + std::string(vz::trim_right(release.view())) + "\n";
  t += "compiler: " + vz::build_info::compiler() + "\n";
  t += "commit: " + std::string(vz::build_info::commit()) + " (built " + std::string(vz::build_info::date()) + ")\n";
  return t;
}

std::string version_text(std::string_view program, std::string_view banner) {
  return std::string(program) + " " + std::string(vz::trim_right(banner)) + ", program version " +
         digits(vz::program_version) + "\n" + build_text();
}

void debug_notes() {
  if (kvdebg::debg(47) == 0) return;
  const bool d148 = kvdebg::debg(148) != 0, d100 = kvdebg::debg(100) != 0;
  if (d148 && d100) {
    say(" ** DEBG(100,148) set so get Rel 9 reuse of pivots strategy. **");
  } else if (!d148 && !d100) {
    say(" ** [Now using Release 10 reuse of pivots strategy.] **");
  }
}

}  // namespace program_words
