// The completion of the updated data files at the end of a simulation: for every data file that
// needs one, the updated file gets the end-of-run values of the coefficients read from the input
// file (their updated values when they have an update formula), the set-element and subset headers
// copied from the input file, and the values of initial-formula coefficients that the model
// directs there; likewise an updated version of data read from the terminal and a file of the
// updated values of initial-formula coefficients that have no file of their own. And the WRITE
// statements to the terminal carried out at that point.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// How the simulation was solved, for the history of the files: nmstsl multi-step calculations of
// mstsl steps by method ("euler", "midpt", "gragg").
struct simulation_steps {
  std::int32_t nmstsl = 1;
  std::array<std::int32_t, 4> mstsl{0, 1, 0, 0};  // mstsl[1..nmstsl], as dxinc5::mstsl
  std::string_view method = "euler";
};

// prognv: the program's identity text; extuf: data read from the terminal get an updated file
// (logical file numfl + 1); suvfi and suvfiaskedbyuser: the user's file suifil of updated
// initial-formula values; axtun: the Auxiliary Table file (headers "FMIU", "FMIF", "FMIH",
// "FMIL"). Under debug switch 224 a Header Array file is completed in a copy whose name ends
// ".upd2" instead of ".upd" (the updated file keeps what it held).
void kvwfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             std::int32_t axtun, const simulation_steps& steps, vz::errmes_t& errmes);

// With wtalls, the WRITE statements to the terminal (file -1), instruction group by group. wrun is
// not used.
void kvwuval(bool wtalls, std::int32_t wrun, vz::errmes_t& errmes);
