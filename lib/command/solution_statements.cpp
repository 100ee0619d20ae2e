#include "command/solution_statements.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>

#include "command/cmf_numbers.hpp"
#include "command/cmf_reader.hpp"
#include "command/input_guard.hpp"
#include "command/kvondf_stages.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/saved_closure_files.hpp"
#include "command/stmt_access.hpp"
#include "command/stmt_values.hpp"
#include "command/vzcm.hpp"
#include "core/argument_text.hpp"
#include "core/conversions.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "files/file_suffix.hpp"
#include "run/command_line.hpp"
#include "model/kvbas1.hpp"
#include "run/cmf_root.hpp"
#include "run/open_files.hpp"

namespace kvondf_detail {

std::string stage_state::stem() const {
  return std::string(kvbas1::slnfil.view().substr(0, static_cast<std::size_t>(std::clamp(lslnst, 0, 512))));
}

using vz_output::say;

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string lower(std::string_view s) {
  std::string r(vz::trim_right(s));
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

bool open_new(std::int32_t unit, std::string_view name, std::string_view ftype, std::string_view what,
              vz::errmes_t& errmes) {
  kvchnew(name, what, errmes);
  bool openok = false;
  opflpn(unit, vz::trim_right(name), "new", ftype, openok, errmes);
  // A run that fails leaves none of the files it makes: they go at its error stop.
  if (openok) termination_types::set_file_handle(unit, what, "delete");
  return openok;
}

}  // namespace kvondf_detail

namespace {

using namespace kvondf_detail;

std::string num(std::int32_t v) { return std::to_string(v); }
std::string real(float v) { return std::string(vz::trim_right(m_str::str_from_re(v).view())); }

struct value {
  bool found = false;
  vz::ftext<256> word;
  std::int32_t ival = -1;
  float rval = -1.0F;
};

value read_value(std::string_view keywd, char kind, std::int32_t wrdno, vz::errmes_t& errmes) {
  value v;
  cmpsc(keywd, kind, wrdno, v.found, v.word, v.ival, v.rval, errmes);
  return v;
}

// The marker under a position of a statement (store position = its start + offset).
void show(std::int32_t number, std::int32_t offset, vz::errmes_t& errmes) {
  if (number <= 0) return;
  cmsep("sm", number, std::abs(vzcm::cmst(number)) + offset, errmes);
}

// The step counts of the "steps =" statement `number` into counts(1..n). A word that is not a
// number of steps is shown with the marker under it: it is often the first word of the next
// statement when the ";" that ends this one is missing. Returns false after a stop.
bool step_counts(std::int32_t number, std::int32_t& n, std::array<std::int32_t, 4>& counts, vz::errmes_t& errmes) {
  n = 0;
  std::int32_t nextp = 1;
  std::int32_t skip = 2;  // the first count is the word after "steps ="
  for (;;) {
    vz::ftext<256> word;
    cmgnwc(number, nextp, skip, word, nextp, errmes);
    skip = 0;
    if (word == ";") break;
    ++n;
    const auto length = static_cast<std::int32_t>(word.trimmed().size());
    const std::int32_t at_word = std::max(nextp - 1 - length, 0);
    if (n > dxinc5::dmstsl) {
      show(number, nextp - 2, errmes);
      say(" %% At most " + num(dxinc5::dmstsl) + " separate solutions are allowed.");
      if (const std::string note = missing_semicolon_note(word.trimmed()); !note.empty()) say("   " + note);
      termination::stop("KVONDF", "E-Too many solutions requested", 15500, errmes);
      return false;
    }
    bool isint = false, toolarge = false;
    std::string mess;
    std::int32_t v = 0;
    cmf_numbers::read_whole(number, std::abs(vzcm::cmst(number)) + at_word, word.trimmed(), isint, toolarge, mess, v,
                            errmes, true);
    if (vz::is_error(errmes)) return false;
    isint = isint && !toolarge;
    if (!isint) {
      show(number, at_word, errmes);
      say(" %% Number of steps must be integer and at least 1: " + quoted(word.trimmed().substr(0, 40)) +
          " is not.");
      bool digits_only = true;
      for (const char c : word.trimmed()) digits_only = digits_only && c >= '0' && c <= '9';
      if (const std::string note = missing_semicolon_note(word.trimmed()); !note.empty()) {
        say("   " + note);
      } else if (!digits_only) {
        say("    (Is the \";\" that ends this statement missing before " + quoted(word.trimmed().substr(0, 40)) + "?)");
      }
      termination::stop("KVONDF", "E-Integer steps >= 1 expected", 15500, errmes);
      return false;
    }
    if (v < 1) {
      show(number, at_word, errmes);
      say(" %% Number of steps must be at least 1.");
      termination::stop("KVONDF", "E-number of steps at least 1", 15500, errmes);
      return false;
    }
    counts[static_cast<std::size_t>(n)] = v;
  }
  if (n == 0) {
    show(number, 0, errmes);
    say(" %% No step numbers present.");
    termination::stop("KVONDF", "E-No step numbers", 15500, errmes);
    return false;
  }
  return true;
}

// The step counts 1..n in increasing order, as every method needs them (the statement `number`
// marked when they are not). Returns false after a stop.
bool steps_increase(std::int32_t number, std::int32_t n, const std::array<std::int32_t, 4>& counts,
                    vz::errmes_t& errmes) {
  for (std::int32_t k = 2; k <= n; ++k) {
    if (counts[static_cast<std::size_t>(k)] <= counts[static_cast<std::size_t>(k - 1)]) {
      show(number, 0, errmes);
      say(" %% Numbers of steps must be in increasing order.");
      termination::stop("KVONDF", "E-Step numbers not in increasing order", 15500, errmes);
      return false;
    }
  }
  return true;
}

// Stage 2, steps 9 to 26: the statements of a simulation. Returns false after a stop.
bool simulation_statements(kvondf_settings& s, stage_state& st, vz::errmes_t& errmes) {
  using dxinc5::mstsl;
  using dxinc5::nmstsl;
  bool& autacc = kvrcw1::autacc;
  const bool cf = st.iscmdf;

  if (cf)
    cmpyn("scale equations", "The equations will be scaled before solving",
          "The equations will not be scaled before solving", s.scaleq, errmes);
  if (cf && s.words.automaticaccuracysetcommandline) {
    say("[Doing automatic accuracy (command line)]");
    autacc = true;
  } else if (cf) {
    cmpyn("automatic accuracy", "Automatic accuracy testing will be done", "Automatic accuracy testing will not be done",
          autacc, errmes);
  }

  // The accuracy statements: their values are checked in every run, and used with automatic
  // accuracy (a value that can never be right is refused also where it would not be used).
  {
    // Accuracy figures.
    bool given = false;
    std::int32_t figures = s.accfig;
    const bool from_line = cf && autacc && s.words.autaccfiguressetcommandline;
    if (from_line) {
      given = true;
      figures = s.words.autaccfigurescommandline;
      say("[Automatic accuracy figures set to " + num(figures) + " (command line).]");
    } else if (cf) {
      const value v = read_value("accuracy figures =", 'i', 4, errmes);
      given = v.found;
      if (given) figures = v.ival;
    }
    if (given) {
      std::int32_t machf = 6;
      vzbnf1("machf", machf, errmes);
      if (figures < 1 || figures > machf) {
        say("\\\\n %% Accuracy figures must be between 1 and " + num(machf) + " (not " + num(figures) + ").");
        termination::stop("KVONDF", "E-Unexpected Accuracy figures", 15500, errmes);
        return false;
      }
      if (autacc) {
        s.accfig = figures;
        say("(Accuracy figures set at " + num(s.accfig) + ".)");
      }
    } else if (autacc) {
      say("(Using default accuracy figures value of " + num(s.accfig) + ".)");
    }
    // Accuracy percent.
    given = false;
    float percent = s.accpc;
    if (cf && autacc && s.words.autaccpercentsetcommandline) {
      given = true;
      percent = s.words.autaccpercentcommandline;
      say("[Automatic accuracy percent set to " + real(percent) + " (command line).]");
    } else if (cf) {
      const value v = read_value("accuracy percent =", 'r', 4, errmes);
      given = v.found;
      if (given) percent = v.rval;
    }
    // A percentage of the results: more than 0 (none at all would test nothing) and at most 100.
    if (!(percent > 0.0F && percent <= 100.0F)) {  // not a number is refused too
      if (given) {
        say("\\\\n %% Accuracy percent must be positive and not more than 100 (not " + real(percent) + ").");
        termination::stop("KVONDF", "E-Unexpected Accuracy percent", 15500, errmes);
      } else {
        termination::stop("KVONDF", "E-Unexpected accuracy percent", termination::prog_err_id, errmes);
      }
      return false;
    }
    if (autacc) {
      s.accpc = percent;
      say((given ? "(Accuracy percent set at " : "(Using default accuracy percent value of ") + real(s.accpc) + ".)");
    }
    // Accuracy criterion.
    std::string criterion;
    bool hascriterion = false;
    if (cf && autacc && s.words.autacccriterionsetcommandline) {
      hascriterion = true;
      criterion = s.words.autacccriterioncommandline.trimmed();
      say("[Automatic accuracy criterion set to " + criterion + " (command line).]");
    } else if (cf) {
      const value v = read_value("accuracy criterion =", 'c', 4, errmes);
      hascriterion = v.found;
      criterion = v.word.trimmed();
    }
    if (!hascriterion) {
      if (autacc) say("(Using default accuracy criterion DATA.)");
    } else {
      std::string c = criterion;
      kxtrcs(c, "LOWER", errmes);
      char test = 'd';
      const char* report = "(Accuracy criterion is DATA.)";
      if (c == "solution") {
        test = 's';
        report = "(Accuracy criterion is the SOLUTION.)";
      } else if (c == "both") {
        test = 'b';
        report = "(Accuracy criterion is both DATA and the SOLUTION.)";
      } else if (c != "data") {
        say(" %% Unexpected accuracy criterion " + quoted(criterion) + " - expect data', 'solution' or 'both.");
        termination::stop("KVONDF", "E-Unexpected accuracy criterion", 15500, errmes);
        return false;
      }
      if (autacc) {
        s.acctst = test;
        say(report);
      }
    }
    // Minimum subinterval length.
    {
      value v;
      if (cf) v = read_value("minimum subinterval length =", 'r', 5, errmes);
      if (v.found) {
        if (v.rval < 0.0F) {
          say("\\\\n %% Minimum subinterval length must be positive.");
          termination::stop("KVONDF", "E-Unexpected Min subinterval length", 15500, errmes);
          return false;
        }
        if (autacc) {
          s.minsil = v.rval;
          say("(Minimum subinterval length set at " + real(s.minsil) + ".)");
        }
      } else if (autacc) {
        if (s.minsil < 0.0F) {
          say("\\\\n %% Min subinterval length must be positive.");
          termination::stop("KVONDF", "E-Unexpected Min subinterval length", termination::prog_err_id, errmes);
          return false;
        }
        say("(Using default minimum subinterval length of " + real(s.minsil) + ".)");
      }
    }
    // Minimum subinterval failure.
    {
      value v;
      if (cf) v = read_value("minimum subinterval fails =", 'c', 5, errmes);
      if (!v.found) {
        if (autacc) {
          say("(Will STOP - the default - if minimum subinterval length fails.)");
          s.minsfl = 's';
        }
      } else {
        const std::string w = lower(v.word.view());
        if (w != "stop" && w != "continue") {
          say(" %% Unexpected " + quoted("minimum subinterval fails =") + " value - expect 'stop' or 'continue.");
          termination::stop("KVONDF", "E-Unexpected min subint fails value", 15500, errmes);
          return false;
        }
        if (autacc) {
          s.minsfl = w == "stop" ? 's' : 'c';
          say(w == "stop" ? "(Will STOP if minimum subinterval length fails.)"
                          : "(Will CONTINUE if minimum subinterval length fails.)");
        }
      }
    }
  }

  // Range test of updated values.
  if (!autacc) kvrcw2::udrtst = 'w';
  {
    value v;
    if (cf) v = read_value("range test updated values =", 'c', 6, errmes);
    if (!v.found) {
      say(autacc ? "(Will range test both updated and extrapolated values.)"
                 : "(Range test of updated or extrapolated values will produce warnings.)");
    } else {
      const std::string w = lower(v.word.view());
      if (w == "updated") {
        kvrcw2::udrtst = 'u';
        say("(Will only range test updated values.)");
      } else if (w == "extrapolated") {
        kvrcw2::udrtst = 'e';
        say("(Will only range test extrapolated updated values.)");
      } else if (w == "both") {
        kvrcw2::udrtst = 'b';
        say("(Will range test both updated and extrapolated values.)");
      } else if (w == "no") {
        kvrcw2::udrtst = 'n';
        say("(Will range test neither updated nor extrapolated values.)");
      } else if (w == "warn") {
        kvrcw2::udrtst = 'w';
        say("(Range test of updated or extrapolated values willproduce warnings.)");
      } else {
        termination::stop("KVONDF", "E-Unexpected range test upd values", 15500, errmes);
        return false;
      }
    }
  }

  // Method.
  char letter = 'g';
  if (cf && s.words.solutionmethodsetcommandline) {
    letter = s.words.solutionmethodcommandline.at(1);
    say("[Method is " + quoted(s.words.solutionmethodcommandline.trimmed()) + " (command line)]");
  } else if (cf) {
    bool found = false;
    char ch = ' ';
    cmpsoc("method =", 3, "jemgpn", found, ch, errmes);
    if (found) letter = ch;
  }
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter + 32);
  vz::ftext<6>& method = dxinc1::method;
  switch (letter) {
    case 'g':
    case ' ': method = "gragg"; break;
    case 'e': method = "euler"; break;
    case 'm': method = "midpt"; break;
    case 'p': method = "path"; break;
    case 'n':
      method = "euler";
      newtl::nwmeth = true;
      newtl::nwtask = false;
      s.usenwt = true;
      break;
    case 'j': method = "j"; break;
    default: method.clear(); break;
  }
  const bool path = method == "path";
  if (method != "gragg" && method != "midpt" && method != "euler" && !path) {
    nmstsl = 1;
    mstsl[1] = 1;
    method = "euler";
    if (cf) say("\\\\n (Using Johansen's method.)");
    if (autacc) {
      say(" %% Automatic accuracy cannot be used with Johansen's method");
      termination::stop("KVONDF", "E-Johansen and auto accuracy inconsistent", 15500, errmes);
      return false;
    }
    // Johansen's method takes no steps or subintervals, but a statement that gives them a value
    // that can never be right (or that runs on into the next statement) is refused all the same.
    if (cf) {
      std::int32_t number = 0;
      cmgnck("steps =", number, errmes);
      if (number != 0) {
        std::int32_t n = 0;
        std::array<std::int32_t, 4> counts{};
        if (!step_counts(number, n, counts, errmes) || !steps_increase(number, n, counts, errmes)) return false;
        std::int32_t second = 0;
        cmgnck("steps =", second, errmes);
        if (second != 0) {
          say("\\\\n %% Only one " + quoted("steps = ... ;") + " statement is allowed in a Command file.");
          termination::stop("KVONDF", "E-Two 'STEPS =' statements", 15500, errmes);
          return false;
        }
      }
      const value v = read_value("subintervals =", 'i', 3, errmes);
      if (v.found && v.ival < 1) {
        say("\\\\n %% Error in " + quoted("subintervals =") +
            " statement in Command file:\\\\n  Number of subintervals must be at least 1.");
        termination::stop("KVONDF", "E-Subinterval number problem", 15500, errmes);
        return false;
      }
    }
    return true;  // to step 26
  }

