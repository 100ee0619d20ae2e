#include "formulas/values_dump.hpp"

#include <string>

#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "model/kxkvcom1.hpp"
#include "output/value_writer.hpp"

void kvdcuvalls(std::string_view csvctp, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDCUVAllS");
  using namespace kxkvcom1;
  const std::string_view kind = vz::trim_right(csvctp);
  if (kind != "cs" && kind != "uc" && kind != "vc") {
    errmes = "E-Unexpected CSVCTP: " + std::string(csvctp);
    termination::error_stop("KVDCUVAllS", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string step = (cplog1::cpdoap ? "AP" : "S") + std::to_string(kvrun1::kstepa);
  const std::string stem = psimmod1::postsimjob
                               ? "PSJ" + step
                               : "I" + std::to_string(kvrun1::ksinta) + "M" + std::to_string(kvrun1::kmstsl) + step;
  const auto write = [&](std::string_view k, char letter, std::int32_t n, std::string_view name) {
    std::string header = stem + letter + std::to_string(n);
    if (header.size() > 40) header.resize(40);
    std::string lname(vz::trim_right(name));
    lname.resize(1024, ' ');
    kvwcuvv(k, n, "har", kvrun1::dumpcuvallstepsunit, header, lname, false, false, errmes);
  };
  if (kind == "vc") {
    for (std::int32_t k = 1; k <= numvc; ++k) {
      const std::string_view st = vcstat(k).view();
      if (st == "b" || st == "c") write("vc", 'V', k, vcnam(k).view());
    }
    return;
  }
  for (std::int32_t k = 1; k <= numcs; ++k) {
    if (cssmch(k).view() == "n") continue;
    if (kind == "cs") {
      const bool skip_post = psimmod1::postsimpass3 ? cspostsim(k).view() == "n" : cspostsim(k).view() == "y";
      if (skip_post || !csisallocated(k)) continue;
      write("cs", 'C', k, csnam(k).view());
    } else {
      if (csiufm(k).view() != "y") continue;
      write("uc", 'U', k, csnam(k).view());
    }
  }
}
