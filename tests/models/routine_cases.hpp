// The fixture of the tests of a program's formula routines at the cases their rules single out: the
// program's small instance loaded and every routine run once, then single routines run again after
// a test changes their data, with the arithmetic-error reports they ask for recorded (each with the
// first-failure record as it stood; the report returns, as in the error contexts in which the stop
// returns).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/arith_checks.hpp"
#include "model_test_base.hpp"
#include "program_support.hpp"
#include "statements/current_action.hpp"

namespace vz::test {

struct arithmetic_report {
  std::int32_t ier = 0;
  std::vector<std::string> names;
  std::vector<std::int32_t> sets, values;
  float value1 = 0.0F, value2 = 0.0F;
  std::int32_t division = 0, logarithm = 0;
};
inline std::vector<arithmetic_report> reports;

inline void record_report(std::int32_t ier, std::int32_t, vz::errmes_t&) {
  using namespace aritherror;
  arithmetic_report r;
  r.ier = ier;
  for (std::int32_t k = 1; k <= numactiveind; ++k) {
    r.names.emplace_back(errorindname(k).trimmed());
    r.sets.push_back(errorindsetno(k));
    r.values.push_back(errorindval(k));
  }
  r.value1 = errorrval1;
  r.value2 = errorrval2;
  r.division = errordivno;
  r.logarithm = errorlogeno;
  reports.push_back(r);
}

// A test whose arithmetic-error reports are recorded (reports) in place of being made.
class ReportingTest : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    old_report_ = vz::arith_hooks::arithmetic_error_report;
    vz::arith_hooks::arithmetic_error_report = &record_report;
    reports.clear();
  }
  void TearDown() override {
    vz::arith_hooks::arithmetic_error_report = old_report_;
    VzTest::TearDown();
  }

 private:
  vz::arith_hooks::arithmetic_error_report_fn old_report_ = nullptr;
};

class RoutineCases : public StorageTest {
 protected:
  // The program and its small instance: loaded, every routine run, the reports recorded from then on.
  void load(const tested_program& p, const instance_values& v) {
    if (program_ == nullptr) old_report_ = vz::arith_hooks::arithmetic_error_report;
    program_ = &p;
    load_into_program(p, v);
    run_routines(p, 0, e);
    vz::arith_hooks::arithmetic_error_report = &record_report;
    reports.clear();
  }
  void TearDown() override {
    if (program_ != nullptr) vz::arith_hooks::arithmetic_error_report = old_report_;
    StorageTest::TearDown();
  }
  // Runs formula routine k with a DOIG switch of "y".
  void run(std::int32_t k) { routine_of(*program_, k)(vz::generated::formula_call{0, 'y', e}); }

 private:
  const tested_program* program_ = nullptr;
  vz::arith_hooks::arithmetic_error_report_fn old_report_ = nullptr;
};

}  // namespace vz::test
