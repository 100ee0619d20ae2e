#include "command/table_readers.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "command/file_checks.hpp"
#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "memory/condensation_lists.hpp"
#include "memory/dxinc5.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/axs_splitting.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "model/subset_search.hpp"

namespace {

using namespace kxkvcom1;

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

// Reads header after header of the Auxiliary Table file into the tables.
class reader {
 public:
  reader(std::int32_t unit, vz::errmes_t& errmes) : unit_(unit), errmes_(errmes) {}

  // n strings into a(1..n).
  template <std::size_t K>
  void chars(std::string_view h, vz::farray<vz::ftext<K>>& a, std::int32_t n) {
    if (a.size() == 0) {
      std::vector<vz::ftext<K>> none(1);
      getcvc(unit_, h, vz::text_array_ref(none), 1, 1, n, static_cast<std::int32_t>(K), lname_, errmes_);
      return;
    }
    getcvc(unit_, h, vz::text_array_ref(a), static_cast<std::int32_t>(a.size()), 1, n, static_cast<std::int32_t>(K),
           lname_, errmes_);
  }
  // n strings into a vector of n (at least 1) entries.
  template <std::size_t K>
  std::vector<vz::ftext<K>> chars(std::string_view h, std::int32_t n) {
    std::vector<vz::ftext<K>> v(static_cast<std::size_t>(std::max(n, 1)));
    getcvc(unit_, h, vz::text_array_ref(v), static_cast<std::int32_t>(v.size()), 1, n, static_cast<std::int32_t>(K),
           lname_, errmes_);
    return v;
  }
  // An integer header of rows x cols into an array of rdim x cols (first index fastest).
  void ints(std::string_view h, std::int32_t* a, std::int32_t rdim, std::int32_t rows, std::int32_t cols = 1) {
    std::int32_t dummy = 0;
    if (a == nullptr || rdim < 1) {
      a = &dummy;
      rdim = 1;
    }
    getimc(unit_, h, a, rdim, std::max(cols, 1), rows, cols, lname_, errmes_);
  }
  void ints(std::string_view h, vz::farray<std::int32_t>& a, std::int32_t n) {
    ints(h, a.size() > 0 ? &a(1) : nullptr, static_cast<std::int32_t>(a.size()), n);
  }
  std::vector<std::int32_t> ints(std::string_view h, std::int32_t n) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(n, 1)), 0);
    ints(h, v.data(), static_cast<std::int32_t>(v.size()), n);
    return v;
  }
  std::int32_t one(std::string_view h) { return ints(h, 1)[0]; }

 private:
  std::int32_t unit_;
  vz::errmes_t& errmes_;
  vz::ftext<70> lname_;
};

void bad_file(std::string_view what, vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, "\\\\n %% The Auxiliary Table file is not consistent: ", what, ".");
  errmes = "E-Auxiliary Table file not consistent";
  termination::error_stop("KVRXT", errmes.view(), termination::user_err_id);
}

// Positions of the first argument set of each entry from the numbers of argument sets (0..7 each),
// within the total length of the flat list. False (after the stop) for a bad number.
bool first_positions(vz::farray<std::int32_t>& first, const vz::farray<std::int32_t>& nind, std::int32_t n,
                     std::int32_t total, std::string_view header, vz::errmes_t& errmes) {
  std::int64_t p = 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (nind(i) < 0 || nind(i) > 7) {
      bad_file(std::string(header) + " gives entry " + std::to_string(i) + " " + std::to_string(nind(i)) +
                   " arguments",
               errmes);
      return false;
    }
    first(i) = static_cast<std::int32_t>(p);
    p += nind(i);
  }
  if (p - 1 > total) {
    bad_file(std::string(header) + " gives more arguments than the argument list holds", errmes);
    return false;
  }
  return true;
}

// Entries 1..n of a table that number objects 1..most (0 as well where `none` allows it: no
// object). False (after the stop) for an entry out of that range.
bool numbers_within(const vz::farray<std::int32_t>& a, std::int32_t n, std::int32_t most, bool none,
                    std::string_view header, std::string_view objects, vz::errmes_t& errmes) {
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t v = a(i);
    if ((v == 0 && none) || (v >= 1 && v <= most)) continue;
    bad_file("header \"" + std::string(header) + "\" gives entry " + std::to_string(i) + " as " + std::string(objects) +
                 " " + std::to_string(v) + " of " + std::to_string(most),
             errmes);
    return false;
  }
  return true;
}

// Counts 1..n that divide a flat list of `listed` entries among the objects, one run after the
// other: none negative, all of the list used. False (after the stop) otherwise.
bool counts_fill(const vz::farray<std::int32_t>& counts, std::int32_t n, std::int32_t listed,
                 std::string_view counts_header, std::string_view list_header, vz::errmes_t& errmes) {
  std::int64_t total = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (counts(i) < 0) {
      bad_file("header \"" + std::string(counts_header) + "\" holds a negative count", errmes);
      return false;
    }
    total += counts(i);
  }
  if (total == listed) return true;
  bad_file("header \"" + std::string(counts_header) + "\" counts " + std::to_string(total) +
               " coefficients where \"" + std::string(list_header) + "\" holds " + std::to_string(listed),
           errmes);
  return false;
}