  // Steps.
  if (cf) {
    if (path) {
      mstsl[1] = 1;
      nmstsl = 1;
    } else {
      // Newton statements.
      {
        const value v = read_value("newton shock =", 'c', 4, errmes);
        if (v.found) {
          if (!newtl::nwmeth) {
            say("\\\\n %% For Command file statement " + quoted("newton shock =..."));
            say("     method must be newton.");
            termination::stop("KVONDF", "E - wrong method for newton shock command", 15500, errmes);
            return false;
          }
          const char c = v.word.at(1);
          if (c == 'y' || c == 'Y') {
            newtc::nwtucd = 'c';
          } else if (c == 'n' || c == 'N') {
            newtc::nwtucd = 'u';
          } else {
            say("\\\\n %% Expect yes or no after " + quoted("newton shock =") + " ");
            termination::stop("KVONDF", "E-Newton shock not = yes/no", 15500, errmes);
            return false;
          }
          say(newtc::nwtucd == 'c' ? "   (Newton correction added to shocks for each euler step.)"
                                   : "   (Usual shocks for each euler step.)");
        }
      }
      {
        const value v = read_value("newton steps-per-euler =", 'i', 4, errmes);
        if (v.found) {
          if (!newtl::nwmeth) {
            say("\\\\n %% For Command file statement " + quoted("newton steps-per-euler =..."));
            say("     method must be newton.");
            termination::stop("KVONDF", "E - wrong method for newton step-per-euler command", 15500, errmes);
            return false;
          }
          newti::nwtcad = v.ival;
          if (newti::nwtcad < 0) {
            say("\\\\n %% Newton steps-per-euler must > or = 0.");
            termination::stop("KVONDF", "E-Unexpected Newton steps-per-euler", 15500, errmes);
            return false;
          }
          say("   (Newton steps-per-euler set at " + num(newti::nwtcad) + ".)");
        } else if (newtl::nwmeth) {
          say("   (Using default Newton steps-per-euler of " + num(newti::nwtcad) + ".)");
        }
      }
      {
        const value v = read_value("newton extra-steps-at-end =", 'i', 4, errmes);
        if (v.found) {
          if (!newtl::nwmeth) {
            say("\\\\n %% For CMF statement " + quoted("newton extra-steps-at-end =..."));
            say("     method must be newton.");
            termination::stop("KVONDF", "E - wrong method for " + quoted("newton extra-steps-at-end") + " command",
                              15500, errmes);
            return false;
          }
          newti::nwtext = v.ival;
          if (newti::nwtext + newti::nwtcad < 0) {
            say("\\\\n %% Newton steps after final step must be > or = 0.");
            termination::stop("KVONDF", "E-Unexpected Newton extra-steps-at-end", 15500, errmes);
            return false;
          }
          say("   (Newton extra-steps-at-end set at " + num(newti::nwtext) + ".)");
        } else if (newtl::nwmeth) {
          say("   (Using default Newton extra-steps-at-end of " + num(newti::nwtext) + ".)");
        }
      }
      if ((newtl::nwtopt || newtl::nwtyes) && newtl::nwmeth) {
        say("\\\\n %% NWT = yes ; or NWT option can not be used with " + quoted("method = newton") + " statement.");
        termination::stop("KVONDF", "E-NWT not needed with method=newton", 15500, errmes);
        return false;
      }
      std::int32_t number = 0;
      cmgnck("steps =", number, errmes);
      st.steps_statement = number;
      if (number == 0) {
        if (autacc) {
          mstsl[1] = solution_defaults::automatic_steps[0];
          mstsl[2] = solution_defaults::automatic_steps[1];
          mstsl[3] = solution_defaults::automatic_steps[2];
          nmstsl = 3;
        } else {
          say("\\\\n %% Number of steps has not been specified.\\\\n (Put a statement of the form\\\\n  " +
              quoted("steps = ... ;") + "\\\\n in your Command file.)");
          termination::stop("KVONDF", "E-Number of steps not specified", 15500, errmes);
          return false;
        }
      } else {
        std::array<std::int32_t, 4> counts{};
        if (!step_counts(number, nmstsl, counts, errmes)) return false;
        for (std::int32_t k = 1; k <= nmstsl; ++k) mstsl[static_cast<std::size_t>(k)] = counts[static_cast<std::size_t>(k)];
      }
    }

    // Command-line step settings.
    if (s.words.stepssetcommandline) {
      std::array<std::int32_t, 20> values{};
      std::int32_t n = 0;
      bool doneok = false;
      vzpli(s.words.stepscommandline.trimmed(), 20, n, values, doneok, errmes);
      if (!doneok || n > 3 || n < 1) {
        termination::stop("KVONDF", "E-Expect up to 3 integers after " + quoted("-steps=") + " on command line", 15500,
                          errmes);
        return false;
      }
      nmstsl = n;
      for (std::int32_t k = 1; k <= n; ++k) mstsl[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k - 1)];
      say(" [Steps set as " + std::string(s.words.stepscommandline.trimmed()) + " (from command line).]");
    } else if (s.words.multistepcalcssetcommandline) {
      const std::string_view t = s.words.multistepcalcscommandline.trimmed();
      if (t.empty()) {
        termination::stop("KVONDF", "E-No values after -msc= on command line", 15500, errmes);
        return false;
      }
      const auto unexpected = [&] {
        termination::stop("KVONDF",
                          "E-Unexpected value after " + quoted("msc=") + " on command line: " + std::string(t), 15500,
                          errmes);
        return false;
      };
      if (t.size() == 1) {
        if (t[0] < '1' || t[0] > '3') return unexpected();
        mstsl[1] = mstsl[static_cast<std::size_t>(t[0] - '0')];
        nmstsl = 1;
        say(" [Doing a single " + num(mstsl[1]) + "-step solution (from command line).]");
      } else if (t.size() == 2 && nmstsl > 1 && (t == "12" || t == "13" || t == "23")) {
        const std::int32_t a = mstsl[static_cast<std::size_t>(t[0] - '0')];
        const std::int32_t b = mstsl[static_cast<std::size_t>(t[1] - '0')];
        mstsl[1] = a;
        mstsl[2] = b;
        nmstsl = 2;
        say(" [Doing " + num(a) + " and " + num(b) + "-step solutions (from command line).]");
      } else {
        return unexpected();
      }
    }

