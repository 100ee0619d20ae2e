#include "model/array_sizes.hpp"

#include <string>
#include <vector>

#include "core/fatal.hpp"
#include "core/io_errors.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using vz::core_fatal::raise;

// The argument sets of a coefficient or variable, and whether the number and kind are known;
// false after a stop.
struct object {
  bool coefficient = false;
  std::int32_t first = 0, count = 0;
};

bool find_object(std::string_view csvctp, std::int32_t csvcno, std::string_view routine, object& o,
                 vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (vz::text_equal(csvctp, "cs")) {
    if (csvcno < 1 || csvcno > numcs) {
      raise(errmes, routine, "E - csno out of range", termination::prog_err_id);
      return false;
    }
    o = {true, csstnp(csvcno), csnind(csvcno)};
    return true;
  }
  if (vz::text_equal(csvctp, "vc")) {
    if (csvcno < 1 || csvcno > numvc) {
      raise(errmes, routine, "E - vcno out of range", termination::prog_err_id);
      return false;
    }
    o = {false, vcstnp(csvcno), vcnind(csvcno)};
    return true;
  }
  raise(errmes, routine, "E-bad csvctp (cs/vc)", termination::prog_err_id);
  return false;
}

std::int32_t set_of(const object& o, std::int32_t k) {
  return o.coefficient ? kxkvcom1::csstn(o.first + k) : kxkvcom1::vcstn(o.first + k);
}

bool is_strings(const object& o, std::int32_t csvcno) { return o.coefficient && kxkvcom1::cstp(csvcno) == "s"; }

std::string description(const object& o, std::int32_t csvcno) {
  return o.coefficient ? "Coefficient " + std::string(kxkvcom1::csnam(csvcno).trimmed())
                       : "Variable " + std::string(kxkvcom1::vcnam(csvcno).trimmed());
}

}  // namespace

void kvcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, vz::errmes_t& errmes) {
  object o;
  if (!find_object(csvctp, csvcno, "KVCVSIZI8", o, errmes)) return;
  std::int64_t product = 1;
  for (std::int32_t k = 0; k < o.count; ++k) {
    const std::int32_t n = kxkvcom1::ssz(set_of(o, k));
    if (n < 0) return raise(errmes, "KVCVSIZI8", "E-Set size should not be negative", termination::prog_err_id);
    product *= n;
  }
  if (is_strings(o, csvcno)) product *= kxkvcom1::cschlen(csvcno);
  size = product;
}

void kvcvsiz(std::string_view csvctp, std::int32_t csvcno, std::int32_t& size, vz::errmes_t& errmes) {
  object o;
  if (!find_object(csvctp, csvcno, "KVCVSIZ", o, errmes)) return;
  std::vector<std::int32_t> dims(static_cast<std::size_t>(std::max(o.count, 0)));
  std::uint32_t product = 1;  // default-integer arithmetic, wrapping as the 4-byte product would
  for (std::int32_t k = 0; k < o.count; ++k) {
    const std::int32_t n = kxkvcom1::ssz(set_of(o, k));
    if (n < 0) return raise(errmes, "KVCVSIZ", "E-Set size should not be negative", termination::prog_err_id);
    dims[static_cast<std::size_t>(k)] = n;
    product *= static_cast<std::uint32_t>(n);
  }
  const vz::ftext<1> st = o.coefficient ? vz::ftext<1>() : kxkvcom1::vcstat(csvcno);
  if (o.coefficient || st == "b" || st == "c" || st == "B") {
    std::int32_t checked = 0;
    kvtarsz(o.count, dims, description(o, csvcno), checked, errmes);
    if (checked != static_cast<std::int32_t>(product))
      return raise(errmes, "KVCVSIZ", "E-SIZE1 problem", termination::prog_err_id);
  }
  if (is_strings(o, csvcno)) product *= static_cast<std::uint32_t>(kxkvcom1::cschlen(csvcno));
  size = static_cast<std::int32_t>(product);
}