// The statements' coefficient lists and table numbers: the lists together fill "CSRI"; each entry
// is a coefficient of the model, 0, or one of the codes of a statement without one (-1 a set
// formula or a read's second entry, -100 an assertion, -101 and -102 a loop's); a statement of a kind that
// has a table of its own names an entry of it. False (after the stop) for the first that does not.
bool statements_consistent(vz::errmes_t& errmes) {
  if (!counts_fill(ncsrig, numig, tcsrig, "NCSR", "CSRI", errmes)) return false;
  for (std::int32_t i = 1; i <= tcsrig; ++i) {
    const std::int32_t c = csrig(i);
    if ((c >= 0 && c <= numcs) || c == -1 || c == -100 || c == -101 || c == -102) continue;
    bad_file("header \"CSRI\" gives entry " + std::to_string(i) + " as coefficient " + std::to_string(c) + " of " +
                 std::to_string(numcs),
             errmes);
    return false;
  }
  std::set<std::pair<std::string, std::int32_t>> seen;
  for (std::int32_t g = 1; g <= numig; ++g) {
    const std::string_view kind = igtp(g).view();
    std::int32_t most = -1;
    if (kind == "st") most = numst;
    else if (kind == "ss") most = numss;
    else if (kind == "rd") most = numrd;
    else if (kind == "fm") most = numfm;
    else if (kind == "eq") most = numeq;
    else if (kind == "cs") most = numcs;
    else if (kind == "fl") most = numfl;
    else if (kind == "vc" || kind == "om" || kind == "sb" || kind == "bk") most = numvc;
    if (most < 0) continue;
    if (igtbn(g) >= 1 && igtbn(g) <= most) {
      // One statement per set, relation, read, formula, block, update, coefficient, file, variable.
      const bool own = kind != "om" && kind != "sb" && kind != "bk";
      if (!own || seen.insert({std::string(kind), igtbn(g)}).second) continue;
      bad_file("header \"IGTN\" gives statement " + std::to_string(g) + " (\"" + std::string(kind) +
                   "\") the number " + std::to_string(igtbn(g)) + " of an earlier statement",
               errmes);
      return false;
    }
    bad_file("header \"IGTN\" gives statement " + std::to_string(g) + " (\"" + std::string(kind) + "\") number " +
                 std::to_string(igtbn(g)) + " of " + std::to_string(most),
             errmes);
    return false;
  }
  return true;
}

// The formulas' statements: each names what it calculates (a coefficient, or a code: -1 a set
// formula, -100 an assertion, -101 and -102 a loop's); one of the simulation part calculates from
// coefficients only, where the post-simulation part may list 0 or a code; a formula with RAS lists
// its 7 or 8 entries, the three key coefficients last. False (after the stop) for the first that
// does not.
bool formulas_consistent(vz::errmes_t& errmes) {
  std::int64_t pos = 0;
  for (std::int32_t g = 1; g <= numig; ++g) {
    const std::int32_t n = ncsrig(g);
    const auto at = static_cast<std::int32_t>(pos);
    pos += n;
    if (igtp(g) != "fm") continue;
    const std::string what = "statement " + std::to_string(g) + " (a formula) ";
    const std::int32_t c = n >= 1 ? csrig(at + 1) : 0;
    if (!(c >= 1 || c == -1 || c == -100 || c == -101 || c == -102)) {
      bad_file(what + "calculates neither a coefficient nor a set", errmes);
      return false;
    }
    for (std::int32_t k = 2; k <= n && igpostsim(g) == "n"; ++k) {
      if (csrig(at + k) >= 1) continue;
      bad_file(what + "lists " + std::to_string(csrig(at + k)) + " among the coefficients it is calculated from",
               errmes);
      return false;
    }
    const std::string_view ras = fmhasras(igtbn(g)).view();
    if ((ras == "y" || ras == "Y") && n != 7 && n != 8) {
      bad_file(what + "has RAS with " + std::to_string(n) + " entries", errmes);
      return false;
    }
  }
  return true;
}

// The program's own arrays: the tables give each coefficient (and with `variables` each stored
// variable) the element type and argument sets the program was built with. False (after the stop)
// where they do not; true without a program's storage (the tables alone).
bool tables_fit_the_program(bool variables, vz::errmes_t& errmes) {
  const vz::storage::table_storage* storage = vz::storage::registered_model_storage();
  if (storage == nullptr) return true;
  const std::string why = storage->disagreement(variables);
  if (why.empty()) return true;
  bad_file(why, errmes);
  return false;
}

// A coefficient kept out of memory ("CSOW") is one that no statement, submatrix or levels value
// uses. False (after the stop) for the first that is.
bool kept_out_unused(const vz::farray<std::int32_t>& uses, std::int32_t n, std::string_view header,
                     vz::errmes_t& errmes) {
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t c = uses(i);
    if (c < 1 || c > numcs || !csow(c)) continue;
    bad_file("coefficient " + std::string(csnam(c).trimmed()) + " is kept out of memory but \"" +
                 std::string(header) + "\" uses it",
             errmes);
    return false;
  }
  return true;
}

// The coefficients' kinds: a set mapping has both a domain and a codomain, holds integers and is
// checked to be onto ('o') or not ('?'); a coefficient of strings has strings of one character or
// more; an updated coefficient holds reals and is not of the post-simulation part; no statement
// uses one that is kept out of memory. Then the program's own arrays. False (after the stop) for
// the first coefficient that breaks this.
bool coefficients_consistent(vz::errmes_t& errmes) {
  for (std::int32_t c = 1; c <= numcs; ++c) {
    const std::string name = std::string(csnam(c).trimmed());
    const bool mapping = csmpdm(c) > 0;
    const std::string_view kind = vz::trim_right(csmptp(c).view());
    std::string why;
    if (mapping != (csmpcd(c) > 0))
      why = "set mapping " + name + " has a domain or a codomain but not both";
    else if (mapping && cstp(c) != "i")
      why = "set mapping " + name + " does not hold integers";
    else if (mapping && (kind.empty() || (kind[0] != 'o' && kind[0] != '?')))
      why = "header \"CSMT\" gives set mapping " + name + " the kind '" + std::string(kind) + "'";
    else if (cstp(c) == "s" && cschlen(c) < 1)
      why = "coefficient " + name + " holds strings of " + std::to_string(cschlen(c)) + " characters";
    else if (csiufm(c) == "y" && cstp(c) != "r")
      why = "coefficient " + name + " is updated but does not hold reals";
    else if (csiufm(c) == "y" && cspostsim(c) != "n")
      why = "coefficient " + name + " is updated but of the post-simulation part";
    if (why.empty()) continue;
    bad_file(why, errmes);
    return false;
  }
  return kept_out_unused(csrig, tcsrig, "CSRI", errmes) && tables_fit_the_program(false, errmes);
}

