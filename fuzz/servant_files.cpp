// The files through which a master and its servants talk, as the other side reads them: the job file
// (its entries read by the servant for each of its actions, and the updated values it starts from),
// the servant's output file (read by the master), the Slave Set file (the run's set and subset
// tables, checked by the servant against its own) and a stop file. The leading choice byte picks the
// reader and, for the Slave Set file, the counts of the reader's own tables; the rest is the file.
#include <cstdint>
#include <string>

#include "command/servant_files.hpp"
#include "core/errmes.hpp"
#include "core/platform_constants.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  vz::fuzz::choices ch{data, size};
  const std::uint8_t which = ch.take();
  const std::uint8_t counts = ch.take();
  vz::fuzz::write_input("in.ms0", ch.data, ch.size);
  vz::fuzz::run([&] {
    vz::errmes_t e;
    vzscmp(e);  // the build's compiler code, as the start of a run sets it
    vz::servants::job j;
    switch (which % 8) {
      case 0: vz::servants::read_job_file("in.ms0", "psp1", j, e); break;
      case 1: vz::servants::read_job_file("in.ms0", "cmffile", j, e); break;
      case 2: vz::servants::read_job_file("in.ms0", "ksint", j, e); break;
      case 3:
        // What the servant expects: the rows and columns of its first step.
        j.totrow = 1 + (counts & 15);
        j.columns = 1 + ((counts >> 4) & 3);
        vz::servants::read_job_file("in.ms0", "rest", j, e);
        break;
      case 4: vz::servants::read_start_values("in.ms0", j, e); break;
      case 5: {
        vz::servants::output o;
        vz::servants::read_output_file("in.ms0", o, e);
        break;
      }
      case 6: {
        vz::servants::set_tables t;
        vz::servants::read_set_file("in.ms0", 1 + (counts & 7), (counts >> 3) & 3, (counts >> 5) & 7, t, e);
        break;
      }
      default: {
        std::string line;
        vz::servants::read_stop_file("in.ms0", line);
        break;
      }
    }
  });
  return 0;
}
