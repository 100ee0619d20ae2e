// The checks that a model holds together as a system of levels relations, worked out from real runs
// of its program on an instance of the kit:
//   consistency   every coefficient with a levels variable, recomputed by the formulas from a run's
//                 updated data (the pre-simulation values of the next run, on its SLC file), equals
//                 its value before the run times (1 + the variable's cumulative result / 100);
//   chaining      two runs of +10 %, the second from the first one's updated data, give the result
//                 of one run of +21 %;
//   smoothness    a run of +50 % by Gragg 2-4-6 over 3 subintervals agrees with Gragg 4-6-8 over 10
//                 subintervals, and leaves no quantity below zero;
//   homogeneity   a uniform rise of 10 % of the numeraire moves every endogenous value and price
//                 by 10 % and every quantity (and every variable of type "n") by nothing.
// A finding that the instance's exceptions excuse (a given term or formula of the program makes it
// unavoidable) is reported but does not fail the check.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "descriptions.hpp"
#include "instance_files.hpp"
#include "models/description_types.hpp"

namespace modelkit {

// The cumulative results of a Solution file by variable: every component of every variable the
// file lists, in component order, 0 where the file holds no result (an exogenous or unretained
// component); exogenous marks the exogenous components. largest is the largest result in size.
struct solution_results {
  std::map<std::string, std::vector<double>> values;
  std::map<std::string, std::vector<bool>> exogenous;
  double largest = 0.0;
  std::string error;  // why the file could not be read
};
solution_results read_solution(const std::string& path);

// The values on an SLC file of the coefficients of the model's levels variables, by coefficient
// number - 1 (empty for the others and where the file holds none); error says why the file could
// not be read.
std::vector<std::vector<double>> read_coefficients(const std::string& path, const vz::model_desc::model& m,
                                                   std::string& error);

// The results of two runs one after the other, in percent: (1 + a / 100) (1 + b / 100) - 1.
std::map<std::string, std::vector<double>> chained(const std::map<std::string, std::vector<double>>& a,
                                                   const std::map<std::string, std::vector<double>>& b);

// One component a check finds off: the variable or coefficient, the component (from 1), the value
// expected and the value found, and whether the instance's exceptions excuse it.
struct finding {
  std::string name;
  std::int64_t component = 0;
  double expected = 0.0, got = 0.0;
  bool excused = false;
};

struct check_outcome {
  std::string check;
  std::string what;             // the runs compared
  std::int64_t compared = 0;    // components compared
  double worst = 0.0;           // the largest difference of a component off and not excused
  std::string worst_at;         // where
  double largest = 0.0;         // the largest difference of any component not excused (relative or
  std::string largest_at;       // absolute, as the check measures), and where
  double largest_absolute = 0.0;  // agreement: the largest difference over the largest result
  std::vector<finding> off;     // every component off, excused or not
  std::string error;            // a run or a file that failed
  bool passed() const;
  std::size_t excused() const;
};

// The uniform shock of a variable: its percentage, and the components it is given to (by component
// number - 1; empty: every exogenous component of the variable).
struct uniform_shock {
  double percent = 0.0;
  std::vector<bool> components;
  uniform_shock(double p) : percent(p) {}  // NOLINT: a number alone shocks every exogenous component
  uniform_shock(double p, std::vector<bool> c) : percent(p), components(std::move(c)) {}
};

// Consistency of a run: before and after are the coefficients before the run and recomputed from its
// updated data; shocks gives the uniform shock of each shocked variable by name. Relative
// difference, at most tolerance.
check_outcome consistency(const vz::model_desc::model& m, const vz::model_desc::instance& inst,
                          const std::vector<std::vector<double>>& before, const std::vector<std::vector<double>>& after,
                          const solution_results& run, const std::map<std::string, uniform_shock>& shocks,
                          double tolerance);

// Agreement of two sets of results, component by component: a relative difference above tolerance
// is off unless the difference is at most zero_fraction of the largest result of a (a difference that
// small counts as none). check names the exceptions that apply ("chaining" or "smoothness").
check_outcome agreement(const std::string& check, const vz::model_desc::instance& inst,
                        const std::map<std::string, std::vector<double>>& a,
                        const std::map<std::string, std::vector<double>>& b, double tolerance, double zero_fraction);

// Homogeneity of a run that raised the numeraire by percent: every endogenous component of a
// percentage-change variable of type "v" or "p" moved by percent, of type "q" or "n" by nothing
// (absolute difference at most tolerance); variables of type "u" are not judged.
check_outcome homogeneity(const vz::model_desc::model& m, const vz::model_desc::instance& inst,
                          const solution_results& run, double percent, double tolerance);

// No quantity level of a run falls below zero: every result of a quantity variable with levels
// values is above -100 %.
check_outcome positive_quantities(const vz::model_desc::model& m, const solution_results& run);

// One run of the program in the folder of an instance of the kit at the given scale: the Command
// file `stem`.cmf written from the experiment, the program started on it (its LOG `stem`.log) and
// waited for within the time limit (in seconds). "" when it ended with exit code 0, else why not.
std::string run_experiment(const known_model& k, const std::string& program, const std::string& dir,
                           std::int32_t scale, const std::string& stem, const experiment& x, double time_limit);

// The runs of the checks, made by the program in the folder of an instance of the kit at the given
// scale, and every check on them. A run that fails, or that takes longer than time_limit seconds,
// ends the checks with an error. The experiments shock the instance's shocked variable, or the
// closure entry `shocked` names when it is given (a percentage-change variable, or some of its
// components as "p_P(NFCOM,REG)"; the program refuses one that is not exogenous).
struct verification {
  std::vector<check_outcome> checks;
  std::string error;
  bool passed() const;
};
verification verify_runs(const known_model& k, const std::string& program, const std::string& dir,
                         std::int32_t scale, double time_limit = 600.0, std::string_view shocked = {});

// The outcome as lines of text: one per check with its figures, one per finding (the excused ones
// with their reasons).
std::vector<std::string> report_lines(const verification& v, const vz::model_desc::instance& inst);

}  // namespace modelkit
