// Operating-system layer: what a program settles before the shared libraries it uses start.
//
// The BLAS library starts its threads as it is loaded, before main, one per processor, and each
// of them at once takes a work buffer of more than a hundred megabytes of address space. Under a
// limit on the process's address space (ulimit -v, or ulimit -d on its data) that ends the
// process before main (a thread that cannot be made raises SIGINT), or leaves threads that retry
// their refused buffer for ever, so that the run turns the processors over and its end waits for
// them. A program whose address space is limited therefore runs the BLAS routines on its own
// thread alone, unless
// OPENBLAS_NUM_THREADS says otherwise: the library, as it starts, finds OPENBLAS_NUM_THREADS=1
// in the environment. Without a limit nothing changes.
//
// The environment cannot grow before the libraries start (the C library takes the array the
// system gave the process as it is), so the setting takes, for that time only, the place of one
// entry that no library reads as it starts; once they have started the entry is back in its
// place and the environment is the one the program was given. A program enables this with
//   [[gnu::section(".preinit_array"), gnu::used]] static auto* const s = &vz::os::before_libraries;
//   [[gnu::constructor(101)]] static void r() { vz::os::after_libraries(); }
// (the dynamic loader calls the functions of .preinit_array before any library starts; the
// program's own constructors run after every library has started).
#pragma once

#include <cstddef>

namespace vz::os {

// The entry whose place the setting takes: -1 when the environment envp (null-terminated)
// already sets OPENBLAS_NUM_THREADS, when the address space is not limited (address_space_limit
// is RLIM_INFINITY), or when every entry is one that a library reads as it starts (OMP_, GOMP_,
// KMP_, GFORTRAN_, OPENBLAS_, GOTO_, GLIBC, LD_, MALLOC_).
std::ptrdiff_t blas_threads_slot(char* const* envp, unsigned long long address_space_limit);

// The setting put in the environment envp under the process's limit (see above), and the entry
// it stands for given back; both only system calls and fixed storage (the libraries have not
// started).
void before_libraries(int argc, char** argv, char** envp);
void after_libraries();
// The same on a given environment and limit (tests): the entry given back is put back in env.
void settle_blas_threads(char** envp, unsigned long long address_space_limit);
void restore_environment(char** env);

}  // namespace vz::os