void kvcvsizbytes(std::string_view csvctp, std::int32_t csvcno, std::int64_t& sizebytes, vz::errmes_t& errmes) {
  std::int64_t size = 0;
  const vz::core_fatal::error_watch watch(errmes);
  kvcvsizi8(csvctp, csvcno, size, errmes);
  if (watch.new_error()) return;
  if (!vz::text_equal(csvctp, "cs")) {
    sizebytes = size * 4;
    return;
  }
  const vz::ftext<1> tp = kxkvcom1::cstp(csvcno);
  if (tp == "r")
    sizebytes = size * (kvbas1::usedoublec ? 8 : 4);
  else if (tp == "i")
    sizebytes = size * 4;
  else if (tp == "s")
    sizebytes = size;  // the number of values already counts characters: one byte each
}

void kvtarsz(std::int32_t ndim, std::span<const std::int32_t> dimsizes, std::string_view arraydescstring,
             std::int32_t& totalsize, vz::errmes_t& errmes) {
  std::int64_t maxint = 0;
  if (!vz::core_fatal::limit_value("max int", maxint, errmes))
    return raise(errmes, "KVTARSZ", "E-Expect integer from max int call", termination::prog_err_id);
  std::uint32_t product = 1;
  double p = 1.0;
  for (std::int32_t k = 0; k < ndim && static_cast<std::size_t>(k) < dimsizes.size(); ++k) {
    product *= static_cast<std::uint32_t>(dimsizes[static_cast<std::size_t>(k)]);
    if (static_cast<std::int32_t>(product) < 0) {
      p = static_cast<double>(maxint) * 2.0;  // the 4-byte product has wrapped: too large
      break;
    }
    p *= dimsizes[static_cast<std::size_t>(k)];
  }
  totalsize = static_cast<std::int32_t>(product);
  const float threshold = static_cast<float>(maxint) * 1.01F;
  if (p <= static_cast<double>(threshold)) return;
  totalsize = 0;
  vz_output::vz_to_out('t', 0, "\\\\n %% It seems that the array for ", vz::trim_right(arraydescstring),
                       " has size\\\\n   larger than ", std::to_string(maxint),
                       ". At present ORVANTE does not allow such arrays.");
  vzmanref::manreftt("vzd9.4.1.1", "[See section 4.1.1 of VZD-9.]", errmes);
  raise(errmes, "KVTARSZ", "E-One array too large", termination::user_err_id);
  peret("KVTARSZ");
}

void kvtarsz2(std::string_view csvctp, std::int32_t csvcno, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  object o;
  if (!find_object(csvctp, csvcno, "KVTARSZ2", o, errmes)) return;
  std::string desc = description(o, csvcno);
  desc.resize(80, ' ');
  std::string_view datatype = "r";
  if (o.coefficient) {
    const vz::ftext<1> tp = cstp(csvcno);
    if (tp == "r")
      datatype = kvbas1::usedoublec ? "d" : "r";
    else if (tp == "i")
      datatype = "i";
    else if (tp == "s")
      datatype = "c";
    else
      return raise(errmes, "KVTARSZ2", "E-Unexpected CSTP: " + std::string(tp.view()), termination::prog_err_id);
  }
  std::int64_t bytes = 0;
  const vz::core_fatal::error_watch watch(errmes);
  kvcvsizbytes(csvctp, csvcno, bytes, errmes);
  if (watch.new_error()) return;
  bool toobig = false;
  std::int64_t most = 0;
  vztoobigtoa(bytes, datatype, toobig, most, errmes);
  if (!toobig) return;
  vz_output::vz_to_out('t', 0, "\\\\n %% The array for ", desc, " has size ", std::to_string(bytes), " bytes. The current",
                       "\\\\n   compiler does not allow arrays larger than ", std::to_string(most), " bytes.");
  raise(errmes, "KVTARSZ2", "E-One array too large", termination::user_err_id);
  peret("KVTARSZ2");
}