// The constructions of the sets: a set whose elements come from a construction has that
// construction's code (both "STIS" and "STIE"), of a type it allows, with sets (and for a selected
// set a subset relation) of the model as its parameters. False (after the stop) for the first
// set that breaks this.
bool set_constructions_consistent(vz::errmes_t& errmes) {
  for (std::int32_t st = 1; st <= numst; ++st) {
    const std::int32_t code = set_construction(st);
    const char elst = stelst(st).view().empty() ? ' ' : stelst(st).view()[0];
    const bool type_n = sttp(st) == "n";
    std::string why;
    if ((elst == 'F' && code != -200) || (elst == '=' && code != -130) || (elst == 'p' && code != -140) ||
        (elst == 'R' && code != -210) || (elst == 'E' && code != -150 && code != -100))
      why = "its elements come from a construction it does not have";
    else if (code == -100 && !(elst == 'u' && type_n))
      why = "it is the complement of a set whose elements are known";
    else if (code != 0 && code != -130 && !type_n)
      why = "it is an intertemporal set made by a construction";
    else if (construction_from_a_set(code) && (stisin(st) < 1 || stisin(st) > numst))
      why = "its construction names set " + std::to_string(stisin(st));
    else if (code == -140 && (stiein(st) < 1 || stiein(st) > numst))
      why = "its product names set " + std::to_string(stiein(st));
    else if (code == -200 && (stiein(st) < 1 || stiein(st) > numss))
      why = "its selection names subset relation " + std::to_string(stiein(st));
    else if (!type_n && elst != 'f' && elst != 'i' && elst != '=')
      why = "it is an intertemporal set whose elements are neither fixed, a range nor those of another set";
    else if (type_n && elst == 'f' && stszst(st) != "f")
      why = "its elements are fixed but its size is not";
    else if (elst == 'r' && stelfn(st) < 1)
      why = "its elements are read from no file";
    else if (type_n && stszst(st) == "c" && (stszcn(st) < 1 || stszcn(st) > numcs || cstp(stszcn(st)) != "i"))
      why = "its size is coefficient " + std::to_string(stszcn(st)) + ", which is not an integer coefficient";
    if (why.empty()) continue;
    bad_file("set " + std::to_string(st) + " (" + std::string(stnam(st).trimmed()) + "): " + why, errmes);
    return false;
  }
  return true;
}

// The element-name store as the file lays it out: the sets of fixed elements follow one another
// in set order from the first place ("ELAD"), each taking as many places as its most elements
// (other sets have no place there, which the store's reader checks). False (after the stop) for
// the first set out of place.
bool element_store_consistent(vz::errmes_t& errmes) {
  std::int64_t next = 1;
  for (std::int32_t st = 1; st <= numst; ++st) {
    if (stelst(st) != "f") continue;
    if (stadd(st) != next || stszub(st) < 0) {
      bad_file("header \"ELAD\" places set " + std::string(stnam(st).trimmed()) + " at " + std::to_string(stadd(st)) +
                   " where " + std::to_string(next) + " follows the sets before it",
               errmes);
      return false;
    }
    next += stszub(st);
  }
  return true;
}

// The subset relations: a selected set's relation makes it a subset of the set it is selected
// from; a relation whose elements are read names its file; one that follows from others ('s')
// follows from the relations before it through more than one. False (after the stop) for the
// first that breaks this.
bool relations_consistent(vz::errmes_t& errmes) {
  for (std::int32_t st = 1; st <= numst; ++st) {
    if (set_construction(st) != -200) continue;
    const std::int32_t rel = stiein(st);
    if (ssltsn(rel) == st && ssbgsn(rel) == stisin(st)) continue;
    bad_file("set " + std::string(stnam(st).trimmed()) + " is selected through subset relation " +
                 std::to_string(rel) + ", which is not its own",
             errmes);
    return false;
  }
  vz::farray<std::int32_t> chain;
  for (std::int32_t ss = 1; ss <= numss; ++ss) {
    const std::string what = "subset relation " + std::to_string(ss) + " ";
    if (sstp(ss) == "n" && ssenfn(ss) < 1) {
      bad_file(what + "reads its elements from no file", errmes);
      return false;
    }
    if (sstp(ss) != "s") continue;
    constexpr std::int32_t links = 200;
    if (!chain.allocated()) chain.allocate({vz::fdim(links)}, 0);
    bool answer = false;
    std::int32_t level = 0;
    kxsmis(ssltsn(ss), ssbgsn(ss), sspostsim(ss) == "n", mmnss, ss - 1, ssltsn, ssbgsn, answer, level, links,
           "the subset relations", 0, chain, errmes);
    if (vz::is_error(errmes)) return false;
    if (answer && level > 1) continue;
    bad_file(what + "does not follow from the relations before it", errmes);
    return false;
  }
  return true;
}

// Entries 1..n of a table of codes, each one of `allowed` (a code of one character) or of the
// texts `allowed` lists (blank-separated, for longer codes). False (after the stop) for another.
template <std::size_t N>
bool codes_within(const vz::farray<vz::ftext<N>>& a, std::int32_t n, std::string_view allowed, std::string_view header,
                  vz::errmes_t& errmes) {
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::string_view v = vz::trim_right(a(i).view());
    bool ok = false;
    if (N == 1) {
      ok = v.size() == 1 && allowed.find(v[0]) != std::string_view::npos;
    } else {
      for (std::size_t at = 0; !ok && at < allowed.size();) {
        const std::size_t end = std::min(allowed.find(' ', at), allowed.size());
        ok = v == allowed.substr(at, end - at);
        at = end + 1;
      }
    }
    if (ok) continue;
    bad_file("header \"" + std::string(header) + "\" holds '" + std::string(v) + "' for entry " + std::to_string(i),
             errmes);
    return false;
  }
  return true;
}

// A flat list of n entries (at least 1) with its capacity variable.
template <class T>
void flat(vz::farray<T>& a, std::int32_t n, const T& fill) {
  if (a.allocated()) a.deallocate();
  a.allocate({vz::fdim(std::max(n, 1))}, fill);
}

}  // namespace

