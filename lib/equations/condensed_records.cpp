#include "equations/condensed_records.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/vzbas1_variables.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "equations/equations_file.hpp"
#include "equations/header_writing.hpp"
#include "equations/variable_headers.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/set_element_info.hpp"
#include "run/open_files.hpp"

namespace {

namespace mh = vz::model_headers;

// Every set number replaced by its ordinal among the sets that are not post-simulation sets.
void renumber(std::vector<std::int32_t>& sets, std::int32_t mmnst, std::int32_t numst,
              const vz::farray<vz::ftext<1>>& stpostsim, vz::errmes_t& errmes) {
  vz::farray<std::int32_t> ord{vz::fdim(std::max(mmnst, 1))};
  kvords(mmnst, numst, stpostsim, ord, errmes);
  for (std::int32_t& s : sets)
    if (s >= 1 && s <= numst) s = ord(s);
}

// The compact lists of the selected entries checked against the counts made before (count
// entries, nargs set numbers), the sets renumbered when post-simulation sets are ignored; false
// after a stop. nsets: the number of set numbers (the list then holds at least one entry).
bool settle(const char* routine, std::int32_t count, std::int32_t got, std::int32_t nargs,
            std::vector<std::int32_t>& sets, bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            const vz::farray<vz::ftext<1>>& stpostsim, std::string_view none_selected, std::int32_t& nsets,
            vz::errmes_t& errmes) {
  if (got != count || static_cast<std::int32_t>(sets.size()) != nargs) {
    termination::stop(routine, "E-Count problem", termination::prog_err_id, errmes);
    return false;
  }
  if (ignorepostsimsets) renumber(sets, mmnst, numst, stpostsim, errmes);
  if (count == 0) {
    termination::stop(routine, none_selected, termination::prog_err_id, errmes);
    return false;
  }
  nsets = static_cast<std::int32_t>(sets.size());
  if (sets.empty()) sets.push_back(0);
  return true;
}

// The argument sets of one entry: n set numbers from position pos of a list of capacity cap.
void append_sets(std::vector<std::int32_t>& sets, std::span<const std::int32_t> stn, std::int32_t cap, std::int32_t pos,
                 std::int32_t n) {
  for (std::int32_t a = 0; a < n; ++a) {
    const auto at = static_cast<std::size_t>(pos + a);
    sets.push_back(at < stn.size() && pos + a < cap ? stn[at] : 0);
  }
}

}  // namespace

void kvwcva(std::string_view action, std::int32_t lunit, std::string_view writetype, std::int32_t numvc,
            const vz::text_array& vcstat, std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, const vz::text_array& vclb, const vz::text_array& vcvpqtype,
            bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            const vz::farray<vz::ftext<1>>& stpostsim, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWCVA");
  const std::string_view act = vz::trim_right(action);
  if (act != "c" && act != "b") return termination::stop("KVWCVA", "E-Unexpected ACTION", termination::prog_err_id, errmes);
  auto selected = [&](std::int32_t v) {
    const std::string_view st = vz::trim_right(vcstat(v));
    return st == "c" || (act == "b" && st == "b");
  };
  std::int32_t count = 0, nargs = 0;
  for (std::int32_t v = 1; v <= numvc; ++v)
    if (selected(v)) {
      ++count;
      nargs += vcnind[static_cast<std::size_t>(v - 1)];
    }
  std::vector<std::int32_t> nind, sets;
  std::vector<vz::ftext<80>> labels;
  std::vector<vz::ftext<1>> status, types;
  std::int32_t pos = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const std::int32_t n = vcnind[static_cast<std::size_t>(v - 1)];
    if (selected(v)) {
      nind.push_back(n);
      append_sets(sets, vcstn, dvcstn, pos, n);
      labels.emplace_back(vclb(v));
      status.emplace_back(vcstat(v));
      types.emplace_back(vcvpqtype(v));
    }
    pos += n;
  }
  std::int32_t nsets = 0;
  if (!settle("KVWCVA", count, static_cast<std::int32_t>(nind.size()), nargs, sets, ignorepostsimsets, mmnst, numst,
              stpostsim, "E-Unexpected TempNUMVC", nsets, errmes))
    return;
  wrvcal(lunit, writetype, act, count, nind, std::max(nsets, 1), sets, labels, errmes);
  if (act != "b") return;
  wrvcst(lunit, writetype, count, status, errmes);
  bool is4b = false;
  if (!mh::write_type("KVWCVA", writetype, is4b, errmes)) return;
  if (is4b) {
    const mh::record_limits lim = mh::limits(errmes);
    if (!mh::name_record("KVWCVA", lunit, "VPQT", errmes)) return;
    mh::char_block(lunit, types, count, 1, count, lim, errmes);
  } else {
    putcv(lunit, "VPQT", types, count, 1, count, 1,
          "VPQType(NUMBVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", errmes);
  }
}

