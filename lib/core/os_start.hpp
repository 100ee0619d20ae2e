// Operating-system layer: what a program settles before the shared libraries it uses start.
//
// The BLAS library starts its threads as it is loaded, before main, one per processor, and each
// of them at once takes a work buffer of more than a hundred megabytes of address space. Under a
// limit on the process's address space (ulimit -v, or ulimit -d on its data) that ends the
// process before main (a thread that cannot be made raises SIGINT), or leaves threads that retry
// their refused buffer for ever, so that the run turns the processors over and its end waits for
// them. A program whose address space is limited therefore runs the BLAS routines on its own
// thread alone, unless OPENBLAS_NUM_THREADS says otherwise: the library, as it starts, finds
// OPENBLAS_NUM_THREADS=1 in the environment. A value that is no number of threads (empty, 0, or
// not a whole number) is as if it were not set: the library would take it as one thread per
// processor. A number of threads is kept as far as the limit allows it: the threads' buffers and
// stacks take at most half of the limit (the rest is the run's), and a larger number is lowered
// to that (never below one). Without a limit nothing changes.
//
// The run's stop signals (every signal whose default action would end it) are taken first of all,
// before the libraries start: from then on a signal is only noted for the run to stop on
// (core/stop_signals.hpp), and none ends the process by its default action. While the
// libraries start, the signals are blocked, so that the threads they start inherit a mask that
// keeps the signals for the program's own thread; it takes one that came meanwhile as soon as
// they are unblocked, after the libraries have started.
//
// A limit on the stack below what the run needs (ulimit -s; the run's deepest calls take some
// hundreds of kilobytes) is raised first of all, within the hard limit, to least_stack_bytes, for
// the program's thread and the threads it starts; where the hard limit is below
// needed_stack_bytes the program ends at once with exit 1 and a line on the standard error stream
// that names the limit, before it has made anything.
//
// The environment cannot grow before the libraries start (the C library takes the array the
// system gave the process as it is), so the setting takes, for that time only, the place of one
// entry: the OPENBLAS_NUM_THREADS entry it stands for, or, where there is none, one that no
// library reads as it starts; once they have started the entry is back in its place and the
// environment is the one the program was given. A program enables this with
//   [[gnu::section(".preinit_array"), gnu::used]] static auto* const s = &vz::os::before_libraries;
//   [[gnu::constructor(101)]] static void r() { vz::os::after_libraries(); }
// (the dynamic loader calls the functions of .preinit_array before any library starts; the
// program's own constructors run after every library has started).
#pragma once

#include <cstddef>
#include <ctime>

