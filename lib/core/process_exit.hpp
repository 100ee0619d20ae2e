// The one way the process ends. Programs flush and exit; tests make it throw.
#pragma once

// Defined where the build has AddressSanitizer: the process then ends through exit(), so that its
// leak check runs among the exit handlers. g++ defines __SANITIZE_ADDRESS__; clang tells it
// through __has_feature (clang 14 defines no macro for it).
#if defined(__SANITIZE_ADDRESS__)
#define VZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VZ_ADDRESS_SANITIZER 1
#endif
#endif

namespace vz {

struct ProcessExit {
  int code;
};

// Ends the process with the exit code (flushing output first), or, after throw_on_exit(),
// throws ProcessExit{code} so that a test can check the code and what was printed.
[[noreturn]] void process_exit(int code);

void throw_on_exit(bool on = true);
bool exits_throw();

// A clean-up that process_exit runs before the process ends, whichever way the end comes (also
// when the exit throws in a test): it removes what must not outlive the run. Registered once
// (repeated registration of the same function is ignored); returns true so that it can
// initialise a namespace-scope variable. A clean-up must not end the process itself; one that
// does so anyway ends it without the others.
using exit_cleanup_fn = void (*)();
bool register_exit_cleanup(exit_cleanup_fn fn);

}  // namespace vz