void kvwcei(std::int32_t lunit, std::int32_t, std::int32_t numeq, const vz::text_array& eqstat,
            const vz::text_array& eqnam, std::span<const std::int32_t> eqsz, std::span<const std::int32_t> eqnind,
            std::int32_t deqstn, std::span<const std::int32_t> eqstn, const vz::text_array& eqlb, std::int32_t,
            std::int32_t, bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            const vz::farray<vz::ftext<1>>& stpostsim, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWCEI");
  auto status = [&](std::int32_t b) { return vz::trim_right(eqstat(b)); };
  std::int32_t count = 0, nargs = 0;
  for (std::int32_t b = 1; b <= numeq; ++b)
    if (status(b) == "c") {
      ++count;
      nargs += eqnind[static_cast<std::size_t>(b - 1)];
    }
  std::vector<vz::ftext<20>> names;
  std::vector<vz::ftext<80>> labels;
  std::vector<std::int32_t> sizes, nind, sets;
  std::int32_t pos = 0;
  for (std::int32_t b = 1; b <= numeq; ++b) {
    const auto k = static_cast<std::size_t>(b - 1);
    const std::int32_t n = eqnind[k];
    if (status(b) == "c") {
      if (eqsz[k] < 0) return termination::stop("KVWCEI", "E-Expected EQSZ > 0", termination::prog_err_id, errmes);
      names.emplace_back(eqnam(b));
      labels.emplace_back(eqlb(b));
      sizes.push_back(eqsz[k]);
      nind.push_back(n);
      append_sets(sets, eqstn, deqstn, pos, n);
    } else if (status(b) != "b" && eqsz[k] != 0) {
      return termination::stop("KVWCEI", "E-Expected EQSZ = 0", termination::prog_err_id, errmes);
    }
    pos += n;
  }
  std::int32_t nsets = 0;
  if (!settle("KVWCEI", count, static_cast<std::int32_t>(names.size()), nargs, sets, ignorepostsimsets, mmnst, numst,
              stpostsim, "E-Unexpected TempNUMEQ", nsets, errmes))
    return;
  wreqi(lunit, vzbas1_variables::programeqfilewritetype.view(), count, names, sizes, nind, std::max(nsets, 1), sets,
        labels, errmes);
}

void kvwceqinfo(std::string_view caller, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  VZ_ROUTINE("KVWCEQInfo");
  if (vz::trim_right(caller) != "kv")
    return termination::stop("KVWCEQInfo", "E-Unexpected CALLER: " + std::string(caller), termination::prog_err_id, errmes);
  if (!kvrun1::wrsmz) return;
  const std::string name = kvrun1::submatrix_nonzeros_file();
  std::int32_t unit = 0;
  vzuni2("new", unit, "CEQInf", errmes);
  bool ok = false;
  opflpn(unit, name, "new", "header", ok, errmes);
  if (!ok) return termination::stop("KVWCEQInfo", "E-Unable to open CEQInfo file", termination::user_err_id, errmes);

  const std::int32_t nrow = numceq, ncol = dxinc1::numcvc;
  std::vector<float> counts(static_cast<std::size_t>(std::max(nrow * ncol, 1)), 0.0F);
  for (std::int32_t k = 0; k < nrow * ncol && k < ceqrinfo.size(); ++k) {
    const float c = ceqrinfo.data()[k];
    counts[static_cast<std::size_t>(k)] = c == -1.0F ? 0.0F : c;
  }
  // The element names of the two sets: the first 12 characters of the block and variable names.
  std::vector<vz::ftext<12>> elements;
  for (std::int32_t r = 1; r <= nrow; ++r) elements.emplace_back(ceqnam(r).view().substr(0, 12));
  for (std::int32_t c = 1; c <= ncol; ++c) elements.emplace_back(dxinc1::cvcnam(c).view().substr(0, 12));
  const std::vector<vz::ftext<12>> setnames{vz::ftext<12>("CondEqNames"), vz::ftext<12>("CondVcNames")};
  const std::int32_t elno[2] = {0, 0};
  const std::int32_t elad[2] = {1, nrow + 1};
  const std::array<std::int64_t, 7> dims{nrow, ncol, 1, 1, 1, 1, 1};
  const std::array<std::int64_t, 7> ones{1, 1, 1, 1, 1, 1, 1};
  put7re(unit, "CNZ ", counts.data(), dims, ones, dims, true, 2, "CNZ", true, setnames, "kk", elno, elad, elements,
         "Number of nonzeros in each submatrix in condensed system", false, errmes);
  putcv(unit, "CENM", ceqnam, std::max(nrow, 1), 1, nrow, 20, "Equations in condensed system", errmes);
  putcv(unit, "CVNM", dxinc1::cvcnam, std::max(ncol, 1), 1, ncol, 15, "Variables in condensed system", errmes);
  std::vector<std::int32_t> sizes;
  for (std::int32_t b = 1; b <= numeq; ++b)
    if (eqstat(b) == "c") sizes.push_back(neq(b));
  const auto nsizes = static_cast<std::int32_t>(sizes.size());
  if (sizes.empty()) sizes.push_back(0);
  putim(unit, "NCQB", sizes.data(), std::max(nsizes, 1), 1, nsizes, 1,
        "Number of equations in each block in condensed system", errmes);
  putim(unit, "NCVB", dxinc1::cvcncp.data(), std::max(ncol, 1), 1, ncol, 1,
        "Number of components in variables in condensed system", errmes);
  clnwhf(unit, "keep", errmes);
  vzunit("end", unit, errmes);
}
