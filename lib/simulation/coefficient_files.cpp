#include "simulation/coefficient_files.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "command/run_areas.hpp"
#include "core/arglists.hpp"
#include "core/arith_checks.hpp"
#include "core/file_names.hpp"
#include "core/io_errors.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/array_sizes.hpp"
#include "output/set_element_info.hpp"
#include "output/value_writer.hpp"
#include "run/open_files.hpp"
#include "simulation/record_helpers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

using vz::records::stop;

// Real values, except for an integer coefficient of at most two arguments.
bool write_as_real(std::int32_t csno) { return !(kxkvcom1::cstp(csno) == "i" && kxkvcom1::csnind(csno) <= 2); }

// The coefficient memory writes a coefficient's values to the CVL file (on the SLC file's unit)
// through this routine before it frees them.
const bool write_registered =
    (vz::mem::coefficient_hooks.write_values =
         [](std::int32_t csno, std::string_view header, std::string_view longname, vz::errmes_t& errmes) {
           kvwcuvv("cs", csno, "har", kvslc1::slcun, header, longname, false, write_as_real(csno), errmes);
         },
     true);

bool starts(std::string_view text, std::string_view word) { return text.substr(0, word.size()) == word; }

// VRNO, 6.
void write_version(std::int32_t unit, vz::errmes_t& errmes) {
  const std::int32_t version = 6;
  putim(unit, "VRNO", &version, 1, 1, 1, 1, "SLC version number", errmes);
}

// The number of element names kept for the sets with known elements.
std::int32_t known_element_count() {
  using namespace kxkvcom1;
  std::int32_t n = 0;
  for (std::int32_t s = 1; s <= numst; ++s)
    if (stelst(s) == "k") n = std::max(n, stadd(s) + ssz(s) - 1);
  return n;
}

void write_set_tables(std::int32_t unit, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  auto ints = [&](std::string_view header, const vz::farray<std::int32_t>& a, std::int32_t n, std::string_view lname) {
    putim(unit, header, a.data(), std::max(n, 1), 1, n, 1, lname, errmes);
  };
  auto texts = [&](std::string_view header, vz::text_array a, std::int32_t n, std::int32_t len, std::string_view lname) {
    putcv(unit, header, a, static_cast<std::int32_t>(a.size()), 1, n, len, lname, errmes);
  };
  ints("SZUB", stszub, numst, "SZUB");
  ints("SSZ ", ssz, numst, "SSZ - set sizes");
  ints("SIST", stist, numst, "STIST - intertemporal set start positions");
  texts("STNM", stnam, numst, 12, "STNM - set names");
  texts("STTP", sttp, numst, 1, "STTP - set types: i (intertemporal) or n (non-intertemporal)");
  texts("STIM", stistm, numst, 6, "STISTM - intertemporal set element stems");
  texts("ELST", stelst, numst, 1, "STELST");
  texts("STLB", stlb, numst, 80, "STLB");
  ints("ELAD", stadd, numst, "ELAD");
  const std::int32_t nel = known_element_count();
  texts("STEL", dxinc3::stel, nel, 12, "STEL - short set element names");
  texts("LSTL", dxinc3::longstel, nel, 40, "LongSTEL - long set element names");
  dxinc6::setupssi4(errmes);
  ints("SSMP", dxinc6::ssmpi4, dxinc6::nssmpi4, "SSMAP");
  ints("SSIO", ssiosi4, numss, "SSIOS");
  ints("SSMS", ssmpsti4, numss + 1, "SSMPST");
  dxinc6::deallssi4(errmes);
  ints("SSLS", ssltsn, numss, "SSLTSN");
  ints("SSBS", ssbgsn, numss, "SSBGSN");
  texts("STPS", stpostsim, numst, 1, "STPOSTSIM");
  texts("SSPS", sspostsim, numss, 1, "SSPOSTSIM");
}

