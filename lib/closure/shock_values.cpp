// The values of one shock statement: "uniform" and "rate%" values, lists with repeat counts, the
// arrays of text files, headers and slices of headers of Header Array files, and the values of
// coefficients; their number and shape checked, the values of the statement's components picked
// out of a full list ("select from"), and echoed.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "closure/header_slice.hpp"
#include "closure/shock_statement_reader.hpp"
#include "closure/text_values.hpp"
#include "command/cmf_numbers.hpp"
#include "command/component_numbers.hpp"
#include "command/option_settings.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/argument_text.hpp"
#include "core/conversions.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/header_checks.hpp"
#include "manref/vzmanref.hpp"
#include "model/check_on_read.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"
#include "output/hmd_line.hpp"
#include "output/value_writer.hpp"
#include "run/cmf_keys.hpp"
#include "run/cmf_root.hpp"
#include "run/open_files.hpp"

namespace vz::shocks {
namespace {

constexpr std::int32_t user = termination::user_err_id;
constexpr std::int32_t prog = termination::prog_err_id;

std::string num(std::int64_t v) { return std::to_string(v); }
std::string real(float v) { return std::string(m_str::str_from_re(v).view()); }
bool is(std::string_view a, std::string_view b) { return vz::equal_ignoring_case(a, b); }

// A name in double quotes of 1 to most characters: the name, or "" when the text is not one.
std::string quoted(const std::string& w, std::size_t most) {
  if (w.size() < 3 || w.front() != '"' || w.back() != '"' || w.size() - 2 > most) return "";
  return w.substr(1, w.size() - 2);
}

}  // namespace

void reader::values(std::int32_t& p) {
  std::int32_t after = 0;
  const std::string w = word_at(p, after);
  const bool rate = is(w, "rate%");
  if (rate && kw->word != "shock") {
    say("\\\\n %% The word \"rate%\" is only allowed in statements\\\\n  beginning \"shock\", not in ashock,final_level "
        "etc statements.");
    return termination::stop("CMCHSH", "E-Rate% only allowed in shock statements", user, errmes);
  }
  const std::int32_t valpos = p;
  bool file = false;
  if (!select && (rate || is(w, "uniform"))) {
    uniform = true;
    ratepc = rate;
  } else if (is(w, "coefficient")) {
    from_coefficient = true;
  } else if (is(w, "file")) {
    file = true;
  }
  // Values given one per component come in the order of the components.
  if (!uniform && !from_coefficient && which == 's' && !isinc && (!isarg || !select)) {
    show(varpos);
    say("\\\\n %% When specifying non-uniform shocks of only some components,\\\\n   the component numbers must be given "
        "in INCREASING order.");
    say("   The components of '" + vname + "' are not in increasing order.");
    vzmanref::manreftt("vzd3.5.5.3", " [See section 5.5.3 of VZD-3.]", errmes);
    return termination::stop("CMCHSH", "E-Component numbers not in increasing order", user, errmes);
  }
  if (uniform) {
    p = after;
    uniform_value(p);
  } else if (from_coefficient) {
    p = after;
    coefficient_values(p);
  } else if (file) {
    p = after;
    file_values(p);
  } else {
    list_values(p);
  }
  if (vz::is_error(errmes)) return;
  (void)valpos;

  // The statement's components, and the consistency of what was read.
  if (which == 's' && select && number != ncsh)
    return termination::stop("CMCHSH", "E-Expect NCSH=NUMBER", prog, errmes);
  if ((which == 's' && !(number >= 1 || (number == 0 && ncsh == 0))) || (which == 'a' && number != 0)) {
    say("WHICH=" + std::string(1, which) + ", NUMBER=" + num(number));
    say("VNAME=" + vname + ", NCSH=" + num(ncsh));
    return termination::stop("CMCHSH", "E-WHICH/NUMBER problem", prog, errmes);
  }
  if (which == 'a') {
    const std::int32_t nexo = exocom[static_cast<std::size_t>(vnum - 1)];
    const std::int32_t n = cvcncp[static_cast<std::size_t>(vnum - 1)];
    if (ncsh != nexo && ncsh != 0) return termination::stop("CMCHSH", "E-Expect NCSH=EXOCOM(VNUM)", prog, errmes);
    if (ncsh > mmcomp) return termination::stop("CMCHSH", "E-MMCOMP too small", prog, errmes);
    if (nexo == n) {
      std::iota(comps.begin(), comps.begin() + ncsh, 1);
    } else if (ncsh > 0) {
      std::int32_t skip = 0;
      for (std::int32_t v = 1; v < vnum; ++v) {
        const std::int32_t e = exocom[static_cast<std::size_t>(v - 1)];
        if (e > 0 && e < cvcncp[static_cast<std::size_t>(v - 1)]) skip += e;
      }
      if (skip + ncsh > texlis || skip + ncsh > static_cast<std::int32_t>(exolis.size()))
        return termination::stop("CMCHSH", "E-SKIP/TEXLIS problem", prog, errmes);
      std::copy_n(exolis.begin() + skip, ncsh, comps.begin());
    }
    number = ncsh;
  }
  select_from();
  if (vz::is_error(errmes)) return;
  echo_values();
}

void reader::uniform_value(std::int32_t& p) {
  std::int32_t next = 0;
  const std::string w = word_at(p, next);
  float v = 0.0F;
  const bool isok = cmf_numbers::read_real(cmdnum, word_position(next, w), w, v, errmes);
  if (vz::is_error(errmes)) return;
  if (!isok) {
    say("\\\\n %% Expected a real number but found \"" + w + "\".");
    return termination::stop("CMCHSH", "E-problem converting string to real in shock command [1]", user, errmes);
  }
  staged.assign(static_cast<std::size_t>(ncsh), v);
  p = next;
  cmexwd(";", p, 0, cmdnum, p, errmes);
}

void reader::list_values(std::int32_t& p) {
  staged.clear();
  for (;;) {
    std::int32_t next = 0;
    const std::string w = word_at(p, next);
    if (w == ";") break;
    std::int64_t count = 0;
    float v = 0.0F;
    std::string mes;
    std::int32_t errpos = 0;
    const bool isok = cmf_numbers::read_list_item(cmdnum, word_position(next, w), w, count, v, mes, errpos, errmes);
    if (vz::is_error(errmes)) return;
    if (!isok) {
      say("\\\\n %% Shock value input \"" + w + "\" not as expected. [Error message is:\\\\n    " + mes + "]");
      return termination::stop("CMCHSH", "E-problem converting string to real(s) in shock command [2]", user, errmes);
    }
    const std::int64_t total = static_cast<std::int64_t>(staged.size()) + count;
    if (total > nextra) {
      show(p);
      say("\\\\n Expected to find " + num(nextra) + " shock values for '" + vname + "', but found at least " +
          num(total) + ".");
      return termination::stop("CMCHSH", "E-Too many shock values", user, errmes);
    }
    staged.insert(staged.end(), static_cast<std::size_t>(count), v);
    p = next;
  }
  const auto count = static_cast<std::int32_t>(staged.size());
  if (count < nextra) {
    show(p);
    say("\\\\n Expected to find " + num(nextra) + " shock values for '" + vname + "', but found only " + num(count) +
        ".");
    if (count == 1) {
      say("  If you want the specified " + num(nextra) + " components of \"" + vname +
          "\" to have the\\\\n  same shock, use the word \"uniform\" as in\\\\n   \"shock x = uniform 5 ;\" .");
      vzmanref::manreftt("vzd3.5.5.4b", "[See sections 5.5 and 5.5.1 of VZD-3.]", errmes);
    }
    return termination::stop("CMCHSH", "E-Too few shock values", user, errmes);
  }
}

void reader::file_values(std::int32_t& p) {
  const std::int32_t filepos = p;
  std::int32_t next = 0;
  const std::string fword = word_at(p, next);
  p = next;
  // "header" and "slice" clauses.
  std::string w = word_at(p, next);
  bool is_header = false, is_slice = false;
  std::string header, element;
  if (w.size() >= 6 && is(w.substr(0, 6), "header")) {
    is_header = true;
    std::int32_t hpos = p;
    std::string h = w.substr(6);
    if (h.empty()) {
      hpos = next;
      h = word_at(next, next);
    }
    header = quoted(h, 4);
    if (header.empty()) {
      show(hpos);
      say(" Incorrect syntax for header name [" + h + "]");
      return termination::stop("CMCHSH", "E - Syntax error reading CMF shock statement", user, errmes);
    }
    p = next;
    w = word_at(p, next);
    if (is(w, "slice")) {
      const std::int32_t spos = next;
      const std::string e = word_at(next, next);
      element = quoted(e, 12);
      if (element.empty()) {
        show(spos);
        say(" Incorrect syntax for slice element name [" + e + "]");
        return termination::stop("CMCHSH", "E - Syntax error reading CMF shock statement", user, errmes);
      }
      is_slice = true;
      p = next;
    }
  }
  cmexwd(";", p, 0, cmdnum, p, errmes);
  if (vz::is_error(errmes)) return;

  // The file's name: quotes removed, "<cmf>" replaced by the Command file's folder.
  vz::ftext<512> name;
  name = fword;
  bool eci = false;
  vzeci(eci, errmes);
  vzseci(false, errmes);
  vzomq(name, errmes);
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  if (iscmdf) {
    bool cmrtok = false;
    vz::ftext<512> cmroot;
    std::int32_t lcmroot = 0;
    kvcmrt(cmrtok, cmroot, lcmroot, errmes);
    vzreps("cmf", cmrtok, cmroot.view().substr(0, static_cast<std::size_t>(std::max(lcmroot, 0))), name, errmes,
           vzcm::statement(cmdnum));
  }
  shfile.assign(name.view());
  bool openok = true;
  if (is_header && shkop && sholop && vz::equal_ignoring_case(shflol.trimmed(), name.trimmed())) {
    // The Header Array file of an earlier statement, still open.
  } else {
    if (shkop) clseq(shkun, "keep", errmes);
    shkop = sholop = false;
    opflpn(shkun, name.trimmed(), "old", is_header ? "header" : "formatted", openok, errmes);
    if (openok) {
      shkop = true;
      sholop = is_header;
      shflol = name;
    }
  }
  vzseci(eci, errmes);
  if (!openok) return termination::stop("CMCHSH", "E-Shock file not opened", user, errmes);
  const std::string fname(name.trimmed());
  if (is_header && !har_files::file_has_header(shkun, header)) {
    say(" %% Header \"" + header + "\" not found on shock file \\\\n \"" + fname + "\"");
    return termination::stop("CMCHSH", "E - Header not found on shock file", user, errmes);
  }

  // The values, into the shock array behind the shocks so far.
  const std::int32_t base = tshock + ncsh;
  const std::int32_t room = mmshk - base;
  std::array<std::int32_t, 15> nels{};
  nels.fill(1);
  std::int64_t ntemp = 0;
  std::int32_t slicedim = 0;
  if (is_slice) {
    bool sliceok = false, noroom = false;
    vz::ftext<80> mes;
    vz::ftext<70> lname;
    gtrslc(shkun, header, element, slicedim, false, shock, mmshk, base + 1, nels, 15, lname, sliceok, noroom, mes,
           errmes);
    if (!sliceok && !noroom) {
      show(filepos);
      say(std::string(mes.trimmed()));
      return termination::stop("CMCHSH", "E - error reading slice of header array", user, errmes);
    }
    ntemp = saturated_product(std::span<const std::int32_t>(nels).first(7));
  } else if (is_header) {
    char found = ' ';
    std::int32_t numdim = 0, total = 0;
    hahmd7(shkun, header, true, false, true, 'r', found, numdim, nels, total, errmes);
    if (vz::is_error(errmes)) return;
    ntemp = total;
    if (ntemp > room) {
      if (nextra >= ntemp) return termination::stop("CMCHSH", "E-MMSHK/NTEMP/NEXTRA problem 1", prog, errmes);
    } else if (ntemp > 0) {
      ha_selection sel;
      sel.numdims = std::max(numdim, 1);
      for (std::int32_t k = 0; k < sel.numdims; ++k)
        sel.dimarray[static_cast<std::size_t>(k)] = sel.hmtoarray[static_cast<std::size_t>(k)] =
            nels[static_cast<std::size_t>(k)];
      ha_arrays target;
      target.use_single = true;
      target.sizesinglearray = ntemp;
      target.singlearr = shock.data() + base;
      vz::ftext<70> lname;
      std::int32_t nd = 0;
      tphasetandeltinfo setel;
      tphabasicinfo basic;
      getv3hace(shkun, header, sel, target, false, lname, nd, setel, basic, errmes);
      if (vz::is_error(errmes)) return;
    }
  } else {
    std::int32_t numdim = 0;
    char tp = 'r';
    txhmd2(shkun, true, tp, numdim, nels, errmes);
    if (vz::is_error(errmes)) return;
    ntemp = saturated_product(std::span<const std::int32_t>(nels).first(static_cast<std::size_t>(std::clamp(numdim, 0, 15))));
    if (ntemp > room) {
      if (nextra >= ntemp) return termination::stop("CMCHSH", "E-MMSHK/NTEMP/NEXTRA problem 1", prog, errmes);
    } else {
      vzrew(shkun, errmes);
      std::array<std::int32_t, 7> sizes{};
      bool doneok = false;
      vz::read_text_array(shkun, mmshk, name2, shock.data(), base + 1, sizes, doneok, errmes);
      if (!doneok) return termination::stop("CMCHSH", "E-Error reading shocks (text file case)", user, errmes);
    }
  }
  // Their number and shape.
  if (ntemp != nextra) {
    show(filepos);
    if (is_slice) {
      say("\\\\n Expected " + num(nextra) + " values in slice \"" + element + "\" at header \"" + header + "\"");
      say("    on file \"" + fname + "\" but found " + num(ntemp) + ".");
    } else if (is_header) {
      say("\\\\n Expected " + num(nextra) + " values at header \"" + header + "\" on file \"" + fname +
          "\" but found " + num(ntemp) + ".");
    } else {
      say("\\\\n Expected " + num(nextra) + " values on shock file \"" + fname + "\" but found " + num(ntemp) + ".");
    }
    return termination::stop("CMCHSH", "E-Error reading shocks", user, errmes);
  }
  const auto big = std::count_if(nels.begin(), nels.end(), [](std::int32_t n) { return n > 1; });
  if ((which == 'a' || select) && big >= 2) {
    std::array<std::int32_t, 15> required{};
    required.fill(1);
    const auto sets = variable_sets(vnum);
    for (std::size_t a = 0; a < sets.size() && a < 15; ++a) required[a] = t.ssz[static_cast<std::size_t>(sets[a] - 1)];
    bool sizeok = true, perfm = false;
    vzchmd2(required, 7, nels, is_slice ? "slice" : "data", sizeok, perfm, errmes);
    if (!sizeok) {
      vzmanref::manreftt("vzd3.5.8", " [See section 5.8 of VZD-3.]\\\\n", errmes);
      return termination::stop("CMCHSH", "E-Error reading shocks", user, errmes);
    }
  }
  if (is_header) {
    header_labels(header, fname, is_slice ? slicedim : 0);
    if (vz::is_error(errmes)) return;
  }
  if (!is_header) {
    clseq(shkun, "keep", errmes);
    shkop = false;
  }
  staged.assign(shock.begin() + base, shock.begin() + base + nextra);
}

void reader::header_labels(const std::string& header, const std::string& fname, std::int32_t slicedim) {
  // What the values are laid out over: the variable's own sets when they are all of its
  // components, the statement's arguments when it gives them; component numbers give no sets.
  std::vector<std::pair<std::int32_t, std::int32_t>> expected;  // set, element (0: the whole set)
  const std::vector<std::int32_t> declared = variable_sets(vnum);
  if (select || (!isarg && nextra == cvcncp[static_cast<std::size_t>(vnum - 1)])) {
    for (const std::int32_t s : declared) expected.emplace_back(s, 0);
  } else if (isarg) {
    for (std::int32_t a = 0; a < narg && a < static_cast<std::int32_t>(declared.size()); ++a) {
      const auto au = static_cast<std::size_t>(a);
      if (arg[au] > 0) {
        expected.emplace_back(arg[au], 0);
        continue;
      }
      const std::int32_t d = declared[au];
      std::int32_t at = 0;
      for (std::int32_t e = 1; e <= t.ssz[static_cast<std::size_t>(d - 1)] && at == 0; ++e)
        if (vz::equal_ignoring_case(vz::trim_right(t.stel(t.elad[static_cast<std::size_t>(d - 1)] + e - 1)),
                                    arge[au].trimmed()))
          at = e;
      expected.emplace_back(d, at);
    }
  } else {
    return;
  }
  if (expected.size() > 7) return;
  tphasetandeltinfo setel;
  tphabasicinfo basic;
  vz_header_interface::translate_header_info(shkun, header, std::nullopt, &basic, &setel);
  std::array<std::int64_t, 15> extents{};
  extents.fill(1);
  for (std::size_t k = 0; k < 15; ++k)
    if (basic.sizearrayi8[k] > 0) extents[k] = basic.sizearrayi8[k];
  // A slice: the header without the dimension it is taken at.
  if (slicedim >= 1 && setel.coeffdimknown && slicedim <= setel.coeffdim && slicedim <= 15) {
    for (std::size_t k = static_cast<std::size_t>(slicedim - 1); k + 1 < 15; ++k) {
      setel.setnames[k] = setel.setnames[k + 1];
      setel.argstatus[k] = setel.argstatus[k + 1];
      setel.argelad[k] = setel.argelad[k + 1];
      setel.argelno[k] = setel.argelno[k + 1];
      setel.argeltnames[k] = setel.argeltnames[k + 1];
      extents[k] = extents[k + 1];
    }
    --setel.coeffdim;
  }
  std::array<std::int32_t, 7> setno{}, eltno{};
  for (std::size_t a = 0; a < expected.size(); ++a) {
    setno[a] = expected[a].first;
    eltno[a] = expected[a].second;
  }
  std::array<std::int64_t, 7> filled{};
  std::copy_n(extents.begin(), 7, filled.begin());
  const std::string into = "read as the " + std::string(kw->word) + " values of " + vname;
  const header_read_target target{0, static_cast<std::int32_t>(expected.size()), fname, into};
  bool ok = true;
  vz::errmes_t e;
  check_header_labels(kvchel::chstel.view(), header, target, setno, eltno, filled, setel, ok, e);
  if (vz::is_error(e)) errmes = e;
}

void reader::coefficient_values(std::int32_t& p) {
  namespace k = kxkvcom1;
  if (caller == "pz") {
    show(p);
    say("    Sorry, shocks from Coefficient not allowed with PELTA.");
    return termination::stop("CMCHSH", "E-Shock from coeff not allowed with PELTA", user, errmes);
  }
  if (which == 's' && !isarg) {
    show(varpos);
    say("    Sorry, compoment numbers after the variable are not\\\\n      allowed when taking shocks from a "
        "coefficient.");
    return termination::stop("CMCHSH", "E-Var comp numbers not allowed with shock from coeff", user, errmes);
  }
  if (kvdebg::debg(222) != 0)
    return termination::stop("CMCHSH", "E-Do not allow HaveKeyWordCoefficient to be true", prog, errmes);
  if (which == 'a' && !select && exocom[static_cast<std::size_t>(vnum - 1)] < cvcncp[static_cast<std::size_t>(vnum - 1)]) {
    // The coefficient holds a value for every component, the statement shocks only the exogenous ones.
    show(varpos);
    say("\\\\n %% Only some components of \"" + vname + "\" are exogenous, so a shock from a Coefficient\\\\n   to "
        "the whole variable must use \"select from\" (as in \"shock " + vname + " = select from coefficient C ;\").");
    return termination::stop("CMCHSH", "E-Shock from coeff to partly exogenous var needs select from", user, errmes);
  }
  const std::int32_t cpos = p;
  std::int32_t next = 0;
  const std::string w = word_at(p, next);
  const std::size_t open = w.find('(');
  const std::string cname = w.substr(0, std::min<std::size_t>(open == std::string::npos ? w.size() : open, 100));
  bool found = false;
  std::int32_t csno = 0;
  if (k::numcs > 0) gicfd(cname, k::numcs, k::csnam, 1, k::numcs, found, csno, errmes);
  if (!found) {
    show(cpos);
    say("    Sorry, \"" + cname + "\" is not a Coefficient.");
    return termination::stop("CMCHSH", "E-Not a coeff", user, errmes);
  }
  const std::string cs(vz::trim_right(k::csnam(csno).view()));
  if (k::cspostsim(csno) != "n") {
    show(cpos);
    say("    Sorry, post-simulation Coefficients cannot be used here.");
    return termination::stop("CMCHSH", "E-Postsim coefficients not allowed", user, errmes);
  }
  if (csno > numucs) {
    show(cpos);
    say("    Sorry, system-initiated Coefficients cannot be used here.");
    return termination::stop("CMCHSH", "E-System-initiated coefficients not allowed", user, errmes);
  }
  const std::int32_t ncarg = std::clamp(k::csnind(csno), 0, 15);
  std::vector<std::int32_t> declared;
  for (std::int32_t a = 1; a <= ncarg; ++a) declared.push_back(k::csstn(k::csstnp(csno) + a - 1));
  std::array<std::int32_t, 15> argsetno{}, argeltno{};
  for (std::size_t a = 0; a < declared.size(); ++a) argsetno[a] = declared[a];
  if (open != std::string::npos) {
    if (!t.ssinav) {
      say("Cannot process '" + w + "'.\\\\n Set,subset and/or variable argument info is not available.");
      return termination::stop("CMCHSH", "E-Set or variable info for coefficient not available", user, errmes);
    }
    std::int32_t cnarg = 0;
    std::array<std::int32_t, 15> carg{};
    std::array<vz::ftext<12>, 15> carge{};
    cmgas(cmdnum, p, t.numst, t.stnam, true, 15, next, cnarg, carg, carge, errmes);
    if (vz::is_error(errmes)) return;
    if (cnarg != ncarg) {
      show(cpos);
      say("   Coefficient \"" + cs + "\" should have " + num(ncarg) + " arguments,\\\\n    but it has " + num(cnarg) +
          " arguments in the above statement.");
      return termination::stop("CMCHSH", "E-Wrong number of arguments for coeff", user, errmes);
    }
    for (std::int32_t a = 0; a < cnarg; ++a) {
      const auto au = static_cast<std::size_t>(a);
      const std::int32_t d = declared[au];
      const std::string dname(vz::trim_right(t.stnam(d)));
      if (carg[au] > 0) {
        if (carg[au] != d) {
          bool answer = false;
          std::int32_t level = 0;
          vz::farray<std::int32_t> chain{vz::fdim(60)};
          kxsmis(carg[au], d, false, k::mmnss, k::numss, k::ssltsn, k::ssbgsn, answer, level, 60,
                 "DSSDECN local to CMCHSH", 0, chain, errmes);
          if (!answer) {
            show(cpos);
            say("  Sorry, argument number " + num(a + 1) + ", \"" + std::string(vz::trim_right(t.stnam(carg[au]))) +
                "\", of \"" + cs + "\" is not a subset\\\\n    of the expected set \"" + dname + "\".");
            return termination::stop("CMCHSH", "E-Not a subset", user, errmes);
          }
        }
        argsetno[au] = carg[au];
      } else {
        const std::string el(carge[au].trimmed());
        std::int32_t at = 0;
        for (std::int32_t e = 1; e <= t.ssz[static_cast<std::size_t>(d - 1)] && at == 0; ++e)
          if (vz::equal_ignoring_case(vz::trim_right(t.stel(t.elad[static_cast<std::size_t>(d - 1)] + e - 1)), el))
            at = e;
        if (at == 0) {
          show(cpos);
          say("  Sorry, element \"" + el + "\" is not in the expected set \"" + dname + "\".");
          return termination::stop("CMCHSH", "E-Element not in expected set", user, errmes);
        }
        argsetno[au] = 0;
        argeltno[au] = at;
      }
    }
  }
  p = next;
  cmexwd(";", p, 0, cmdnum, p, errmes);
  if (vz::is_error(errmes)) return;

  // The coefficient's sets and the variable's, elements and sets of size 1 left out.
  auto size_of = [&](std::int32_t s) { return t.ssz[static_cast<std::size_t>(s - 1)]; };
  std::vector<std::int32_t> csets, vsets;
  for (std::int32_t a = 0; a < ncarg; ++a)
    if (argsetno[static_cast<std::size_t>(a)] > 0 && size_of(argsetno[static_cast<std::size_t>(a)]) != 1)
      csets.push_back(argsetno[static_cast<std::size_t>(a)]);
  if (select || !isarg) {
    for (const std::int32_t s : variable_sets(vnum))
      if (size_of(s) != 1) vsets.push_back(s);
  } else {
    for (std::int32_t a = 0; a < narg; ++a)
      if (arg[static_cast<std::size_t>(a)] > 0 && size_of(arg[static_cast<std::size_t>(a)]) != 1)
        vsets.push_back(arg[static_cast<std::size_t>(a)]);
  }
  if (csets.size() != vsets.size()) {
    show(cpos);
    say("    Sorry, the number of arguments in coeff \"" + cs + "\" is not as\\\\n     expected. Expect " +
        num(static_cast<std::int64_t>(vsets.size())) + " arguments (after ignoring \\\\n     elements and sets of size 1).");
    return termination::stop("CMCHSH", "E-Var and coeff args do not match", user, errmes);
  }
  bool differ = false;
  for (std::size_t a = 0; a < csets.size(); ++a) {
    if (csets[a] == vsets[a]) continue;
    if (!differ) show(cpos);
    differ = true;
    say("    Sorry, argument number " + num(static_cast<std::int64_t>(a) + 1) + " \"" +
        std::string(vz::trim_right(t.stnam(csets[a]))) + "\" in coeff \"" + cs +
        "\"\\\\n     (after ignoring elements and sets of size 1)\\\\n     is not identical to (ie, has a different name "
        "from)");
    say("     the corresponding argument \"" + std::string(vz::trim_right(t.stnam(vsets[a]))) + "\" of the variable \"" +
        vname + "\".");
    if (select) {
      say("     [Remember that, in the \"select from\" case it is the sets");
      say("\\\\n      over which the whole variable ranges which matter.]");
    }
  }
  if (differ) return termination::stop("CMCHSH", "E-Var and coeff args do not match", user, errmes);
  // The values, behind the shocks so far.
  const std::int32_t base = tshock + ncsh;
  std::int64_t count = 1;
  for (std::int32_t a = 0; a < ncarg; ++a) {
    const std::int32_t s = argsetno[static_cast<std::size_t>(a)];
    if (s > 0) count *= size_of(s);
  }
  if (count != nextra) return termination::stop("CMCHSH", "E-Coeff values and shocks differ in number", prog, errmes);
  coefficient_block(csno, argsetno, argeltno, shock.first(static_cast<std::size_t>(mmshk)), base + 1);
  staged.assign(shock.begin() + base, shock.begin() + base + nextra);
}

void reader::coefficient_block(std::int32_t csno, std::array<std::int32_t, 15> setno,
                               std::array<std::int32_t, 15> eltno, std::span<float> out, std::int64_t start) {
  namespace k = kxkvcom1;
  for (std::int32_t a = 0; a < std::min(k::csnind(csno), 15); ++a) {
    const auto au = static_cast<std::size_t>(a);
    if (setno[au] == 0) setno[au] = k::csstn(k::csstnp(csno) + a);  // a fixed element of the declared set
    if (eltno[au] < 0) eltno[au] = 0;
  }
  copy_targets to;
  to.dimoutarray = static_cast<std::int64_t>(out.size());
  to.outarray = out.data();
  to.outarraystartpos = start;
  kvwcvva("cs", csno, false, "arr-nogaps", 0, "", " ", false, "", ' ', true, to, true, setno, eltno, false, k::numss,
          errmes);
}

void reader::select_from() {
  if (!select) return;
  const std::vector<float> full = staged;
  if (which != 'a' && which != 's') return termination::stop("CMCHSH", "E-Unexpected WHICH", prog, errmes);
  for (std::int32_t k = 0; k < ncsh; ++k) {
    const std::int32_t c = comps[static_cast<std::size_t>(k)];
    if (which == 'a' && k > 0 && c <= comps[static_cast<std::size_t>(k - 1)])
      return termination::stop("CMCHSH", "E-EXOLIS problem", prog, errmes);
    if (c < 1 || c > static_cast<std::int32_t>(full.size()))
      return termination::stop("CMCHSH", "E-Unexpected WHICH", prog, errmes);
    staged[static_cast<std::size_t>(k)] = full[static_cast<std::size_t>(c - 1)];
  }
  staged.resize(static_cast<std::size_t>(ncsh));
}

void reader::echo_pairs(const std::vector<float>& v) {
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(v.size(), static_cast<std::size_t>(ncsh)));
  if (n > 200 && kvdebg::debg(168) == 0) return say("  [Values not echoed - more than 200 of them]");
  auto c = [&](std::int32_t k) { return num(comps[static_cast<std::size_t>(k)]); };
  auto x = [&](std::int32_t k) { return real(v[static_cast<std::size_t>(k)]); };
  std::int32_t k = 0;
  for (; k + 1 < n; k += 2)
    say(" Component " + c(k) + ", value " + x(k) + " ;  component " + c(k + 1) + ", value " + x(k + 1));
  if (k < n) say(" Component " + c(k) + ",  value " + x(k));
}

void reader::echo_values() {
  if (ncsh < 1) return;
  if (kw->fam == family::ordinary) {
    if (kw->kind == value_kind::final_level) say("Final Level values:");
    if (kw->kind == value_kind::change) say("Change values:");
    if (kw->kind == value_kind::percent_change) say("Percent_change values:");
  }
  if (kw->word == "shock" && ratepc) say("Rate% values:");
  const auto same = std::all_of(staged.begin(), staged.begin() + ncsh, [&](float v) { return v == staged[0]; });
  if (ncsh >= 2 && same) return say("  All " + num(ncsh) + " are equal to " + real(staged[0]));
  echo_pairs(staged);
}

}  // namespace vz::shocks
