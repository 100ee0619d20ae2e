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

std::vector<std::string> protected_names;

bool case_sensitive() {
  std::int32_t csen = 1;
  vz::errmes_t e;
  vzbnf1("case-sensitive file names", csen, e);
  return csen != 0;
}

// The file's absolute path, normalised, in lower case where case does not count.
std::string key_of(std::string_view name) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(std::string(vz::trim_right(name))), ec);
  std::string k = p.lexically_normal().string();
  if (!case_sensitive()) std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
  return k;
}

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

}  // namespace

void protect(std::string_view name) {
  if (vz::trim_right(name).empty()) return;
  // The LOG of the command line was made before the Command file was read: a file to read that is
  // that LOG has been replaced by it.
  namespace v = vzbas1_variables;
  if (!v::cmdlinelogfil.blank()) {
    std::error_code ec;
    const std::string n(vz::trim_right(name)), log(v::cmdlinelogfil.trimmed());
    if (key_of(n) == key_of(log) || (fs::exists(n, ec) && fs::exists(log, ec) && fs::equivalent(n, log, ec))) {
      vz_output::vz_to_out(
          't', 0, "\\\\n %% The file '", n,
          "' that this run reads is the LOG file of this run,\\\\n  which has replaced it. Please choose "
          "another name for the LOG.");
      termination::error_stop("KVCHNEW", "E-New file would replace an input file", termination::user_err_id);
      return;
    }
  }
  const std::string k = key_of(name);
  if (std::find(protected_names.begin(), protected_names.end(), k) == protected_names.end())
    protected_names.push_back(k);
}

bool is_protected(std::string_view name) {
  if (vz::trim_right(name).empty()) return false;
  const std::string k = key_of(name);
  std::error_code ec;
  for (const std::string& p : protected_names) {
    if (p == k) return true;
    if (fs::exists(p, ec) && fs::exists(k, ec) && fs::equivalent(p, k, ec)) return true;
  }
  return false;
}

void protect_named_input_files() {
  using namespace kxkvcom1;
  auto is_old = [](std::int32_t p) { return p >= 1 && p <= numfl && fltyp(p) == "old"; };
  for (std::int32_t p = 1; p <= numfl; ++p)
    if (is_old(p) && flstat(p) == "a") protect(flanam(p).view());
  bool cmrtok = false;
  vz::ftext<512> cmroot;
  std::int32_t lcmroot = 0;
  vz::errmes_t e;
  kvcmrt(cmrtok, cmroot, lcmroot, e);
  auto is = [](const std::string& a, std::string_view b) { return vz::equal_ignoring_case(a, b); };
  auto named = [&](const std::string& name) {
    if (!name.empty() && name != "=" && name != ";") protect(with_cmf_root(name, cmrtok, cmroot.trimmed()));
  };
  // Statements that read values from a file: "... file <name> ...".
  static constexpr std::string_view value_readers[] = {
      "exogenous",   "endogenous",      "shock",           "ashock",       "tshock",
      "final_level", "change",          "percent_change",  "tfinal_level", "achange",
      "tchange",     "apercent_change", "tpercent_change", "swap",         "cumulatively-retained",
      "XAC-retained"};
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
    const std::vector<std::string> w = words_of(vzcm::statement(i));
    if (w.empty()) continue;
    if (w.size() >= 4 && is(w[0], "file") && w[2] == "=") {
      bool found = false;
      std::int32_t p = 0;
      if (numfl > 0) gicfd(w[1], numfl, fllnam, 1, numfl, found, p, e);
      if (found && is_old(p)) named(w[3]);
      continue;
    }
    // "use|take closure from|modify closure from ... file <name> ;", "base analyse-closure file = <name> ;"
    const bool whole_file = is(w[0], "use") ||
                            ((is(w[0], "take") || is(w[0], "modify")) && w.size() > 1 && is(w[1], "closure")) ||
                            (is(w[0], "base") && w.size() > 1 && is(w[1], "analyse-closure"));
    const bool values = std::any_of(std::begin(value_readers), std::end(value_readers),
                                    [&](std::string_view r) { return is(w[0], r); });
    if (whole_file || values) {
      for (std::size_t k = 0; k + 1 < w.size(); ++k) {
        if (!is(w[k], "file")) continue;
        const std::size_t at = w[k + 1] == "=" ? k + 2 : k + 1;
        if (at < w.size()) named(w[at]);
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
          if (x.size() > 2 && x.front() == '"') named(x);
    }
  }
}

void reset() { protected_names.clear(); }

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace input_guard

void kvchnew(std::string_view name, std::string_view what, vz::errmes_t& errmes, std::string_view statement) {
  if (!input_guard::is_protected(name)) {
    run_file_names::note(name, what, statement, errmes);
    return;
  }
  vz_output::vz_to_out('t', 0, "\\\\n %% The new ", vz::trim_right(what), " '", vz::trim_right(name),
                       "'\\\\n  would replace a file that this run reads. Please choose another name.");
  errmes = "E-New file would replace an input file";
  termination::error_stop("KVCHNEW", errmes.view(), termination::user_err_id);
}
