#include "command/aux_identity.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/conversions.hpp"
#include "core/file_names.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/har_files.hpp"
#include "model/kvbas1.hpp"
#include "run/creation_info.hpp"

namespace {

constexpr std::string_view kavro_phrase = "(a KAVRO-generated program)";

void check_caller(std::string_view caller, const char* routine, vz::errmes_t& errmes) {
  const std::string_view c = vz::trim_right(caller);
  if (c == "kv" || c == "dx") return;
  errmes = "E-Unexpected CALLER: " + std::string(caller);
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
}

// The Header Array read echo switched off for the life of the object.
class echo_off {
 public:
  explicit echo_off(vz::errmes_t& errmes) : errmes_(errmes) {
    vzeha(saved_, errmes_);
    vzseha("off", errmes_);
  }
  ~echo_off() { vzseha(saved_.trimmed(), errmes_); }
  echo_off(const echo_off&) = delete;
  echo_off& operator=(const echo_off&) = delete;

 private:
  vz::errmes_t& errmes_;
  vz::ftext<5> saved_;
};

// The short name x placed left in a field of w characters, shortened at its first dot when it
// does not fit, then trimmed (at least 1 character).
std::string compact(std::string_view x, std::size_t w, vz::errmes_t& errmes) {
  std::string field(w, ' ');
  vzptcs2("l", x, "d", field, errmes);
  std::string_view t = vz::trim_right(field);
  if (t.empty()) t = std::string_view(field).substr(0, 1);
  return std::string(t);
}

}  // namespace

void abtpnv(std::string_view caller, std::string_view prognv, vz::ftext<70>& abbreviatedprognv, vz::errmes_t& errmes) {
  VZ_ROUTINE("ABTPNV");
  check_caller(caller, "ABTPNV", errmes);
  abbreviatedprognv = prognv;
  const std::size_t n = std::max<std::size_t>(vz::trim_right(prognv).size(), 1);
  const std::size_t at = prognv.find(kavro_phrase);
  if (at == std::string_view::npos) return;
  const std::size_t k = at + 1;  // 1-based start of the phrase
  std::string s;
  if (k >= 2) s = std::string(prognv.substr(0, k - 2));
  if (k + kavro_phrase.size() <= n) s += prognv.substr(k - 1 + kavro_phrase.size(), n - (k - 1 + kavro_phrase.size()));
  abbreviatedprognv = s;
}

void kvipnv(std::string_view caller, std::string_view prognv, std::int32_t axtun, vz::ftext<70>& informativeprognv,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVIPNV");
  echo_off quiet(errmes);
  check_caller(caller, "KVIPNV", errmes);
  vz::ftext<70> p;
  abtpnv(caller, prognv, p, errmes);
  const std::string P(p.trimmed().empty() ? std::string_view(" ") : p.trimmed());
  const std::size_t L = P.size();
  if (!har_files::file_has_header(axtun, "TSFN")) {
    errmes = "Did not find TSFN on file";
    termination::error_stop("KVIPNV", errmes.view(), termination::prog_err_id);
    return;
  }
  std::array<vz::ftext<256>, 2> names;
  vz::ftext<70> lname;
  getcvc(axtun, "TSFN", vz::text_array_ref(names), 2, 1, 2, 256, lname, errmes);
  kvbas1::kavfilename = names[0];
  kvbas1::kavrostifilename = names[1];
  vz_output::vz_to_out('t', 0, "[KAVRO file used here is \\\\b", "\"", kvbas1::kavfilename.trimmed(), "\"", ".]");
  if (!kvbas1::kavrostifilename.blank()) {
    vz_output::vz_to_out('t', 0, "[KAVRO STI file used here is \\\\b", "\"", kvbas1::kavrostifilename.trimmed(), "\"",
                         ".]");
  } else {
    vz_output::vz_to_out('t', 0, "[No KAVRO STI file used when KAVRO was run.]");
  }
  vz::ftext<512> tshort, sshort;
  vzshfn(kvbas1::kavfilename.trimmed(), tshort, errmes);
  const std::string T(tshort.trimmed().empty() ? std::string_view(" ") : tshort.trimmed());
  std::string S;
  if (!kvbas1::kavrostifilename.blank()) {
    vzshfn(kvbas1::kavrostifilename.trimmed(), sshort, errmes);
    S = std::string(sshort.trimmed());
  }
  std::string result = P;
  if (S.empty()) {
    if (L + T.size() <= 67) {
      result = P + " [" + T + "]";
    } else if (L > 60) {
      result = P;
    } else {
      result = P + " [" + compact(T, 67 - L, errmes) + "]";
    }
  } else {
    if (L + T.size() + S.size() <= 66) {
      result = P + " [" + T + "," + S + "]";
    } else if (L > 60) {
      result = P;
    } else if (L + T.size() < 57) {
      result = P + " [" + T + "," + compact(S, 66 - L - T.size(), errmes) + "]";
    } else if (L + T.size() <= 61) {
      vz_output::vz_to_out('t', 0, " KVIPNV: index #4");
      result = P + " [" + T + ",<sti>]";
    } else if (L == 60 || 61 - L < 3) {
      // A field of fewer than 3 characters cannot hold a shortened name: the line stays alone.
      result = P;
    } else {
      result = P + " [" + compact(T, 61 - L, errmes) + ",<sti>]";
    }
  }
  informativeprognv = result;
}

