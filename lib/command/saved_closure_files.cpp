#include "command/saved_closure_files.hpp"

#include <string_view>

#include "command/run_file_names.hpp"
#include "command/stmt_values.hpp"
#include "core/argument_text.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/state.hpp"
#include "core/vzbas1_variables.hpp"
#include "files/file_suffix.hpp"
#include "run/cmf_keys.hpp"

namespace saved_closure_files {

namespace {

std::string suffix_of(std::string_view code, vz::errmes_t& errmes) {
  vz::ftext<20> suf;
  std::int32_t l = 0;
  vzsuf(code, suf, l, errmes);
  return std::string(suf.view().substr(0, static_cast<std::size_t>(std::max(l, 0))));
}

// The name of the statement "save <kind> file <name> ;" as the file is written: its suffix taken
// off and put on again (so that "x.EN4" is written as "x.en4").
std::string saved(std::string_view keywd, std::string_view code, bool lu, vz::errmes_t& errmes) {
  bool found = false;
  vz::ftext<512> name;
  std::int32_t i0 = 0;
  float r0 = 0.0F;
  cmpsc(keywd, 'c', 4, found, name, i0, r0, errmes);
  if (!found || vz::is_error(errmes)) return {};
  const std::string suffix = suffix_of(code, errmes);
  vzomsf(name, suffix, errmes);
  if (lu) {
    const std::string_view cmd = vzbas1_variables::cmdfil.trimmed();
    if (cmd.size() > 4 && vz::equal_ignoring_case(cmd.substr(cmd.size() - 4), ".cmf"))
      vzreps("cmf", true, cmd.substr(0, cmd.size() - 4), name, errmes);
  }
  std::string n(name.trimmed());
  if (n.empty()) return {};
  if (n.size() < suffix.size() || !vz::equal_ignoring_case(std::string_view(n).substr(n.size() - suffix.size()), suffix))
    n += suffix;
  return n;
}

// A statement is taken once from the Command file (a second reader would find it taken): the
// names are kept from the first reading on.
struct taken_name {
  bool taken = false;
  std::string name;
};
taken_name environment, lu;

const std::string& taken(taken_name& t, std::string_view keywd, std::string_view code, bool is_lu,
                         vz::errmes_t& errmes) {
  if (!t.taken) {
    t.name = saved(keywd, code, is_lu, errmes);
    t.taken = !vz::is_error(errmes);
  }
  return t.name;
}

void reset() {
  environment = {};
  lu = {};
}

const bool registered = vz::state::register_reset(&reset);

}  // namespace

std::string environment_file(vz::errmes_t& errmes) {
  return taken(environment, "save Environment file", "env", false, errmes);
}

std::string lu_file(vz::errmes_t& errmes) { return taken(lu, "save LU file", "lu", true, errmes); }

bool note(vz::errmes_t& errmes) {
  const std::string env = environment_file(errmes);
  if (vz::is_error(errmes)) return false;
  if (!env.empty() && !run_file_names::note(env, "Environment file", run_file_names::statement_beginning("save environment file"), errmes))
    return false;
  const std::string lu = lu_file(errmes);
  if (vz::is_error(errmes)) return false;
  return lu.empty() || run_file_names::note(lu, "LU file", run_file_names::statement_beginning("save LU file"), errmes);
}

}  // namespace saved_closure_files
