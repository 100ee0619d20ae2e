// Numerical factorisation of one sparse block in a given pivot order: left-looking sparse
// steps, then a dense kernel on the remaining rectangle. ma50bg can stop for more factor
// space (INFO(1) = 11) and resume from the state it saved in HOLDINT50B/HOLDREAL50B.
// The switches below choose between forms of the work that give the same factors, bit for bit
// (the tests compare them).
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

// Blocks of more than this many rows keep, by row, where each step's L part lies (fewer random
// reads on large blocks); smaller blocks read the steps through IP, IPTRU and IPTRL. Both give
// the same factors.
inline std::int32_t ma50_span_block_rows = 4096;

// A step met with a multiplier of exactly zero changes no value of the column it updates: its
// update is left out (unless the column holds a negative zero, whose sign such an update could
// change, or the step's L part holds a value that is not finite). The factors are the same
// either way.
inline bool ma50_skip_zero_updates = true;

// The columns of the full part (JOB 1 and 3 without dropping, JOB 2) are first searched one by
// one, as they come, and then computed eight at a time (sixteen in a full part of more than
// eight columns): each step's L part is read once for all of those that take it next. Every
// column goes through its own steps in its own order, so the factors are the same as one column
// at a time.
inline bool ma50_full_columns_together = true;
// The lanes in vector instructions where the processor has them (AVX2), else one by one.
inline bool ma50_lanes_in_vectors = true;
// The sixteen lanes of the full part and of a batch in one 512-bit vector where the processor has
// them (AVX-512), else in two AVX2 ones.
inline bool ma50_lanes_in_512 = true;

// Heavy sparse columns (JOB 1 in the natural recommended row order) are worked in batches of up
// to sixteen: one by one in the rows up to NP, which hold every pivot, then together in lanes in
// the rows after NP; each pivot is checked once its column is whole, and a batch is taken back
// from a column whose pivot would have been another. A column is heavy when the one before it
// read at least `ma50_batch_work` factor entries.
inline bool ma50_sparse_batches = true;
inline std::int32_t ma50_batch_work = 4096;

// Arguments in order: M, N, NE, JOB, AA(NE), IRNA(NE), IPTRA(N), CNTL(4), ICNTL(7), IP(M),
// IQ(N), NP, LFACT, FACT(LFACT), IRNF(LFACT), IPTRL(N), IPTRU(N), W(M), IW(M+2N), INFO(7),
// RINFO, MMDEBG, DEBG(MMDEBG), HOLDINT50B(34), HOLDREAL50B(5), ERRMES.
void ma50bg(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
            vz::fview<float> aa, vz::fview<std::int32_t> irna, vz::fview<std::int32_t> iptra,
            vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> ip,
            vz::fview<std::int32_t> iq, std::int32_t np, std::int32_t lfact,
            vz::fview<float> fact, vz::fview<std::int32_t> irnf, vz::fview<std::int32_t> iptrl,
            vz::fview<std::int32_t> iptru, vz::fview<float> w, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg,
            vz::fview<std::int32_t> debg, vz::fview<std::int32_t> holdint50b,
            vz::fview<float> holdreal50b, vz::errmes_t& errmes);

// The plain variant: every call fresh, space shortage reported as INFO(1) = -3.
void ma50b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
           vz::fview<float> aa, vz::fview<std::int32_t> irna, vz::fview<std::int32_t> iptra,
           vz::fview<float> cntl, vz::fview<std::int32_t> icntl, vz::fview<std::int32_t> ip,
           vz::fview<std::int32_t> iq, std::int32_t np, std::int32_t lfact,
           vz::fview<float> fact, vz::fview<std::int32_t> irnf, vz::fview<std::int32_t> iptrl,
           vz::fview<std::int32_t> iptru, vz::fview<float> w, vz::fview<std::int32_t> iw,
           vz::fview<std::int32_t> info, float& rinfo);

// The work storage of the block factorisation stays from one call to the next (a sequence of
// factorisations on the same structure, the blocks of one, take it without new pages); this
// gives it back. A whole analysis calls it first, and so does the end of the run's analyses.
void ma50_give_back_work();
