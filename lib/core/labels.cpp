#include "core/labels.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/checks.hpp"
#include "core/conversions.hpp"
#include "core/fatal.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

using vz::core_fatal::raise;

namespace {

constexpr std::int32_t prog_err = termination::prog_err_id;
constexpr std::int32_t user_err = termination::user_err_id;

// Element k (1-based) of a span.
template <class T>
T& at(std::span<T> s, std::int64_t k) {
  VZ_CHECK(k >= 1 && k <= static_cast<std::int64_t>(s.size()), "array index out of bounds");
  return s[static_cast<std::size_t>(k - 1)];
}


// Trimmed text, at least its first character.
std::string_view trim1(std::string_view s) {
  const std::string_view t = vz::trim_right(s);
  return t.empty() ? s.substr(0, 1) : t;
}

// Decimal digits of a number through the integer writers (which refuse negative numbers).
template <class Int>
bool number_text(Int v, std::string& out, vz::errmes_t& errmes) {
  const vz::core_fatal::error_watch watch(errmes);
  std::string work(30, ' ');
  std::int32_t len = 0;
  if constexpr (sizeof(Int) == 8)
    vzpi8tc(v, false, work, len, errmes);
  else
    vzpitc(v, work, len, errmes);
  if (watch.new_error()) return false;
  out = work.substr(0, static_cast<std::size_t>(len));
  return true;
}

// Stores text in chr; false after the fatal "E-CHAR too short" when it does not fit.
bool store(std::string_view routine, const std::string& text, vz::text_field& chr, std::int32_t& lchar,
           vz::errmes_t& errmes, std::int32_t code = user_err) {
  chr.assign(text);
  if (text.size() > chr.size()) {
    lchar = static_cast<std::int32_t>(chr.size());
    raise(errmes, routine, "E-CHAR too short", code);
    return false;
  }
  lchar = static_cast<std::int32_t>(text.size());
  return true;
}

}  // namespace

void vzcnta(std::int32_t cmpno, std::int32_t narg, std::int32_t, std::span<const std::int32_t> setsz,
            std::span<std::int32_t> arg, vz::errmes_t& errmes) {
  if (narg > 7) return raise(errmes, "VZCNTA", "E-NARG too big", prog_err);
  if (narg <= 0) return;
  std::int64_t p[8];
  p[0] = 1;
  for (std::int32_t k = 1; k <= narg; ++k) p[k] = p[k - 1] * at(setsz, k);
  std::int64_t r = static_cast<std::int64_t>(cmpno) - 1;
  for (std::int32_t k = narg; k >= 1; --k) {
    const std::int64_t div = p[k - 1];
    if (div <= 0) return raise(errmes, "VZCNTA", "E-Cannot divide by DIV here", prog_err);
    const std::int64_t q = r / div;
    if (k == narg && q >= at(setsz, narg)) {
      vz_output::vz_to_out('t', 0, "CMPNO=", m_str::str_from_int(cmpno), ", NARG=", m_str::str_from_int(narg),
                           ", N1=", m_str::str_from_re(static_cast<float>(q)), ", SETSZ(NARG)=",
                           m_str::str_from_re(static_cast<float>(at(setsz, narg))));
      return raise(errmes, "VZCNTA", "E-CMPNO too big", prog_err);
    }
    const std::int64_t a = q + 1;
    if (a < 1 || a > at(setsz, k)) return raise(errmes, "VZCNTA", "E-Argument out of range", prog_err);
    at(arg, k) = static_cast<std::int32_t>(a);
    r %= div;
  }
}

namespace {

// The tuple text of narg arguments: "(" a1 SEP a2 ... ")" for two or more, the bare argument
// for one, "1" for none. item(k, out) gives the text of argument k.
template <class Item>
void tuple_text(std::string_view routine, std::int32_t narg, std::string_view sep, Item item, vz::text_field& chr,
                std::int32_t& lchar, vz::errmes_t& errmes) {
  if (narg < 0) {
    lchar = 0;
    return;
  }
  if (narg == 0) {
    chr.assign("1");
    lchar = 1;
    return;
  }
  std::string text;
  if (narg >= 2) text = "(";
  for (std::int32_t k = 1; k <= narg; ++k) {
    std::string piece;
    if (!item(k, piece)) return;
    text += piece;
    if (k < narg) text += sep;
  }
  if (narg >= 2) text += ")";
  store(routine, text, chr, lchar, errmes);
}

std::string maybe_quoted(std::string_view name, bool addquo) {
  return addquo ? "\"" + std::string(name) + "\"" : std::string(name);
}

}  // namespace

