// The automated homogeneity check. After the uniform shocks of 1 percent of a homogeneity
// simulation, a homogeneous model moves every quantity and value variable by 1 percent (the real
// test) or every price and value variable (the nominal test), and every other variable not at all.
// The check works out these expected results for the reported variables, compares them with the
// simulation's results, prints the largest differences, and writes the expected results to a
// values file. Then three jobs make a Solution file of the expected results, convert both Solution
// files to text and compare them; the comparison goes into the LOG file.
//
// Each job is the program's own binary, started with an argument vector (no shell), its first
// words "-job" and the job's name; a job counts as done when it ends with exit code 0 and its
// output file exists. The check deletes no file: when a file it would write exists already it
// refuses to go on. The jobs run in a folder of the run's own beside the Solution file, with links
// to the run's files they read; what they make becomes the run's output under its name, so that
// every file of the check is put in place with the run's other results, or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

namespace homogeneity {

// The files of the check, from the Solution file's name and the test ('r' real, 'n' nominal).
struct file_names {
  std::string stem;               // R: the Solution file's name without its suffix
  std::string tag;                // H: "-rhomo" or "-nhomo"
  std::string solution;           // R ".sl4"
  std::string values;             // R H ".val"
  std::string stored_input;       // R H "-vantil2.sti"
  std::string job_log;            // R H "-vantil2.log"
  std::string expected_stem;      // R H "-expected"
  std::string expected_solution;  // R H "-expected.sl4"
  std::string solution_text;      // R ".sol"
  std::string expected_text;      // R H "-expected.sol"
  std::string comparison;         // R "-sl4-sol.cmh"
};
file_names names_of(std::string_view slnfil, char test);
// Whether none of the files the check writes exists already. One that does (a file of another run,
// an earlier check's) stops the run (user error, false), naming it: the run asks before its first
// pass, and the check again before it writes its first file.
bool none_exists(std::string_view slnfil, char test, vz::errmes_t& errmes);

// One job: what it is called in messages, its argument vector (argv[0] the program), the file it
// must make.
struct job {
  std::string name;
  std::vector<std::string> argv;
  std::string output;   // relative to workdir
  std::string workdir;  // where the job runs ("" the current folder)
};
// The four jobs: the Solution file of expected results, the text of each Solution file, the
// comparison.
std::vector<job> jobs_of(std::string_view program, const file_names& f);

// The lines of the Stored-input file of the first job; slnfil is the Solution file's 512-character
// field, trailing blanks included.
std::vector<std::string> stored_input_lines(std::string_view slnfil, const file_names& f);

// A variable of the model as the check sees it.
struct variable {
  std::string name;
  char status = 'o';  // 'c' condensed, 'b' backsolved, others not reported
  char change = 'p';  // 'p' percentage change, 'c' change
  char vpq = 'u';     // 'v' value, 'p' price, 'q' quantity, 'n' none, 'u' not specified
  bool levels = false;
  std::int32_t ncp = 0;
};

// What the check works out. The variable numbers are those of the model (from 1).
struct outcome {
  bool meaningful = false;       // some variable has a result that can be expected
  std::vector<float> expected;   // one value per endogenous component of the reported variables
  float maxpchangediff = 0.0F;
  std::int32_t maxpchangevcno = 1;
  float maxchangediff = 0.0F;
  std::int32_t maxchangevcno = 1;
  std::vector<std::int32_t> no_levels;    // change variables whose expected result is unknown
  std::vector<std::int32_t> unspecified;  // reported variables of type 'u'
};

inline constexpr float not_worked_out = 999999.0F;

// vars: every variable of the model; endcmp: the endogenous components of each condensed variable
// (in the order of the condensed variables); endsol: the result of every component of every
// reported variable; prelev: the pre-simulation levels of the components of the reported variables
// that have levels; endlst: the endogenous components of the condensed variables that have some
// but not all of them endogenous, variable after variable.
outcome expected_results(char test, std::span<const variable> vars, std::span<const std::int32_t> endcmp,
                         std::span<const float> endsol, std::span<const float> prelev,
                         std::span<const std::int32_t> endlst);

// How the jobs run: the default starts the program and waits for it, within a limit; the exit code
// comes back (-1 when the job could not be started or did not end in time).
using job_runner = std::function<int(const job&)>;
void set_job_runner(job_runner runner);
// The program the jobs run: the program's own binary (empty when it cannot be found).
using program_finder = std::function<std::string()>;
void set_program_finder(program_finder finder);
void reset();

// The whole check for the Solution file slnfil on slnun (slnop: it is open). The file is closed
// while the jobs run, then opened again and positioned at its end.
void check(char test, std::string_view slnfil, std::span<const variable> vars, std::span<const std::int32_t> endcmp,
           std::span<const float> endsol, std::span<const float> prelev, std::span<const std::int32_t> endlst,
           std::int32_t slnun, bool& slnop, vz::errmes_t& errmes);

}  // namespace homogeneity

// The check of the run's homogeneity simulation (kvbas1::autohomosimtodo 'r' or 'n') on its
// Solution file kvbas1::slnfil open on slnun, from the model's variable tables and the run's
// results (dxinc1::endcmp, dxinc5::endsol, prelev and endlst).
void kvthsim(std::int32_t slnun, bool& slnop, vz::errmes_t& errmes);
