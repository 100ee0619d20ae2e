// The files through which a master and its servants talk, in each servant's work folder: the
// job file that the master writes before it starts a servant and the servant reads, the output
// file that a servant writes at its end and the master reads, and the two stop files. A stop file
// is written under a temporary name and renamed, so that the other side never reads one that
// exists but does not yet hold its line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

namespace vz::servants {

// What the master hands a servant besides the copies of its files.
struct job {
  std::string master_cmf;          // the master's Command file name
  std::int32_t lhsnz1 = 0;         // entries of the left-hand side to reuse pivots with, or 0
  std::array<std::int32_t, 3> nonzero_capacities{};  // mmnz, mmnz1, mmnz2
  bool use48 = false;
  std::int32_t ksint = 1, ksinta = 1;  // the subinterval and the master's attempt counter
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
  bool cpdoac = false;
  bool dopostsimpass1 = false;
  bool piv2lh2valid = false;
  // The first step's results: totrow rows, nsubto + 1 columns (totals, then each subtotal).
  std::int32_t totrow = 0, columns = 1;
  std::vector<float> first_step;
  // The updated values at the start of a later subinterval, one vector per updated array (none in
  // the first subinterval): the data the servant's first pass starts from.
  std::vector<std::vector<float>> start_values;
};

// Writes the job file (a Header Array file, made new).
void write_job_file(std::string_view file, const job& j, vz::errmes_t& errmes);
// Reads the job file's entries of action: "psp1", "cmffile", "ksint" or "rest" (see job). For
// "rest", totrow and columns must be set to what the servant expects.
void read_job_file(std::string_view file, std::string_view action, job& j, vz::errmes_t& errmes);
// Reads job::start_values (none when the file carries none).
void read_start_values(std::string_view file, job& j, vz::errmes_t& errmes);

// A servant's results: its calculation's results (kxcol rows, columns as in job) and the three
// largest residual ratios of its run.
struct output {
  std::int32_t rows = 0, columns = 1;
  std::vector<float> results;
  std::array<float, 3> max_residual_ratios{};
};
void write_output_file(std::string_view file, const output& o, vz::errmes_t& errmes);
void read_output_file(std::string_view file, output& o, vz::errmes_t& errmes);

// The Slave Set file: the run's set and subset tables, which a servant takes over after its
// preliminary pass; as the file carries them, 4-byte integers throughout.
struct set_tables {
  std::vector<std::int32_t> ssz, stadd;  // per set: its size and the position of its first element
  std::vector<std::string> stel;         // every element name, 12 characters each
  std::vector<std::int32_t> ssmp;        // the subset maps
  std::vector<std::int32_t> ssio;        // per subset: the small set's offset in the big set
  std::vector<std::int32_t> ssmpst;      // the start of each subset's map, numss + 1 of them
  std::string rdtxor;                    // per read statement, one character
  std::vector<std::string> rdlnm;        // per read statement, its long name (70 characters)
  bool operator==(const set_tables&) const = default;
};

// The model's tables as they stand.
set_tables run_set_tables(vz::errmes_t& errmes);
// Writes the Slave Set file (made new).
void write_set_file(std::string_view file, const set_tables& t, vz::errmes_t& errmes);
// Reads the file: numst, numss and numrd are the reader's own counts of sets, subsets and read
// statements; the element names and the subset maps are as many as the file holds.
void read_set_file(std::string_view file, std::int32_t numst, std::int32_t numss, std::int32_t numrd, set_tables& t,
                   vz::errmes_t& errmes);
// The header of the first table in which a and b differ, or "" when they agree.
std::string set_tables_difference(const set_tables& a, const set_tables& b);

// The first line of a stop file (at most 70 characters); false when it does not exist.
bool read_stop_file(const std::string& file, std::string& line);

}  // namespace vz::servants

// In a servant: takes the entries of action ("psp1" or "cmffile") from the job file of its folder.
// "cmffile" sets mslave::mastercmffile.
void kvrjsl(std::string_view action, vz::errmes_t& errmes);
// In a servant, after its preliminary pass: its set and subset tables become those of its master's
// Slave Set file (set sizes and element positions, element names, subset maps, offsets and map
// starts, and the spreadsheet-order flags of the reads); the element and subset-map stores grow
// to hold them.
void kvrssl(vz::errmes_t& errmes);
// In a servant: true when the master has asked it to stop (its Servant Stop file exists; the file
// is removed).
bool kvslst(vz::errmes_t& errmes);
// In a master: asks the servant of slot k to stop.
void kvcssf(std::int32_t k, vz::errmes_t& errmes);