void vzatc2(std::int32_t narg, std::int32_t darg, std::span<const std::int32_t> arg,
            std::span<const std::int32_t> argset, std::int32_t, const vz::text_array& stelst,
            std::span<const std::int32_t> elad, std::int32_t, const vz::text_array& stel, std::string_view sep,
            bool addquo, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  if (darg < narg) return raise(errmes, "VZATC2", "DARG < NARG", user_err);
  if (stel.entry_length() > 40) return raise(errmes, "VZATC2", "LEN(ELTNAM) < LEN(STEL(1))", user_err);
  auto item = [&](std::int32_t k, std::string& out) {
    const std::int32_t t = at(argset, k);
    if (vz::trim_right(stelst(t)) == "k") {
      out = maybe_quoted(trim1(stel(at(elad, t) + at(arg, k) - 1)), addquo);
      return true;
    }
    return number_text(at(arg, k), out, errmes);
  };
  tuple_text("VZATC2", narg, sep, item, chr, lchar, errmes);
}

namespace {

template <class Int>
void atc3(std::string_view routine, std::int32_t narg, std::span<const Int> argpos, bool usesetandeltinfo,
          std::span<const std::int32_t> argset, const vz::text_array& stelst, std::span<const Int> elad,
          std::int32_t lenstringsinstel, const vz::text_array& stel, std::string_view sep, bool addquo,
          bool useargeltnam, const vz::text_array& argeltnamarray, vz::text_field& chr, std::int32_t& lchar,
          vz::errmes_t& errmes) {
  if (lenstringsinstel > 40) return raise(errmes, routine, "E-ELTNAM is too short", prog_err);
  std::int64_t next_name = 0;
  auto item = [&](std::int32_t k, std::string& out) {
    const Int pos = at(argpos, k);
    if (usesetandeltinfo) {
      const std::int32_t t = at(argset, k);
      const std::string_view status = vz::trim_right(stelst(t));
      if (status == "k") {
        out = maybe_quoted(trim1(stel(static_cast<std::int64_t>(pos) + at(elad, t) - 1)), addquo);
        return true;
      }
      if (status == "e") {
        if (useargeltnam) {
          out = maybe_quoted(trim1(argeltnamarray(++next_name)), addquo);
          return true;
        }
        raise(errmes, routine, "E-STELST=\"e\" not allowed here", prog_err);
        vz::errmes_t spare;  // the number is still written when the error is handed back
        return number_text(pos, out, spare);
      }
    }
    return number_text(pos, out, errmes);
  };
  tuple_text(routine, narg, sep, item, chr, lchar, errmes);
}

}  // namespace

void vzatc3i8(std::int32_t narg, std::span<const std::int64_t> argposi8, bool usesetandeltinfo,
              std::span<const std::int32_t> argset, std::int32_t, const vz::text_array& stelst,
              std::span<const std::int64_t> eladi8, std::int64_t, std::int32_t lenstringsinstel,
              const vz::text_array& stel, std::string_view sep, bool addquo, bool useargeltnam,
              const vz::text_array& argeltnamarray, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  atc3<std::int64_t>("VZATC3I8", narg, argposi8, usesetandeltinfo, argset, stelst, eladi8, lenstringsinstel, stel,
                     sep, addquo, useargeltnam, argeltnamarray, chr, lchar, errmes);
}