void write_coefficient_tables(std::int32_t unit, std::int32_t ncsdo, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  auto ints = [&](std::string_view header, const std::int32_t* a, std::int32_t n, std::string_view lname) {
    putim(unit, header, a, std::max(n, 1), 1, n, 1, lname, errmes);
  };
  auto texts = [&](std::string_view header, vz::text_array a, std::int32_t n, std::int32_t len, std::string_view lname) {
    putcv(unit, header, a, static_cast<std::int32_t>(a.size()), 1, n, len, lname, errmes);
  };
  texts("RDTX", rdtxor, numrd, 1, "RDTXOR");
  texts("RDLN", rdlnm, numrd, 70, "RDLNM");
  ints("LCNH", &ncsdo, 1, "Last coefficient number which may be here");
  texts("CSNM", csnam, ncsdo, 12, "CSNAM");
  ints("CSNI", csnind.data(), ncsdo, "CSNIND");
  std::int32_t nstn = 0;
  for (std::int32_t i = 1; i <= ncsdo; ++i) nstn += csnind(i);
  // The argument sets of coefficients 1 .. ncsdo, one after another.
  std::vector<std::int32_t> stn;
  stn.reserve(static_cast<std::size_t>(nstn));
  for (std::int32_t i = 1; i <= ncsdo; ++i)
    for (std::int32_t k = 0; k < csnind(i); ++k) stn.push_back(csstn(csstnp(i) + k));
  ints("CSSN", stn.data(), nstn, "CSSTN");
  texts("CSLB", cslb, ncsdo, 80, "CSLB");
  texts("CSTP", cstp, ncsdo, 1, "CSTP");
  ints("CSMD", csmpdm.data(), ncsdo, "CSMPDM");
  ints("CSMC", csmpcd.data(), ncsdo, "CSMPCD");
  texts("CSPS", cspostsim, ncsdo, 1, "CSPOSTSIM");
  texts("IGPS", igpostsim, numig, 1, "IGPOSTSIM");
  texts("CSCL", cscalc, numcs, 1, "CSCALC");
}

std::string cut70(std::string s) {
  if (s.size() > 70) s.resize(70);
  return s;
}

}  // namespace

std::optional<std::string> slc_updated_header(std::int32_t csno) {
  const std::int32_t t = csno / 1000;
  char letter = 0;
  if (t <= 6) {
    letter = static_cast<char>('U' + t);
  } else if (t <= 23) {
    letter = static_cast<char>(58 + t);
  } else if (t == 24) {
    letter = 'T';
  } else {
    return std::nullopt;
  }
  std::string h = vz::records::coefficient_header(csno % 1000);
  h[0] = letter;
  return h;
}

std::string temporary_udc_name(std::string_view udcfil, std::int32_t kmstsl) {
  std::string name(vz::trim_right(udcfil));
  vz::errmes_t ignored;
  vzomsf(name, ".udc", ignored);
  return std::string(vz::trim_right(name)) + ".uc" + std::to_string(kmstsl + 4);
}

