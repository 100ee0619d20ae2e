#include "command/input_guard.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command/run_file_names.hpp"
#include "command/vzcm.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "model/kxkvcom1.hpp"
#include "run/cmf_root.hpp"

namespace input_guard {

namespace fs = std::filesystem;

namespace {

// The words of a stored statement.
std::vector<std::string> words_of(std::string_view st) {
  std::vector<std::string> w;
  std::size_t k = 0;
  while (k < st.size()) {
    while (k < st.size() && st[k] == ' ') ++k;
    if (k >= st.size()) break;
    std::size_t e = k;
    if (st[k] == '"') {
      e = st.find('"', k + 1);
      e = e == std::string_view::npos ? st.size() : e + 1;
    } else {
      while (e < st.size() && st[e] != ' ') ++e;
    }
    w.emplace_back(st.substr(k, e - k));
    k = e;
  }
  return w;
}

// The name as the data-file statement gives it: without enclosing quotes, and with every "<cmf>"
// (any case) replaced by the Command file's root when it has one.
std::string with_cmf_root(std::string name, bool cmrtok, std::string_view cmroot) {
  if (name.size() > 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (!cmrtok) return name;
  for (std::size_t k = 0; k + 5 <= name.size();) {
    if (vz::equal_ignoring_case(std::string_view(name).substr(k, 5), "<cmf>")) {
      name.replace(k, 5, cmroot);
      k += cmroot.size();
    } else {
      ++k;
    }
  }
  return name;
}

// Whether word is a leading part of full (any case), as the statements' words are matched.
bool leads(std::string_view word, std::string_view full) {
  return !word.empty() && word.size() <= full.size() && vz::equal_ignoring_case(word, full.substr(0, word.size()));
}

// The file a reader opens for the name of a closure or Equations file of kind `kind` (the word of
// its statement: environment, lu, solution, equations, slc): the name less its suffix (any case)
// followed by the suffix, as the readers open it; "" for another kind (the name is read as given).
std::string suffix_for(std::string_view kind) {
  if (leads(kind, "environment")) return ".en4";
  if (leads(kind, "lu")) return ".lu4";
  if (leads(kind, "solution")) return ".sl4";
  if (leads(kind, "equations")) return ".eq4";
  if (leads(kind, "slc")) return ".slc";
  return {};
}

std::string as_opened(std::string name, std::string_view suffix) {
  if (suffix.empty()) return name;
  if (name.size() >= suffix.size() &&
      vz::equal_ignoring_case(std::string_view(name).substr(name.size() - suffix.size()), suffix))
    name.resize(name.size() - suffix.size());
  return name + std::string(suffix);
}

}  // namespace

void protect(std::string_view name, std::string_view what, std::string_view statement) {
  vz::errmes_t e;
  run_file_names::note_input(name, what, statement, e);
}

bool is_protected(std::string_view name) { return run_file_names::is_input(name); }

void protect_named_input_files() {
  using namespace kxkvcom1;
  auto is_old = [](std::int32_t p) { return p >= 1 && p <= numfl && fltyp(p) == "old"; };
  for (std::int32_t p = 1; p <= numfl; ++p)
    if (is_old(p) && flstat(p) == "a")
      protect(flanam(p).view(), "data file",
              run_file_names::statement_beginning("file " + std::string(fllnam(p).trimmed()) + " ="));
  bool cmrtok = false;
  vz::ftext<512> cmroot;
  std::int32_t lcmroot = 0;
  vz::errmes_t e;
  kvcmrt(cmrtok, cmroot, lcmroot, e);
  auto is = [](const std::string& a, std::string_view b) { return vz::equal_ignoring_case(a, b); };
  // A file named in the statement st, read as what (the suffix the reader adds, when it adds one,
  // put on the name).
  auto named = [&](const std::string& name, std::string_view what, std::string_view st, std::string_view suffix = {}) {
    if (!name.empty() && name != "=" && name != ";")
      protect(as_opened(with_cmf_root(name, cmrtok, cmroot.trimmed()), suffix), what, vz::trim_right(st));
  };
  // Statements that read values from a file: "... file <name> ...".
  static constexpr std::string_view value_readers[] = {
      "exogenous",   "endogenous",      "shock",           "ashock",       "tshock",
      "final_level", "change",          "percent_change",  "tfinal_level", "achange",
      "tchange",     "apercent_change", "tpercent_change", "swap",         "cumulatively-retained",
      "XAC-retained"};
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
    const std::string_view st = vzcm::statement(i);
    const std::vector<std::string> w = words_of(st);
    if (w.empty()) continue;
    if (w.size() >= 4 && is(w[0], "file") && w[2] == "=") {
      bool found = false;
      std::int32_t p = 0;
      if (numfl > 0) gicfd(w[1], numfl, fllnam, 1, numfl, found, p, e);
      if (found && is_old(p)) named(w[3], "data file", st);
      continue;
    }
    // "use|take closure from|modify closure from ... file <name> ;", "base analyse-closure file = <name> ;"
    const bool whole_file = is(w[0], "use") ||
                            ((is(w[0], "take") || is(w[0], "modify")) && w.size() > 1 && is(w[1], "closure")) ||
                            (is(w[0], "base") && w.size() > 1 && is(w[1], "analyse-closure"));
    const bool values = std::any_of(std::begin(value_readers), std::end(value_readers),
                                    [&](std::string_view r) { return is(w[0], r); });
    if (whole_file || values) {
      // What the file is: "shock file", "closure file", "<kind> file" of "use <kind> file".
      const bool shock = values && (w[0].find("shock") != std::string::npos || w[0].find("change") != std::string::npos ||
                                    w[0].find("level") != std::string::npos);
      const std::string what = shock                                ? std::string("shock file")
                               : is(w[0], "use") && w.size() > 2 ? w[1] + " file"
                               : is(w[0], "base")                  ? std::string("base file of the closure analysis")
                                                                   : std::string("closure file");
      // The file of a closure (or Equations) statement is opened with its kind's suffix: "use <kind>
      // file", "take|modify closure from <kind> file", and the base Solution file of an analysis.
      const std::string suffix = !whole_file                      ? std::string()
                                 : is(w[0], "base")               ? std::string(".sl4")
                                 : is(w[0], "use") && w.size() > 1 ? suffix_for(w[1])
                                 : w.size() > 3                   ? suffix_for(w[3])
                                                                  : std::string();
      for (std::size_t k = 0; k + 1 < w.size(); ++k) {
        if (!is(w[k], "file")) continue;
        const std::size_t at = w[k + 1] == "=" ? k + 2 : k + 1;
        if (at < w.size()) named(w[at], what, st, suffix);
      }
      continue;
    }
    // An extra file that is read, named in its statement: "xfile (old) <name> "<file>" ;".
    if (is(w[0], "xfile")) {
      bool made = false;
      for (const auto& x : w)
        if (x.find("new") != std::string::npos || x.find("NEW") != std::string::npos) made = true;
      if (!made)
        for (const auto& x : w)
          if (x.size() > 2 && x.front() == '"') named(x, "extra file", st);
    }
  }
}

}  // namespace input_guard

void kvchnew(std::string_view name, std::string_view what, vz::errmes_t& errmes, std::string_view statement) {
  run_file_names::note(name, what, statement, errmes);
}