void vzatc3i4(std::int32_t narg, std::span<const std::int32_t> argposi4, bool usesetandeltinfo,
              std::span<const std::int32_t> argset, std::int32_t, const vz::text_array& stelst,
              std::span<const std::int32_t> eladi4, std::int32_t, std::int32_t lenstringsinstel,
              const vz::text_array& stel, std::string_view sep, bool addquo, bool useargeltnam,
              const vz::text_array& argeltnamarray, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  atc3<std::int32_t>("VZATC3I4", narg, argposi4, usesetandeltinfo, argset, stelst, eladi4, lenstringsinstel, stel,
                     sep, addquo, useargeltnam, argeltnamarray, chr, lchar, errmes);
}

void vzcta2(std::int32_t vcno, std::int32_t cmpno, std::int32_t, std::int32_t numvc, const vz::text_array& vcnam,
            std::span<const std::int32_t> vcnind, std::int32_t, std::span<const std::int32_t> vcstn,
            std::int32_t mmnst, const vz::text_array& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const vz::text_array& stel, std::string_view sep,
            bool addquo, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCTA2");
  if (vcno < 1 || vcno > numvc) return raise(errmes, "VZCTA2", "E-VCNO out of range", prog_err);
  const std::int32_t narg = at(vcnind, vcno);
  std::uint32_t skip = 0;  // sum of the argument counts of the earlier variables
  for (std::int32_t i = 1; i < vcno; ++i) skip += static_cast<std::uint32_t>(at(vcnind, i));
  const vz::core_fatal::error_watch watch(errmes);
  std::int32_t sets[7] = {}, sizes[7] = {}, args[7] = {};
  for (std::int32_t k = 1; k <= std::min(narg, 7); ++k) {
    sets[k - 1] = at(vcstn, static_cast<std::int64_t>(skip) + k);
    sizes[k - 1] = at(ssz, sets[k - 1]);
  }
  vzcnta(cmpno, narg, 7, sizes, args, errmes);
  if (watch.new_error()) return;
  std::string tuple(100, ' ');
  std::int32_t ltuple = 0;
  vzatc2(narg, 7, args, sets, mmnst, stelst, elad, mmel, stel, sep, addquo, tuple, ltuple, errmes);
  if (watch.new_error()) return;
  std::string name(trim1(vcnam(vcno).substr(0, std::min<std::size_t>(vcnam.entry_length(), 20))));
  if (narg == 1)
    name += "(" + tuple.substr(0, static_cast<std::size_t>(ltuple)) + ")";
  else if (narg >= 2)
    name += tuple.substr(0, static_cast<std::size_t>(ltuple));
  chr.assign(name);
  lchar = static_cast<std::int32_t>(std::min(name.size(), chr.size()));
}

namespace {

template <class Int>
void ses(std::string_view routine, std::int32_t actdim, std::string_view sep, std::span<const std::int32_t> stn,
         std::span<const Int> eln, const vz::text_array& stnm, const vz::text_array& stelst,
         std::span<const Int> elad, const vz::text_array& stel, vz::text_field& sech, std::int32_t& lsech,
         vz::errmes_t& errmes) {
  sech.assign("(");
  lsech = 1;
  const auto size = static_cast<std::int32_t>(sech.size());
  const char sepch = sep.empty() ? ' ' : sep[0];
  std::int32_t nfree = 0;
  bool cut = size < 1;
  auto put = [&](std::string_view s) {
    for (char c : s) {
      if (lsech >= size) {
        cut = true;
        return;
      }
      sech.data()[lsech++] = c;
    }
  };
  for (std::int32_t k = 1; k <= actdim; ++k) {
    const std::int32_t t = at(stn, k);
    const Int e = at(eln, k);
    if (e == 0) {
      put(trim1(stnm(t)));
    } else if (e < 0) {
      put("%" + std::to_string(++nfree));
    } else if (vz::trim_right(stelst(t)) == "k") {
      put("\"" + std::string(trim1(stel(static_cast<std::int64_t>(e) + at(elad, t) - 1))) + "\"");
    } else {
      std::string digits;
      if (!number_text(e, digits, errmes)) return;
      put(digits);
    }
    put(std::string(1, k < actdim ? sepch : ')'));
  }
  if (cut) raise(errmes, routine, "E-SECH too small", prog_err);
}

}  // namespace

