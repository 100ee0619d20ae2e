#include "formulas/arithmetic_error_report.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/arith_checks.hpp"
#include "core/labels.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/kvdebg.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/ha_meta.hpp"
#include "manref/vzmanref.hpp"
#include "model/dxinc3.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/kxstack.hpp"
#include "model/table.hpp"
#include "output/value_writer.hpp"
#include "statements/current_action.hpp"
#include "statements/expression_rewriter.hpp"
#include "statements/expression_text.hpp"
#include "statements/token_reader.hpp"

namespace {

// The check of the floating-point flags after a statement reports through kvier.
const bool hook_registered = (vz::arith_hooks::arithmetic_error_report = &kvier, true);

using m_str::str_from_int;
using m_str::str_from_re;

using vz_output::say;
std::string quoted(std::string_view s) { return "\"" + std::string(vz::trim_right(s)) + "\""; }
std::string re(float v) { return std::string(str_from_re(v).view()); }
std::string num(std::int32_t v) { return std::string(str_from_int(v).view()); }

bool internal(std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop("KVIER", errmes.view(), termination::prog_err_id);
  return false;
}

// The sentence and the values line of an error code; false for a code without them.
struct error_kind {
  std::string sentence, values, message, kind;
};
bool kind_of(std::int32_t ier, error_kind& k) {
  const float a = aritherror::errorrval1, b = aritherror::errorrval2;
  switch (ier) {
    case 2: k = {"Division by zero when this is not allowed.", "    numerator=" + re(a), "E-Division by zero", "divz"}; break;
    case 3: k = {"Division of zero by zero when this is not allowed.", "", "E-Unexpected division of zero by zero", "divz"}; break;
    case 4:
      k = {"Division of a nonzero by zero when this is not allowed.", "    nonzero numerator=" + re(a),
           "E-Unexpected division of nonzero by zero", "divz"};
      break;
    case 11:
    case 21: k = {"Zero raised to the power zero.", "", "E-Zero raised to power zero", "power"}; break;
    case 12:
    case 22: k = {"Zero raised to a negative power.", "    power = " + re(b), "E-Zero raised to negative power", "power"}; break;
    case 13:
    case 23:
      k = {"Negative number raised to the power zero.", "    negative number = " + re(a),
           "E-Negative number raised to power zero", "power"};
      break;
    case 14:
      k = {"Negative number raised to non-integer power.", "    negative = " + re(a) + ", non-integer power= " + re(b),
           "E-Negative raised to non-integer power", "power"};
      break;
    case 24:
      k = {"Integer raised to negative power in an integer expression.",
           "    integer = " + re(a) + ", negative power = " + re(b), "E-integer raised to negative power in int expression",
           "power"};
      break;
    case 31:
      k = {"Attempt to take square root of a negative number.", "    value of square root argument is " + re(a),
           "E-square root of a negative number", "sqrt"};
      break;
    case 32:
      k = {"Attempt to take LOGE of zero or of a negative number.", "    value of LOGE argument is " + re(a),
           "E-loge of zero or of a negative number", "loge"};
      break;
    case 33:
      k = {"Attempt to take LOG10 of zero or of a negative number.", "    value of LOG10 argument is " + re(a),
           "E-log10 of zero or of a negative number", "log10"};
      break;
    case 34:
      k = {"Attempt to take LOGNORMAL of zero or of a negative number.", "    value of LOGNORMAL argument is " + re(a),
           "E-LOGNORMAL of zero or of a negative number", "logn"};
      break;
    case 35:
      k = {"Attempt to take CUMLOGNORMAL of zero or of a negative number.",
           "    value of CUMLOGNORMAL argument is " + re(a), "E-CUMLOGNORMAL of zero or of a negative number", "clogn"};
      break;
    default: return false;
  }
  return true;
}

// The text of records first .. last of a token list on the terminal.
void show_tokens(std::int32_t maxsiz, const vz::text_array& array, std::int32_t first, std::int32_t last,
                 vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  kxcndm2("kvdx", 0, maxsiz, array, first, last, "TER", 0,
          {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam},
          {csnam, vcnam, stadd, dxinc3::mmel, dxinc3::stel, table::mmnin, table::innam}, errmes);
}

// The failing operation's operands (step 8 of the report).
void show_failing_operands(const std::vector<vz::ftext<4>>& tokens, std::string_view hdtype, std::string_view kind,
                           vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  const auto nquant = static_cast<std::int32_t>(tokens.size());
  if (!kxstack::vesk.allocated()) {
    kxstack::kxavek("p", 10 * nquant, 10 * nquant, errmes);
  } else if (kxstack::mmvesk < 10 * nquant) {
    kxstack::kxavek("d", 10 * nquant, 10 * nquant, errmes);
  }
  for (std::int32_t k = 1; k <= nquant; ++k) kxstack::vesk(k) = tokens[static_cast<std::size_t>(k - 1)];
  const std::string vkeep(static_cast<std::size_t>(std::max(numvc, 1)), 'k');
  bool isdvbz = false, found = false;
  std::int32_t anxst = 0, anxend = 0, nq = 0, end = 0, len1 = 0, len2 = 0;
  using namespace aritherror;
  kxrwov2("kvdx", currentigno, hdtype, 0, false, "check", 1, nquant, numvc, vkeep, false, isdvbz, 1, anxst, anxend, 1,
          nq, {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam}, false,
          {true, kind, errordivno, errorpowerno, errorlog10no, errorlogeno, errorsqrtno, errorlognormalno,
           errorcumlognormalno, found, end, len1, len2},
          errmes);
  if (!errmes.view().empty() && errmes.view().front() == 'E') {
    errmes = "W-Fatal error from KXRWOV2. Please notify suppliers of this code.";
    termination::vzwrn("in", 1);
    say("\\\\n  INFORMATION. Suppressing the fatal error from KXRWOV2 so that this error report can be completed.");
    found = false;
  }
  const vz::text_array stack(kxstack::vesk);
  if (found && kind == "divz") {
    say("\\\\n    Expression for numerator is:\\\\n");
    show_tokens(kxstack::mmvesk, stack, end - len1 - len2 + 1, end - len2, errmes);
    say("\\\\n    Expression for the denominator is:\\\\n");
    show_tokens(kxstack::mmvesk, stack, end - len2 + 1, end, errmes);
  } else if (found && kind == "power") {
    say("\\\\n    Expression for value being raised to power is:\\\\n");
    show_tokens(kxstack::mmvesk, stack, end - len1 - len2 + 1, end - len2, errmes);
    say("\\\\n    Expression for the power is:\\\\n");
    show_tokens(kxstack::mmvesk, stack, end - len2 + 1, end, errmes);
  } else if (found) {
    say("\\\\n    Expression for the function argument is:\\\\n");
    show_tokens(kxstack::mmvesk, stack, end - len2 + 1, end, errmes);
  } else {
    say(" [Extra info about the error not found in KXRWOV2]");
    if (kvdebg::debg(45) != 0) {
      const std::pair<const char*, std::int32_t> counters[] = {
          {"divz", errordivno}, {"power", errorpowerno}, {"sqrt", errorsqrtno}, {"loge", errorlogeno},
          {"log10", errorlog10no}, {"logn", errorlognormalno}, {"clogn", errorcumlognormalno}};
      const char* names[] = {" [ErrorDivNo=", " [ErrorPowerNo=", " [ErrorSqrtNo=", " [ErrorLogeNo=",
                             " [ErrorLog10No=", " [ErrorLogNormalNo=", " [ErrorCumLogNormalNo="};
      for (std::size_t k = 0; k < 7; ++k)
        if (kind == counters[k].first) say(names[k] + num(counters[k].second) + "]");
    }
  }
}

// The quantities that an update of coefficient c reads (for the report while completing updates).
bool update_quantities(std::int32_t c, std::vector<std::int32_t>& list, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::int32_t foreseen = 0;
  for (std::int32_t u = 1; u <= numud; ++u)
    if (udlscn(u) == c) foreseen += udncvi(u);
  std::int32_t skip = 0;
  for (std::int32_t u = 1; u <= numud; ++u) {
    if (udlscn(u) == c) {
      for (std::int32_t k = 1; k <= udncvi(u); ++k) {
        if (skip + k > dimudcvi) return internal("E-UDCVISkip problem", errmes);
        const std::int32_t q = udcvi(skip + k);
        if (std::find(list.begin(), list.end(), q) != list.end()) continue;
        if (static_cast<std::int32_t>(list.size()) >= foreseen) return internal("E-NumCoefVar problem", errmes);
        list.push_back(q);
      }
    }
    skip += udncvi(u);
  }
  return true;
}

// The quantities that the right-hand side of the statement reads (coefficients as positive
// numbers, then variables as negative ones).
bool statement_quantities(const std::vector<vz::ftext<4>>& tokens, std::string_view type, std::vector<std::int32_t>& list,
                          vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  const auto nquant = static_cast<std::int32_t>(tokens.size());
  const vz::text_array arr(tokens);
  std::int32_t rhs = 1;
  if (type != "sm") {
    rhs = 0;
    std::int32_t pos = 1;
    while (pos <= nquant) {
      std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
      vz::ftext<2> tktp;
      vz::ftext<6> tkop;
      vz::ftext<24> chr;
      kxnxpt(0, nquant, arr, pos, nquant, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
      if (vz::is_error(errmes)) return false;
      if (tktp.view() == "op" && vz::trim_right(tkop.view()) == ":=") {
        rhs = nxtpos;
        break;
      }
      if (nxtpos <= pos) break;
      pos = nxtpos;
    }
    if (rhs == 0) return internal("E-Did not find assignment operator", errmes);
  }
  std::vector<vz::ftext<1>> csmark(static_cast<std::size_t>(std::max(mmncs, 1)), vz::ftext<1>("n"));
  std::vector<vz::ftext<1>> vcmark(static_cast<std::size_t>(std::max(mmnvc, 1)), vz::ftext<1>("n"));
  if (rhs <= nquant) {
    kxtoix(0, nquant, arr, rhs, nquant, "rv", "y", mmncs, csmark, errmes);
    kxtoix(0, nquant, arr, rhs, nquant, "mp", "y", mmncs, csmark, errmes);
    if (type != "sm") kxtoix(0, nquant, arr, rhs, nquant, "vv", "y", mmnvc, vcmark, errmes);
  }
  for (std::int32_t c = 1; c <= mmncs; ++c)
    if (csmark[static_cast<std::size_t>(c - 1)].view() == "y") list.push_back(c);
  for (std::int32_t v = 1; v <= mmnvc; ++v)
    if (vcmark[static_cast<std::size_t>(v - 1)].view() == "y") list.push_back(-v);
  return !vz::is_error(errmes);
}

// The values of the quantities to the values file, one header each while numbers last.
void write_values(const std::vector<std::int32_t>& list, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  bool coefficients = false, variables = false, sorry = false;
  std::string first, last;
  std::int32_t written = 0;
  for (const std::int32_t q : list) {
    if (q == 0) {
      internal("E-Unexpected ThisCVNO=0", errmes);
      return;
    }
    const std::string name = q > 0 ? csnam(q).str() + "   " : vcnam(-q).str();
    if (kvbas1::numheadassertfailwritten < 9999) {
      ++kvbas1::numheadassertfailwritten;
      const std::string header = std::string(str_from_int(kvbas1::numheadassertfailwritten, "I4.4").view());
      if (written == 0) first = header;
      last = header;
      ++written;
      std::string lname = "Values of " + std::string(vz::trim_right(name));
      if (lname.size() > 70) lname.resize(70);
      kvwcuvv(q > 0 ? "cs" : "vc", std::abs(q), "har", kvbas1::assertfailunit, header, lname, false, true, errmes);
      (q > 0 ? coefficients : variables) = true;
    } else if (!sorry) {
      sorry = true;
      say(" [Sorry unable to write values of " + quoted(name) + " - have run out of headers]");
    }
  }
  if (written == 0) return;
  const std::string word = coefficients && variables ? "Coeff/Variable" : coefficients ? "Coefficient" : "Variable";
  if (written == 1) {
    say(" [Have written " + word + " values to header " + quoted(first));
  } else {
    say(" [Have written " + word + " values to headers " + quoted(first) + " to " + quoted(last));
  }
  say("  of file " + quoted(kvbas1::assertfailfilename.view()) + ".]");
}

}  // namespace

void kvierheader(std::string_view actp, std::int32_t actno1, std::int32_t actno2, vz::ftext<40>& thisheader,
                 std::int32_t& lenthisheader, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVIERHEADER");
  const std::string_view t = vz::trim_right(actp);
  std::string name;
  if (t == "fm") {
    name = "FM" + num(actno1);
  } else if (t == "sm") {
    name = "SME" + num(actno1) + "V" + num(actno2);
  } else if (t == "bs") {
    name = "BSE" + num(actno1) + "V" + num(actno2);
  } else if (t == "ud") {
    name = "UD" + num(actno1);
  } else {
    errmes = "E-Unexpected ACTP: " + std::string(actp) + " [Expect fm,sm,bs or ud]";
    termination::error_stop("KVIERHEADER", errmes.view(), termination::prog_err_id);
    return;
  }
  thisheader = name;
  lenthisheader = static_cast<std::int32_t>(std::min<std::size_t>(name.size(), 40));
}

void kvier(std::int32_t ier, std::int32_t axtun, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVIER");
  using namespace aritherror;
  vz::errmes_t e;
  if (ier == 1) {
    internal("E-Do not expect IER=1 here", errmes);
    return;
  }
  const std::string action = std::string(vz::trim_right(currentaction.view()));
  const std::string action2 = std::string(vz::trim_right(currentaction2.view()));
  const bool updating = ier == -120;
  const bool displayed = ier >= -99;
  if (displayed) {
    say("\\\\n    Arithmetic error report\\\\n    -----------------------");
    say("\\\\n %% Error doing " + action + ",\\\\n    " + action2 + ".");
  } else if (updating) {
    say("\\\\n   This occurred while completing " + action + ".");
  } else {
    say("\\\\n   This occurred doing " + action + ",\\\\n    " + action2 + ".");
  }
  error_kind kind;
  if (ier != -100 && ier != -120) {
    if (!kind_of(ier, kind)) {
      internal("E-Unexpected IER=" + num(ier), errmes);
      return;
    }
    say("\\\\n    " + kind.sentence + "\\\\n    This occurred first when:" +
        (kind.values.empty() ? std::string() : "\\\\n" + kind.values));
  } else {
    kind.message = "E-Arithmetic error";
  }
  // An error reported above that the stop let return ends the report.
  if (!errmes.view().empty() && errmes.view().front() == 'E') return;

  using namespace kxkvcom1;
  if (displayed && numactiveind >= 1) {
    say(numactiveind == 1 ? "    (There is 1 active index)"
                          : "    (There are " + num(numactiveind) + " active indices)");
    for (std::int32_t i = 1; i <= std::min(numactiveind, max_active_indices); ++i) {
      const std::int32_t set = errorindsetno(i);
      std::string label;
      if (set >= 1 && set <= numst) {
        vz::ftext<40> chr;
        std::int32_t lchar = 0;
        const std::array<std::int32_t, 1> arg{errorindval(i)}, argset{set};
        vzatc2(1, 1, arg, argset, mmnst, vz::text_array(stelst), std::span<const std::int32_t>(stadd.data(), stadd.size()),
               dxinc3::mmel, vz::text_array(dxinc3::stel), ",", false, chr, lchar, e);
        label = std::string(chr.view().substr(0, static_cast<std::size_t>(std::max(lchar, 0))));
      } else {
        label = num(errorindval(i));
      }
      say("    index " + quoted(errorindname(i).view()) + " from set " +
          (set >= 1 && set <= numst ? quoted(stnam(set).view()) : quoted("?")) + ", value " + quoted(label) +
          " (element " + num(errorindval(i)) + ")");
    }
  }

  std::vector<std::int32_t> quantities;
  if (updating) {
    if (!update_quantities(axtun, quantities, errmes)) return;
  } else {
    const std::string type(vz::trim_right(currentigtp.view()));
    static const std::array<const char*, 8> known{"fm", "ud", "sm", "bs", "as", "st", "cy", "br"};
    if (std::find(known.begin(), known.end(), type) == known.end()) {
      internal("E-Unexpected currentIGTP:" + std::string(currentigtp.view()), errmes);
      return;
    }
    const std::string hdtype = type == "as" || type == "br" || type == "cy" || type == "st" ? "fm" : type;
    vz::ftext<40> header;
    std::int32_t lenheader = 0;
    kvierheader(hdtype, currentactno1, currentactno2, header, lenheader, errmes);
    if (vz::is_error(errmes)) return;
    const std::string hd = header.str().substr(0, static_cast<std::size_t>(lenheader));
    if (!har_files::file_has_header(axtun, hd)) {
      // Auxiliary files without the statements' expressions: the report goes on without it, so
      // that it still ends with the arithmetic error (not with the missing header).
      say("\\\\n    (The expression being evaluated is not on the Auxiliary Table file.)");
    } else {
      char found = ' ';
      std::int32_t numdim = 0, lenstrings = 0;
      std::array<std::int64_t, 15> dims{};
      std::int64_t total = 0;
      tphabasicinfo basic;
      hahmdv3(axtun, hd, true, false, true, 'c', found, numdim, dims, total, basic, lenstrings, errmes);
      if (vz::is_error(errmes)) return;
      if (numdim != 1 || lenstrings != 4) {
        internal("E-Unexpected NUMDIM or LenStrings", errmes);
        return;
      }
      const auto nquant = static_cast<std::int32_t>(std::max<std::int64_t>(dims[0], 0));
      std::vector<vz::ftext<4>> tokens(static_cast<std::size_t>(nquant));
      if (nquant > 0) {
        std::string chars(static_cast<std::size_t>(4 * nquant), ' ');
        std::array<std::int64_t, 15> dimarray{}, start{};
        dimarray.fill(1);
        start.fill(1);
        dimarray[0] = nquant;
        vz::ftext<70> lname;
        getv3cvc(axtun, hd, dimarray, nquant, 1, 4, 4, start, dimarray, false, lname, errmes, chars.data());
        if (vz::is_error(errmes)) return;
        for (std::int32_t k = 0; k < nquant; ++k) tokens[static_cast<std::size_t>(k)] = chars.substr(4 * k, 4);
      }
      if (displayed && type != "sm") show_failing_operands(tokens, hdtype, kind.kind, errmes);
      say("\\\\n    Expression being evaluated is:\\\\n");
      if (nquant > 0) show_tokens(nquant, vz::text_array(tokens), 1, nquant, e);
      if (!statement_quantities(tokens, type, quantities, errmes)) return;
    }
  }
  if (!quantities.empty()) {
    write_values(quantities, errmes);
    if (vz::is_error(errmes)) return;
  }
  if (!updating) say("\\\\n    This occurred doing " + action + ",\\\\n    " + action2 + ".");
  vz::errmes_t mr;
  vzmanref::manreftt("vzd9.7.4", "[See section 7.4 of VZD-9.]", mr);
  say("\\\\n    If you have a log file search for \"Arithmetic error report\" to locate the\\\\n    start of the report.");
  say("\\\\n    End of arithmetic error report\\\\n    ------------------------------");
  errmes = kind.message;
  termination::error_stop("KVIER", errmes.view(), termination::user_err_id);
}
