// Automatic accuracy: at the end of every subinterval attempt kvacok measures how many tested
// components have the required figures right, accepts the attempt or has it redone shorter, and
// sets the length of the next attempt; kvceps keeps the cumulative and subtotal results at the end
// of the last accepted subinterval on the PNS work file, from which a redone attempt starts again.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// The accuracy settings of the run (statements "accuracy figures|percent|criterion = * ;" and
// "minimum subinterval length|fails = * ;").
struct accuracy_settings {
  char acctst = 'd';      // tested: 'd' updated data, 's' solution, 'b' both
  std::int32_t accfig = 4;
  float accpc = 80.0F;    // percent of tested components that must have accfig figures right
  float minsil = 1.0E-6F; // minimum subinterval length
  char minsfl = 's';      // at the minimum length: 's' stop, 'c' continue
};

// The command-line test settings that make a passing attempt count as failed, each at most once:
// the first test of subinterval fail_si, the attempt numbered fail_sia, the first attempt that
// would complete the simulation. The "done" flags persist for the run.
struct accuracy_test_settings {
  bool fail_si_set = false;
  std::int32_t fail_si = 0;
  bool fail_si_done = false;
  bool fail_sia_set = false;
  std::int32_t fail_sia = 0;
  bool fail_last_set = false;
  bool fail_last_done = false;
};

// ksint, ksinta: subinterval number and attempt counter. sidone, silen, sitot: the part done by
// accepted subintervals, the attempt's length and where it ends; on return silen and sitot are
// those of the next attempt. dnpfig, vnpfig (0..machf): the data's and the solution's counts by
// figures of agreement. rtsiok: the attempt's results can be tested. method: the solution method
// ("path" changes several steps). Results: accok (the attempt is accepted; with "path" taken as
// passed in) and accstp (a subinterval of the minimum length failed: stop the simulation). On a
// redo endsol is restored from pndsol and the XAC file cut back; an accepted subinterval adds a
// line to the AAL file and is kept on the PNS work file (kvceps).
void kvacok(std::int32_t ksint, std::int32_t ksinta, const accuracy_settings& acc, double& sidone, double& silen,
            double& sitot, std::span<const std::int32_t> dnpfig, std::span<const std::int32_t> vnpfig, bool rtsiok,
            std::string_view method, bool& accok, bool& accstp, accuracy_test_settings& tests, vz::errmes_t& errmes);

// The PNS work file: at the start of the run (and every redo of subinterval 1: ksint 1, accok
// false) zero vectors; otherwise the ENS work file's blocks copied to it, labelled with the last
// completed subinterval, and pndsol left holding the cumulative solution. With autacc only after
// an accepted subinterval (accok).
void kvceps(bool autacc, bool accok, std::int32_t ksint, vz::errmes_t& errmes);
