#include "model/check_on_read.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/names.hpp"
#include "core/run_cause.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using namespace kxkvcom1;

bool same(std::string_view a, std::string_view b, std::size_t len) {
  a = vz::trim_right(a.substr(0, std::min(a.size(), len)));
  b = vz::trim_right(b.substr(0, std::min(b.size(), len)));
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}
std::string trimmed(std::string_view s) { return std::string(vz::trim_right(s)); }
std::string num(std::int64_t n) { return std::to_string(n); }

// One mismatch found: its word, the setting that governs it, its detail lines, and what differs
// in a few words (the set, the element) for the line that names the file and the header.
struct mismatch {
  std::string word;
  char setting;
  std::vector<std::string> details;
  std::string what;
};

// "header 'SHK1' of file 'shocks.har' (the shock to p_POP)"
std::string where(std::string_view header, const header_read_target& target) {
  std::string s = "header '" + trimmed(header) + "'";
  if (!target.file.empty()) s += " of file '" + trimmed(target.file) + "'";
  if (!target.into.empty()) s += " (" + std::string(target.into) + ")";
  return s;
}

// An argument of the expected side or of the file.
struct expected_arg {
  std::int32_t set, elt;
};
struct file_arg {
  std::string setname;
  std::int64_t elt, elad;
  char status;
};

}  // namespace

