#include "core/file_gate.hpp"

#include "core/state.hpp"

namespace vz::file_gate {

namespace {
// Set once by the layer that installs it (not a run's state: a reset keeps it).
gate_fn g_gate = nullptr;
// Where the names put to the gate are kept while something records them.
std::vector<asked>* g_record = nullptr;
read_fn g_reader = nullptr;
let_go_fn g_let_go = nullptr;
// The naming that stands: the scopes' own, on the stack.
const name_giver* g_naming = nullptr;
// A run's state.
bool g_awaiting = false;
bool g_ending = false;
void reset() {
  g_awaiting = false;
  g_ending = false;
}
const bool registered = vz::state::register_reset(&reset);
}  // namespace

void install(gate_fn gate) { g_gate = gate; }

void record(std::vector<asked>* into) { g_record = into; }

bool allows(std::string_view name, kind what, std::string& why) {
  if (g_record != nullptr) g_record->push_back(asked{std::string(name), what});
  if (g_gate == nullptr) return true;
  return g_gate(name, what, why);
}

void install_reader(read_fn reader) { g_reader = reader; }

bool reads(std::string_view name, std::string& why) {
  if (g_reader == nullptr) return true;
  return g_reader(name, why);
}

void install_let_go(let_go_fn let_go) { g_let_go = let_go; }

void let_go(std::string_view name) {
  if (g_let_go != nullptr) g_let_go(name);
}

naming::naming(std::string_view what, std::string_view by)
    : outer_(g_naming), mine_{std::string(what), std::string(by)} {
  g_naming = &mine_;
}

naming::~naming() { g_naming = outer_; }

const name_giver* current_naming() { return g_ending ? nullptr : g_naming; }

void run_ends() { g_ending = true; }

void await_inputs() { g_awaiting = true; }
void inputs_known() { g_awaiting = false; }
bool awaiting_inputs() { return g_awaiting; }

}  // namespace vz::file_gate
