#include "sets/set_expressions.hpp"

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "core/int_helpers.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzdup1.hpp"
#include "model/dxinc3.hpp"
#include "model/token_records.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"

namespace {

using namespace kvbas1;

constexpr const char* me = "KVSTEXP";

void internal(std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop(me, errmes.view(), termination::prog_err_id);
}

std::string num(std::int64_t v) { return std::to_string(v); }

// Room on the element stack for positions up to need.
void elt_room(std::int32_t need, bool exact, vz::errmes_t& errmes) {
  if (need <= dimsetexpeltstack) return;
  kvrasetexpeltstack(exact ? need : std::max(2 * need, need), errmes);
}

struct operand {
  std::int32_t size, start, stpos, endpos;
};

class evaluator {
 public:
  evaluator(std::string_view caller, std::int32_t setno, std::int32_t eltun, bool justdosize, std::int32_t infun,
            bool extras, std::int32_t rdlno, std::int32_t sttok, std::int32_t cmdnum, vz::text_field errortype,
            vz::errmes_t& errmes)
      : kx_(caller == "kx"),
        setno_(setno),
        eltun_(eltun),
        justdosize_(justdosize),
        infun_(infun),
        extras_(extras),
        rdlno_(rdlno),
        sttok_(sttok),
        cmdnum_(cmdnum),
        errortype_(errortype),
        errmes_(errmes),
        check_(kvdebg::debg(258) != 0) {}

  // Evaluates the expression; false after a stop or a failed operation.
  bool run(std::int32_t first, std::int32_t last, std::int32_t singleton_skip) {
    first_ = first;
    singleton_skip_ = singleton_skip;
    topsetexpstack = 0;
    topsetexpeltstack = 0;
    topsetexpopstack = 0;
    push_op('B', 0);
    std::int32_t state = 1;
    std::int32_t counter = 0;
    for (std::int32_t pos = first; pos <= last + 1; ++pos) {
      const bool end = pos > last;
      const std::int32_t code = end ? 0 : setexparray(pos);
      if (!end && code <= -20) {
        ++counter;
        if (state == 1) {
          const std::int32_t spos = singleton_skip + counter;
          if (spos > dimsetsingletonarray || spos < 1) {
            vz_output::vz_to_out('t', 0, "SingletonPos=", num(spos), ", DimSetSingletonArray=", num(dimsetsingletonarray));
            internal("E-DimSetSingletonArray problem", errmes_);
            return false;
          }
          if (!push_operand(1, pos)) return false;
          if (!justdosize_) {
            const vz::ftext<12> name = setsingletonarray(spos);
            if (!push_elements_begin(1)) return false;
            setexpeltstack(topsetexpeltstack) = name;
            setexplongeltstack(topsetexpeltstack) = std::string(name.view()) + std::string(28, ' ');
          }
          state = 2;
          continue;
        }
      }
      if (state == 1) {
        if (end) {
          internal("E-Expect STATE=2 at end of expression", errmes_);
          return false;
        }
        if (code >= 1) {
          if (!push_set(code, pos)) return false;
          state = 2;
          continue;
        }
        if (code == 0) {
          vz_output::vz_to_out('t', 0, "ThisOpInt=", num(code));
          internal("E-Unexpected value in state 1", errmes_);
          return false;
        }
        const char op = kvsetopaschar(code, errmes_);
        if (vz::is_error(errmes_)) return false;
        if (op != '(') {
          internal(std::string("E-Unexpected OP in state 1: ") + op, errmes_);
          return false;
        }
        push_op('(', pos);
        continue;
      }
      // State 2: an operator or the end.
      char op = 'E';  // the end
      if (!end) {
        if (code >= 0) {
          vz_output::vz_to_out('t', 0, "ThisOpInt=", num(code));
          internal("E-Unexpected value in state 2", errmes_);
          return false;
        }
        op = kvsetopaschar(code, errmes_);
        if (vz::is_error(errmes_)) return false;
      }
      bool next = false;
      while (!next) {
        const char t = setexpopstack(topsetexpopstack).at(1);
        if (op == ')' && t == '(') {
          --topsetexpopstack;
          setexpstposstack(topsetexpstack) -= 1;
          setexpendposstack(topsetexpstack) += 1;
          next = true;
        } else if (op != 'E' && (t == 'B' || t == '(')) {
          push_op(op, pos);
          state = 1;
          next = true;
        } else if (op == 'E' && t == 'B') {
          return finish();
        } else {
          if (!carry(t)) return false;
          --topsetexpopstack;
        }
      }
    }
    return finish();
  }