void size_model_tables(const axs_sizes& s, std::int32_t axtun, vz::errmes_t& errmes, const table_room& room) {
  VZ_ROUTINE("SIZEMT");
  // Every count the tables are sized by must be what the Auxiliary Table file holds.
  struct check {
    std::int32_t count;
    std::string_view header;
    std::string_view name;
  };
  const check checks[] = {
      {s.numig, "IGTP", "statements"},          {s.tcsrig, "CSRI", "statement coefficients"},
      {s.numfm, "FMLC", "formulas"},            {s.numin, "INNM", "index names"},
      {s.numcs, "CSNM", "coefficients"},        {s.ncsstn, "CSTN", "coefficient arguments"},
      {s.numst, "STNM", "sets"},                {s.numss, "SSLS", "subset relations"},
      {s.numfl, "FLLN", "logical files"},       {s.numrd, "RDFN", "reads"},
      {s.numwr, "WRFN", "writes"},              {s.numds, "DSCN", "displays"},
      {s.numtr, "TRF1", "transfers"},           {s.numvc, "VCNM", "variables"},
      {s.nvcstn, "VSTN", "variable arguments"}, {s.tcsmvc, "CSMV", "submatrix coefficients"},
      {s.numeq, "EQNM", "equation blocks"},     {s.neqstn, "ESTN", "equation arguments"},
      {s.topeqoccinfo, "EOIN", "equation occurrences"},
      {s.topvcoccinfo, "VOIN", "variable occurrences"},
      {s.numcvc, "CVTP", "condensed variables"},
      {s.numbvc, "BVTP", "backsolved variables"},
      {s.numcp, "CPCH", "complementarities"},
  };
  // Every counted entry takes at least one byte of the Auxiliary Table file, so no count exceeds
  // the file's length (a count whose header the file lacks is bounded by this alone).
  const std::int64_t axt_bytes = unit_file_bytes(axtun);
  for (const check& c : checks) {
    if (c.count < 0) {
      bad_file("the Auxiliary Statement file gives a negative number of " + std::string(c.name), errmes);
      return;
    }
    if (axt_bytes >= 0 && c.count > axt_bytes) {
      bad_file("the Auxiliary Statement file counts " + std::to_string(c.count) + " " + std::string(c.name) +
                   ", more than the Auxiliary Table file can hold",
               errmes);
      return;
    }
    if (axtun == 0 || !har_files::file_has_header(axtun, c.header)) continue;
    std::int32_t n = 0;
    hahmd1(axtun, c.header, n, errmes);
    if (n != c.count && !(c.count == 0 && n <= 0)) {
      bad_file("header \"" + std::string(c.header) + "\" holds " + std::to_string(n) + " " + std::string(c.name) +
                   " but the Auxiliary Statement file counts " + std::to_string(c.count),
               errmes);
      return;
    }
  }
  // The room for extra statements is bounded as the counts are (each extra statement takes
  // characters of the Command file).
  for (const std::int32_t r : {room.ig, room.rig, room.st, room.ss, room.wr, room.tr, room.ds, room.fl})
    if (r < 0 || r > 100000000) {
      errmes = "E-Unexpected room for extra statements";
      termination::error_stop("SIZEMT", errmes.view(), termination::prog_err_id);
      return;
    }
  allig(std::max(s.numig + room.ig, 1), errmes);
  allrig(std::max(s.tcsrig + room.rig, 1), errmes);
  allfm(std::max(s.numfm, 1), errmes);
  allcs(std::max(s.numcs, 1), errmes);
  allvc(std::max(s.numvc, 1), errmes);
  alleq(std::max(s.numeq, 1), errmes);
  alleqs(std::max(s.neqstn, 1), errmes);
  allst("p", std::max(s.numst + room.st, 1), errmes);
  allss("p", std::max(s.numss + room.ss, 1), errmes);
  kvbas1::kvantermnsing(kxkvcom1::mmnst, errmes);
  allfl(s.numfl + 2 + room.fl, errmes);
  kvalrd(std::max(s.numrd, 1), errmes);
  kvalwr(std::max(s.numwr + room.wr, 1), errmes);
  alltr(std::max(s.numtr + room.tr, 1), errmes);
  kvalds(std::max(s.numds + room.ds, 1), errmes);
  // The flat lists of the arguments and occurrences, the index names and the complementarity
  // table (afresh when the tables are sized again).
  for (auto* a : {&csstn, &vcstn, &csmvc, &vcoccinfo, &vcoccsinfo, &eqoccinfo}) a->deallocate();
  dxinc5::innam.deallocate();
  dxcomp::cpint.deallocate(), dxcomp::cpreal.deallocate(), dxcomp::cpchar.deallocate();
  dxcomp::cpeactol.deallocate(), dxcomp::cpbactol.deallocate();
  dxinc1::allcss(std::max(s.ncsstn, 1), errmes);
  dxinc1::allvcs(std::max(s.nvcstn, 1), errmes);
  dxinc1::allcmv(std::max(s.tcsmvc, 1), errmes);
  dxinc1::alloccinfo(s.topeqoccinfo, s.topvcoccinfo, errmes);
  dxinc5::allin(std::max(s.numin, 1), errmes);
  dxcomp::kvalcp("p", std::max(s.numcp, 1), errmes);
  // The condensed and backsolved variable lists, at the statement file's counts, unless they are
  // allocated already.
  if (!dxinc1::cvctp.allocated()) dxinc1::allcvc(std::max(s.numcvc, 1), errmes);
  if (!dxinc1::bvctp.allocated()) dxinc1::allbvc(std::max(s.numbvc, 1), errmes);
  if (dxinc1::mmncvc < s.numcvc || dxinc1::mmnbvc < s.numbvc) {
    errmes = "E-Condensed or backsolved variable lists too small";
    termination::error_stop("SIZEMT", errmes.view(), termination::prog_err_id);
  }
}

