#include "memory/argument_queries.hpp"

#include <string>

#include "core/fatal.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using vz::core_fatal::raise;

// The object's argument count and where its set numbers start; false after a stop.
bool object_args(std::string_view csvctp, std::int32_t csvcno, std::string_view routine, bool& coefficient,
                 std::int32_t& nind, std::int32_t& first, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  const std::string_view k = vz::trim_right(csvctp);
  if (k == "cs") {
    if (csvcno < 1 || csvcno > numcs) {
      raise(errmes, routine, "E-CSVCNO out of range (cs)", termination::prog_err_id);
      return false;
    }
    coefficient = true;
    nind = csnind(csvcno);
    first = csstnp(csvcno);
    return true;
  }
  if (k == "vc") {
    if (csvcno < 1 || csvcno > numvc) {
      raise(errmes, routine, "E-CSVCNO out of range (vc)", termination::prog_err_id);
      return false;
    }
    coefficient = false;
    nind = vcnind(csvcno);
    first = vcstnp(csvcno);
    return true;
  }
  raise(errmes, routine, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id);
  return false;
}

// The set of argument k (0 where the tables hold no entry for it).
std::int32_t arg_set(bool coefficient, std::int32_t first, std::int32_t k) {
  const vz::farray<std::int32_t>& sets = coefficient ? kxkvcom1::csstn : kxkvcom1::vcstn;
  const std::int64_t at = std::int64_t{first} + k - 1;
  return at >= 1 && at <= sets.size() ? sets(at) : 0;
}

// The current value of the index of loop a (its begin record, or the record running an index a).
std::int32_t loop_value(std::int32_t a) {
  using namespace kxkvcom1;
  if (a >= 1 && a <= numloopig && loopigarray(a).beginendtype == "b") return loopigarray(a).loopvalue;
  for (std::int32_t k = 1; k <= numloopig; ++k)
    if (loopigarray(k).beginendtype == "b" && loopigarray(k).indexnumber == a) return loopigarray(k).loopvalue;
  return 0;
}

}  // namespace

