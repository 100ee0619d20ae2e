// Shared set-up of the tests of the extra statements: the tiny model started as its main program
// does it (Command file, auxiliary files, model tables, element file, scratch directory), the
// tables given room for the Command file's extra statements, and the driver run over them.
#pragma once

#include <string>

#include "command/extra_counts.hpp"
#include "command/run_files_support.hpp"
#include "core/io_runtime.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/dxinc1.hpp"
#include "statements/element_file.hpp"
#include "statements/extra_driver.hpp"
#include "statements/statement_state.hpp"

namespace vz::test {

class ExtrasTest : public RunFilesTest {
 protected:
  std::int32_t exsun = 0;
  bool exsop = false, exsuse = false;
  std::int32_t files_before = 0, groups_before = 0;

  // The Command file (a data file line first, then text) read and the tiny model started.
  void start(const std::string& text) {
    use_program("tiny");
    read_command_file("t.cmf", "file DATA = data.har ;\n" + text);
    start_up();
    room_for_extras();
    files_before = kxkvcom1::numfl;
    groups_before = kxkvcom1::numig;
    clear_output();
  }
  // Runs the driver; returns the exit code of a stop (0 when it returned).
  int run(bool allexs = true) {
    try {
      kvpeac(exsun, exsop, exsuse, allexs, el2un, e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  // The instruction groups (and files) grown by the counts of the extra statements.
  void room_for_extras() {
    using namespace kxkvcom1;
    std::int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
    const std::int32_t debg[1] = {0};
    kvcexs(true, nexfl, nexst, nexss, nexwr, nexds, nexig, nextr, 0, debg, e);
    const std::int32_t n = numig + nexig + 8;  // the POSTSIM statements are not counted
    grow(ncsrig, n);
    grow(igtp, n);
    grow(doig, n);
    grow(igpostsim, n);
    grow(iglno, n);
    grow(igcno, n);
    grow(igtbn, n);
    grow(igdone, n);
    mmnig = n;
    if (numst + nexst + 2 > mmnst) allst("d", numst + nexst + 2, e);
    if (numss + nexss + 2 > mmnss) {
      const std::int32_t old = mmnss;
      kxalss("d", numss + nexss + 2, numss + nexss + 2, e);
      vz::tables::grow_subset_program_part(old, e);
    }
    if (numtr + nextr + 2 > mmntr) {
      kxaltr("d", numtr + nextr + 2, e);
    }
    if (numwr + nexwr + 2 > mmnwr) {
      ASSERT_EQ(numwr, 0) << "the model has no writes of its own";
      kxkvalwr("d", nexwr + 2, e);
    }
    ASSERT_GE(mmnds, numds + nexds) << "the display table keeps room for the counted displays";
    if (mmnst > kvbas1::dimntermssetexp) kvbas1::kvrantermnsing(mmnst, e);
    grow(csrig, tcsrig + 2 * nexst + nexwr + nexds + 2);
    dcsrig = tcsrig + 2 * nexst + nexwr + nexds + 2;
    ASSERT_GE(mmnfl, numfl + std::min(nexfl, 2)) << "the file tables keep two spare entries";
  }
  template <class T>
  static void grow(vz::farray<T>& a, std::int64_t n) {
    vz::farray<T> b;
    b.allocate({vz::fdim(n)}, T{});
    for (std::int64_t k = 1; k <= std::min(a.size(), n); ++k) b(k) = a(k);
    a = std::move(b);
  }
  // The elements of set s as the element file holds them, separated by blanks.
  std::string elements_of(std::int32_t s) {
    std::string v;
    for (std::int32_t j = 1; j <= kxkvcom1::stszub(s); ++j) {
      if (j > 1) v += ' ';
      v += vz::statements::element_of_set(s, j, e).trimmed();
    }
    return v;
  }
  // Files of the test's folder whose name ends with suffix.
  std::vector<std::string> files_ending(const std::string& suffix) const {
    std::vector<std::string> v;
    for (const auto& f : std::filesystem::directory_iterator(dir())) {
      const std::string n = f.path().filename().string();
      if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        v.push_back(n);
    }
    return v;
  }
  // The run's hidden temporaries in the test's folder whose name stands for one that ends with
  // suffix (".<name><suffix>.vz" and six characters).
  std::vector<std::string> temporaries_of(const std::string& suffix) const {
    std::vector<std::string> v;
    for (const auto& f : std::filesystem::directory_iterator(dir())) {
      const std::string n = f.path().filename().string();
      const std::size_t at = n.rfind(suffix + ".vz");
      if (n[0] == '.' && at != std::string::npos && at + suffix.size() + 9 == n.size()) v.push_back(n);
    }
    return v;
  }
  // Number of times s occurs in the terminal output.
  std::size_t count_out(const std::string& s) const {
    std::size_t n = 0;
    for (std::size_t p = out().find(s); p != std::string::npos; p = out().find(s, p + 1)) ++n;
    return n;
  }
};

}  // namespace vz::test