void kvcaxd(std::string_view caller, std::string_view datexs, vz::ftext<40>& datext, std::int32_t axtun,
            std::string_view datepg, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCAXD");
  (void)caller;
  vz_output::vz_to_out('t', 0, "[This KV-program was created by KAVRO ", vz::trim_right(datepg), ".]");
  vz::ftext<70> lname;
  getcvc(axtun, "DTXT", vz::text_array_ref(datext.data(), 40, 1), 1, 1, 1, 40, lname, errmes);
  if (!vz::text_equal(datexs, datext.view())) {
    vz_output::vz_to_out('t', 0, "\\\\n %% Auxiliary files were created at different times.\\\\n AXS file was created ",
                         vz::trim_right(datexs), " while\\\\n AXT was created ", datext.trimmed(), ".");
    errmes = "E-AX date problem";
    termination::error_stop("KVCAXD", errmes.view(), termination::user_err_id);
    return;
  }
  if (!vz::text_equal(datepg, datexs)) {
    vz_output::vz_to_out('t', 0,
                         "\\\\n %% Program and Auxiliary files were created at different times.\\\\n Program was created ",
                         vz::trim_right(datepg), " while\\\\n AXS,AXT files were created ", vz::trim_right(datexs), ".");
    errmes = "E-PG date problem";
    termination::error_stop("KVCAXD", errmes.view(), termination::user_err_id);
    return;
  }
  echo_off quiet(errmes);
  vz::ftext<1> ch90;
  getcvc(axtun, "90CD", vz::text_array_ref(ch90.data(), 1, 1), 1, 1, 1, 1, lname, errmes);
  if (ch90 == "y") return;
  if (ch90 == "n") {
    vz_output::vz_to_out('t', 0,
                         "\\\\n %% The Auxiliary Table file says (\"90CD\" is \"n\") that KAVRO generated this program's "
                         "code\\\\n  for the earlier code generation of the library, but this program's library is of "
                         "the current one.\\\\n Please run KAVRO and then Compile and Link (WEK) again.");
    errmes = "E-Generated code and library of different code generations";
    termination::error_stop("KVCAXD", errmes.view(), termination::user_err_id);
    return;
  }
  // Neither code: the Auxiliary Table file is damaged, the user's to replace.
  errmes = "E-Unexpected CH90CD";
  termination::error_stop("KVCAXD", errmes.view(), termination::user_err_id);
}

void kvcgrn(std::int32_t axtun, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCGRN");
  vz::ftext<70> releas;
  relinf(releas, errmes);
  const std::int32_t release = vzrun::rcni(14);
  std::array<std::int32_t, 2> xxpr{};
  vz::ftext<70> lname;
  getimc(axtun, "XXPR", xxpr.data(), 2, 1, 2, 1, lname, errmes);
  if (xxpr[1] != release) {
    vz_output::vz_to_out('t', 0, "\\\\n %% The KAVRO which wrote this generated program came from a different ORVANTE "
                                 "release\\\\n    than the libraries used to build this program.");
    vz_output::vz_to_out('t', 0, "  [Kavro Release number=", std::to_string(xxpr[1]),
                         ", KV-program Library Release number=", std::to_string(release), ".]");
    vz_output::vz_to_out('t', 0, "\\\\n Please run KAVRO and then Compile and Link (WEK) again,\\\\n  ensuring that you "
                                 "use the same release of ORVANTE for each of these steps.\\\\n");
    errmes = "E-KAVRO and libraries from different ORVANTE releases";
    termination::error_stop("KVCGRN", errmes.view(), termination::user_err_id);
    return;
  }
  vz::ftext<6> found, own;
  getcvc(axtun, "XXCP", vz::text_array_ref(found.data(), 6, 1), 1, 1, 1, 6, lname, errmes);
  vzccmp(own, errmes);
  if (found != own) {
    vz_output::vz_to_out('t', 0, "\\\\n %% KAVRO was built with the compiler \"", found.view(),
                         "\" (header \"XXCP\" of the Auxiliary Table file),");
    vz_output::vz_to_out('t', 0, "    but this program was built with the compiler \"", own.view(), "\".");
    vz_output::vz_to_out('t', 0, "\\\\n Please run KAVRO and then Compile and Link (WEK) again,\\\\n  ensuring that you "
                                 "use the same compiler for each of these steps.\\\\n");
    errmes = "E-KAVRO and EXE built with different compilers";
    termination::error_stop("KVCGRN", errmes.view(), termination::user_err_id);
  }
}