  std::int32_t setsize = 0;
  std::int32_t neweltstart = 0;

 private:
  bool finish() {
    if (topsetexpstack != 1 || topsetexpopstack != 1) {
      vz_output::vz_to_out('t', 0, "TopSetExpStack=", num(topsetexpstack), ", TopSetExpOpStack=", num(topsetexpopstack));
      internal("E-Expect TopSetExpStack=1 and TopSetExpOpStack=1", errmes_);
      return false;
    }
    setsize = setexpsizestack(1);
    neweltstart = setexpstartstack(1);
    return true;
  }

  void push_op(char op, std::int32_t pos) {
    if (topsetexpopstack + 1 > dimsetexpopstack) kvrasetexpopstack(2 * (topsetexpopstack + 1), errmes_);
    ++topsetexpopstack;
    setexpopstack(topsetexpopstack) = std::string(1, op);
    setexpopposstack(topsetexpopstack) = pos;
  }

  bool push_operand(std::int32_t size, std::int32_t pos) {
    if (topsetexpstack + 1 > dimsetexpstack) kvrasetexpstack(2 * (topsetexpstack + 1), errmes_);
    ++topsetexpstack;
    setexpsizestack(topsetexpstack) = size;
    setexpstartstack(topsetexpstack) = topsetexpeltstack + 1;
    setexpstposstack(topsetexpstack) = pos;
    setexpendposstack(topsetexpstack) = pos;
    return true;
  }

  // Makes room for n more elements; afterwards the caller fills positions top-n+1 .. top.
  bool push_elements_begin(std::int32_t n) {
    elt_room(topsetexpeltstack + n, true, errmes_);
    if (vz::is_error(errmes_)) return false;
    topsetexpeltstack += n;
    return true;
  }

  bool push_set(std::int32_t c, std::int32_t pos) {
    if (c > kxkvcom1::numst) {
      vz_output::vz_to_out('t', 0, "ThisOpInt=", num(c));
      internal("E-Unexpected value in state 1", errmes_);
      return false;
    }
    const std::int32_t size = kx_ ? kxkvcom1::stszub(c) : kxkvcom1::ssz(c);
    if (size < 0) {
      internal("E-Set in expression not formed yet: " + std::string(kxkvcom1::stnam(c).trimmed()), errmes_);
      return false;
    }
    if (!push_operand(size, pos)) return false;
    if (justdosize_ || size == 0) return true;
    const std::int32_t base = kxkvcom1::stadd(c);
    if (!kx_ && (base < 1 || static_cast<std::int64_t>(base) + size - 1 > dxinc3::mmel)) {
      internal("E-Set elements not in the element-name store: " + std::string(kxkvcom1::stnam(c).trimmed()), errmes_);
      return false;
    }
    const std::int32_t from = topsetexpeltstack + 1;
    if (!push_elements_begin(size)) return false;
    for (std::int32_t k = 0; k < size; ++k) {
      if (kx_) {
        vz::ftext<52> rec;
        kxgtrc(eltun_, base + k, rec, errmes_);
        setexpeltstack(from + k) = rec.sub(1, 12);
        setexplongeltstack(from + k) = rec.sub(13, 52);
      } else {
        setexpeltstack(from + k) = dxinc3::stel(base + k);
        setexplongeltstack(from + k) = dxinc3::longstel(base + k);
      }
    }
    return true;
  }

  vz::text_array names(std::int32_t start, std::int32_t n) const {
    return vz::text_array(n > 0 ? setexpeltstack(start).data() : nullptr, 12, n);
  }

  // Enters n names from start into the hash table; false (after the stop) on a duplicate.
  bool enter(std::int32_t start, std::int32_t n, const char* dupmessage) {
    bool isdup = false;
    std::int32_t p1 = 0, p2 = 0;
    vzcda("allfirst", n, names(start, n), 12, true, isdup, p1, p2, errmes_);
    if (isdup) {
      vzdup1::dallhst(errmes_);
      internal(dupmessage, errmes_);
      return false;
    }
    return true;
  }

