// The data files by logical name. The model reads and writes its data through logical files; at
// start-up each is tied to actual files in the data-file table of kxkvcom1 (afn, afs by logical
// file and slot): slot 1 the original file (read, or written for a new file), slot 2 the updated
// version, slots 3 to 9 the intermediate versions that carry updated data between steps,
// multi-step calculations and subintervals. Entry numfl + 1, the extra logical file, holds the
// versions of data that have no logical file of their own.
//
// Slot states (afs): 'r' open for reading on kvrun1::rdun, 'w' open for writing on kvrun1::wrun,
// 'k' closed and kept, 'd' closed after this run wrote it, 'n' not in use (its name settled and
// its test file closed) or deleted.
#pragma once

#include <cstdint>
#include <string>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// The model's flags and the run's settings that decide which versions are needed; the tables and
// units themselves are those of kxkvcom1 and kvrun1, and nmstsl, mstsl (dxinc5), method (dxinc1),
// usoebc and nsint (kvrun1) and autacc (kvrcw1) are read where the run keeps them.
struct kvoadf_settings {
  bool pgdoud = false;  // the program does updates
  bool doud = false;    // this run does its updates
  bool pgdowr = false;  // the program writes new data files
  bool pgdsim = false;  // the program simulates
  bool extuf = false;   // data read from the terminal are updated
  bool extif = false;   // the extra logical file takes intermediate versions
  bool anyinu = false;  // formula-initial data may be updated
  bool ucshm = false;   // (the main program requires it false)
  std::string prognv;   // program name and version written into each new file
  // The updated formula-initial data: wanted, asked for by the user, and the file's name.
  bool suvfi = false;
  bool suvfiaskedbyuser = false;
  vz::ftext<512> suifil;
};

// Names, opens, creates and test-creates the run's data files and their updated and intermediate
// versions, once at start-up. Every refusal stops the run.
void kvoadf(kvoadf_settings& s, vz::errmes_t& errmes);

// Before an update phase that writes slot wrfsno: checks every name the phase needs and creates
// the updated Header Array versions (slot 2) afresh.
void kvocuf(std::int32_t wrfsno, bool extuf, bool extif, bool ucshm, bool suvfi, vz::errmes_t& errmes);
