// The left-hand-side nonzeros of the current pass in coordinate form (module kvmnz): the row,
// value and column arrays with their allocated lengths and the count collected; their
// allocation, their growth for the sparse LU (which keeps its factors in the value and row
// arrays) and the per-thread copies of a collection in several threads. Beside them the largest
// lengths reached in the run (kvnzbg) and the start lengths asked for by the Command file
// (kvstmnz).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"

namespace kvmnz {

// Nonzero k (1 <= k <= min(eqnz, minmmnz)) is (eqrow(k), eqcol(k), eqcoef(k)).
inline vz::farray<std::int32_t> eqrow;  // 1..mmnz: row numbers
inline vz::farray<float> eqcoef;        // 1..mmnz1: values (-246.123 where nothing was stored)
inline vz::farray<std::int32_t> eqcol;  // 1..mmnz2: column numbers
inline std::int32_t eqnz = 0;     // nonzeros collected in this pass (may pass the room in the arrays)
inline std::int32_t mmnz = 0;     // length of eqrow
inline std::int32_t mmnz1 = 0;    // length of eqcoef
inline std::int32_t mmnz2 = 0;    // length of eqcol
inline std::int32_t mmnz48 = 0;   // min(mmnz, mmnz1): the working length of the LU factors
inline std::int32_t minmmnz = 0;  // min(mmnz48, mmnz2): the triples that fit; the collection's capacity
inline std::int32_t numnwalnz = 0;  // successful enlargements in the run
inline std::int32_t numtry1fails = 0, numtry2fails = 0, numtry3fails = 0;  // failed tries of enlargements

// The arrays of collecting threads 1 to 4 (thread 0 uses the main arrays): row, value and column
// arrays of capacity mmnz_thN (0 when freed), eqnz_thN collected.
inline vz::farray<std::int32_t> eqrow_th1, eqrow_th2, eqrow_th3, eqrow_th4;
inline vz::farray<float> eqcoef_th1, eqcoef_th2, eqcoef_th3, eqcoef_th4;
inline vz::farray<std::int32_t> eqcol_th1, eqcol_th2, eqcol_th3, eqcol_th4;
inline std::int32_t eqnz_th1 = 0, eqnz_th2 = 0, eqnz_th3 = 0, eqnz_th4 = 0;
inline std::int32_t mmnz_th1 = 0, mmnz_th2 = 0, mmnz_th3 = 0, mmnz_th4 = 0;

// The arrays of one thread 1..4, by reference.
struct thread_arrays {
  vz::farray<std::int32_t>& eqrow;
  vz::farray<float>& eqcoef;
  vz::farray<std::int32_t>& eqcol;
  std::int32_t& eqnz;
  std::int32_t& mmnz;
};
thread_arrays thread(std::int32_t threadnum);

// Allocates the three main arrays at n1 (eqrow), n2 (eqcoef), n3 (eqcol). action "p": first
// allocation; "d": free them, then allocate exactly these lengths (1, 1, 1 releases the memory and
// keeps the arrays); "e": free them, then allocate with headroom: the first of 1.2, 1.1, 1.05 times
// the lengths that can be had is probed, and (1 + factor) / 2 times them kept, else exactly the
// lengths. Every eqcoef entry is then -246.123, and mmnz, mmnz1, mmnz2, mmnz48, minmmnz are set.
// n1 > n2 stops ("E-MMNZ/MMNZ1 problem"), as does another action ("E-Unexpected ACTION"); a
// failed allocation stops with code 24200, a free of an array not allocated with code 24300.
void allmnz2(std::string_view action, std::int32_t n1, std::int32_t n2, std::int32_t n3, vz::errmes_t& errmes);
// allmnz2 with n3 = n2.
void allmnz(std::string_view action, std::int32_t n1, std::int32_t n2, vz::errmes_t& errmes);

// Arrays of thread threadnum (1..4): action "p" allocates them at newsize with the count 0; "d"
// grows them to newsize keeping the first eqnz_thN entries.
void all1eqnzth(std::string_view action, std::int32_t threadnum, std::int32_t newsize, vz::errmes_t& errmes);
// Frees the arrays of thread threadnum (below 1: nothing) and sets its capacity to 0.
void dall1eqnzth(std::int32_t threadnum, vz::errmes_t& errmes);
// all1eqnzth "p" / dall1eqnzth for every thread 1 .. kvrun1::numthreadsforsm - 1.
void alleqnzth(std::int32_t newsize, vz::errmes_t& errmes);
void dalleqnzth(vz::errmes_t& errmes);

// Enlarges eqcoef and eqrow (dowhich "fr") or all three arrays ("3") beyond newminvalue, which must
// exceed their present room, keeping every entry in place: the arrays go to the MMNZ work file,
// are allocated larger at the growth rate vzbas1_variables::increasemmnzratema48 (trymore false:
// exactly newminvalue), and are read back; new eqcoef entries read -123.123. For the sparse
// analysis (caller beginning "ma48ag") it may instead switch on compression in the analysis
// (vzbas1_variables::compressma48a "yes") and leave the arrays as they are: reallocnotdone true.
void kvsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, std::int32_t newminvalue,
               bool& reallocnotdone, vz::errmes_t& errmes);
// Lowers mmnz2 to newvalue keeping eqcol(1..newvalue), through the MMNZ work file.
void kvsvraeqcol(std::int32_t newvalue, vz::errmes_t& errmes);

// The allocated lengths of the three arrays (0 when not allocated); equal to mmnz1, mmnz, mmnz2
// once the routines above have set them.
std::int32_t len_eqcoef();
std::int32_t len_eqrow();
std::int32_t len_eqcol();
// mmnz, mmnz1, mmnz2 from the allocated lengths, then mmnz48 and minmmnz.
void set_lengths();

void reset();

}  // namespace kvmnz

// The largest lengths of the nonzero arrays reached in the run, and the number of left-hand-side
// nonzeros at the largest (raised under shared memory by the organisation of the left-hand side).
namespace kvnzbg {
inline std::int32_t mmnzbig = 0, mmnz1big = 0, mmnz2big = 0, lhsnzbig = 0;
}

// The lengths of the "start with MMNZ", "start with MMNZ1" and "start with MMNZ2" statements (0
// when not given), set by the LU support at start-up.
namespace kvstmnz {
inline std::int32_t stmnz = 0, stmnz1 = 0, stmnz2 = 0;
}