void kvrxt1(std::int32_t axtun, std::string_view caller, vz::ftext<40>& datext, bool pgdoeq, std::int32_t& numucs,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRXT1");
  (void)caller;
  (void)pgdoeq;
  echo_off quiet(errmes);
  reader r(axtun, errmes);
  {
    vz::farray<vz::ftext<40>> d{vz::fdim(1)};
    r.chars("DTXT", d, 1);
    datext = d(1);
  }

  // Instruction groups.
  r.chars("IGTP", igtp, numig);
  r.ints("IGLN", iglno, numig);
  r.ints("IGCN", igcno, numig);
  r.ints("NCSR", ncsrig, numig);
  r.ints("CSRI", csrig, tcsrig);
  r.chars("IGPS", igpostsim, numig);
  if (!codes_within(igpostsim, numig, "yn", "IGPS", errmes)) return;
  r.ints("IGTN", igtbn, numig);
  if (!statements_consistent(errmes)) return;

  // Formulas.
  r.chars("FMHR", fmhasras, numfm);
  if (!formulas_consistent(errmes)) return;
  r.ints("FSLM", fmsizelhsmapinfo, numfm);
  {
    std::int64_t total = 0;
    for (std::int32_t i = 1; i <= numfm; ++i) {
      if (fmsizelhsmapinfo(i) < 0) return bad_file("header \"FSLM\" holds a negative size", errmes);
      total += fmsizelhsmapinfo(i);
    }
    std::int32_t onfile = 0;
    if (har_files::file_has_header(axtun, "FMLM")) hahmd1(axtun, "FMLM", onfile, errmes);
    if (total != std::max(onfile, 0))
      return bad_file("header \"FMLM\" does not hold the sizes that \"FSLM\" gives", errmes);
    topfmlhsmapinfo = static_cast<std::int32_t>(total);
    dimfmlhsmapinfo = std::max(topfmlhsmapinfo, 1);
    if (fmlhsmapinfo.allocated()) {
      errmes = "E-FMLHSMAPINFO already allocated";
      termination::error_stop("KVRXT1", errmes.view(), termination::alloc_err_id, 5014);
      return;
    }
    fmlhsmapinfo.allocate({vz::fdim(dimfmlhsmapinfo)}, 0);
  }
  r.ints("FMLM", fmlhsmapinfo, topfmlhsmapinfo);
  r.chars("FMIN", fminit, numfm);
  r.ints("FMLC", fmlscn, numfm);
  // (0 or a negative code for a formula without a coefficient of its own)
  for (std::int32_t f = 1; f <= numfm; ++f)
    if (fmlscn(f) > numcs)
      return bad_file("header \"FMLC\" gives entry " + std::to_string(f) + " as coefficient " +
                          std::to_string(fmlscn(f)) + " of " + std::to_string(numcs),
                      errmes);
  r.chars("FMTP", fmtp, numfm);
  r.chars("FMRA", fmhasrandom, numfm);

  // Loops.
  numloopig = r.one("NMLP");
  if (numloopig < 0 || numloopig > dimloopigarray)
    return bad_file("header \"NMLP\" gives " + std::to_string(numloopig) + " loop records (at most " +
                        std::to_string(dimloopigarray) + ")",
                    errmes);
  {
    const std::int32_t n = numloopig;
    const auto igs = r.ints("LPIG", n);
    const auto index = r.ints("LPIN", n);
    const auto set = r.ints("LPSN", n);
    const auto matching = r.ints("LPMI", n);
    const auto be = r.chars<1>("LPBE", n);
    const auto names = r.chars<32>("LPNM", n);
    const auto level = r.ints("LPLV", n);
    for (std::int32_t j = 1; j <= n; ++j) {
      tploopig& l = loopigarray(j);
      const auto k = static_cast<std::size_t>(j - 1);
      l.igno = igs[k];
      l.indexnumber = index[k];
      l.setnumber = set[k];
      l.matchingigno = matching[k];
      l.beginendtype = be[k];
      l.loopname = names[k];
      l.looplevel = level[k];
      l.loopvalue = -1;
    }
    // The loop records must match the loop sections split off the statement file: one section
    // for each begin record, every end record closing an open loop, none left open.
    const std::int32_t sections = axs_splitting::unit_list.list_size - 1;
    std::int32_t begins = 0, open = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
      const tploopig& l = loopigarray(j);
      if (l.beginendtype == "b") {
        ++begins;
        ++open;
      } else if (l.beginendtype == "e") {
        if (open == 0) return bad_file("loop record " + std::to_string(j) + " ends a loop that was not begun", errmes);
        --open;
      }
    }
    if (open != 0) return bad_file("a loop is begun but not ended", errmes);
    if (begins != std::max(sections, 0))
      return bad_file("it begins " + std::to_string(begins) + " loops but the Auxiliary Statement file has " +
                          std::to_string(std::max(sections, 0)) + " loop sections",
                      errmes);
    axs_splitting::assign_loop_axs_files(numloopig);
  }

  r.chars("INNM", dxinc5::innam, dxinc5::numin);

  // Coefficients.
  if (numcs > 0) {
    r.chars("CSNM", csnam, numcs);
    r.ints("CNIN", csnind, numcs);
    r.ints("CSTN", csstn, ncsstn);
    if (!numbers_within(csstn, ncsstn, numst, false, "CSTN", "set", errmes)) return;
    if (!first_positions(csstnp, csnind, numcs, ncsstn, "CNIN", errmes)) return;
    {
      const auto ow = r.chars<1>("CSOW", numcs);
      for (std::int32_t i = 1; i <= numcs; ++i) {
        const vz::ftext<1>& c = ow[static_cast<std::size_t>(i - 1)];
        if (c == "y") {
          csow(i) = true;
        } else if (c == "n") {
          csow(i) = false;
        } else {
          bad_file("header \"CSOW\" holds '" + std::string(c.view()) + "' where 'y' or 'n' belongs", errmes);
          return;
        }
      }
    }
    r.chars("CSSM", cssmch, numcs);
    r.chars("CSTP", cstp, numcs);
    if (!codes_within(cstp, numcs, "ris", "CSTP", errmes)) return;
    r.chars("CSAS", csas, numcs);
    r.chars("CSVT", csvpqtype, numcs);
    r.ints("CSCL", cschlen, numcs);
    r.chars("CSNU", csnud, numcs);
    r.ints("CSMD", csmpdm, numcs);
    r.ints("CSMC", csmpcd, numcs);
    if (!numbers_within(csmpdm, numcs, numst, true, "CSMD", "set", errmes) ||
        !numbers_within(csmpcd, numcs, numst, true, "CSMC", "set", errmes))
      return;
    r.chars("CSIU", csiufm, numcs);
    if (!codes_within(csiufm, numcs, "yn", "CSIU", errmes)) return;
    r.ints("CSDI", csdif, numcs);
    r.chars("CSLB", cslb, numcs);
    r.ints("CSRP", csvrp, numcs);
    tpcsvr = r.one("TPCR");
    std::int32_t onfile = 0;
    if (har_files::file_has_header(axtun, "CSRT")) hahmd1(axtun, "CSRT", onfile, errmes);
    if (tpcsvr < 0 || tpcsvr != std::max(onfile, 0))
      return bad_file("header \"CSRT\" does not hold the " + std::to_string(tpcsvr) + " entries \"TPCR\" gives", errmes);
    if (!csvrst.allocated() || dcsvrs < tpcsvr) {
      flat(csvrst, tpcsvr, vz::ftext<1>());
      dcsvrs = std::max(tpcsvr, 1);
    }
    r.chars("CSRT", csvrst, tpcsvr);
    for (std::int32_t i = 1; i <= numcs; ++i)
      if (csvrp(i) < -tpcsvr || csvrp(i) > tpcsvr)
        return bad_file("header \"CSRP\" gives coefficient " + std::to_string(i) + " range restrictions at " +
                            std::to_string(csvrp(i)) + " of " + std::to_string(tpcsvr),
                        errmes);
    numucs = r.one("NUCS");
    r.chars("CSPI", cspostsim, numcs);
    if (!codes_within(cspostsim, numcs, "yn", "CSPI", errmes)) return;
    r.chars("CSMT", csmptp, numcs);
    if (!coefficients_consistent(errmes)) return;
  }

  // Sets.
  if (numst > 0) {
    r.chars("STNM", stnam, numst);
    r.ints("SZUB", stszub, numst);
    r.ints("ELAD", stadd, numst);
    r.chars("STLB", stlb, numst);
    r.chars("STEH", stelhd, numst);
    r.ints("STEF", stelfn, numst);
    if (!numbers_within(stelfn, numst, numfl, true, "STEF", "logical file", errmes)) return;
    r.chars("ELST", stelst, numst);
    r.chars("STTP", sttp, numst);
    r.ints("STIS", stiscn, numst);
    r.ints("STIE", stiecn, numst);
    r.ints("STSI", stisin, numst);
    r.ints("STEI", stiein, numst);
    r.chars("STTM", stistm, numst);
    r.ints("STZC", stszcn, numst);
    r.chars("STZS", stszst, numst);
    // How a set is typed, sized and given its elements.
    if (!codes_within(sttp, numst, "ni", "STTP", errmes) || !codes_within(stszst, numst, "fce", "STZS", errmes) ||
        !codes_within(stelst, numst, "fri=pFREu", "ELST", errmes) || !element_store_consistent(errmes))
      return;
    r.chars("STPS", stpostsim, numst);
    if (!codes_within(stpostsim, numst, "yn", "STPS", errmes)) return;
  }
  // (the subset relations a selected set names are counted by now)
  if (!set_constructions_consistent(errmes)) return;
  for (std::int32_t i = numst + 1; i <= mmnst; ++i) stpostsim(i) = "?";
  kvbas1::kvrdsetexpinfo(numst, axtun, errmes);
  kvbas1::kvasetexpstack(kvdebg::debg(211) != 0, errmes);

  // Subset relations.
  r.ints("SSLS", ssltsn, numss);
  r.ints("SSBS", ssbgsn, numss);
  if (!numbers_within(ssltsn, numss, numst, false, "SSLS", "set", errmes) ||
      !numbers_within(ssbgsn, numss, numst, false, "SSBS", "set", errmes))
    return;
  r.ints("SSEF", ssenfn, numss);
  if (!numbers_within(ssenfn, numss, numfl, true, "SSEF", "logical file", errmes)) return;
  r.chars("SSEH", ssenhd, numss);
  r.chars("SSPS", sspostsim, numss);
  if (!codes_within(sspostsim, numss, "yn", "SSPS", errmes)) return;
  r.chars("SSTP", sstp, numss);
  if (!codes_within(sstp, numss, "enfs", "SSTP", errmes) || !relations_consistent(errmes)) return;
  for (std::int32_t i = numss + 1; i <= mmnss; ++i) {
    sspostsim(i) = "?";
    ssenhd(i).clear();
    ssenfn(i) = 0;
  }

  // Logical files.
  if (numfl > 0) {
    const auto sm = r.chars<1>("FLSM", numfl);
    for (std::int32_t i = 1; i <= numfl; ++i) flsm(i) = sm[static_cast<std::size_t>(i - 1)] == "y";
    r.chars("FLTP", fltyp, numfl);
    r.chars("FLST", flstat, numfl);
    r.chars("FLFM", flfm, numfl);
    if (!codes_within(fltyp, numfl, "old new", "FLTP", errmes) || !codes_within(flfm, numfl, "ht", "FLFM", errmes))
      return;
    r.chars("FLLN", fllnam, numfl);
    r.chars("FLAN", flanam, numfl);
    r.chars("FLTO", fltoo, numfl);
    r.chars("FLSP", flspsp, numfl);
  }
  r.chars("FLUS", fludst, numfl + 1);

  // Reads.
  if (numrd > 0) {
    r.ints("RDFN", rdfln, numrd);
    // A read is from a logical file of the model, or from the terminal (-1).
    for (std::int32_t k = 1; k <= numrd; ++k)
      if (rdfln(k) != -1 && (rdfln(k) < 1 || rdfln(k) > numfl))
        return bad_file("header \"RDFN\" gives entry " + std::to_string(k) + " as logical file " +
                            std::to_string(rdfln(k)) + " of " + std::to_string(numfl),
                        errmes);
    r.ints("RDAG", &rdarg(1, 1), mmnrd, numrd, dimarg);
    r.ints("RDEI", &rdseteltisin(1, 1), mmnrd, numrd, dimarg);
    // An argument is read over a set (its number), at one element (minus the element's number,
    // with the set it is in from "RDEI"), or not at all (0).
    for (std::int32_t j = 1; j <= dimarg; ++j)
      for (std::int32_t k = 1; k <= numrd; ++k) {
        const std::int32_t a = rdarg(k, j), in = rdseteltisin(k, j);
        if (a <= numst && (a >= 0 || (a != std::numeric_limits<std::int32_t>::min() && in >= 1 && in <= numst)))
          continue;
        return bad_file("header \"RDAG\" gives read " + std::to_string(k) + " argument " + std::to_string(j) + " as " +
                            std::to_string(a) + (a < 0 ? " in set " + std::to_string(in) : std::string()) + " of " +
                            std::to_string(numst) + " sets",
                        errmes);
      }
    r.chars("RDIN", rdinit, numrd);
    r.chars("RDHD", rdhd, numrd);
    r.chars("RDTP", rdtp, numrd);
    r.chars("RDLN", rdlnm, numrd);
    r.chars("RDIH", rdifheaderexists, numrd);
    std::int64_t c = 0;
    std::int32_t k = 0;
    vz::farray<std::int32_t> chain;  // the subset relations that make a read's set a subset
    for (std::int32_t g = 1; g <= numig; ++g) {
      if (igtp(g) == "rd") {
        ++k;
        if (k > numrd || c + 1 > tcsrig || c < 0)
          return bad_file("the reads' statements do not match the reads and their coefficients", errmes);
        rdcsn(k) = csrig(static_cast<std::int32_t>(c + 1));
        if (ncsrig(g) < 1 || rdcsn(k) < 1)
          return bad_file("read " + std::to_string(k) + " reads no coefficient of the model", errmes);
        // Each argument read over a set reads over the coefficient's own set or a subset of it
        // (through any of the model's subset relations).
        const std::int32_t cs = rdcsn(k);
        if (rdtp(k) == "e" && csmpdm(cs) < 1)
          return bad_file("read " + std::to_string(k) + " reads a set mapping into " + std::string(csnam(cs).trimmed()) +
                              ", which is not one",
                          errmes);
        for (std::int32_t j = 1; j <= std::min(csnind(cs), dimarg); ++j) {
          const std::int32_t over = rdarg(k, j), own = csstn(csstnp(cs) + j - 1);
          if (over == 0)
            return bad_file("read " + std::to_string(k) + " gives argument " + std::to_string(j) + " of " +
                                std::string(csnam(cs).trimmed()) + " neither a set nor an element",
                            errmes);
          if (over < 0 || over == own) continue;
          bool answer = false;
          std::int32_t level = 0;
          if (!chain.allocated()) chain.allocate({vz::fdim(std::max(numss, 1) + 1)}, 0);
          kxsmis(over, own, false, mmnss, numss, ssltsn, ssbgsn, answer, level, std::max(numss, 1) + 1,
                 "the read arguments", 0, chain, errmes);
          if (vz::is_error(errmes)) return;
          if (!answer)
            return bad_file("read " + std::to_string(k) + " reads argument " + std::to_string(j) + " of " +
                                std::string(csnam(cs).trimmed()) + " over a set that is not a subset of its own",
                            errmes);
        }
      }
      c += ncsrig(g);
    }
  }

  // Transfers.
  if (numtr > 0) {
    r.ints("TRF1", trfln1, numtr);
    r.ints("TRF2", trfln2, numtr);
    r.chars("TRHD", trhd, numtr);
    r.chars("TRIH", trifheaderexists, numtr);
  }

  // Writes.
  if (numwr > 0) {
    r.ints("WRFN", wrfln, numwr);
    r.chars("WRHD", wrhd, numwr);
    r.chars("WRVL", wrvltp, numwr);
    r.chars("WRLN", wrln, numwr);
    r.chars("WRLB", wrlb, numwr);
    r.ints("WRAG", &wrarg(1, 1), mmnwr, numwr, dimarg);
    r.ints("WREI", &wrseteltisin(1, 1), mmnwr, numwr, dimarg);
    r.ints("WRCN", wrcsn, numwr);
    r.chars("WRTB", wrtabletype, numwr);
    r.ints("WRTN", numcvwritetable, numwr);
    std::int64_t total = 0;
    for (std::int32_t i = 1; i <= numwr; ++i)
      if (wrtabletype(i) != "n") total += std::max(numcvwritetable(i), 0);
    if (total > dimcvwritetable)
      return bad_file("the table writes name more than " + std::to_string(dimcvwritetable) + " items", errmes);
    totcvwritetable = static_cast<std::int32_t>(total);
    r.ints("WRCV", cvwritetable, totcvwritetable);
    const auto var = r.chars<1>("WRVR", numwr);
    for (std::int32_t i = 1; i <= numwr; ++i) {
      const vz::ftext<1>& c = var[static_cast<std::size_t>(i - 1)];
      if (c == "y") {
        wrvar(i) = true;
      } else if (c == "n") {
        wrvar(i) = false;
      } else {
        // A write that is neither of a variable nor of a coefficient cannot be carried out.
        bad_file("a WRITE statement is neither of a variable nor of a coefficient ('" + std::string(c.view()) + "')",
                 errmes);
        return;
      }
    }
    r.chars("WRTP", wrtp, numwr);
    r.chars("WRMT", wrmaptp, numwr);
  }

  // Displays.
  if (numds > 0) {
    r.chars("DSLB", dslb, numds);
    r.ints("DSAG", &dsarg(1, 1), mmnds, numds, dimarg);
    r.ints("DSEI", &dsseteltisin(1, 1), mmnds, numds, dimarg);
    r.ints("DSCN", dscsn, numds);
  }
}