void vzses2(std::int32_t actdim, std::string_view sep, std::span<const std::int32_t> stn,
            std::span<const std::int32_t> eln, std::int32_t, const vz::text_array& stnm,
            const vz::text_array& stelst, std::span<const std::int32_t> elad, std::int32_t,
            const vz::text_array& stel, vz::text_field sech, std::int32_t& lsech, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSES2");
  if (actdim > 7) return raise(errmes, "VZSES2", "E-Cannot handle ACTDIM>7. Use VZSES3 instead?", prog_err);
  ses<std::int32_t>("VZSES2", actdim, sep, stn, eln, stnm, stelst, elad, stel, sech, lsech, errmes);
}

void vzses3(std::int32_t actdim, std::string_view sep, std::int32_t, std::span<const std::int32_t> stnarray,
            std::span<const std::int32_t> elnarray, std::int32_t, const vz::text_array& stnm,
            const vz::text_array& stelst, std::span<const std::int32_t> elad, std::int32_t,
            const vz::text_array& stel, vz::text_field sech, std::int32_t& lsech, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSES3");
  if (actdim == 0) {
    sech.clear();
    lsech = 1;
    return;
  }
  ses<std::int32_t>("VZSES3", actdim, sep, stnarray, elnarray, stnm, stelst, elad, stel, sech, lsech, errmes);
}

void vzses3i8(std::int32_t actdim, std::string_view sep, std::int32_t, std::span<const std::int32_t> stnarray,
              std::span<const std::int64_t> elnarray, std::int32_t, const vz::text_array& stnm,
              const vz::text_array& stelst, std::span<const std::int64_t> elad, std::int64_t,
              const vz::text_array& stel, vz::text_field sech, std::int32_t& lsech, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSES3I8");
  if (actdim == 0) {
    sech.clear();
    lsech = 1;
    return;
  }
  ses<std::int64_t>("VZSES3I8", actdim, sep, stnarray, elnarray, stnm, stelst, elad, stel, sech, lsech, errmes);
}

namespace {

// Size text of d(1..n) with a negative acdim meaning "find the number of dimensions".
template <class Int>
void size_text(std::string_view routine, std::int32_t& acdim, std::span<const Int> d, std::int32_t n,
               vz::text_field& chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  if (acdim < 0) {
    acdim = 0;
    for (std::int32_t i = 1; i <= n; ++i)
      if (at(d, i) == 0 || at(d, i) >= 2) acdim = i;
  }
  if (acdim == 0) {
    chr.assign("1");
    acdim = 1;
    lchar = 1;
    return;
  }
  chr.clear();
  const auto size = static_cast<std::int32_t>(chr.size());
  std::int32_t len = 0;
  const vz::core_fatal::error_watch watch(errmes);
  for (std::int32_t i = 1; i <= acdim; ++i) {
    if (i > 1) {
      if (len + 1 > size) return raise(errmes, routine, "E-CHAR is not long enough (case 1)", prog_err);
      chr.data()[len++] = 'x';
    }
    if (len + 1 > size) return raise(errmes, routine, "E-CHAR is not long enough (case 2)", prog_err);
    vz::text_field rest(chr.data() + len, static_cast<std::size_t>(size - len));
    std::int32_t l = 0;
    if constexpr (sizeof(Int) == 8)
      vzpi8tc(at(d, i), false, rest, l, errmes);
    else
      vzpitc(at(d, i), rest, l, errmes);
    if (watch.new_error()) return;
    len += l;
  }
  lchar = len;
}

}  // namespace

void vzcxsz(std::int32_t acdim, std::span<const std::int32_t> d, vz::text_field chr, std::int32_t& lchar,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCXSZ");
  if (acdim > 7) return raise(errmes, "VZCXSZ", "E-Cannot handle ACDIM>7. Use VZCXSZ3 instead?", prog_err);
  if (acdim < 0) return raise(errmes, "VZCXSZ", "E-ACDIM is out of range", prog_err);
  std::int32_t sizes[7];
  for (std::int32_t i = 1; i <= 7; ++i) sizes[i - 1] = i <= acdim ? at(d, i) : 1;
  std::int32_t a = acdim;
  vzcxsz2(a, sizes, chr, lchar, errmes);
}

