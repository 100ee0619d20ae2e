// The post-simulation job of a run: after the simulation proper, the loops run once more, one
// calculation of one to three passes whose reads and formulas start from the updated data. Its
// first pass finds the post-simulation values of every coefficient, its second builds the sets of
// the post-simulation part of the model, its third carries out that part's actions. This file
// holds what the job adds to the passes: the coefficient-value files written after the reads of
// its passes 1 and 3, and the temporary file of updated formula-initial data removed at its end.
#pragma once

#include <string_view>
#include <vector>

#include "core/errmes.hpp"

namespace kvprog {

// The coefficient-value files the run asks for, and the passes of the job that are done.
struct coefficient_files_wanted {
  bool slc = false, udc = false, avc = false, cvl = false;
  bool pass2 = false, pass3 = false;
};

// One write of a coefficient-value file: its kind ("slc", "udc" or "avc") and the part of its
// tables written with it ("all", "notstss", "juststss" or "none").
struct coefficient_file_write {
  std::string_view kind;
  std::string_view part;
  bool operator==(const coefficient_file_write&) const = default;
};

struct post_simulation_writes {
  std::vector<coefficient_file_write> writes;  // in their order
  bool averages = false;                       // the AVC file's average values are written after them
};

// The writes after the reads of post-simulation pass 1 (pass3_now false) or pass 3 (true). Only
// the SLC and the UDC file take post-simulation values: a run that asks for neither (at most a CVL
// file, whose values are those of the data and complete after the first pass) writes nothing here.
post_simulation_writes post_simulation_coefficient_files(bool pass3_now, const coefficient_files_wanted& w);

// Carries out the writes of the current post-simulation pass (1 or 3) for the files the run asks for.
void write_post_simulation_coefficient_files(vz::errmes_t& errmes);

// At the end of the job: the file of updated formula-initial data that the run made only for the
// job (made, not asked for by the user) is deleted, unless debug switch 167 keeps it.
void delete_temporary_updated_initial_data(bool made, bool asked_by_user, std::string_view name,
                                           vz::errmes_t& errmes);

}  // namespace kvprog
