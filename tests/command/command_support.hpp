// Shared set-up of the Command-file tests: a Command file read into the statement store as the
// main program does it.
#pragma once

#include <string>
#include <vector>

#include "command/cmf_params.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

class CommandTest : public VzTest {
 protected:
  // Writes text as "t.cmf" and reads it into the store (counting pass, store, reading pass).
  void load(const std::string& text) {
    write_file("t.cmf", text);
    vz::ftext<512> newname;
    vz::errmes_t errmes;
    kvrwcmf("t.cmf", newname, errmes);
    vzcm::vzalcm("p", 1, 1, errmes);
    kvrcmf(true, errmes);
    vzcm::vzalcm("d", vzcm::ncm, vzcm::cmst(1), errmes);
    kvrcmf(false, errmes);
  }
  // The stored statements, one a line, the line-break marker shown as "|".
  static std::string dump() {
    std::string s;
    for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
      std::string st(vzcm::statement(i));
      for (char& c : st)
        if (c == vzcm::line_break_marker) c = '|';
      s += st + "\n";
    }
    return s;
  }
};

}  // namespace vz::test