void check_header_labels(std::string_view chstel, std::string_view header, const header_read_target& target,
                         const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
                         const std::array<std::int64_t, 7>& rssz, const tphasetandeltinfo& setel, bool& ok,
                         vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCSE");
  ok = true;
  const std::int32_t csno = target.csno;
  const auto at = [&](std::size_t k) { return k < chstel.size() ? chstel[k] : 'n'; };
  const char sets = at(0), elts = at(1), coef = at(2);
  const bool exact = at(3) == 'y';
  const std::int64_t len = std::max(setel.lenstringsinstel, 1);
  const auto file_name = [&](std::int64_t p) -> std::string {
    const std::int64_t from = (p - 1) * len;
    if (p < 1 || from + len > static_cast<std::int64_t>(setel.stel.size())) return "";
    return std::string(setel.stel.begin() + from, setel.stel.begin() + from + len);
  };
  const auto model_element = [](std::int32_t set, std::int64_t e) {
    return trimmed(dxinc3::stel(stadd(set) + static_cast<std::int32_t>(e) - 1).view());
  };
  // The fatal end: the lines of the mismatch, the line that names the header, and the error's
  // message for the one line a failed run leaves, naming the file, the header and what differs.
  const auto fatal = [&](std::string_view word, std::string_view what) {
    ok = false;
    vz_output::vz_to_out('t', 0, "(", word, " information mismatch reading from header '", vz::trim_right(header), "')");
    if (!target.file.empty())
      vz_output::vz_to_out('t', 0, " (The header is on file '", vz::trim_right(target.file), "'.)");
    vz::run_cause::set("Check-on-read: " + where(header, target) + ": " + std::string(what));
    vz::run_cause::hold();
    vz_output::vz_to_out('t', 0, " You can turn off check-on-read.");
    vz::errmes_t mr;
    vzmanref::manreftt("vzd3.4.4", "[See section 4.4 of VZD-3.]", mr);
    errmes = "E:Check-on-read fatal error";
    termination::error_stop("KVCSE", errmes.view(), termination::user_err_id);
  };

  // The two lists, reduced unless exact.
  std::vector<expected_arg> ex;
  for (std::int32_t y = 1; y <= std::min(target.nind, 7); ++y) {
    const expected_arg a{rdargsetno[static_cast<std::size_t>(y - 1)], rdargeltno[static_cast<std::size_t>(y - 1)]};
    if (exact || (a.elt == 0 && a.set >= 1 && a.set <= numst && ssz(a.set) > 1)) ex.push_back(a);
  }
  std::vector<file_arg> fl;
  std::string unexpected_set;  // the first set on the file that the model does not have (sets 'w')
  const std::int32_t rdnind = setel.coeffdimknown ? std::clamp(setel.coeffdim, 0, 15) : 0;
  for (std::int32_t y = 1; y <= rdnind; ++y) {
    const auto k = static_cast<std::size_t>(y - 1);
    const char status = setel.argstatus[k];
    const file_arg a{trimmed(setel.setnames[k].view()), status == 'e' ? std::max<std::int64_t>(setel.argelno[k], 1) : 0,
                     setel.argelad[k], status};
    if (exact) {
      fl.push_back(a);
      continue;
    }
    if (a.elt != 0 || (y <= 7 && rssz[k] <= 1)) continue;
    fl.push_back(a);
    if (!setel.setinfoknown) continue;
    bool found = false;
    std::int32_t pos = 0;
    gicfd(a.setname.substr(0, std::min<std::size_t>(a.setname.size(), 12)), mmnst, vz::text_array(stnam), 1, numst,
          found, pos, errmes);
    if (found) continue;
    if (sets == 'f') {
      vz_output::vz_to_out('t', 0, "\\\\n %% Unexpected set \"", a.setname,
                           "\" on the file.\\\\n   Unexpected since this set is not in the KAV file.");
      return fatal("Set", "set '" + a.setname + "' at argument " + num(y) + " is not a set of the model");
    }
    if (sets == 'w' && unexpected_set.empty()) unexpected_set = a.setname;
  }

  // Every mismatch in the order of the checks.
  std::vector<mismatch> found;
  const char either = sets == 'f' || elts == 'f' ? 'f' : 'w';
  if (setel.coeffdimknown && setel.setinfoknown) {
    const auto nind = static_cast<std::int32_t>(ex.size()), rnind = static_cast<std::int32_t>(fl.size());
    if (exact && sets != 'n' && rnind != nind) {
      found.push_back({"Number of arguments", sets,
                       {"\\\\n%% Number of arguments on file is " + num(rnind) + ", expected " + num(nind) + "."},
                       num(rnind) + " arguments but expected " + num(nind)});
    }
    if (sets != 'n' || elts != 'n') {
      if (!unexpected_set.empty())
        found.push_back({"Set", 'w', {}, "set '" + unexpected_set + "' is not a set of the model"});
      const std::int32_t both = std::min(nind, rnind);
      for (std::int32_t y = 1; y <= both; ++y) {
        const expected_arg& x = ex[static_cast<std::size_t>(y - 1)];
        const file_arg& f = fl[static_cast<std::size_t>(y - 1)];
        const std::string model_set = trimmed(stnam(x.set).view());
        const bool same_set = same(model_set, f.setname, 12);
        if (!same_set && sets != 'n') {
          // Another set's labels: the first of its elements that differs from the expected set's.
          std::string first;
          if (x.elt == 0 && f.status == 'k' && stelst(x.set).view() == "k") {
            for (std::int32_t k = 1; k <= ssz(x.set) && first.empty(); ++k) {
              const std::string fe = trimmed(file_name(f.elad + k - 1)), me = model_element(x.set, k);
              if (!same(fe, me, 40)) first = ", its element " + num(k) + " '" + fe + "' where '" + me + "' is expected";
            }
          }
          found.push_back({"Set", sets,
                           {"\\\\n%% Set at argument " + num(y) + " on file is '" + f.setname + "' but expected '" +
                            model_set + "'."},
                           "set '" + f.setname + "' at argument " + num(y) + " but expected '" + model_set + "'" + first});
        }
        if (x.elt != 0) {
          if (f.status != 'e' && exact && stelst(x.set).view() == "k") {
            found.push_back({"Set/Element", either,
                             {"\\\\n%% Found set '" + f.setname + "' at argument " + num(y) + " on file but\\\\n  expected element '" +
                              model_element(x.set, x.elt) + "'."},
                             "set '" + f.setname + "' at argument " + num(y) + " but expected element '" +
                                 model_element(x.set, x.elt) + "'"});
          }
          if (f.status == 'e' && same_set && stelst(x.set).view() == "k" && elts != 'n') {
            const std::string fe = trimmed(file_name(f.elad));
            const std::string me = model_element(x.set, x.elt);
            if (!same(fe, me, 40)) {
              found.push_back({"Element", elts,
                               {"\\\\n%% Element at argument " + num(y) + " on file is '" + fe + "' but\\\\n  expected '" + me +
                                "'."},
                               "element '" + fe + "' at argument " + num(y) + " (set '" + model_set +
                                   "') but expected '" + me + "'"});
            }
          }
        } else if (f.status == 'e' && exact) {
          // Reported when the expected set at the argument has known elements (the set of the
          // argument, not the set numbered by the argument's position).
          if (stelst(x.set).view() == "k") {
            found.push_back({"Set/Element", either,
                             {"\\\\n%% Found element '" + trimmed(file_name(f.elad)) + "' at argument " + num(y) +
                              " on file but\\\\n  expected set '" + model_set + "'."},
                             "element '" + trimmed(file_name(f.elad)) + "' at argument " + num(y) + " but expected set '" +
                                 model_set + "'"});
          }
        }
      }
      if (elts != 'n') {
        for (std::int32_t y = 1; y <= both; ++y) {
          const expected_arg& x = ex[static_cast<std::size_t>(y - 1)];
          const file_arg& f = fl[static_cast<std::size_t>(y - 1)];
          if (x.elt != 0 || f.status != 'k' || stelst(x.set).view() != "k") continue;
          if (!same(trimmed(stnam(x.set).view()), f.setname, 12)) continue;
          for (std::int32_t k = 1; k <= ssz(x.set); ++k) {
            const std::string fe = trimmed(file_name(f.elad + k - 1)), me = model_element(x.set, k);
            if (same(fe, me, 40)) continue;
            found.push_back({"Element", elts,
                             {"\\\\n%% Element number " + num(k) + " in set at argument " + num(y) + " on file\\\\n  is '" + fe +
                                  "' but expected '" + me + "'.",
                              "(Set is '" + trimmed(stnam(x.set).view()) + "'.)"},
                             "element " + num(k) + " of set '" + trimmed(stnam(x.set).view()) + "' at argument " + num(y) +
                                 " is '" + fe + "' but expected '" + me + "'"});
            break;
          }
        }
      }
    }
  }
  if (setel.coeffdimknown && coef != 'n' && csno > 0 && !same(setel.csname.view(), csnam(csno).view(), 40)) {
    found.push_back({"Coefficient", coef,
                     {"\\\\n%% Coefficient name on file is '" + trimmed(setel.csname.view()) + "' but expected '" +
                      trimmed(csnam(csno).view()) + "'."},
                     "coefficient name '" + trimmed(setel.csname.view()) + "' but expected '" +
                         trimmed(csnam(csno).view()) + "'"});
  }

  // Pass 1: the first fatal mismatch stops the run; pass 2: the first other one is a warning.
  for (const mismatch& m : found) {
    if (m.setting != 'f') continue;
    for (const std::string& d : m.details) vz_output::vz_to_out('t', 0, d);
    return fatal(m.word, m.what);
  }
  for (const mismatch& m : found) {
    if (m.setting == 'n') continue;
    ok = false;
    vz_output::vz_to_out('t', 0, "(%%WARNING. ", m.word, " info mismatch reading from header '", vz::trim_right(header),
                         "')");
    vz_output::vz_to_out('t', 0, " (", where(header, target), ": ", m.what, ".)");
    vz::errmes_t mr;
    vzmanref::manreftt("vzd3.4.4", "[See section 4.4 of VZD-3.]", mr);
    errmes = "W-Check-on-read warning";
    termination::vzwrn("in", 1);
    return;
  }
}

void kvcse(std::string_view chstel, std::string_view header, std::int32_t csno,
           const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
           const std::array<std::int64_t, 7>& rssz, const tphasetandeltinfo& setel, const tphabasicinfo& basic,
           bool& ok, vz::errmes_t& errmes, std::string_view file) {
  (void)basic;
  const std::string into = "coefficient " + trimmed(csnam(csno).view());
  check_header_labels(chstel, header, {csno, csnind(csno), file, into}, rdargsetno, rdargeltno, rssz, setel, ok, errmes);
}
