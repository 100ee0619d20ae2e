#include "statements/token_args.hpp"

#include <string>

#include "core/int_helpers.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "statements/statement_stops.hpp"
#include "statements/token_reader.hpp"

namespace {

using m_str::str_from_int;
using vz::statements::stop_and_abandon;

constexpr std::int32_t prog = termination::prog_err_id;

// One plain token, as the argument reader reads it.
struct token {
  vz::ftext<2> kind;
  std::int32_t value = 0;
  std::int32_t offset = 0;
  vz::ftext<6> op;
};

token next_token(std::int32_t unit, std::int32_t dim, const vz::text_array& array, std::int32_t& pos,
                 std::int32_t maxpos, vz::errmes_t& errmes) {
  token t;
  vz::ftext<80> text;
  std::int32_t lchar = 0, nxtpos = 0;
  kxnxpt2(unit, dim, array, pos, maxpos, nxtpos, t.kind, t.value, t.op, t.offset, text, lchar, errmes);
  pos = nxtpos;
  return t;
}

bool is_sum_like(const vz::ftext<6>& op) {
  for (std::string_view s : {"ALL", "ISUM", "IPROD", "IMAXS", "IMINS", "RSUM", "RPROD", "MAXS", "MINS", "VSUM"})
    if (op == s) return true;
  return false;
}

std::string name_of_set(const vz::farray<vz::ftext<12>>& stnam, std::int32_t s) {
  return std::string(stnam(s).trimmed());
}

// The set and element of element argument j (its element number already in ieint(j)).
void check_element(bool kavro, std::int32_t j, std::int32_t set, std::int32_t element, std::int32_t numst,
                   const vz::farray<vz::ftext<1>>& stelst, const vz::farray<std::int32_t>& stszub,
                   const vz::farray<vz::ftext<12>>& stnam, vz::errmes_t& errmes) {
  if (set < 1 || set > numst || set > stelst.size() || set > stszub.size() || set > stnam.size()) {
    vz_output::vz_to_out('t', 0, " ELSTN(", str_from_int(j), ")=", str_from_int(set), " is out of range.");
    stop_and_abandon("KXNXT4", "E-ELSTN out of range", prog, errmes);
  }
  const char wanted = kavro ? 'f' : 'k';
  if (stelst(set).at(1) != wanted) {
    vz_output::vz_to_out('t', 0, "tkint1=", str_from_int(set), ", stelst(tkint1)=", stelst(set).view());
    vz_output::vz_to_out('t', 0, " Set '", name_of_set(stnam, set), "' does not have ",
                         kavro ? "fixed" : "known", " elements.");
    stop_and_abandon("KXNXT4", kavro ? "E-STELST not fixed" : "E-STELST not known", prog, errmes);
  }
  if (element < 1 || element > stszub(set)) {
    vz_output::vz_to_out('t', 0, " Element number ", str_from_int(element), " is out of range for set '",
                         name_of_set(stnam, set), "'.");
    stop_and_abandon("KXNXT4", "E-IEINT(INDREC) out of range", prog, errmes);
  }
}

// kxnxt4, with the kind of the head token in kind.
void read_object(std::string_view caller, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
                 std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, vz::ftext<2>& kind,
                 std::int32_t& tkint, vz::text_field tkop, std::int32_t& tkindn, std::int32_t& tksetn, bool& tkcond,
                 std::int32_t& tkvnie, vz::farray<vz::ftext<1>>& isinel, vz::farray<std::int32_t>& ieint,
                 vz::farray<std::int32_t>& ieos, vz::farray<std::int32_t>& elstn, vz::text_field chr,
                 std::int32_t& lchar, std::int32_t& tstmap, vz::farray<std::int32_t>& nstmap, std::int32_t dstmap,
                 std::string_view dname, vz::farray<std::int32_t>& stmap, vz::farray<std::int32_t>& mapos,
                 std::int32_t mmncs, const vz::farray<std::int32_t>& csnind, std::int32_t mmnvc,
                 const vz::farray<std::int32_t>& vcnind, std::int32_t numst, const vz::farray<vz::ftext<1>>& stelst,
                 const vz::farray<std::int32_t>& stszub, const vz::farray<vz::ftext<12>>& stnam,
                 vz::errmes_t& errmes) {
  const bool kavro = vz::text_equal(caller, "kavro");
  if (!kavro && !vz::text_equal(caller, "kvdx"))
    stop_and_abandon("KXNXT4", "E-unexpected caller: " + std::string(caller), prog, errmes);

  std::int32_t headoffset = 0;
  vz::ftext<6> op;
  kxnxpt2(unit, dim, array, stpos, maxpos, nxtpos, kind, tkint, op, headoffset, chr, lchar, errmes);
  if (tkop.size() > 0) {
    if (kind == "op")
      tkop.assign(op.view());
    else if (kind != "rc" && kind != "fn" && kind != "hd" && kind != "lg" && kind != "$p")
      tkop.clear();
  }
  if (kind == "in" || kind == "el" || kind == "mp") {
    kind = "ie";
    nxtpos = stpos;
  }

  if (kind == "$p" || kind == "ie" || kind == "rv" || kind == "vv") {
    std::int32_t n = 1;
    if (kind == "rv") {
      if (tkint >= 1) {
        if (tkint > mmncs || tkint > csnind.size()) stop_and_abandon("KXNXT4", "E-TKINT out of range", prog, errmes);
        n = csnind(tkint);
      } else {
        n = -tkint;
      }
    } else if (kind == "vv") {
      if (tkint < 1 || tkint > mmnvc + 1 || tkint > vcnind.size())
        stop_and_abandon("KXNXT4", "E-TKINT out of range", prog, errmes);
      n = vcnind(tkint);
    }
    const std::int32_t room = static_cast<std::int32_t>(
        std::min({isinel.size(), ieint.size(), ieos.size(), elstn.size(), nstmap.size()}));
    if (n < 0 || n > vz::statements::max_arguments || n > room)
      stop_and_abandon("KXNXT4", "E-Unexpected number of arguments", prog, errmes);
    tkvnie = n;
    tstmap = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
      nstmap(j) = 0;
      for (;;) {
        const token t = next_token(unit, dim, array, nxtpos, maxpos, errmes);
        isinel(j) = " ";
        ieint(j) = t.value;
        ieos(j) = t.offset;
        if (t.kind == "el") {
          isinel(j) = "e";
          const token s = next_token(unit, dim, array, nxtpos, maxpos, errmes);
          if (s.kind != "st") stop_and_abandon("KXNXT4", "E-Expect set following element", prog, errmes);
          elstn(j) = s.value;
          check_element(kavro, j, s.value, ieint(j), numst, stelst, stszub, stnam, errmes);
          break;
        }
        if (t.kind == "i*" || t.kind == "in") {
          isinel(j) = t.kind == "in" ? "i" : "*";
          elstn(j) = 0;
          break;
        }
        if (t.kind == "mp") {
          ++nstmap(j);
          ++tstmap;
          if (tstmap > dstmap) incpar(tstmap, dstmap, dname, errmes);
          if (tstmap > dstmap || tstmap > stmap.size() || tstmap > mapos.size()) vz::statements::abandon();
          stmap(tstmap) = t.value;
          mapos(tstmap) = t.offset;
          continue;
        }
        vz_output::vz_to_out('t', 0, " Expect at least one more argument of this coeff/var");
        vz_output::vz_to_out('t', 0, "   so expect TKTP1=mp,in,i* or el");
        vz_output::vz_to_out('t', 0, " INDREC=", str_from_int(j), ", TKVNIE=", str_from_int(tkvnie));
        stop_and_abandon("KXNXT4", "E-Unexpected TKTP1: " + t.kind.str(), prog, errmes);
      }
    }
    if (kind == "$p") {
      const token s = next_token(unit, dim, array, nxtpos, maxpos, errmes);
      if (s.kind != "st") stop_and_abandon("KXNXT4", "E-Expect set for $POS", prog, errmes);
      tksetn = s.value;
    }
    return;
  }
  if (kind == "i*") {
    if (!kavro) stop_and_abandon("KXNXT4", "E-Index pointers not expected here", prog, errmes);
    return;
  }
  if (kind != "op") return;
  const bool sum_like = is_sum_like(op);
  if (!sum_like && op != "BCE" && op != "BICE") return;
  if (sum_like) {
    const token index = next_token(unit, dim, array, nxtpos, maxpos, errmes);
    if (index.kind == "in")
      tkindn = index.value;
    else if (index.kind == "i*")
      tkindn = -index.value;
    else
      stop_and_abandon("KXNXT4", "E-Index expected", prog, errmes);
    const token set = next_token(unit, dim, array, nxtpos, maxpos, errmes);
    if (set.kind != "st") stop_and_abandon("KXNXT4", "E-Set expected", prog, errmes);
    tksetn = set.value;
  }
  // A look at the token behind, which is not consumed (none behind the last readable record).
  tkcond = false;
  if (nxtpos <= maxpos) {
    std::int32_t behind = nxtpos;
    const token t = next_token(unit, dim, array, behind, maxpos, errmes);
    tkcond = t.kind == "op" && t.op == "BCOND";
  }
}

}  // namespace