    if (!path) {
      if (autacc && nmstsl != 3) {
        show(st.steps_statement, 0, errmes);
        say(" %% Three different step numbers are required if \\\\n  you specify step numbers and automatic accuracy.");
        termination::stop("KVONDF", "E-Unexpected number of steps specified", 15500, errmes);
        return false;
      }
      std::int32_t second = 0;
      cmgnck("steps =", second, errmes);
      if (second != 0) {
        say("\\\\n %% Only one " + quoted("steps = ... ;") + " statement is allowed in a Command file.");
        termination::stop("KVONDF", "E-Two 'STEPS =' statements", 15500, errmes);
        return false;
      }
    }
  }

  s.extrap = nmstsl != 1;
  say(newtl::nwmeth ? std::string("\\\\n (Method is newton.")
                    : "\\\\n (Method is " + std::string(method.trimmed()) + ".)");
  if (!newtl::nwmeth && nmstsl > 1) {
    if (!steps_increase(st.steps_statement, nmstsl, mstsl, errmes)) return false;
    if (method == "gragg" || method == "midpt") {
      for (std::int32_t k = 2; k <= nmstsl; ++k) {
        if (std::abs(mstsl[static_cast<std::size_t>(k)] - mstsl[1]) % 2 != 0) {
          show(st.steps_statement, 0, errmes);
          say(" %% For this method, all step numbers must be even or all must be odd.");
          termination::stop("KVONDF", "E-Step numbers inconsistent", 15500, errmes);
          return false;
        }
      }
    }
  } else if (newtl::nwmeth && nmstsl > 1) {
    show(st.steps_statement, 0, errmes);
    say(" %% For Newton's method, only one number  after steps is allowed, not " + num(nmstsl) + ".");
    termination::stop("KVONDF", "E-Newton's method and nmstsl > 1", 15500, errmes);
    return false;
  }
  // Gragg's method takes one pass more than its steps, which a pass count must hold.
  if (method == "gragg") {
    for (std::int32_t k = 1; k <= nmstsl; ++k) {
      if (mstsl[static_cast<std::size_t>(k)] == std::numeric_limits<std::int32_t>::max()) {
        show(st.steps_statement, 0, errmes);
        say(" %% Gragg's method does one pass more than its steps: at most " +
            num(std::numeric_limits<std::int32_t>::max() - 1) + " steps.");
        termination::stop("KVONDF", "E-Too many steps for Gragg's method", 15500, errmes);
        return false;
      }
    }
  }
  if (nmstsl == 1) {
    say(" (Doing a single " + num(mstsl[1]) + "-step " + std::string(method.trimmed()) + " solution.)");
    if (newtl::nwmeth) {
      say(" (Each euler step followed by " + num(newti::nwtcad) + " newton corrections,");
      say("  with " + num(newti::nwtext) + " extra newton corrections after the last step.)");
    }
  } else if (nmstsl == 2) {
    say(" (Extrapolating from " + num(mstsl[1]) + " and " + num(mstsl[2]) + "-step solutions.)");
  } else {
    say(" (Extrapolating from " + num(mstsl[1]) + ", " + num(mstsl[2]) + " and " + num(mstsl[3]) +
        "-step solutions.)");
  }