void vzcxsz2(std::int32_t& acdim, std::span<const std::int32_t> d, vz::text_field chr, std::int32_t& lchar,
             vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCXSZ2");
  if (acdim > 7) return raise(errmes, "VZCXSZ2", "E-Cannot handle ACDIM>7. Use VZCXSZ3 instead?", prog_err);
  size_text<const std::int32_t>("VZCXSZ2", acdim, d, 7, chr, lchar, errmes);
}

void vzcxsz2i8(std::int32_t& acdim, std::span<const std::int64_t> dimarray, vz::text_field chr, std::int32_t& lchar,
               vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCXSZ2I8");
  size_text<const std::int64_t>("VZCXSZ2I8", acdim, dimarray, 15, chr, lchar, errmes);
}

void vzcxsz3(std::int32_t& acdim, std::int32_t dimsizearray, std::span<const std::int32_t> sizearray,
             vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCXSZ3");
  size_text<const std::int32_t>("VZCXSZ3", acdim, sizearray, dimsizearray, chr, lchar, errmes);
}

void dxhlngelt(std::string_view stringtoparse, vz::text_field shorteltname, vz::text_field longeltname,
               vz::errmes_t&) {
  VZ_ROUTINE("DXhLngElt");
  shorteltname.clear();
  longeltname.clear();
  const std::string_view s = stringtoparse;
  if (const std::size_t p3 = s.find(":::"); p3 != std::string_view::npos) {
    shorteltname.assign(s.substr(0, p3));
    longeltname.assign(s.substr(p3 + 3));
  } else if (const std::size_t p2 = s.find("::"); p2 != std::string_view::npos) {
    shorteltname.assign(s.substr(0, p2));
    longeltname.assign(std::string(s.substr(0, p2 + 1)) + std::string(s.substr(p2 + 2)));
  } else {
    shorteltname.assign(s.substr(0, std::min<std::size_t>(s.size(), 12)));
    longeltname.assign(s);
  }
}

void vzreinf(std::int32_t acdim, std::int32_t setstartpos, std::int32_t, std::span<const std::int32_t> setnoarray,
             std::int32_t, std::span<const std::int32_t> setsizearray, const vz::text_array& setnamearray,
             const vz::text_array& setelementstatusarray, std::span<const std::int32_t> setelementaddressarray,
             std::int32_t dimoutputarrays, std::span<std::int32_t> hadimsizes, const vz::text_array_ref& hasetnames,
             std::span<std::int32_t> hasetnumbers, const vz::text_array_ref& haelementstatus,
             std::span<std::int32_t> haelementaddress, std::span<std::int32_t> haelementnumbers,
             vz::errmes_t& errmes) {
  VZ_ROUTINE("VZREINF");
  if (dimoutputarrays < acdim) {
    vz_output::vz_to_out('t', 0, "ACDIM=", m_str::str_from_int(acdim), ", DimOutputArrays=",
                         m_str::str_from_int(dimoutputarrays));
    return raise(errmes, "VZREINF", "E-DimOutputArrays too small", prog_err);
  }
  for (std::int32_t i = 1; i <= acdim; ++i) {
    const std::int32_t t = at(setnoarray, setstartpos + i - 1);
    at(hadimsizes, i) = at(setsizearray, t);
    hasetnames(i).assign(setnamearray(t));
    at(hasetnumbers, i) = i;
    haelementstatus(i).assign(setelementstatusarray(t));
    at(haelementaddress, i) = at(setelementaddressarray, t);
    at(haelementnumbers, i) = 0;
  }
  for (std::int32_t i = std::max(acdim, 0) + 1; i <= dimoutputarrays; ++i) {
    at(hadimsizes, i) = 1;
    hasetnames(i).clear();
    at(hasetnumbers, i) = 0;
    haelementstatus(i).assign("u");
    at(haelementaddress, i) = 0;
    at(haelementnumbers, i) = 0;
  }
}
