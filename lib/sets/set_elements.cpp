// The element names of the sets formed at run time: read from a header of an old data file, or
// formed from the names of other sets.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/file_checks.hpp"
#include "command/run_areas.hpp"
#include "core/int_helpers.hpp"
#include "core/labels.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/run_cause.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_output.hpp"
#include "core/vzdup1.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "manref/vzmanref.hpp"
#include "memory/store_growth.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/product_sets.hpp"
#include "model/ranked_sets.hpp"
#include "run/cmf_root.hpp"
#include "sets/set_builder_parts.hpp"
#include "sets/value_hooks.hpp"

namespace kvst_parts {

namespace {

using namespace kxkvcom1;

std::string num(std::int64_t v) { return std::to_string(v); }
using vz_output::say;

void store_room(std::int64_t n, vz::errmes_t& errmes) {
  if (n > dxinc3::mmel) kvincp(static_cast<std::int32_t>(std::min<std::int64_t>(n, 2147483647)), dxinc3::mmel, "MMEL", errmes);
}

// The positions stadd(t) .. stadd(t) + n - 1 lie in the store.
bool in_store(std::int32_t t, std::int64_t n, vz::errmes_t& errmes) {
  if (n <= 0) return true;
  if (stadd(t) < 1 || stadd(t) + n - 1 > dxinc3::mmel) {
    termination::stop("KVST", "mmel < elpos+i", termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

}  // namespace

bool count_names(std::int32_t setno, std::int32_t maxsize, std::int32_t& size, std::int32_t& n, vz::errmes_t& errmes) {
  const std::int32_t fileno = stelfn(setno);
  if (fileno != kvrun1::lfnord) {
    kvcfn(mmnfl, afn, fileno, kvrun1::rdfsno, errmes);
    kvcofl(afn(fileno, kvrun1::rdfsno).trimmed(), kvrun1::rdun, kvrun1::lfnord, ' ', 'r', 'h', fileno, kvrun1::rdfsno,
           mmnfl, afs, 0, errmes);
    if (vz::is_error(errmes)) {
      // Without its element file the set cannot be formed.
      termination::stop("KVST", errmes.view(), termination::user_err_id, errmes);
      return false;
    }
  }
  const std::string header(stelhd(setno).trimmed());
  if (!har_files::file_has_header(kvrun1::rdun, stelhd(setno).view())) {
    har_files::say_header_missing(kvrun1::rdun, header, '\'');
    termination::stop("KVST", "E-HEADER NOT FOUND", termination::user_err_id, errmes);
    return false;
  }
  hahmd1(kvrun1::rdun, stelhd(setno).view(), n, errmes);
  if (n < 0) n = 0;
  if (!count_fits_file(n, kvrun1::rdun)) {
    vz_output::vz_to_out('t', 0, "\\\\n  Header '", header, "' says it holds ", num(n),
                         " names, more than the file can hold.");
    termination::stop("KVST", "E-Header holds more names than its file", termination::user_err_id, errmes);
    return false;
  }
  if (stszst(setno) == "e") {
    if (n <= maxsize || dxinc1::runtsz) {
      size = n;
    } else {
      say("\\\\n  At header '" + header + "' expected at most " + num(maxsize) + " names but found " + num(n) + ".");
      termination::stop("KVST", "E-Too many names", termination::user_err_id, errmes);
      return false;
    }
  }
  return true;
}

bool read_names(std::int32_t setno, std::int32_t n, std::int32_t maxsize, std::int32_t size, bool sertab,
                vz::errmes_t& errmes) {
  const std::string header(stelhd(setno).trimmed());
  const std::int32_t base = stadd(setno);
  if (n > 0) {
    store_room(static_cast<std::int64_t>(base) + n - 1, errmes);
    if (!in_store(setno, n, errmes)) return false;
    constexpr std::size_t width = 260;
    std::string temp(static_cast<std::size_t>(n) * width, ' ');
    std::int32_t n1 = 0, chl = 0;
    vz::ftext<70> lname;
    getcvn(kvrun1::rdun, stelhd(setno).view(), vz::text_array_ref(temp.data(), width, n), n, 1, n1, chl, lname, errmes);
    if (n1 != n) {
      termination::stop("KVST", "nread /= n1", termination::user_err_id, errmes);
      return false;
    }
    for (std::int32_t i = 1; i <= n; ++i) {
      vz::ftext<12> shortname;
      vz::ftext<40> longname;
      dxhlngelt(std::string_view(temp).substr(static_cast<std::size_t>(i - 1) * width, width), shortname, longname, errmes);
      if (vz::is_error(errmes)) {
        termination::stop("KVST", errmes.view(), termination::user_err_id, errmes);
        return false;
      }
      dxinc3::stel(base + i - 1) = shortname;
      dxinc3::longstel(base + i - 1) = longname;
    }
    if (size > 0 && chl < 12) {
      for (std::int32_t i = 0; i < std::min(size, n); ++i)
        for (std::int32_t c = std::max(chl, 0) + 1; c <= 12; ++c) dxinc3::stel(base + i).at(static_cast<std::size_t>(c)) = ' ';
    }
  }
  if (!dxinc1::runtsz && n > maxsize) {
    say("\\\\n  At header '" + header + "' expected at most " + num(maxsize) + " names but found " + num(n) + ".");
    termination::stop("KVST", "E-Too many names", termination::user_err_id, errmes);
    return false;
  }
  if (stszst(setno) != "e" && size != n) {
    say("\\\\n  At header '" + header + "' expected " + num(size) + " names but found " + num(n) + ".");
    termination::stop("KVST", "E-Unexpected number of names", termination::user_err_id, errmes);
    return false;
  }
  for (std::int32_t i = 1; i <= size; ++i) {
    const vz::ftext<12>& el = dxinc3::stel(base + i - 1);
    const std::string_view t = el.trimmed();
    if (t.empty()) {
      say("\\\\n  Element name number " + num(i) + " is all blanks.\\\\n  This is not allowed.");
      termination::stop("KVST", "E-One name blank", termination::user_err_id, errmes);
      return false;
    }
    if (!sertab) continue;
    const std::string lead = "\\\\n Element number " + num(i) + " \"" + std::string(t) + "\"";
    const std::string normally = std::string(" Normally characters must be letters, digits, ") + "\"_\"" + " or " + "\"@\".";
    std::string report;
    bool isletter = false;
    vzislt(t[0], isletter, errmes);
    if (!isletter) {
      report = lead + " does not begin with a letter.\\\\n  This is normally not allowed.";
    } else if (t.find(' ') != std::string_view::npos) {
      report = lead + " has a space in its name.\\\\n " + normally;
    } else {
      for (char ch : t) {
        const char c = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
        if (std::string_view("abcdefghijklmnopqrstuvwxyz0123456789_@").find(c) == std::string_view::npos) {
          report = lead + " contains character \"" + std::string(1, c) + "\".\\\\n " + normally;
          break;
        }
      }
    }
    if (report.empty()) continue;
    say(report);
    say("\\\\n If you wish to use this element name, add the statement\\\\n   \"set elements read style = flexible ;\" "
        "\\\\n to your Command file.");
    vzmanref::manreftt("vzd2.4.6.9", "[See section 4.6.9 of VZD-2.]", errmes);
    termination::stop("KVST", "E-Illegal element name (KAVRO style)", termination::user_err_id, errmes);
    return false;
  }
  bool isdup = false;
  std::int32_t p1 = 0, p2 = 0;
  vzcda("first", size, vz::text_array(size > 0 ? dxinc3::stel(base).data() : nullptr, 12, size), 12, true, isdup, p1,
        p2, errmes);
  if (isdup) {
    const std::string file = har_files::unit_file_name(kvrun1::rdun);
    vz::run_cause::about_file(file);
    say("\\\\n %% Set '" + std::string(stnam(setno).trimmed()) + "' (header '" + std::string(stelhd(setno).trimmed()) +
        "'" + (file.empty() ? std::string() : " of file '" + file + "'") + ") holds one name twice: element numbers " +
        num(p1) + " and " + num(p2) + " are the same '" + std::string(dxinc3::stel(base + p1 - 1).trimmed()) +
        "' (ignoring case).\\\\n  This is not allowed.");
    termination::stop("KVST", "E-Duplicate names", termination::user_err_id, errmes);
    return false;
  }
  return true;
}

bool stem_names(std::int32_t t, std::int32_t s, std::int32_t maxsize, std::int32_t start, vz::errmes_t& errmes) {
  std::string stem(stistm(t).trimmed());
  if (stem.empty()) stem = " ";
  const auto L = static_cast<std::int32_t>(stem.size());
  std::int64_t n = s;
  const auto pow10 = [](std::int32_t e) {
    std::int64_t v = 1;
    for (std::int32_t k = 0; k < e; ++k) v *= 10;
    return v;
  };
  bool brackets = false;
  if (n < pow10(10 - L)) {
    brackets = true;
  } else if (n < pow10(12 - L)) {
    brackets = false;
  } else {
    termination::stop("KVST", "E-ISTEM too long", termination::prog_err_id, errmes);
    return false;
  }
  store_room(static_cast<std::int64_t>(stadd(t)) + n - 1, errmes);
  if (!dxinc1::runtsz) n = std::min<std::int64_t>(n, maxsize);
  for (std::int64_t i = 1; i <= n; ++i) {
    const std::int64_t k = start + i - 1;
    const std::string digits = std::to_string(k);
    const std::string nm = brackets ? stem + "[" + digits + "]" : stem + digits;
    const std::int64_t p = static_cast<std::int64_t>(stadd(t)) + i - 1;
    if (p < 1 || p > dxinc3::mmel) {
      termination::stop("KVST", "mmel < elpos+i", termination::prog_err_id, errmes);
      return false;
    }
    dxinc3::stel(p) = nm;
    dxinc3::longstel(p) = std::string(dxinc3::stel(p).view()) + std::string(28, ' ');
  }
  stist(t) = start;
  return true;
}

bool copy_equal(std::int32_t t, std::int32_t s, vz::errmes_t& errmes) {
  const std::int32_t src = stisin(t);
  if (sttp(t) == "n" && sttp(src) == "i" && s >= 1 && stadd(src) >= 1 &&
      dxinc3::stel(stadd(src)).view().find('[') != std::string_view::npos) {
    if (!in_store(t, s, errmes) || !in_store(src, s, errmes)) return false;
    auto drop_first = [](std::string& x, char c) {
      const std::size_t at = x.find(c);
      if (at == std::string::npos) return;
      x.erase(at, 1);
      x.push_back(' ');
    };
    for (std::int32_t k = 1; k <= s; ++k) {
      std::string x(dxinc3::stel(stadd(src) + k - 1).view());
      drop_first(x, '[');
      drop_first(x, ']');
      dxinc3::stel(stadd(t) + k - 1) = x;
      dxinc3::longstel(stadd(t) + k - 1) = dxinc3::longstel(stadd(src) + k - 1);
    }
    return true;
  }
  store_room(static_cast<std::int64_t>(stadd(t)) + s - 1, errmes);
  for (std::int32_t k = 1; k <= ssz(src); ++k) {
    const std::int64_t to = static_cast<std::int64_t>(stadd(t)) + k - 1;
    if (to > dxinc3::mmel || to < 1 || stadd(src) < 1) {
      termination::stop("KVST", "mmel < stnew+k1-1", termination::prog_err_id, errmes);
      return false;
    }
    dxinc3::stel(to) = dxinc3::stel(stadd(src) + k - 1);
    dxinc3::longstel(to) = dxinc3::longstel(stadd(src) + k - 1);
  }
  return true;
}

bool selected(std::int32_t t, vz::errmes_t& errmes) {
  const std::int32_t big = stisin(t);
  const std::int64_t P = ssmpst(stiein(t));
  std::int32_t j = 0;
  for (std::int32_t i = 0; i < ssz(big); ++i) {
    const std::int64_t v = dxinc6::ssmp(P + i);
    if (v <= 0) continue;
    store_room(static_cast<std::int64_t>(stadd(t)) + j, errmes);
    if (v > ssz(big) || stadd(big) < 1 || stadd(t) < 1) {
      termination::stop("KVST", "E-ELPOS problem", termination::prog_err_id, errmes);
      return false;
    }
    dxinc3::stel(stadd(t) + j) = dxinc3::stel(stadd(big) + v - 1);
    dxinc3::longstel(stadd(t) + j) = dxinc3::longstel(stadd(big) + v - 1);
    ++j;
  }
  return true;
}

bool product(std::int32_t t, std::int32_t s, vz::errmes_t& errmes) {
  const std::int32_t a = stisin(t), b = stiein(t);
  store_room(static_cast<std::int64_t>(stadd(t)) + s - 1, errmes);
  bool doneok = false;
  vz::ftext<12> prbel1, prbel2, orig1, orig2;
  std::int64_t prben1 = 0, prben2 = 0;
  std::int32_t probsetno = 0;
  kvelpr(0, dxinc3::mmel, dxinc3::stel, stnam(a).view(), stnam(b).view(), stnam(t).view(), stadd(a), stadd(b), stadd(t),
         ssz(a), ssz(b), doneok, prbel1, prbel2, prben1, prben2, probsetno, orig1, orig2, errmes);
  if (doneok) return true;
  std::string word;
  if (probsetno == 1) {
    word = "first ";
  } else if (probsetno == 2) {
    word = "second";
  } else {
    termination::stop("KVST", "E-Unexpected ProbSetNo", termination::prog_err_id, errmes);
    return false;
  }
  say(" Unable to assign names for elements of Set product.\\\\n [Problem occurs with elements \"" +
      std::string(orig1.view()) + "\" (number " + num(prben1) + " and" + "\\\\n   \"" + std::string(orig2.view()) +
      "\" (number " + num(prben2) + ") of the " + word + " set.");
  say("  When trying to assign elements, these elements are both\\\\n   truncated to \"" +
      std::string(prbel1.trimmed()) + "\".]");
  vzmanref::manreftt("vzd2.4.6.10", "[See Section 4.6.10 of VZD-2.]", errmes);
  termination::stop("KVST", "E-Product not set up", termination::user_err_id, errmes);
  return false;
}

bool ranked(std::int32_t t, std::string_view caller, vz::errmes_t& errmes) {
  const std::int32_t r = stisin(t);
  const std::int32_t n = std::max(ssz(r), 0);
  store_room(static_cast<std::int64_t>(stadd(t)) + n, errmes);
  const std::int32_t source = stiein(t);
  if (source == 0) {
    termination::stop("KVST", "E-Unexpected IEIN value for ranked set", termination::prog_err_id, errmes);
    return false;
  }
  // The values the elements are ranked by (those of an integer coefficient as reals).
  std::vector<float> values(static_cast<std::size_t>(std::max(n, 1)), 0.0F);
  std::vector<std::int32_t> ints(values.size(), 0);
  if (set_value_hooks::current_values == nullptr) {
    termination::stop("KVST", "E-No copy of coefficient values", termination::prog_err_id, errmes);
    return false;
  }
  const bool integer = source > 0 && source <= numcs && cstp(source) == "i";
  set_value_hooks::current_values(caller, source > 0 ? "cs" : "vc", std::abs(source), false,
                                  static_cast<std::int32_t>(values.size()), values.data(), 1,
                                  static_cast<std::int32_t>(ints.size()), ints.data(), 1, errmes);
  if (vz::is_error(errmes)) return false;
  if (integer)
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(ints[k]);
  bool down = false;
  if (stistm(t) == "d") {
    down = true;
  } else if (stistm(t) != "u") {
    termination::stop("KVST", "E-Unexpected ISTEM value for Set Ranked:" + std::string(stistm(t).view()),
                      termination::prog_err_id, errmes);
    return false;
  }
  if (!in_store(t, n, errmes) || !in_store(r, n, errmes)) return false;
  kvstrnk(n, down, stadd(r), stadd(t), dxinc3::mmel, dxinc3::stel, std::span<const float>(values.data(), static_cast<std::size_t>(n)),
          errmes);
  return true;
}

void expression_result(std::int32_t t, std::int32_t setsize, std::int32_t neweltstart) {
  for (std::int32_t i = 1; i <= setsize; ++i) {
    dxinc3::stel(stadd(t) + i - 1) = kvbas1::setexpeltstack(neweltstart + i - 1);
    dxinc3::longstel(stadd(t) + i - 1) = kvbas1::setexplongeltstack(neweltstart + i - 1);
  }
}

}  // namespace kvst_parts