namespace dxinc5 {

void getfullargsetno(std::string_view csvctp, std::int32_t csvcno, std::int32_t& nind,
                     std::array<std::int32_t, 15>& fullargsetno, vz::errmes_t& errmes) {
  fullargsetno.fill(0);
  nind = 0;
  bool coefficient = false;
  std::int32_t n = 0, first = 0;
  if (!object_args(csvctp, csvcno, "GetFullArgSetNo", coefficient, n, first, errmes)) return;
  nind = n;
  for (std::int32_t k = 1; k <= std::min(n, 15); ++k) fullargsetno[static_cast<std::size_t>(k - 1)] = arg_set(coefficient, first, k);
}

void getsizesarray(std::string_view csvctp, std::int32_t csvcno, std::array<std::int32_t, 15>& sizesarray,
                   vz::errmes_t& errmes) {
  sizesarray.fill(1);
  bool coefficient = false;
  std::int32_t n = 0, first = 0;
  if (!object_args(csvctp, csvcno, "GetSizesArray", coefficient, n, first, errmes)) return;
  for (std::int32_t k = 1; k <= std::min(n, 15); ++k) {
    const std::int32_t set = arg_set(coefficient, first, k);
    sizesarray[static_cast<std::size_t>(k - 1)] = set >= 1 && set <= kxkvcom1::ssz.size() ? kxkvcom1::ssz(set) : 0;
  }
}

void getrwdseteltargno(std::string_view actp, std::string_view csvctp, std::int32_t thistableno,
                       std::array<std::int32_t, 7>& argsetno, std::array<std::int32_t, 7>& argeltno,
                       vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  constexpr const char* routine = "GetRWDSetEltArgNo";
  argsetno.fill(0);
  argeltno.fill(0);
  const std::string_view act = vz::trim_right(actp);
  const vz::farray<std::int32_t>* args = nullptr;
  const vz::farray<std::int32_t>* sets = nullptr;
  std::int32_t object = 0;
  if (act == "rd") {
    object = rdcsn(thistableno), args = &rdarg, sets = &rdseteltisin;
  } else if (act == "wr") {
    object = wrcsn(thistableno), args = &wrarg, sets = &wrseteltisin;
  } else if (act == "ds") {
    object = std::abs(dscsn(thistableno)), args = &dsarg, sets = &dsseteltisin;
  } else {
    return raise(errmes, routine, "E-Unexpected ACTP: " + std::string(actp), termination::prog_err_id);
  }
  const std::string_view kind = vz::trim_right(csvctp);
  if (kind != "cs" && kind != "vc")
    return raise(errmes, routine, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id);
  const bool coefficient = kind == "cs";
  // A statement without an object of its own (a WRITE of a table of several columns) codes all
  // seven positions; its elements are not re-expressed.
  const bool known = coefficient ? object >= 1 && object <= numcs : object >= 1 && object <= numvc;
  const std::int32_t nind = !known ? 7 : coefficient ? csnind(object) : vcnind(object);
  const std::int32_t first = !known ? 0 : coefficient ? csstnp(object) : vcstnp(object);
  for (std::int32_t i = 1; i <= std::min(nind, 7); ++i) {
    const std::int32_t a = (*args)(thistableno, i), b = (*sets)(thistableno, i);
    std::int32_t& s = argsetno[static_cast<std::size_t>(i - 1)];
    std::int32_t& e = argeltno[static_cast<std::size_t>(i - 1)];
    if (act != "wr") {
      if (a == 0 && !known) continue;
      if (a > 0) {
        s = a;
      } else if (a < 0) {
        s = b, e = -a;
      } else {
        return raise(errmes, routine, "E-Expect ArgEltNo positive here " + std::string(act), termination::prog_err_id);
      }
      continue;
    }
    if (a < 0) {
      s = b, e = -a;
    } else if (a == 0 && !known) {
      continue;
    } else if (a == 0) {
      vz_output::vz_to_out('t', 0, "ArgEltNo(", std::to_string(i), ")=", std::to_string(a));
      return raise(errmes, routine, "E-Expect ArgEltNo positive here " + std::string(act), termination::prog_err_id);
    } else if (b < 0) {
      return raise(errmes, routine, "E-Expect wrSetEltIsIn to be non-negative", termination::prog_err_id);
    } else if (b == 0) {
      s = a;
    } else {
      s = b, e = loop_value(a);
    }
  }
  // A fixed element (or a loop's current element) in the object's own argument set.
  for (std::int32_t i = 1; known && i <= std::min(nind, 7); ++i) {
    std::int32_t& s = argsetno[static_cast<std::size_t>(i - 1)];
    std::int32_t& e = argeltno[static_cast<std::size_t>(i - 1)];
    if (e <= 0) continue;
    const std::int32_t own = arg_set(coefficient, first, i);
    const std::string name(dxinc3::stel(stadd(s) + e - 1).trimmed());
    std::int32_t found = 0;
    for (std::int32_t k = 1; k <= ssz(own) && found == 0; ++k)
      if (vz::equal_ignoring_case(dxinc3::stel(stadd(own) + k - 1).trimmed(), name)) found = k;
    if (found == 0)
      return raise(errmes, routine, "E-Element " + name + " not found in " + std::string(stnam(own).trimmed()),
                   termination::prog_err_id);
    if (own != s) s = own, e = found;
  }
}

}  // namespace dxinc5

void kvptrdim(std::string_view csvctp, std::int32_t csvcno, std::int32_t& pointerdim, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPTRDIM");
  const std::string_view kind = vz::trim_right(csvctp) == "uc" ? std::string_view("cs") : vz::trim_right(csvctp);
  std::int32_t n = 0;
  std::array<std::int32_t, 15> sets{};
  const vz::core_fatal::error_watch watch(errmes);
  dxinc5::getfullargsetno(kind, csvcno, n, sets, errmes);
  if (watch.new_error()) return;
  if (kind == "cs" && kxkvcom1::cstp(csvcno) == "s") {
    pointerdim = 1;
    return;
  }
  pointerdim = n < 2 ? 1 : n;
  if (n > 7 && kxkvcom1::maxdimptrkvprog == 7) pointerdim = 7;
}