  // 1 found, 0 not found; -1 after a stop.
  int probe(std::int32_t element, std::int32_t start, std::int32_t n, const char* statmessage) {
    if (n < 1) return 0;
    std::int32_t pos = 0, stat = 0, skips = 0;
    vzdup1::vzhashpr(setexpeltstack(element).view(), names(start, n), n, 12, 12, true, vzdup1::hashtable,
                     vzdup1::lenhashtable, pos, stat, skips, errmes_);
    if (stat == 0 || stat == 1) return stat;
    vzdup1::dallhst(errmes_);
    internal(statmessage, errmes_);
    return -1;
  }

  // Linear search of an element among n names from start (the cross-check).
  bool linear_has(std::int32_t element, std::int32_t start, std::int32_t n) {
    if (n < 1) return false;
    bool found = false;
    std::int32_t pos = 0;
    gicfd(setexpeltstack(element).view(), n, names(start, n), 1, n, found, pos, errmes_);
    return found;
  }

  bool carry(char op) {
    if (topsetexpstack < 2) {
      internal("E-Expect 2 sets on set expression stack", errmes_);
      return false;
    }
    const operand a{setexpsizestack(topsetexpstack - 1), setexpstartstack(topsetexpstack - 1),
                    setexpstposstack(topsetexpstack - 1), setexpendposstack(topsetexpstack - 1)};
    const operand b{setexpsizestack(topsetexpstack), setexpstartstack(topsetexpstack),
                    setexpstposstack(topsetexpstack), setexpendposstack(topsetexpstack)};
    std::int32_t size = 0;
    if (justdosize_) {
      if (op == '+') {
        size = a.size + b.size;
      } else if (op == '-') {
        size = a.size - b.size;
      } else {
        internal(std::string("E-When JustDoSize is true, do not expect ") + op, errmes_);
        return false;
      }
    } else if (op == 'u' || op == '+') {
      std::vector<element> linear;
      if (check_ && op == 'u') linear = linear_union(a, b);
      if (!enter(a.start, a.size, "E-Found duplicate elements when putting set1 into hash table")) return false;
      if (b.size > 0 && b.start != a.start + a.size) {
        vzdup1::dallhst(errmes_);
        internal("E-Union elt start Set2 problem", errmes_);
        return false;
      }
      std::int32_t kept = 0;
      for (std::int32_t k = 0; k < b.size; ++k) {
        const std::int32_t e = b.start + k;
        const int found = probe(e, a.start, a.size, "E-Unexpected STAT value");
        if (found < 0) return false;
        if (found == 0 && check_ && op == '+' && linear_has(e, a.start, a.size)) {
          return fail("disj union", a, b, e);
        }
        if (found == 1) {
          if (op == '+') return fail("disj union", a, b, e);
          continue;
        }
        const std::int32_t to = a.start + a.size + kept;
        if (to != e) {
          setexpeltstack(to) = setexpeltstack(e);
          setexplongeltstack(to) = setexplongeltstack(e);
        }
        ++kept;
      }
      vzdup1::dallhst(errmes_);
      size = a.size + kept;
      if (check_ && op == 'u' && !check_union(a, linear, size)) return false;
    } else if (op == '-' || op == '\\' || op == 'i') {
      if (op == '-') {
        // Every element of set2 must be in set1.
        if (check_) {
          for (std::int32_t k = 0; k < b.size; ++k)
            if (!linear_has(b.start + k, a.start, a.size)) return fail("set comp", a, b, b.start + k);
        }
        if (!enter(a.start, a.size, "E-Found duplicate elements when putting set1 into hash table")) return false;
        for (std::int32_t k = 0; k < b.size; ++k) {
          const int found = probe(b.start + k, a.start, a.size, "E-Unexpected STAT value");
          if (found < 0) return false;
          if (found == 0) return fail("set comp", a, b, b.start + k);
        }
        vzdup1::dallhst(errmes_);
      }
      const bool keep_in = op == 'i';
      if (!enter(b.start, b.size,
                 keep_in ? "E-Found duplicate elements when putting set2 into hash table"
                         : "E-Found duplicate elements in set after complement operator"))
        return false;
      // The result is built above the element stack's top, then moved down to set1's place.
      const std::int32_t above = topsetexpeltstack;
      for (std::int32_t k = 0; k < a.size; ++k) {
        const std::int32_t e = a.start + k;
        const int found = probe(e, b.start, b.size, keep_in ? "E-Unexpected STAT value, intersect" : "E-Unexpected STAT value");
        if (found < 0) return false;
        if ((found == 1) != keep_in) continue;
        const std::int32_t to = above + size + 1;
        elt_room(to, false, errmes_);
        setexpeltstack(to) = setexpeltstack(e);
        setexplongeltstack(to) = setexplongeltstack(e);
        ++size;
      }
      vzdup1::dallhst(errmes_);
      if (check_ && !check_complement_or_intersection(op, a, b, above, size)) return false;
      for (std::int32_t k = 1; k <= size; ++k) {
        setexpeltstack(a.start + k - 1) = setexpeltstack(above + k);
        setexplongeltstack(a.start + k - 1) = setexplongeltstack(above + k);
      }
    } else {
      internal(std::string("E-Unexpected operator in state 2: ") + op, errmes_);
      return false;
    }
    --topsetexpstack;
    setexpsizestack(topsetexpstack) = size;
    setexpstartstack(topsetexpstack) = a.start;
    setexpstposstack(topsetexpstack) = a.stpos;
    setexpendposstack(topsetexpstack) = b.endpos;
    topsetexpeltstack = a.start + size - 1;
    return true;
  }