void kvwacv(std::string_view stssact, std::string_view acttp, std::int32_t udcun, std::string_view udcfil,
            std::int32_t avcun, std::int32_t kmstsl, std::int32_t numucs, bool echo1, bool fstpas, std::int32_t numcp,
            bool wrcvl, bool slcasc, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  VZ_ROUTINE("KVWACV");
  const std::string_view act = vz::trim_right(acttp);
  std::string_view tables;
  for (std::string_view w : {"all", "notstss", "juststss", "none"})
    if (starts(stssact, w)) tables = w;
  if (tables.empty()) return stop("KVWACV", std::string("E-Unexpected STSSACT:") + std::string(stssact), errmes);
  if (act != "slc" && act != "udctmp" && act != "udc" && act != "avc" && act != "top")
    return stop("KVWACV", std::string("E-Unexpected ACTTP: ") + std::string(act), errmes);
  const bool writetables = tables != "none" && act != "udctmp";
  const bool pass1 = psimmod1::postsimpass1;
  const bool pass3 = psimmod1::postsimpass3;

  std::int32_t unit = 0;
  bool cvl = false;
  if (act == "udctmp") {
    const std::string name = temporary_udc_name(udcfil, kmstsl);
    vzuni2("new", unit, "UDCTUN", errmes);
    bool ok = false;
    opflpn(unit, name, "new", "header", ok, errmes);
    if (!ok) return stop("KVWACV", "E-Could not open temporary UDC file", errmes, termination::user_err_id);
    vz_output::vz_to_out('t', 0, nl, " (Writing Coefficient values to temporary UDC file.)", nl);
  } else if (act == "udc") {
    unit = udcun;
  } else if (act == "avc") {
    unit = avcun;
  } else {
    if (!kvslc1::slcop) {
      if (!wrcvl) return;
      cvl = true;
      vziefn(0, kvslc1::slcun, "CVL (Coefficient Values) file [for Dissectra] is", errmes);
    }
    if (cplog1::cpdoac) return;
    unit = kvslc1::slcun;
  }

  if (echo1) {
    if (act == "slc" && !cvl) {
      vz_output::vz_to_out('t', 0, nl,
                           tables == "juststss" ? " (Completing the Solution Coefficients (SLC) file.)"
                                                : " (Writing the Solution Coefficients (SLC) file.)");
    } else if (act == "slc") {
      vz_output::vz_to_out('t', 0, nl, " (Writing the Coefficient Values (CVL) file.)");
    } else if (act == "udc") {
      vz_output::vz_to_out('t', 0, nl, " (Writing post-simulation values of all Coefficients to UDC file.)", nl);
    }
  }

  const std::int32_t ncsdo = (slcasc || act == "slc") ? numcs : numucs;
  const vz::records::echo_off echo(errmes);

  if (writetables) {
    if (tables != "juststss") write_version(unit, errmes);
    if (tables != "notstss") write_set_tables(unit, errmes);
    if (tables != "juststss") write_coefficient_tables(unit, ncsdo, errmes);
  }
  if (vz::is_error(errmes)) return;
  const bool values = !(tables == "juststss" && !pass3);
  if (values) {
    if (act == "top") return;
    if (act == "avc" && pass1) return;
    const bool updated_names = pass1 && act == "slc";
    for (std::int32_t i = 1; i <= ncsdo; ++i) {
      bool take = true;
      if (fstpas || pass1 || act == "udctmp") {
        take = cspostsim(i) != "y";
      } else if (pass3) {
        take = cspostsim(i) != "n";
      }
      if (!take || cscalc(i) == "n") continue;
      if (csow(i)) return stop("KVWACV", "E-CSCALC,CSOW mismatch", errmes);
      if (!csisallocated(i)) continue;
      std::string header = vz::records::coefficient_header(i);
      std::string namepart;
      if (updated_names) {
        const auto h = slc_updated_header(i);
        if (!h) return stop("KVWACV", "E-Not enough headers", errmes);
        header = *h;
        namepart = std::string(vz::trim_right("[Updated] " + std::string(csnam(i).view())));
      } else if (cspostsim(i) == "y") {
        std::string_view name = csnam(i).trimmed();
        if (name.empty()) name = csnam(i).view().substr(0, 1);
        namepart = std::string(name) + " [Postsim]";
      } else {
        namepart = std::string(csnam(i).trimmed());
      }
      const std::string lname = cut70(namepart + " " + std::string(cslb(i).view()));
      kvwcuvv("cs", i, "har", unit, header, lname, false, write_as_real(i), errmes);
      if (vz::is_error(errmes)) return;
    }
  }

  // Closing the files whose content is complete.
  if (act == "udctmp" && !pass3) {
    clnwhf(unit, "keep", errmes);
    vzunit("end", unit, errmes);
  } else if (cvl && !pass3) {
    vzfnrp("cvl file", kvslc1::slcun, errmes);
    clnwhf(kvslc1::slcun, "keep", errmes);
    vzunit("end", kvslc1::slcun, errmes);
  } else if (numcp == 0 && unit == kvslc1::slcun && act != "udc" && act != "avc") {
    const bool complete = pass3 || (pass1 && !psimmod1::dopostsimpass3);
    if (complete) {
      if (kvslc2::delnewslc) {
        vz_output::vz_to_out('t', 0, "Closing and deleting new SLC file");
        clseq(kvslc1::slcun, "delete", errmes);
      } else {
        vzfnrp("SLC file", kvslc1::slcun, errmes);
        clnwhf(kvslc1::slcun, "keep", errmes);
        kvslc1::kpslc = true;
      }
      kvslc1::slcop = false;
    } else if (fstpas && !psimmod1::dopostsimpass1) {
      kvslc1::kpslc = true;
    }
  }
  if (act == "udc" && (pass3 || (pass1 && !psimmod1::dopostsimpass3))) {
    vzfnrp("UDC file", udcun, errmes);
    clnwhf(udcun, "keep", errmes);
  }
}

