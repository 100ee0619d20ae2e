// The one way the process ends. Programs flush and exit; tests make it throw.
#pragma once

namespace vz {

struct ProcessExit {
  int code;
};

// Ends the process with the exit code (flushing output first), or, after throw_on_exit(),
// throws ProcessExit{code} so that a test can check the code and what was printed.
[[noreturn]] void process_exit(int code);

void throw_on_exit(bool on = true);
bool exits_throw();

}  // namespace vz