  // The union computed again by linear search (before the hash union changes the stack), then
  // compared with the hash result at a.start.
  using element = std::pair<vz::ftext<12>, vz::ftext<40>>;
  std::vector<element> linear_union(const operand& a, const operand& b) {
    std::vector<element> r;
    for (std::int32_t k = 0; k < a.size; ++k) r.emplace_back(setexpeltstack(a.start + k), setexplongeltstack(a.start + k));
    for (std::int32_t k = 0; k < b.size; ++k)
      if (!linear_has(b.start + k, a.start, a.size))
        r.emplace_back(setexpeltstack(b.start + k), setexplongeltstack(b.start + k));
    return r;
  }
  bool check_union(const operand& a, const std::vector<element>& linear, std::int32_t size) {
    if (static_cast<std::int32_t>(linear.size()) != size) {
      internal("E-CheckSetSize problem for union", errmes_);
      return false;
    }
    for (std::int32_t k = 1; k <= size; ++k) {
      const element& l = linear[static_cast<std::size_t>(k - 1)];
      const std::int32_t h = a.start + k - 1;
      if (setexpeltstack(h) != l.first) {
        vz_output::vz_to_out('t', 0, "ThisElt2=\"", setexpeltstack(h).trimmed(), "\", CheckElt2=\"", l.first.trimmed(),
                             "\", ELNO2=", num(k));
        internal("E-Check Elt2 problem, union", errmes_);
        return false;
      }
      if (setexplongeltstack(h) != l.second) {
        vz_output::vz_to_out('t', 0, "ThisLongElt2=\"", setexplongeltstack(h).trimmed(), "\", CheckLongElt2=\"",
                             l.second.trimmed(), "\", ELNO2=", num(k));
        internal("E-Check Long Elt2 problem, union", errmes_);
        return false;
      }
    }
    return true;
  }

  bool check_complement_or_intersection(char op, const operand& a, const operand& b, std::int32_t above,
                                        std::int32_t size) {
    const bool keep_in = op == 'i';
    std::vector<std::int32_t> linear;
    for (std::int32_t k = 0; k < a.size; ++k)
      if (linear_has(a.start + k, b.start, b.size) == keep_in) linear.push_back(a.start + k);
    if (static_cast<std::int32_t>(linear.size()) != size) {
      if (keep_in) {
        vz_output::vz_to_out('t', 0, "NewSetSize=", num(size), ", CheckSetSize=", num(static_cast<std::int64_t>(linear.size())));
        internal("E-CheckSetSize problem for intersect", errmes_);
      } else {
        internal("E-CheckSetSize problem", errmes_);
      }
      return false;
    }
    for (std::int32_t k = 1; k <= size; ++k) {
      const std::int32_t h = above + k, l = linear[static_cast<std::size_t>(k - 1)];
      if (setexpeltstack(h) != setexpeltstack(l)) {
        if (keep_in) {
          vz_output::vz_to_out('t', 0, "ThisElt1=\"", setexpeltstack(h).trimmed(), "\", CheckElt1=\"",
                               setexpeltstack(l).trimmed(), "\", ELNO1=", num(k));
          internal("E-Check Elt1 problem, intersect", errmes_);
        } else {
          internal("E-Check elt problem", errmes_);
        }
        return false;
      }
      if (setexplongeltstack(h) != setexplongeltstack(l)) {
        if (keep_in) {
          vz_output::vz_to_out('t', 0, "ThisLongElt1=\"", setexplongeltstack(h).trimmed(), "\", CheckLongElt1=\"",
                               setexplongeltstack(l).trimmed(), "\", ELNO1=", num(k));
          internal("E-Check Long Elt1 problem, intersect", errmes_);
        } else {
          internal("E-Check long elt problem", errmes_);
        }
        return false;
      }
    }
    return true;
  }