  // Subintervals.
  {
    bool given = false;
    std::int32_t n = kvrun1::nsint;
    if (cf && s.words.numsubintsetcommandline) {
      given = true;
      n = s.words.numsubintcommandline;
      say("[Using " + num(n) + " subintervals (command line)]");
    } else if (cf) {
      const value v = read_value("subintervals =", 'i', 3, errmes);
      given = v.found;
      if (given) n = v.ival;
    }
    if (!given) {
      if (autacc) {
        kvrun1::nsint = solution_defaults::automatic_subintervals;
        say("(Setting " + num(kvrun1::nsint) + " subintervals initially, by default.)");
      }
    } else {
      if (n < 1) {
        say("\\\\n %% Error in " + quoted("subintervals =") +
            " statement in Command file:\\\\n  Number of subintervals must be at least 1.");
        termination::stop("KVONDF", "E-Subinterval number problem", 15500, errmes);
        return false;
      }
      kvrun1::nsint = n;
      if (nmstsl < 2 && !path) {
        if (n > 1) {
          say("\\\\n %% You have specified " + num(n) +
              " subintervals but are only\\\\n    doing a single multi-step calculation.\\\\n  You must extrapolate "
              "from 2 or 3 multi-step \\\\n   calculations when you specify more than one subinterval.");
          termination::stop("KVONDF", "E-Subinterval/steps problem", 15500, errmes);
          return false;
        }
      } else {
        say("\\\\n (Number of subintervals is " + num(n) + ".)");
      }
    }
  }