namespace vz::os {

// The address space one thread of the BLAS library takes for its work buffer (the linked
// OpenBLAS's 128 MB and the pages it aligns it with, with room to spare).
inline constexpr unsigned long long blas_thread_buffer_bytes = (128ULL << 20) + (256ULL << 10);

// Whether a value of OPENBLAS_NUM_THREADS chooses a number of threads: a whole number from 1 to
// 2147483647, digits only.
bool blas_threads_chosen(const char* value);
// The most threads of the BLAS library a limit on the address space allows (see above), given
// the limit on a thread's stack (RLIM_INFINITY: none); at least 1.
unsigned long long blas_threads_allowed(unsigned long long address_space_limit,
                                        unsigned long long stack_limit = 8ULL << 20);
// The entry whose place the setting takes: the environment's (first) OPENBLAS_NUM_THREADS entry
// when its value is no number of threads or more than the limit allows; where there is none,
// the first entry that no library reads as it starts (one that does not begin with OMP_, GOMP_,
// KMP_, GFORTRAN_, OPENBLAS_, GOTO_, GLIBC, LD_ or MALLOC_). -1 when the environment envp
// (null-terminated) chooses a number of threads the limit allows, when the address space is not
// limited (address_space_limit is RLIM_INFINITY), or when there is no such entry.
std::ptrdiff_t blas_threads_slot(char* const* envp, unsigned long long address_space_limit,
                                 unsigned long long stack_limit = 8ULL << 20);
// The number of threads the setting gives the library (0: no setting).
unsigned long long blas_threads_set(char* const* envp, unsigned long long address_space_limit,
                                    unsigned long long stack_limit = 8ULL << 20);

// The stack a run is given where its limit is lower, and the least it can work with.
inline constexpr unsigned long long least_stack_bytes = 8ULL << 20;
inline constexpr unsigned long long needed_stack_bytes = 256ULL << 10;
// What becomes of a soft and a hard limit on the stack (RLIM_INFINITY: none): raised to
// raised_to (0: kept as it is), or refused.
struct stack_settlement {
  unsigned long long raised_to = 0;
  bool refused = false;
};
stack_settlement settle_stack_limit(unsigned long long soft, unsigned long long hard);
// The line of the refusal of a stack limited to soft bytes, in text (null-terminated, at most room
// bytes with the null); returns its length. Only fixed storage: it serves before the libraries start.
std::size_t stack_refusal(unsigned long long soft, char* text, std::size_t room);

// The room the run needs in its address space beyond what the system mapped as it loaded the
// program and its libraries (their start-up, the program's own arrays and the start of the run,
// up to its LOG): under a limit that leaves less (ulimit -v) the program ends at once, before the
// libraries start, with exit 1 and a line on the standard error stream that names the limit.
inline constexpr unsigned long long least_start_room_bytes = 2ULL << 20;
bool too_little_to_start(unsigned long long address_space_limit, unsigned long long loaded);
std::size_t address_space_refusal(unsigned long long address_space_limit, unsigned long long loaded, char* text,
                                  std::size_t room);
// The LOG of a run refused before its libraries start (for too little room in its address space):
// a silent run whose command line names its LOG (its one LOG word, -los or -lon, followed by a name
// that the reading of the line takes as it stands, as run/command_line.cpp reads it) has its LOG
// at that name, holding the heading's first lines (core/log_heading.hpp), the refusal's line and
// the end of a run with an error. It is written under a hidden temporary name of its own beside the
// name, made exclusively, and put in place whole; it replaces only what the run's own LOG would
// (no file, an empty file or a LOG; not the file that -cmf or -sti names). Only system calls and
// fixed storage (and the C library's local time): the libraries have not started.
inline constexpr std::size_t early_log_name_room = 4096;
// The LOG's name from the command line into name (null-terminated); false when there is none.
bool early_log_name(int argc, char** argv, char* name, std::size_t room);
// The LOG's text for the program (its path: the name after the last '/' is shown), the local time
// when, and the refusal's line (its first n bytes, up to a line end), in text (null-terminated, cut
// to room); returns its length.
std::size_t early_log_text(const char* program, const std::tm& when, const char* line, std::size_t n, char* text,
                           std::size_t room);
// Writes the LOG of the refusal line (n bytes); true, the LOG's name in name, when it is in place.
bool early_log(int argc, char** argv, const char* line, std::size_t n, char* name, std::size_t room);
// The same for a run that runs out of memory before it has opened its LOG, on the command line
// that before_libraries was given (kept in fixed storage); false where it was given none.
bool early_log_of_run(const char* line, std::size_t n, char* name, std::size_t room);

// The address space of the process now (the first field of /proc/self/statm), in bytes; 0 where
// it cannot be read. Only system calls.
unsigned long long loaded_bytes();

// The stack settled, the room to start checked, the stop signals taken and blocked, and the
// setting put in the environment envp under the process's limit (see above); then the entry the
// setting stands for given back and the signals unblocked: both only system calls and fixed
// storage (the libraries have not started).
void before_libraries(int argc, char** argv, char** envp);
void after_libraries();
// The stop signals alone, as before_libraries and after_libraries take and unblock them.
void take_stop_signals();
void after_libraries_started();
// The same on a given environment and limits (tests): the entry given back is put back in env.
void settle_blas_threads(char** envp, unsigned long long address_space_limit,
                         unsigned long long stack_limit = 8ULL << 20);
void restore_environment(char** env);

// What the setting gave the library as it started: the number of threads (0: the program set
// none) and the number the environment chose (0: none, or no number of threads).
struct blas_settlement {
  unsigned long long threads = 0;
  unsigned long long asked = 0;
};
blas_settlement blas_threads_settled();

}  // namespace vz::os