  // A failed disjoint union or complement: the explanation, then the stop ("kv") or the return.
  bool fail(const char* type, const operand& a, const operand& b, std::int32_t element) {
    vz::errmes_t quiet;
    vzdup1::dallhst(quiet);
    std::int32_t skip = singleton_skip_;
    std::string lh(2048, ' '), rh(2048, ' ');
    bool lset = false, rset = false;
    kvstexp1(first_, skip, a.stpos, a.endpos, kxkvcom1::mmnst, kxkvcom1::stnam, lset, lh, errmes_);
    kvstexp1(first_, skip, b.stpos, b.endpos, kxkvcom1::mmnst, kxkvcom1::stnam, rset, rh, errmes_);
    const std::string L(vz::trim_right(lh)), R(vz::trim_right(rh));
    const std::string E(setexpeltstack(element).trimmed());
    const char mode = kx_ ? 'b' : 't';
    const std::int32_t unit = kx_ ? infun_ : 0;
    if (kx_) {
      if (set_expression_hooks::semantic_error != nullptr)
        set_expression_hooks::semantic_error(rdlno_, sttok_, cmdnum_, extras_, errmes_);
    } else {
      vz_output::vz_to_out('t', 0, "\\\\n %% Sorry, there was an error while working out the\\\\n     expression for set \"",
                           kxkvcom1::stnam(setno_).trimmed(), "\".");
    }
    const bool disj = std::string_view(type) == "disj union";
    if (disj) {
      if (lset && rset) {
        vz_output::vz_to_out(mode, unit, " Problem forming disjoint union of sets \"", L, "\" and \"", R,
                             "\"\\\\n  since element \"", E, "\" is in both sets.");
      } else {
        vz_output::vz_to_out(mode, unit, " Problem forming disjoint union of expressions\\\\b  <", L, "> and\\\\n  <", R,
                             ">\\\\b  since element \"", E, "\" is in both sets.");
      }
      vz_output::vz_to_out(mode, unit, " Maybe use operator \"UNION\" here instead of \"+\"?");
    } else {
      if (lset && rset) {
        vz_output::vz_to_out(mode, unit, " Problem forming complement of set \"", R, "\" in \"", L,
                             "\"\\\\n  since element \"", E, "\" is in first set above but not in second.");
      } else {
        vz_output::vz_to_out(mode, unit, " Problem forming complement of expression <", R, "> in <", L,
                             ">\\\\n  since element \"", E, "\" is in first expression above but not in second.");
      }
      vz_output::vz_to_out(mode, unit, " Maybe use relative complement operator \"\\\\\\\" here instead of \"-\"?");
    }
    errortype_.assign(type);
    if (!kx_) {
      errmes_ = disj ? "E-Sets not disjoint" : "E-Error forming set complement";
      termination::error_stop(me, errmes_.view(), termination::user_err_id);
    }
    return false;
  }

  bool kx_;
  std::int32_t setno_, eltun_;
  bool justdosize_;
  std::int32_t infun_;
  bool extras_;
  std::int32_t rdlno_, sttok_, cmdnum_;
  vz::text_field errortype_;
  vz::errmes_t& errmes_;
  bool check_;
  std::int32_t first_ = 1, singleton_skip_ = 0;
};

std::int64_t sum_of(const vz::farray<std::int32_t>& a, std::int32_t n) {
  std::int64_t t = 0;
  for (std::int32_t k = 1; k <= n; ++k) t += a(k);
  return t;
}

}  // namespace

