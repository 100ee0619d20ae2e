// Run-wide state of the model program that is not part of the model tables: the kind of program,
// the names of the auxiliary, result and work files, command-line settings, the assertion-failure
// file, residual summaries, precision, homogeneity and data-job switches, the value-pointer
// records with their dummy targets, the stored set expressions with the evaluator's stacks, and
// the names of the updated-coefficient files of the extrapolation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

namespace kvbas1 {

// ---- Program identity ---------------------------------------------------------------------------
inline bool iskvprog = false;  // a model program (set true first thing by its main program)
inline bool isdorvex = false;  // the suite's simulator (false in a model program)

// ---- Files of the model compiler and of the run (512 characters, blank-padded) ----------------------
inline vz::ftext<512> axsfil;  // Auxiliary Statement file
inline vz::ftext<512> axtfil;  // Auxiliary Table file
inline vz::ftext<512> kavfilename;       // model description the model compiler read
inline vz::ftext<512> kavrostifilename;  // the model compiler's stored input
inline vz::ftext<512> slnfil;  // Solution file
inline vz::ftext<512> eqsfil;  // Equations file
inline vz::ftext<512> dspfil;  // Display file
inline vz::ftext<512> bcvfil;  // BCV file
inline vz::ftext<512> ewkfil;  // Equations work file
inline vz::ftext<512> uwfil;   // update work file
inline vz::ftext<512> iwkfil, pwkfil, swkfil, dwkfil;  // IWK, PWK, SWK, DWK work files
inline vz::ftext<512> ensfil, pnsfil;                  // ENS, PNS work files
inline vz::ftext<512> progscratchdir;                  // the program's scratch directory

// ---- Command-file and command-line settings -------------------------------------------------------
// Command-file parameters "-pN=value" (N = 0..9) from the command line.
inline std::array<vz::ftext<512>, 10> cmfparam;
inline std::array<bool, 10> cmfparamset{};
inline std::array<std::int32_t, 10> lencmfparam{};
// "-newcmf=" on the command line, and whether a new Command file was written.
inline bool newcmfsetcommandline = false;
inline vz::ftext<512> newcmfnamecommandline;
inline bool newcmffilewritten = false;
// The name of the Command file as first given.
inline vz::ftext<512> origcmfname;
// Accuracy limits from the command line ("minvf", "mindf", "minoallvf", "minoalldf").
inline bool minvfacesetcommandline = false;
inline std::int32_t minvfaceintcommandline = 0;
inline bool mindfacesetcommandline = false;
inline std::int32_t mindfaceintcommandline = 0;
inline bool minoallvfacesetcommandline = false;
inline std::int32_t minoallvfaceintcommandline = 0;
inline bool minoalldfacesetcommandline = false;
inline std::int32_t minoalldfaceintcommandline = 0;

// ---- Assertions -------------------------------------------------------------------------------------
// Assertion handling: 'y' failures are fatal, 'w' warn, 'n' ignore.
inline char doasch = 'y';
inline vz::ftext<512> assertfailfilename;  // Header Array file of the values of failed assertions
inline std::int32_t assertfailunit = 0;
inline bool assertfailopen = false;
inline std::int32_t numheadassertfailwritten = 0;
inline std::int32_t naswn = 0;         // assertion-failure warnings so far
inline std::int32_t mxaswn = 0;        // limits of the assertion checks (set at the start of a run)
inline std::int32_t mxassfailpos = 0;

// ---- Residual ratios over the whole simulation ----------------------------------------------------
inline float maxresidrat1wholesim = 0.0F;
inline float maxresidrat2wholesim = 0.0F;
inline float maxresidrat3wholesim = 0.0F;
inline float maxresidratwholesim = 0.0F;

// ---- Precision, homogeneity, data jobs ------------------------------------------------------------
inline bool usedoublec = false;  // coefficient values in 8-byte reals ("COPR" 8)
inline bool usedoubleu = false;  // updated coefficients likewise
inline bool usedoublev = false;  // variables likewise (never in a model program)
// Homogeneity type to check / to simulate: 'r' real, 'n' nominal, blank none.
inline char homotypetocheck = ' ';
inline char autohomosimtodo = ' ';
inline bool datamaniplowmem = false;
inline bool datamanipminmem = false;

// ---- Value-pointer records ------------------------------------------------------------------------
// Non-owning views through which the library reaches a model array: member d (1..7) views an
// array of rank d, members 8..15 arrays of rank 7 (more than 7 arguments). A reset points every
// member at a one-element dummy of its type and rank.
inline constexpr int pointer_members = 15;

struct tpcsvcrpointers {
  vz::fview<float> prvalues1, prvalues2, prvalues3, prvalues4, prvalues5, prvalues6, prvalues7, prvalues8,
      prvalues9, prvalues10, prvalues11, prvalues12, prvalues13, prvalues14, prvalues15;
  vz::fview<float>& member(int d);
  const vz::fview<float>& member(int d) const;
};
struct tpcsvcdpointers {
  vz::fview<double> pdvalues1, pdvalues2, pdvalues3, pdvalues4, pdvalues5, pdvalues6, pdvalues7, pdvalues8,
      pdvalues9, pdvalues10, pdvalues11, pdvalues12, pdvalues13, pdvalues14, pdvalues15;
  vz::fview<double>& member(int d);
  const vz::fview<double>& member(int d) const;
};
struct tpcsvcipointers {
  vz::fview<std::int32_t> pivalues1, pivalues2, pivalues3, pivalues4, pivalues5, pivalues6, pivalues7,
      pivalues8, pivalues9, pivalues10, pivalues11, pivalues12, pivalues13, pivalues14, pivalues15;
  vz::fview<std::int32_t>& member(int d);
  const vz::fview<std::int32_t>& member(int d) const;
};
// One-dimensional view of the characters of a coefficient of strings (from its block's first
// character to the end of its character store).
struct tpcscpointers {
  vz::fview<char> pcvalues1;
};

// Dummy targets: one element, rank 1..7 (their contents are never used as data).
inline vz::farray<float> tempra1{vz::fdim(1)}, tempra2{vz::fdim(1), vz::fdim(1)},
    tempra3{vz::fdim(1), vz::fdim(1), vz::fdim(1)}, tempra4{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempra5{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempra6{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempra7{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)};
inline vz::farray<double> tempda1{vz::fdim(1)}, tempda2{vz::fdim(1), vz::fdim(1)},
    tempda3{vz::fdim(1), vz::fdim(1), vz::fdim(1)}, tempda4{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempda5{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempda6{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempda7{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)};
inline vz::farray<std::int32_t> tempia1{vz::fdim(1)}, tempia2{vz::fdim(1), vz::fdim(1)},
    tempia3{vz::fdim(1), vz::fdim(1), vz::fdim(1)}, tempia4{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempia5{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempia6{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)},
    tempia7{vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1), vz::fdim(1)};
inline vz::farray<char> tempca1{vz::fdim(1)};

// Resets: every member views the dummy of its type and rank (members 8..15 the rank-7 dummy).
void kvinitspv3(tpcsvcrpointers& pv, vz::errmes_t& errmes);
void kvinitdpv3(tpcsvcdpointers& pv, vz::errmes_t& errmes);
void kvinitipv3(tpcsvcipointers& pv, vz::errmes_t& errmes);
void kvinitcp(tpcscpointers& pv, vz::errmes_t& errmes);

// ---- Stored set expressions --------------------------------------------------------------------------
// Set j owns ntermssetexp(j) terms of setexparray and numsetsingleton(j) names of
// setsingletonarray, after those of sets 1..j-1. A term is a set number (> 0), an operator
// (-1 .. -7, -8 .. -19 reserved) or the k-th singleton of the set's expression (-20 - k).
inline vz::farray<std::int32_t> ntermssetexp;
inline std::int32_t dimntermssetexp = 0;
inline vz::farray<std::int32_t> setexparray;
inline std::int32_t dimsetexparray = 0;
inline vz::farray<std::int32_t> numsetsingleton;
inline std::int32_t dimnumsetsingleton = 0;
inline vz::farray<vz::ftext<12>> setsingletonarray;
inline std::int32_t dimsetsingletonarray = 0;

// The evaluator's stacks (the tops belong to the evaluator).
// Operands: first element on the element stack, number of elements, start and end in the text.
inline vz::farray<std::int32_t> setexpstartstack, setexpsizestack, setexpstposstack, setexpendposstack;
inline std::int32_t dimsetexpstack = 0, topsetexpstack = 0;
// Elements of the operands, short and long names side by side.
inline vz::farray<vz::ftext<12>> setexpeltstack;
inline vz::farray<vz::ftext<40>> setexplongeltstack;
inline std::int32_t dimsetexpeltstack = 0, topsetexpeltstack = 0;
// Operators ("B" the bottom) and their positions in the text.
inline vz::farray<vz::ftext<1>> setexpopstack;
inline vz::farray<std::int32_t> setexpopposstack;
inline std::int32_t dimsetexpopstack = 0, topsetexpopstack = 0;

// The three stacks at 100 / 20000 / 100 entries (2 / 2 / 2 with uselowvalues).
void kvasetexpstack(bool uselowvalues, vz::errmes_t& errmes);
// Growers: the new size must be larger; entries 1..old capacity are kept.
void kvrasetexpstack(std::int32_t newsize, vz::errmes_t& errmes);
void kvrasetexpeltstack(std::int32_t newsize, vz::errmes_t& errmes);
void kvrasetexpopstack(std::int32_t newsize, vz::errmes_t& errmes);
// Term and singleton counts per set: allocated with every entry 0, grown with new entries 0.
void kvantermssetexp(std::int32_t size, vz::errmes_t& errmes);
void kvanumsetsingleton(std::int32_t size, vz::errmes_t& errmes);
void kvantermnsing(std::int32_t size, vz::errmes_t& errmes);
void kvrantermssetexp(std::int32_t newsize, vz::errmes_t& errmes);
void kvranumsetsingleton(std::int32_t newsize, vz::errmes_t& errmes);
void kvrantermnsing(std::int32_t newsize, vz::errmes_t& errmes);
void kvasetexparray(std::int32_t size, vz::errmes_t& errmes);
void kvrasetexparray(std::int32_t newsize, vz::errmes_t& errmes);
void kvasetsingletonarray(std::int32_t size, vz::errmes_t& errmes);
void kvrasetsingletonarray(std::int32_t newsize, vz::errmes_t& errmes);

// The four headers "NTSE", "SXPA", "NSSG", "SSGA" of the Auxiliary Table file for sets 1..numst
// (a file without "NTSE": no set has an expression).
void kvrdsetexpinfo(std::int32_t numst, std::int32_t readunit, vz::errmes_t& errmes);
void kvwrsetexpinfo(std::int32_t numst, std::int32_t outunit, vz::errmes_t& errmes);

// Code of an operator character, character of a code -1..-7, and whether a term is an operator.
std::int32_t kvsetopasint(char thisop, vz::errmes_t& errmes);
char kvsetopaschar(std::int32_t thisopint, vz::errmes_t& errmes);
bool kvintissetop(std::int32_t thisint, char& intasopchar, vz::errmes_t& errmes);

// ---- Updated-coefficient files of the extrapolation -----------------------------------------------
// Name of the file of multi-step calculation kmstsl (1..3; 4 the extrapolated result) in
// subinterval ksint: <Command-file base>-<ksint>-<kmstsl>.uc5 .. .uc7, or <base>-<ksint>.uc8.
void getucxfilename(std::int32_t kmstsl, std::int32_t ksint, vz::text_field filename, vz::errmes_t& errmes);

void reset();

}  // namespace kvbas1