void kvrxt2(std::int32_t axtun, std::string_view caller, bool pgdoeq, bool pgdsim, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRXT2");
  (void)caller;
  (void)pgdsim;
  echo_off quiet(errmes);
  reader r(axtun, errmes);
  auto blocks = [&]() -> bool {
    r.chars("EQNM", eqnam, numeq);
    r.chars("EQLB", eqlb, numeq);
    r.chars("EQST", eqstat, numeq);
    r.ints("ENIN", eqnind, numeq);
    if (!first_positions(eqstnp, eqnind, numeq, neqstn, "ENIN", errmes)) return false;
    r.ints("ESTN", eqstn, neqstn);
    if (!numbers_within(eqstn, neqstn, numst, false, "ESTN", "set", errmes)) return false;
    r.chars("EQPG", eqpgch, numeq);
    if (!codes_within(eqpgch, numeq, "yn", "EQPG", errmes)) return false;
    r.ints("ENSB", eqnsubmat, numeq);
    r.ints("EOIN", eqoccinfo, topeqoccinfo);
    r.ints("VOIN", vcoccinfo, topvcoccinfo);
    r.ints("VOSI", vcoccsinfo, topvcoccinfo);
    numceq = 0;
    for (std::int32_t i = 1; i <= numeq; ++i)
      if (eqstat(i) == "c") ++numceq;
    if (ceqnam.allocated()) {
      errmes = "E-CEQNAM already allocated";
      termination::error_stop("KVRXT2", errmes.view(), termination::alloc_err_id, 5014);
      return false;
    }
    ceqnam.allocate({vz::fdim(numceq)});
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= numeq; ++i)
      if (eqstat(i) == "c") ceqnam(++k) = eqnam(i);
    if (ceqrinfo.allocated()) {
      errmes = "E-CEQRINFO already allocated";
      termination::error_stop("KVRXT2", errmes.view(), termination::alloc_err_id, 5014);
      return false;
    }
    ceqrinfo.allocate({vz::fdim(numceq), vz::fdim(dxinc1::numcvc)}, -1.0F);
    return true;
  };
  if (pgdoeq) {
    if (numvc >= 1) {
      r.chars("VCNM", vcnam, numvc);
      r.chars("VCST", vcstat, numvc);
      r.ints("VNIN", vcnind, numvc);
      if (!first_positions(vcstnp, vcnind, numvc, nvcstn, "VNIN", errmes)) return;
      r.ints("VSTN", vcstn, nvcstn);
      if (!numbers_within(vcstn, nvcstn, numst, false, "VSTN", "set", errmes)) return;
      r.chars("VCPG", vcpgch, numvc);
      if (!codes_within(vcpgch, numvc, "yn", "VCPG", errmes)) return;
      r.chars("VCLB", vclb, numvc);
      r.ints("NCSV", ncsmvc, numvc);
      r.ints("CSMV", csmvc, tcsmvc);
      if (!counts_fill(ncsmvc, numvc, tcsmvc, "NCSV", "CSMV", errmes)) return;
      if (!numbers_within(csmvc, tcsmvc, numcs, false, "CSMV", "coefficient", errmes)) return;
      r.ints("VCLV", vclev, numvc);
      if (!numbers_within(vclev, numvc, numcs, true, "VCLV", "coefficient", errmes)) return;
      if (!kept_out_unused(csmvc, tcsmvc, "CSMV", errmes) || !kept_out_unused(vclev, numvc, "VCLV", errmes) ||
          !tables_fit_the_program(true, errmes))
        return;
      // A variable's levels values are a coefficient over the variable's own sets.
      for (std::int32_t v = 1; v <= numvc; ++v) {
        const std::int32_t c = vclev(v);
        if (c == 0) continue;
        bool same = csnind(c) == vcnind(v);
        for (std::int32_t k = 0; same && k < vcnind(v); ++k) same = csstn(csstnp(c) + k) == vcstn(vcstnp(v) + k);
        if (!same)
          return bad_file("header \"VCLV\" gives variable " + std::string(vcnam(v).trimmed()) +
                              " levels values in coefficient " + std::string(csnam(c).trimmed()) + " over other sets",
                          errmes);
      }
      r.chars("VCLC", vclevc, numvc);
      r.chars("VCVT", vcvpqtype, numvc);
      r.ints("VCBE", vcbseq, numvc);
      if (!numbers_within(vcbseq, numvc, numeq, true, "VCBE", "equation block", errmes)) return;
      std::int32_t k = 0;
      for (std::int32_t i = 1; i <= numvc; ++i) {
        if (vcstat(i) != "c") continue;
        if (++k > dxinc1::numcvc) break;
        dxinc1::cvcvpqtype(k) = vcvpqtype(i);
      }
      // The condensed and backsolved variables and their argument sets fit the lists that the
      // Auxiliary Statement file's counts sized (a simulation fills them).
      std::int32_t nb = 0;
      std::int64_t csets = 0, bsets = 0;
      for (std::int32_t i = 1; i <= numvc; ++i) {
        const bool c = vcstat(i) == "c", b = vcstat(i) == "b";
        if (c) csets += vcnind(i);
        if (c || b) ++nb, bsets += vcnind(i);
      }
      const bool overfull = dxinc1::pgdsim && ((dxinc1::cvcstn.allocated() && csets > dxinc1::dcvcsn) ||
                                               (dxinc1::bvcstn.allocated() && bsets > dxinc1::dbvcsn));
      if (k == dxinc1::numcvc && (nb != dxinc1::numbvc || overfull)) {
        bad_file("its condensed and backsolved variables are not those the Auxiliary Statement file counts", errmes);
        return;
      }
      if (k != dxinc1::numcvc) {
        bad_file("its condensed variables are not those the Auxiliary Statement file counts", errmes);
        return;
      }
      r.chars("VCTP", vctp, numvc);
      r.chars("VCHO", vchasios, numvc);
      r.chars("CVTP", dxinc1::cvctp, dxinc1::numcvc);
      r.chars("BVTP", dxinc1::bvctp, dxinc1::numbvc);
      if (!codes_within(dxinc1::cvctp, dxinc1::numcvc, "pc", "CVTP", errmes) ||
          !codes_within(dxinc1::bvctp, dxinc1::numbvc, "pc", "BVTP", errmes))
        return;
      if (numeq > 0 && !blocks()) return;
    } else if (numeq > 0) {
      if (!blocks()) return;
    }
  }
  r.ints("CPIN", dxcomp::cpint.size() > 0 ? &dxcomp::cpint(1, 1) : nullptr, dxcomp::d1cpin, dxcomp::d1cpin,
         dxcomp::numcp);
  r.chars("CPCH", dxcomp::cpchar, dxcomp::numcp);
}
