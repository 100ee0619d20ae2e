// The three jobs of the automated homogeneity check, which the model programs carry out when their
// first command-line word is "-job":
//
//   -job vantil2b -sti FILE   reads the Stored-input file FILE that the check writes (its answers
//                             name the run's Solution file, the stem of the expected Solution file
//                             and the values file, header "CUMS", one expected value per
//                             endogenous component of the reported variables) and writes the
//                             expected Solution file: every header of the run's Solution file
//                             copied unchanged but the cumulative results "CUMS", which take the
//                             expected values of the retained components; and the job's log file,
//                             named in the Stored-input file.
//   -job raftun STEM -homo    writes STEM.sol, the text of the cumulative results of STEM.sl4.
//   -job vergle A B -sol      compares the cumulative results of the Solution files A and B and
//                             writes the comparison file R-sl4-sol.cmh (R: A without its suffix).
//
// The text of a Solution file (STEM.sol): a first line "! Results of Solution file "<file>"", then
// one line per retained component of each reported variable, in the file's order: the variable's
// name (15 characters, left-adjusted), a blank, its component number (8 digits, right-adjusted), a
// blank and its value (1PG15.7E2).
//
// The comparison file: a title naming both files; the counts of components compared, of those not
// compared (a value of 999999 in either file marks a result the check could not work out) and of
// variables found in only one file; the largest differences, at most ten, largest first (variable,
// component, both values, their difference); then a summary of each variable compared (name,
// number of components compared, largest difference and the component where it is, the first
// component reaching it).
//
// Every problem of an input (a Stored-input file that is missing or not as the check writes it, a
// Solution or values file that is missing, not a Header Array file or inconsistent) ends the job
// with a message and a non-zero exit code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

namespace homogeneity_jobs {

// The answers of the Stored-input file that the job uses.
struct stored_answers {
  std::string job_log;        // line 4
  std::string solution;       // line 8, trailing blanks removed
  std::string expected_stem;  // line 9
  std::string values;         // line 11
};

// The answers in the lines of a Stored-input file; why tells what is wrong when it returns false.
bool answers_of(std::span<const std::string> lines, stored_answers& answers, std::string& why);
// The answers of the Stored-input file `file`; a file that cannot be read or does not hold the
// answers stops the job.
stored_answers read_stored_input(std::string_view file, vz::errmes_t& errmes);

// The cumulative results of one reported variable of a Solution file: its retained components
// (numbers from 1) and their results.
struct variable_results {
  std::string name;
  std::int32_t size = 0;  // number of components
  std::vector<std::int32_t> components;
  std::vector<float> values;
};

// The cumulative results of the Solution file `file`, variable by variable in the file's order.
// A file that cannot be read or is inconsistent stops the job.
std::vector<variable_results> read_results(std::string_view file, vz::errmes_t& errmes);

// The value that marks an expected result that could not be worked out.
inline constexpr float not_worked_out = 999999.0F;

// The lines of the text of a Solution file's results.
std::vector<std::string> results_text(std::string_view file, std::span<const variable_results> results);

// The comparison of the results of two Solution files (named first and second).
std::vector<std::string> comparison_text(std::string_view first, std::string_view second,
                                         std::span<const variable_results> a, std::span<const variable_results> b);

void vantil2b(std::string_view stored_input, vz::errmes_t& errmes);
void raftun(std::string_view stem, vz::errmes_t& errmes);
void vergle(std::string_view first, std::string_view second, vz::errmes_t& errmes);

// Carries out the job given by the words that follow "-job" on the command line; words that name
// no job, or a job with other words than its own, stop with a message.
void run_job(std::span<const std::string> words, vz::errmes_t& errmes);

}  // namespace homogeneity_jobs
