#include "simulation/reported_variables.hpp"

#include <string>
#include <vector>

#include "closure/closure_info_files.hpp"
#include "memory/dxinc5.hpp"
#include "core/io_errors.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"
#include "simulation/record_helpers.hpp"

namespace {

using vz::records::stop;

bool reported(std::int32_t v) {
  const std::string_view st = kxkvcom1::vcstat(v).view();
  return st == "c" || st == "b";
}

// The reported variables' numbers of arguments and argument sets into the backsolve list; false
// after a stop.
bool fill_arguments(std::string_view routine, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int32_t pos = 0, k = 0, n = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const std::int32_t nind = vcnind(v);
    if (reported(v)) {
      ++k;
      if (k > dxinc1::mmnbvc) {
        stop(routine, "E-MMNBVC error", errmes);
        return false;
      }
      dxinc1::bvcnin(k) = nind;
      for (std::int32_t a = 1; a <= nind; ++a) {
        if (++n > dxinc1::dbvcsn) {
          stop(routine, "E-DBVCSN error", errmes);
          return false;
        }
        dxinc1::bvcstn(n) = vcstn(pos + a);
      }
    }
    pos += nind;
  }
  return true;
}

}  // namespace

void kvbvc1(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVBVC1");
  fill_arguments("KVBVC1", errmes);
}

void kvwcli(std::string_view action, std::int32_t, std::string_view filnam, std::int32_t& unit,
            vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  VZ_ROUTINE("KVWCLI");
  const std::string_view act = vz::trim_right(action);
  if (act != "cli" && act != "svi") return stop("KVWCLI", "E-Unexpected ACTION " + std::string(act), errmes);
  vzuni2("new", unit, "CLIUN ", errmes);
  vzunit("w132", unit, errmes);
  bool ok = false;
  opflpn(unit, vz::trim_right(filnam), "new", "formatted", ok, errmes);
  if (!ok) return stop("KVWCLI", "E-Unable to open Closure Info file", errmes, termination::user_err_id);

  // The reported variables, compacted into arrays of their own.
  std::vector<vz::ftext<15>> names;
  std::vector<vz::ftext<80>> labels;
  std::vector<vz::ftext<1>> status;
  std::vector<std::int32_t> nind, sizes, exogenous;
  std::int32_t condensed = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    if (!reported(v)) continue;
    names.emplace_back(vcnam(v).view());
    labels.emplace_back(vclb(v).view());
    status.emplace_back(vcstat(v).view());
    nind.push_back(vcnind(v));
    sizes.push_back(ncp(v));
    exogenous.push_back(vcstat(v) == "c" ? dxinc1::excmp(++condensed) : 0);
  }
  const auto numbvc = static_cast<std::int32_t>(names.size());
  if (numbvc > dxinc1::mmnbvc) return stop("KVWCLI", "E-MMNBVC error", errmes);
  if (!fill_arguments("KVWCLI", errmes)) return;
  dxinc1::numbvc = numbvc;
  std::int32_t nstn = 0;
  for (std::int32_t k = 1; k <= numbvc; ++k) {
    dxinc1::bvcnam(k) = names[static_cast<std::size_t>(k - 1)];
    dxinc1::bvcncp(k) = sizes[static_cast<std::size_t>(k - 1)];
    nstn += nind[static_cast<std::size_t>(k - 1)];
  }
  auto span_of = [](const vz::farray<std::int32_t>& a, std::int64_t n) {
    return std::span<const std::int32_t>(a.data(), static_cast<std::size_t>(n));
  };
  enwcli(act, unit, numst, vz::text_array(stnam), span_of(ssz, numst), vz::text_array(stlb), vz::text_array(stelst),
         span_of(stadd, numst), vz::text_array(dxinc3::stel), numbvc, names, nind, labels, sizes, exogenous,
         span_of(dxinc1::bvcstn, nstn), span_of(dxinc5::exlst, dxinc5::texlst), true, status,
         numbvc > 0 ? vz::text_array(dxinc1::bvctp.data()->data(), 1, numbvc) : vz::text_array(), true, numss, span_of(ssltsn, numss),
         span_of(ssbgsn, numss), errmes);
  vziefn(0, unit, act == "cli" ? "Closure Information file is" : "Set/Variable Information file is", errmes);
}