void kvwavc(std::string_view udcfil, std::int32_t avcun, std::string_view slcfil, std::int32_t numucs,
            vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  VZ_ROUTINE("KVWAVC");
  const vz::records::echo_off echo(errmes);
  vzaprw("before calling subroutine KVWAVC", " ", errmes);
  vz_output::vz_to_out('t', 0, nl, " (Writing Average values of all Coefficients to AVC file.)", nl);
  std::int32_t slc = 0, udc = 0;
  vzuni2("new", slc, "TMPUN1", errmes);
  vzuni2("new", udc, "TMPUN2", errmes);
  bool ok = false;
  opflpn(slc, vz::trim_right(slcfil), "old", "header", ok, errmes);
  if (!ok) return stop("KVWAVC", "E-Unable to reopen SLC file", errmes, termination::user_err_id);
  opflpn(udc, vz::trim_right(udcfil), "old", "header", ok, errmes);
  if (!ok) return stop("KVWAVC", "E-Unable to reopen UDC file", errmes, termination::user_err_id);

  bool problem = false;
  for (std::int32_t i = 1; i <= numucs; ++i) {
    if (csow(i) || cspostsim(i) == "y") continue;
    std::int64_t n = 0;
    kvcvsizi8("cs", i, n, errmes);
    const std::string header = vz::records::coefficient_header(i);
    const std::string_view type = cstp(i).view();
    if (type != "r" && type != "i")
      return stop("KVWAVC", std::string("E-Unexpected CSTP: ") + std::string(type), errmes);
    const bool real = type == "r";
    std::vector<float> r;
    std::vector<std::int32_t> k;
    try {
      if (real) {
        r.resize(static_cast<std::size_t>(2 * n));
      } else {
        k.resize(static_cast<std::size_t>(2 * n));
      }
    } catch (const std::bad_alloc&) {
      return stop("KVWAVC", "E-Unable to allocate the values of a coefficient", errmes, termination::alloc_err_id);
    }
    ha_selection sel;
    sel.numdims = std::max(csnind(i), 1);
    for (std::int32_t d = 1; d <= csnind(i); ++d) {
      sel.dimarray[static_cast<std::size_t>(d - 1)] = csdim(i, d);
      sel.hmtoarray[static_cast<std::size_t>(d - 1)] = csdim(i, d);
    }
    auto arrays = [&](std::int64_t start) {
      ha_arrays a;
      if (real) {
        a.use_single = true;
        a.sizesinglearray = 2 * n;
        a.singlearr = r.data();
        a.singlearrstpos = start;
      } else {
        a.use_int = true;
        a.sizeintarray = 2 * n;
        a.intarr = k.data();
        a.intarrstpos = start;
      }
      return a;
    };
    vz::ftext<70> lname;
    std::int32_t ndims = 0;
    tphasetandeltinfo setel;
    tphabasicinfo basic;
    ha_arrays pre = arrays(1), post = arrays(n + 1);
    getv3hace(slc, header, sel, pre, false, lname, ndims, setel, basic, errmes);
    getv3hace(udc, header, sel, post, false, lname, ndims, setel, basic, errmes);
    if (vz::is_error(errmes)) return;
    if (real) {
      for (std::int64_t j = 0; j < n; ++j) {
        const double sum = static_cast<double>(r[static_cast<std::size_t>(j)]) +
                           static_cast<double>(r[static_cast<std::size_t>(n + j)]);
        r[static_cast<std::size_t>(j)] = static_cast<float>(sum * 0.5);
      }
    }
    const std::array<std::int32_t, 15> none{};
    tphasetandeltinfo hsei;
    kvhasecv("cs", i, false, none, none, hsei, errmes);
    vz::ftext<12> name(csnam(i).view());
    putv3haenossnc(avcun, header, sel, pre, false, false, true, hsei, std::string(name.view()) + "  (Average values)",
                   false, errmes);
    if (vz::is_error(errmes)) return;
    bool fatal = false;
    vzapw2(" The problem occurred while extrapolating",
           "  to find updated values of coefficient \"" + std::string(csnam(i).trimmed()) + "\".", false, fatal, errmes);
    if (fatal) problem = true;
  }
  vzfnrp("AVC file", avcun, errmes);
  clnwhf(avcun, "keep", errmes);
  clseq(slc, "keep", errmes);
  clseq(udc, "keep", errmes);
  vzunit("end", slc, errmes);
  vzunit("end", udc, errmes);
  if (problem)
    return stop("KVWAVC", "E-Arithmetic problem encountered during routine KVWAVC", errmes, termination::user_err_id);
  vzaprw("while updating coefficients in subroutine KVWAVC", " ", errmes);
}
