#include "equations/set_headers.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/ha_write_settings.hpp"
#include "core/int_helpers.hpp"
#include "core/io_runtime.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/header_writing.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_records.hpp"

namespace {

namespace mh = vz::model_headers;
using vz::header_records::blank_prefix;

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// The name of the "4b" element header of set number i ("E" and three digits); false, after the
// message and the stop, for a set number above 999.
bool element_header(const char* routine, std::int32_t i, std::string& name, vz::errmes_t& errmes) {
  if (i > 999) {
    vz_output::vz_to_out_1('t', 0, "Unable to write header Eddd for set " + std::to_string(i));
    return mh::stop(routine, errmes, "E - too many sets");
  }
  char b[8];
  std::snprintf(b, sizeof b, "E%03d", i);
  name = b;
  return true;
}

// A failed read of a record of a "4b" file: the end of the file, a read error or a damaged record.
bool read_failed(const char* routine, std::int32_t ios, std::int32_t unit, vz::errmes_t& errmes) {
  if (ios < 0) {
    termination::error_stop(routine, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
  } else {
    termination::error_stop(routine, errmes.view(), termination::read_err_id, ios, unit);
  }
  return false;
}

// The description of the Header Array header whose name record a "4b" file has just passed, which
// must have the type and (for dimension 2) the string length or number of columns expected.
bool description(const char* routine, std::int32_t unit, std::string_view type, std::int32_t dim2,
                 vz::header_records::ha_description& d, vz::errmes_t& errmes, std::int32_t fault) {
  const std::int32_t ios = vz::header_records::get_description(unit, d);
  if (ios != 0) return read_failed(routine, ios, unit, errmes);
  if (d.type != type || d.ndim != 2 || d.dims[1] != dim2 || d.dims[0] < 0)
    return mh::stop(routine, errmes, "E-Unexpected description of a " + std::string(type) + " header", fault);
  return true;
}

bool found_4b(std::int32_t unit, std::string_view name, vz::errmes_t& errmes) {
  vz::ftext<4> tmp;
  bool found = false;
  psfils(unit, name, tmp, found, errmes);
  return found;
}

}  // namespace

void wrsts(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
           const vz::text_array& stnam, std::span<const std::int32_t> stsz, const vz::text_array& stlb,
           bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim, const vz::text_array& stpostsim,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("WRSTS");
  const char* me = "WRSTS";
  bool is4b = false;
  if (!mh::write_type(me, writetype, is4b, errmes)) return;
  const mh::record_limits lim = is4b ? mh::limits(errmes) : mh::record_limits{};
  mh::set_filter f;
  if (!mh::postsim_sets(me, knowpostsimsets, ignorepostsimsets, dimstpostsim, stpostsim, numst, f, errmes)) return;
  // The arrays written: the caller's whole, or the ordinary sets gathered.
  const std::string names = f.filtered ? mh::gathered(stnam, f.kept) : std::string();
  const std::string labels = f.filtered ? mh::gathered(stlb, f.kept) : std::string();
  const std::vector<std::int32_t> sizes = f.filtered ? mh::gathered(stsz, f.kept) : std::vector<std::int32_t>();
  const auto n = static_cast<std::int32_t>(f.filtered ? f.kept.size() : std::max(numst, 0));
  const std::int32_t cap = f.filtered ? std::max(n, 1) : mmnst;
  const vz::text_array nam = f.filtered ? vz::text_array(names.data(), 12, cap) : stnam;
  const vz::text_array lab = f.filtered ? vz::text_array(labels.data(), 80, cap) : stlb;
  const std::span<const std::int32_t> sz = f.filtered ? std::span<const std::int32_t>(sizes) : stsz;
  if (is4b) {
    if (!mh::name_record(me, lunit, "STNM", errmes)) return;
    mh::char_block(lunit, nam, cap, 1, n, lim, errmes);
    if (!mh::name_record(me, lunit, "STSZ", errmes)) return;
    mh::int_block(lunit, sz, cap, 1, n, lim, errmes);
    if (!mh::name_record(me, lunit, "STLB", errmes)) return;
    mh::char_block(lunit, lab, cap, 1, n, lim, errmes);
    return;
  }
  putcv(lunit, "STNM", nam, cap, 1, n, 12, "STNAM(NUMST) - names of the sets", errmes);
  putiv(lunit, "SSZ ", sz.data(), std::min<std::int32_t>(cap, static_cast<std::int32_t>(sz.size())), 1, n, 1,
        "SSZ(NUMST) - sizes of the sets", errmes);
  putcv(lunit, "STLB", lab, cap, 1, n, 80, "STLB(NUMST) - labelling information for the sets", errmes);
}

void wrstel(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> stsz, const vz::text_array& stelst, std::int32_t mmel,
            const vz::text_array& stel, bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim,
            const vz::text_array& stpostsim, bool writeelad, std::span<const std::int32_t> elad,
            std::span<const std::int32_t> stszub, vz::errmes_t& errmes) {
  VZ_ROUTINE("WRSTEL");
  const char* me = "WRSTEL";
  bool is4b = false;
  if (!mh::write_type(me, writetype, is4b, errmes)) return;
  const mh::record_limits lim = is4b ? mh::limits(errmes) : mh::record_limits{};
  mh::set_filter f;
  if (!mh::postsim_sets(me, knowpostsimsets, ignorepostsimsets, dimstpostsim, stpostsim, numst, f, errmes)) return;
  const auto numord = static_cast<std::int32_t>(f.kept.size());
  auto known = [&](std::int32_t i) { return vz::trim_right(stelst(i)) == "k"; };
  auto postsim = [&](std::int32_t i) { return f.filtered && vz::trim_right(stpostsim(i)) == "y"; };

  // ELST.
  const std::string codes = f.filtered ? mh::gathered(stelst, f.kept) : std::string();
  const std::int32_t cap = f.filtered ? std::max(numord, 1) : mmnst;
  const vz::text_array elst = f.filtered ? vz::text_array(codes.data(), 1, cap) : stelst;
  if (is4b) {
    if (!mh::name_record(me, lunit, "ELST", errmes)) return;
    mh::char_block(lunit, elst, cap, 1, numord, lim, errmes);
  } else {
    putcv(lunit, "ELST", elst, cap, 1, numord, 1,
          "STELST(NUMST) - whether sets have known elements (k means known)", errmes);
  }

  // The element headers of the "4b" form, and the number of names STEL holds.
  std::int32_t p = 1, nel = 0;
  for (std::int32_t i = 1; i <= numst; ++i) {
    if (!known(i)) continue;
    const std::int32_t size = stsz[at(i)];
    if (size >= 0) {
      if (!postsim(i)) nel += size;
      if (is4b) {
        std::string name;
        if (!element_header(me, i, name, errmes)) return;
        if (!mh::name_record(me, lunit, name, errmes)) return;
        mh::char_block(lunit, stel, mmel, p, size, lim, errmes);
      }
      p += size;
    } else if (elad[at(i)] > 0 && writeelad && knowpostsimsets && !ignorepostsimsets) {
      // A post-simulation set whose size is still open: its reserved positions.
      nel += stszub[at(i)];
    }
  }
  if (mmel > 0 && stel.entry_length() != 12) {
    mh::stop(me, errmes, "E-Unexpected size of STEL(1)");
    return;
  }

  // STEL and ELAD, Header Array headers in both write types.
  if (!f.filtered) {
    putcv(lunit, "STEL", stel, mmel, 1, nel, 12, "STEL array", errmes);
    if (writeelad)
      putiv(lunit, "ELAD", elad.data(), std::min<std::int32_t>(mmnst, static_cast<std::int32_t>(elad.size())), 1, numst, 1,
            "ELAD array", errmes);
    return;
  }
  std::string names;
  names.reserve(static_cast<std::size_t>(std::max(nel, 1)) * 12);
  std::vector<std::int32_t> starts;
  std::int32_t next = 1;
  for (const std::int32_t i : f.kept) {
    const std::int32_t size = stsz[at(i)];
    starts.push_back(next);
    if (size > 0) next += size;
    if (!known(i)) continue;
    if (size < 0) {
      mh::stop(me, errmes, "E-STSZ should not be negative here");
      return;
    }
    for (std::int32_t k = 0; k < size; ++k) names += stel(elad[at(i)] + k);
  }
  if (static_cast<std::int64_t>(names.size()) != std::int64_t{nel} * 12) {
    mh::stop(me, errmes, "E-NumEltToWrite2 problem");
    return;
  }
  if (names.empty()) names.assign(12, ' ');
  putcv(lunit, "STEL", vz::text_array(names.data(), 12, std::max(nel, 1)), std::max(nel, 1), 1, nel, 12,
        "STEL array", errmes);
  if (!writeelad) return;
  if (static_cast<std::int32_t>(starts.size()) != numord) {
    mh::stop(me, errmes, "E-NumOrdSets3 problem");
    return;
  }
  if (starts.empty()) starts.push_back(1);
  putiv(lunit, "ELAD", starts.data(), std::max(numord, 1), 1, numord, 1, "ELAD array", errmes);
}

void rdsts(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
           std::string_view dname, bool& avail, std::int32_t& numst, vz::text_array_ref stnam,
           std::span<std::int32_t> stsz, vz::text_array_ref stlb, vz::errmes_t& errmes, std::int32_t fault) {
  VZ_ROUTINE("RDSTS");
  const char* me = "RDSTS";
  avail = false;
  vz::ftext<2> rt;
  bool is4b = false;
  if (!mh::read_type(me, lunit, knowreadtype, readtype, rt, is4b, errmes)) return;
  // Never more than the caller's arrays hold, whatever mmnst says.
  const std::int32_t room = std::min({mmnst, static_cast<std::int32_t>(stnam.size()),
                                      static_cast<std::int32_t>(stsz.size()), static_cast<std::int32_t>(stlb.size())});
  if (is4b) {
    if (!found_4b(lunit, "STNM", errmes)) return;
    r1c1bd(lunit, room, dname, stnam.size() > 0 ? stnam(1).data() : nullptr, 12, 1, numst, blank_prefix,
           vzbas1_variables::tfilpb, errmes);
    std::int32_t n1 = 0;
    if (!found_4b(lunit, "STSZ", errmes)) return;
    r1i1bd(lunit, room, dname, stsz.data(), 1, n1, blank_prefix, vzbas1_variables::tfilpb, errmes);
    if (n1 != numst) return (void)mh::stop(me, errmes, "N1 /= NUMST", fault);
    if (!found_4b(lunit, "STLB", errmes)) return;
    r1c1bd(lunit, room, dname, stlb.size() > 0 ? stlb(1).data() : nullptr, 80, 1, n1, blank_prefix,
           vzbas1_variables::tfilpb, errmes);
    if (n1 != numst) return (void)mh::stop(me, errmes, "N1 /= NUMST", fault);
    avail = true;
    return;
  }
  std::int32_t chl = 0;
  vz::ftext<70> lname;
  getcvn(lunit, "STNM", stnam, room, 1, numst, chl, lname, errmes);
  if (numst > 0 && chl != 12) return (void)mh::stop(me, errmes, "E-NCRead/LLST problem", fault);
  if (numst > 0) getimc(lunit, "SSZ ", stsz.data(), numst, 1, numst, 1, lname, errmes);
  getcvn(lunit, "STLB", stlb, room, 1, numst, chl, lname, errmes);
  if (numst > 0 && chl != 80) return (void)mh::stop(me, errmes, "E-NCRead/LLABEL problem", fault);
  avail = true;
}

void rdste2(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
            std::string_view dname, std::int32_t& numst, std::span<const std::int32_t> stsz,
            std::span<std::int32_t> elad, bool& eladfound, bool& avail, vz::text_array_ref stelst, std::int32_t mmel,
            std::string_view dname2, vz::text_array_ref stel, std::int32_t& sizestel, vz::errmes_t& errmes,
            std::int32_t fault) {
  VZ_ROUTINE("RDSTE2");
  const char* me = "RDSTE2";
  avail = false;
  eladfound = false;
  sizestel = 0;
  vz::ftext<2> rt;
  bool is4b = false;
  if (!mh::read_type(me, lunit, knowreadtype, readtype, rt, is4b, errmes)) return;
  const std::int32_t room = std::min({mmnst, static_cast<std::int32_t>(stelst.size()),
                                      static_cast<std::int32_t>(elad.size())});
  // The sets read with the sizes: never more than the caller's arrays.
  if (numst > std::min(room, static_cast<std::int32_t>(stsz.size())))
    return (void)mh::stop(me, errmes, "E-More sets than room for them", fault);
  const std::int32_t elroom = std::min(mmel, static_cast<std::int32_t>(stel.size()));

  // ELST.
  if (is4b) {
    if (!found_4b(lunit, "ELST", errmes)) return;
    std::int32_t n1 = 0;
    r1c1bd(lunit, room, dname, stelst.size() > 0 ? stelst(1).data() : nullptr, 1, 1, n1, blank_prefix,
           vzbas1_variables::tfilpb, errmes);
    if (n1 != numst) return (void)mh::stop(me, errmes, "N1 /= NUMST", fault);
  } else {
    std::int32_t chl = 0;
    vz::ftext<70> lname;
    std::int32_t n1 = 0;
    getcvn(lunit, "ELST", stelst, room, 1, n1, chl, lname, errmes);
    if (n1 > std::min(room, static_cast<std::int32_t>(stsz.size())))
      return (void)mh::stop(me, errmes, "E-More sets than room for them", fault);
    numst = n1;
    if (numst > 0 && chl != 1) return (void)mh::stop(me, errmes, "E-NCRead problem", fault);
  }
  auto known = [&](std::int32_t i) { return stelst(i).trimmed() == "k"; };

  // ELAD, from the file or from the sizes.
  vz::ftext<70> lname;
  if (is4b) {
    eladfound = found_4b(lunit, "ELAD", errmes);
    if (eladfound) {
      vz::header_records::ha_description d;
      if (!description(me, lunit, "2I", 1, d, errmes, fault)) return;
      if (d.dims[0] != numst) return (void)mh::stop(me, errmes, "E-ELAD does not hold one value a set", fault);
      const std::int32_t ios = vz::header_records::get_int_matrix(lunit, numst, 1, elad);
      if (ios != 0) return (void)read_failed(me, ios, lunit, errmes);
    }
  } else {
    eladfound = har_files::file_has_header(lunit, "ELAD");
    if (eladfound && numst > 0) getimc(lunit, "ELAD", elad.data(), numst, 1, numst, 1, lname, errmes);
  }
  if (!eladfound) {
    std::int64_t q = 1;
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stsz[at(i)] < 0) return (void)mh::stop(me, errmes, "E-Expect STSZ at least zero", fault);
      const std::string_view code = stelst(i).trimmed();
      if (code == "k") {
        elad[at(i)] = static_cast<std::int32_t>(std::min<std::int64_t>(q, INT32_MAX));
        q += stsz[at(i)];
      } else if (code == "u") {
        elad[at(i)] = 0;
      } else {
        return (void)mh::stop(me, errmes, "E-Unexpected STELST:" + std::string(stelst(i).view()), fault);
      }
    }
  }

  // STEL: taken as present on a Header Array file.
  const bool stelhere = is4b ? found_4b(lunit, "STEL", errmes) : true;
  if (stelhere) {
    std::int32_t nfound = 0;
    vz::header_records::ha_description d;
    if (is4b) {
      if (!description(me, lunit, "1C", 12, d, errmes, fault)) return;
      nfound = d.dims[0];
    } else {
      hahmd1(lunit, "STEL", nfound, errmes);
    }
    sizestel = nfound;
    std::int64_t nexpect = 0;
    for (std::int32_t i = 1; i <= numst; ++i)
      if (stsz[at(i)] >= 0 && known(i)) nexpect += stsz[at(i)];
    if (nfound < nexpect) {
      vz_output::vz_to_out_1('t', 0, "NEltExpect=" + std::to_string(nexpect) + ", NEltFound=" + std::to_string(nfound));
      return (void)mh::stop(me, errmes, "E-NEltExpect too large", fault);
    }
    if (elroom < nfound) {
      vz_output::vz_to_out_1('t', 0, "MMEL=" + std::to_string(mmel) + ", NEltFound=" + std::to_string(nfound));
      return (void)mh::stop(me, errmes, "E-MMEL not large enough", fault);
    }
    if (is4b) {
      std::int32_t n1 = 0;
      r1c1bd(lunit, elroom, dname2, stel.size() > 0 ? stel(1).data() : nullptr, 12, 1, n1, blank_prefix,
             vzbas1_variables::tfilpb, errmes);
      if (n1 != nfound) return (void)mh::stop(me, errmes, "E-STEL does not hold the names it describes", fault);
    } else if (nfound > 0) {
      getcvc(lunit, "STEL", stel, elroom, 1, nfound, 12, lname, errmes);
    }
    if (eladfound) {
      // Every set with known elements must find them inside STEL.
      for (std::int32_t i = 1; i <= numst; ++i) {
        const std::int32_t size = stsz[at(i)], first = elad[at(i)];
        if (!known(i) || size < 0 || (first <= 0 && size == 0)) continue;
        if (first <= 0 || std::int64_t{first} + size - 1 > nfound) {
          vz_output::vz_to_out_1('t', 0, "Set number " + std::to_string(i));
          return (void)mh::stop(me, errmes, "E-Not room for elements of set in STEL", fault);
        }
      }
    }
  } else {
    // An older "4b" file: one element header per set.
    for (std::int32_t i = 1; i <= numst; ++i) {
      const std::int32_t size = stsz[at(i)];
      if (size < 0 || !known(i)) continue;
      std::string name;
      if (!element_header(me, i, name, errmes)) return;
      if (!found_4b(lunit, name, errmes)) return;
      incpar(elad[at(i)] + size - 1, elroom, dname2, errmes);
      if (elad[at(i)] < 1) return (void)mh::stop(me, errmes, "E-Not room for elements of set in STEL", fault);
      std::int32_t n1 = 0;
      r1c1bd(lunit, elroom, dname2, stel.size() > 0 ? stel(1).data() : nullptr, 12, elad[at(i)], n1, blank_prefix,
             vzbas1_variables::tfilpb, errmes);
      if (n1 != size) return (void)mh::stop(me, errmes, "N1 /= STSZ(I)", fault);
      sizestel += n1;
    }
  }
  avail = true;
}