void kxnxt4(std::string_view caller, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
            std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, vz::statements::token_out tk,
            vz::statements::set_map_work maps, const vz::statements::token_tables& tables, vz::errmes_t& errmes) {
  vz::statements::guarded([&] {
    vz::ftext<2> kind;
    read_object(caller, unit, dim, array, stpos, maxpos, nxtpos, kind, tk.tkint, tk.tkop, tk.tkindn, tk.tksetn,
                tk.tkcond, tk.tkvnie, tk.isinel, tk.ieint, tk.ieos, tk.elstn, tk.chr, tk.lchar, maps.tstmap,
                maps.nstmap, maps.dstmap, maps.dname, maps.stmap, maps.mapos, tables.mmncs, tables.csnind,
                tables.mmnvc, tables.vcnind, tables.numst, tables.stelst, tables.stszub, tables.stnam, errmes);
    if (tk.tktp.size() > 0) tk.tktp.assign(kind.view());
  });
}

void kxnxt3(std::string_view caller, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
            std::int32_t stpos, std::int32_t maxpos, std::int32_t& nxtpos, vz::statements::token_out tk,
            vz::statements::set_map_work maps, const vz::statements::token_tables& tables, vz::errmes_t& errmes) {
  vz::ftext<2> kind;
  vz::statements::token_out inner = tk;
  inner.tktp = kind;
  kxnxt4(caller, unit, dim, array, stpos, maxpos, nxtpos, inner, maps, tables, errmes);
  if (kind.blank()) return;  // the read was abandoned: nothing is given back
  if (tk.tktp.size() > 0) tk.tktp.assign(kind.view());
  if (kind == "op" && tk.tkop.size() > 0) tk.tkop.assign(vz::statements::real_valued_operator(tk.tkop.view()));
}
