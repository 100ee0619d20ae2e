// Registry of module-state resets: reset_all() returns the whole process to its start state.
#pragma once

namespace vz::state {

using reset_fn = void (*)();

// Registers a module's reset() once (repeated registration of the same function is ignored).
// Returns true so that it can initialise a namespace-scope variable.
bool register_reset(reset_fn fn);

// Calls every registered reset, in order of registration.
void reset_all();

}  // namespace vz::state
