#include "driver/program_words.hpp"
#include "driver/servant_runs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/argument_text.hpp"
#include "core/clocks.hpp"
#include "core/conversions.hpp"
#include "core/file_names.hpp"
#include "core/int_helpers.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "driver/main_stop.hpp"
#include "model/kvbas1.hpp"
#include "run/command_line.hpp"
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

// The servant's identity and file names, from a word "-servant<k>=<directory>".
void start_servant(const word& w, vz::errmes_t& errmes) {
  const char k = w.key.size() >= 8 ? w.key[7] : ' ';
  if (k != '1' && k != '2' && k != '3')
    kvprog::stop_program("E-Unexpected -servantx on command line", user_err_id, errmes);
  if (!w.has_equals) kvprog::stop_program("E-Expect \"=\" after -servantx on command line", user_err_id, errmes);
  namespace m = mslave;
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

// A value that must be an integer.
std::int32_t integer_of(const word& w, std::string_view message, vz::errmes_t& errmes) {
  if (!w.value_is_integer) kvprog::stop_program(message, user_err_id, errmes);
  return w.integer;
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
        say("%% Expecting \"=\" when using command-line parameters, for example -p1=10.5.");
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

  auto face = [&](bool& set, std::int32_t& number, std::string_view name) {
    set = true;
    number = w.integer;
    say(" [Set ", name, "=", digits(number), " on command line]");
  };

  if (k == "newcmf") {
    kvbas1::newcmfsetcommandline = true;
    kvbas1::newcmfnamecommandline = w.value;
  } else if (k == "si") {
    p.numsubintcommandline = integer_of(w, "E-si string not a positive integer", errmes);
    p.numsubintsetcommandline = true;
  } else if (k == "meth") {
    p.solutionmethodsetcommandline = true;
    p.solutionmethodcommandline = w.value.substr(0, 6);
  } else if (k == "shm") {
    // Accepted, with no effect.
  } else if (k == "nrp") {
    p.nrp = true;
  } else if (k == "aa") {
    p.automaticaccuracysetcommandline = true;
  } else if (k == "ap") {
    bool ok = false;
    float x = 0.0F;
    vzchtr(value, ok, x, errmes);
    if (!ok || value.empty() || !std::isfinite(x))
      kvprog::stop_program("E-ap string not a positive integer", user_err_id, errmes);
    p.autaccpercentsetcommandline = true;
    p.autaccpercentcommandline = x;
  } else if (k == "af") {
    p.autaccfigurescommandline = integer_of(w, "E-af string not a positive integer", errmes);
    p.autaccfiguressetcommandline = true;
  } else if (k == "ac") {
    p.autacccriterionsetcommandline = true;
    p.autacccriterioncommandline = w.value.substr(0, 10);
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
      p.autaccfailsiintegercommandline = integer_of(w, "E-aaflsi string not a positive integer", errmes);
      p.autaccfailsisetcommandline = true;
    } else if (k == "aaflsia") {
      p.autaccfailsiaintegercommandline = integer_of(w, "E-aaflsi string not a positive integer", errmes);
      p.autaccfailsiasetcommandline = true;
    } else {
      kvprog::stop_program("E-Unexpected AAFLSI word:" + k, user_err_id, errmes);
    }
  } else if (k == "aafllast") {
    p.autaccfaillastsisetcommandline = true;
  } else if (k == "csifludexsi") {
    p.csifludexsiksint = integer_of(w, "E-csifludexsi string not a positive integer", errmes);
    p.csifludexsi = true;
    say(" [CSIFLUDEXSI set to ", digits(p.csifludexsiksint), " (command line)]");
  } else if (k == "csiflud") {
    std::int32_t a = 0, b = 0;
    if (!two_integers(w.value, a, b, errmes))
      kvprog::stop_program("E-Expect two integers after \"-csiflud=\"", user_err_id, errmes);
    p.csifludksint = a;
    p.csifludkmstsl = b;
    p.csiflud = true;
    say(" [CSIFLUD set to KSINT=", digits(a), ", KMSTSL=", digits(b), " (command line)]");
  } else if (k == "tr") {
    p.ludectransposesetcommandline = true;
  } else if (k == "m28") {
    p.m28 = true;
  } else if (k == "nosim") {
    p.nosim = true;
  } else if (k == "nps") {
    p.nps = true;
  } else if (k == "udc") {
    p.udcsetcommandline = true;
  } else if (k == "steps") {
    p.stepssetcommandline = true;
    p.stepscommandline = w.value.substr(0, 40);
  } else if (k == "msc") {
    p.multistepcalcssetcommandline = true;
    p.multistepcalcscommandline = w.value.substr(0, 6);
  } else if (k == "deb") {
    const std::int32_t n = integer_of(w, "E-deb string not a positive integer", errmes);
    if (n < 1 || n > kvdebg::mmdebg) kvprog::stop_program("E-\"-deb=\" value out of range", user_err_id, errmes);
    kvdebg::debg(n) = 1;
    say("[DEBG(", digits(n), ") set (from command line)]");
  } else if (k == "serv1" || k == "serv2") {
    s.o.ismastersetcommandline = true;
    s.o.numberslavessetcommandline = k == "serv1" ? 1 : 2;
  } else if (k == "likeserv1") {
    p.likeserv1 = true;
  } else if (k == "likeserv2") {
    p.likeserv2 = true;
  } else if (k.compare(0, 7, "servant") == 0) {
    start_servant(w, errmes);
  } else {
    kvprog::stop_program("E-Unexpected option on command line: " + k, user_err_id, errmes);
  }
}

}  // namespace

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
  if (!v::cmfcml && lower(text(1)).substr(0, 8) != "-servant")
    kvprog::stop_program("E-Options on command line allowed only if also have \"-cmf\"", user_err_id, errmes);

  std::vector<word> words;
  for (std::int32_t i = 1; i <= n; ++i) words.push_back(split(text(i)));
  for (std::int32_t i = 1; i <= n; ++i) {
    const word& w = words[static_cast<std::size_t>(i - 1)];
    if (w.dash) one_word(s, w, static_cast<std::int32_t>(text(i).size()), errmes);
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