void kvstexp(std::string_view caller, std::int32_t setno, std::int32_t eltun, bool doelements, bool justdosize,
             std::int32_t infun, bool extras, std::int32_t rdlno, std::int32_t sttok, std::int32_t cmdnum, bool& doneok,
             vz::text_field errortype, std::int32_t& setsize, std::int32_t& neweltstart, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSTEXP");
  doneok = false;
  const std::string_view c = vz::trim_right(caller);
  if (c != "kv" && c != "kx") return internal("E-Unexpected CALLER: " + std::string(caller), errmes);
  if (c == "kx" && eltun == 0) return internal("E-Expect ELTUN nonzero for KXSST", errmes);
  if (c == "kv" && eltun != 0) return internal("E-Expect ELTUN zero for KVST", errmes);
  if (justdosize && doelements) return internal("E-Do not allow both JustDoSize and DoElements true", errmes);
  errortype.clear();
  setsize = 0;
  if (setno < 1 || setno > dimntermssetexp || setno > dimnumsetsingleton)
    return internal("E-Unexpected SETNO " + std::to_string(setno), errmes);
  const std::int64_t before = sum_of(ntermssetexp, setno - 1);
  const std::int64_t last = before + ntermssetexp(setno);
  const std::int64_t skip = sum_of(numsetsingleton, setno - 1);
  if (before < 0 || last > dimsetexparray || last < before || skip < 0)
    return internal("E-Set expression outside the stored expressions", errmes);
  evaluator ev(c, setno, eltun, justdosize, infun, extras, rdlno, sttok, cmdnum, errortype, errmes);
  if (!ev.run(static_cast<std::int32_t>(before + 1), static_cast<std::int32_t>(last), static_cast<std::int32_t>(skip)))
    return;
  setsize = ev.setsize;
  if (doelements) {
    neweltstart = ev.neweltstart;
    if (c == "kx") {
      for (std::int32_t k = 1; k <= setsize; ++k) {
        const std::string rec = std::string(setexpeltstack(neweltstart + k - 1).view()) +
                                std::string(setexplongeltstack(neweltstart + k - 1).view());
        kxptrc(eltun, kxkvcom1::stadd(setno) + k - 1, rec, errmes);
      }
    }
  }
  doneok = true;
}

void kvstexp1(std::int32_t wholeexpressionstartpos, std::int32_t setsingletonarrayskipthisexp, std::int32_t startpos,
              std::int32_t endpos, std::int32_t mmnst, const vz::farray<vz::ftext<12>>& stnam, bool& isset,
              vz::text_field thisexpression, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSTEXP1");
  thisexpression.clear();
  isset = false;
  std::int64_t length = 0;
  std::int32_t counter = setsingletonarrayskipthisexp;
  for (std::int32_t p = wholeexpressionstartpos; p < startpos; ++p) {
    char opc = ' ';
    vz::errmes_t quiet;
    const std::int32_t c = setexparray(p);
    if (c < 0 && !kvintissetop(c, opc, quiet)) ++counter;
  }
  const auto width = static_cast<std::int64_t>(thisexpression.size());
  auto write = [&](std::string_view t) {
    for (char ch : t) {
      if (length < width) thisexpression.data()[length] = ch;
      ++length;
    }
  };
  for (std::int32_t p = startpos; p <= endpos; ++p) {
    const std::int32_t c = setexparray(p);
    char opc = ' ';
    if (c >= 1) {
      if (startpos == endpos) isset = true;
      const std::string_view n = c <= mmnst ? stnam(c).trimmed() : std::string_view("?");
      write(n.empty() ? std::string_view(" ") : n);
    } else if (kvintissetop(c, opc, errmes)) {
      write(std::string(1, opc));
    } else {
      ++counter;
      const std::string_view n =
          counter >= 1 && counter <= dimsetsingletonarray ? setsingletonarray(counter).trimmed() : std::string_view("?");
      write("\"" + std::string(n.empty() ? std::string_view(" ") : n) + "\"");
    }
  }
  if (length > width) {
    vz_output::vz_to_out('t', 0, "ExpLen=", num(width), ", LenOutputString=", num(length));
    internal("E-ThisExpression not long enough", errmes);
  }
}