  // Debug switch 43 gives a shock the same percentage in every step (compounding). The check of
  // the shocked components after each calculation follows it only along Euler's steps over one
  // subinterval; automatic accuracy shares the shocks out its own way.
  if (kvdebg::debg(43) != 0 && !autacc && (method == "gragg" || method == "midpt" || kvrun1::nsint > 1)) {
    say("\\\\n %% Debug switch 43 (the same percentage shock in every step) needs Euler's method over one "
        "subinterval.");
    termination::stop("KVONDF", "E-Debug switch 43 needs Euler's method over one subinterval", 15500, errmes);
    return false;
  }
  if (s.extrap) {
    for (std::int32_t k = 1; k <= nmstsl; ++k) {
      if (mstsl[static_cast<std::size_t>(k)] < 1) {
        say(" Each answer must be at least one.");
        termination::stop("KVONDF", "E-Each number of steps must be at least one", termination::inp_non_recov_err_id,
                          errmes);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void kvondf(kvondf_settings& s, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVONDF");
  stage_state st;
  niouf::nioufl = 0;
  vzrec(st.isrec, errmes);
  vzcmdf(st.iscmdf, errmes);
  vzbnf1("mmrli", kvpf1::mmi, errmes);
  vzbnf1("mmrlr", kvpf1::mmr, errmes);
  vzbnf1("mmrlch", kvpf1::mmc, errmes);
  vzbnf1("mmrdr", s.mmrdr, errmes);

  vzuni2("new", kvun1::eqsun, "EQSUN ", errmes);
  kvun1::smdun = -1;
  kvun1::stpun = -1;
  vzuni2("new", kvrun1::dspun, "DSPUN ", errmes);
  vzuni2("new", kvun1::bcvun, "BCVUN ", errmes);
  vzuni2("new", kvun1::cwkun, "CWKUN ", errmes);
  vzuni2("new", kvun1::swkun, "SWKUN ", errmes);
  vzuni2("new", kvun1::pwkun, "PWKUN ", errmes);
  vzuni2("new", kvun1::slnun, "SLNUN ", errmes);
  vzuni2("new", kvun1::dwkun, "DWKUN ", errmes);
  vzuni2("new", kvun1::iwkun, "IWKUN ", errmes);
  vzuni2("new", kvun1::slxun, "SLXUN ", errmes);
  vzuni2("new", kvun1::ewkun, "EWKUN ", errmes);
  vzuni2("new", kvun1::uwun, "UWUN  ", errmes);
  vzuni2("new", kvun1::envun, "ENVUN ", errmes);
  vzuni2("new", kvun1::shun, "SHUN  ", errmes);
  vzuni2("new", kvun1::uxun1, "UXUN1 ", errmes);
  vzuni2("new", kvun1::uxun2, "UXUN2 ", errmes);
  vzuni2("new", kvun1::uxun3, "UXUN3 ", errmes);
  vzuni2("new", kvun1::uxun4, "UXUN4 ", errmes);
  vzuni2("new", dxinc1::rdtun, "RDTUN ", errmes);
  vzuni2("new", e2wk::e2kun, "E2KUN ", errmes);
  vzuni2("new", kvun1::pnsun, "PNSUN ", errmes);
  vzuni2("new", kvun1::ensun, "ENSUN ", errmes);
  vzuni2("new", kvun1::sbtun, "SBTUN ", errmes);

  if (s.pgdoeq && !st.iscmdf) {
    say(" %% You must use a Command file when there\\\\n     are Equations in the KAV file.");
    termination::stop("KVONDF", "E-Must use Command file", 15500, errmes);
    return;
  }
  if (st.iscmdf) kvcmrt(st.cmrtok, st.cmroot, st.lcmroot, errmes);
  // The data files that the Command file names for reading are inputs of this run from now on.
  if (st.iscmdf) {
    if (!kvbas1::newcmffilewritten) input_guard::protect(vzbas1_variables::cmdfil.view(), "Command file");
    input_guard::protect_named_input_files();
    // So, from now on, are the Environment and LU files it is to save: one that is a file the run
    // reads (the closure's own file among them) is refused now, not replaced on the first pass.
    if (!saved_closure_files::note(errmes)) return;
  }

  kvlg1::bcvop = false;
  kvbas1::eqsfil.clear();
  kvbas1::dspfil.clear();
  kvbas1::slnfil.clear();
  kvbas1::bcvfil.clear();
  s.leqsf = s.ldspf = s.lslnf = s.lbcvf = 1;
  kvrun1::usoebc = false;
  dxinc5::nmstsl = 1;
  s.extrap = false;
  dxinc1::method.clear();
  kvrcw1::autacc = false;
  s.accfig = solution_defaults::accuracy_figures;
  s.accpc = solution_defaults::accuracy_percent;
  s.acctst = solution_defaults::accuracy_criterion;
  s.minsil = solution_defaults::minimum_subinterval_length;
  s.minsfl = solution_defaults::minimum_subinterval_fails;
  kvrcw2::udrtst = 'b';
  kvrcw2::inrtst = 'y';
  s.scaleq = false;

  if (dxinc1::pgdsim) {
    if (!simulation_statements(s, st, errmes)) return;
    if (!kvrcw1::autacc) kvrcw2::inrtst = 'w';
  } else {
    kvrcw2::inrtst = 'w';
  }

  // Range test of initial values (all runs).
  {
    value v;
    if (st.iscmdf) v = read_value("range test initial values =", 'c', 6, errmes);
    if (!v.found) {
      say(kvrcw1::autacc ? "(Will range test initial values.)" : "(Range test of initial values will produce warnings.)");
    } else {
      const std::string w = lower(v.word.view());
      if (w == "yes") {
        kvrcw2::inrtst = 'y';
        say("(Will range test initial values.)");
      } else if (w == "no") {
        kvrcw2::inrtst = 'n';
        say("(Will not range test initial values.)");
      } else if (w == "warn") {
        kvrcw2::inrtst = 'w';
        say("(Range test of initial values will produce warnings.)");
      } else {
        say(" %% Unexpected " + quoted("range test initial values =") + " value.\\\\n    Expect 'yes' or 'no' or 'warn.");
        termination::stop("KVONDF", "E-Unexpected range test initial values", 15500, errmes);
        return;
      }
    }
  }
  if (st.iscmdf) {
    const value v = read_value("BCV file =", 'c', 4, errmes);
    if (v.found) {
      say("%% BCV files are no longer produced so " + quoted("BCV file =") +
          "\\\\n    statements are no longer allowed on a Command file.\\\\n     Please delete that statement.");
      termination::stop("KVONDF", "E-BCV files no longer produced", 15500, errmes);
      return;
    }
  }

  open_result_files(s, st, errmes);
  if (vz::is_error(errmes)) return;
  open_work_files(s, st, errmes);
}
