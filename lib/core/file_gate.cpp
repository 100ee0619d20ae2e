#include "core/file_gate.hpp"

namespace vz::file_gate {

namespace {
// Set once by the layer that installs it (not a run's state: a reset keeps it).
gate_fn g_gate = nullptr;
// Where the names put to the gate are kept while something records them.
std::vector<asked>* g_record = nullptr;
}  // namespace

void install(gate_fn gate) { g_gate = gate; }

void record(std::vector<asked>* into) { g_record = into; }

bool allows(std::string_view name, kind what, std::string& why) {
  if (g_record != nullptr) g_record->push_back(asked{std::string(name), what});
  if (g_gate == nullptr) return true;
  return g_gate(name, what, why);
}

}  // namespace vz::file_gate
