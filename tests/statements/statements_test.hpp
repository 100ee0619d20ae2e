// Fixture of the expression processor's tests: a small model (sets, elements, coefficients,
// variables, index names), token lists built with the token writers, and short calls of the
// expression text and the rewriter over the model's tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/text_array.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "model/kxstack.hpp"
#include "model/table.hpp"
#include "statements/expression_rewriter.hpp"
#include "statements/expression_text.hpp"
#include "statements/token_writers.hpp"
#include "support/vz_test.hpp"

namespace vz::test {

// A token list written record by record with the token writers into an array (unit 0).
class token_list {
 public:
  std::vector<vz::ftext<4>> recs;

  token_list& tok(std::string_view kind, std::int32_t value) { return put_kind(kind, value, " "); }
  token_list& text(std::string_view kind, std::string_view t) { return put_kind(kind, 0, t); }
  token_list& op(std::string_view o) { return put_kind("op", 0, o); }
  token_list& rc(std::string_view t) { return put_kind("rc", 0, t); }
  token_list& fn(std::string_view t) { return put_kind("fn", 0, t); }
  token_list& st(std::int32_t s) { return put_kind("st", s, " "); }
  // An index argument (with an offset when given).
  token_list& in(std::int32_t i, std::int32_t offset = 0) {
    const std::int32_t at = size() + 1;
    grow();
    std::int32_t dim = capacity(), n = 0;
    vz::errmes_t e;
    kxtio(0, dim, "MMREC", array(), at, false, i, offset, n, e);
    recs.resize(static_cast<std::size_t>(at - 1 + n));
    return *this;
  }
  token_list& el(std::int32_t element, std::int32_t set) { return tok("el", element).st(set); }
  token_list& mp(std::int32_t mapping, std::int32_t offset = 0) {
    if (offset == 0) return tok("mp", mapping);
    return tok("np", mapping).tok("os", offset);
  }
  // A coefficient (or variable) applied to index arguments.
  token_list& rv(std::int32_t c, std::initializer_list<std::int32_t> indices = {}) {
    tok("rv", c);
    for (std::int32_t i : indices) in(i);
    return *this;
  }
  token_list& vv(std::int32_t v, std::initializer_list<std::int32_t> indices = {}) {
    tok("vv", v);
    for (std::int32_t i : indices) in(i);
    return *this;
  }
  // A sum-like operator over index i of set s.
  token_list& over(std::string_view o, std::int32_t i, std::int32_t s) { return op(o).in(i).st(s); }
  token_list& then(const token_list& other) {
    recs.insert(recs.end(), other.recs.begin(), other.recs.end());
    return *this;
  }

  std::int32_t size() const { return static_cast<std::int32_t>(recs.size()); }
  vz::text_array view() const { return vz::text_array(recs); }
  std::string record(std::int32_t n) const { return recs.at(static_cast<std::size_t>(n - 1)).str(); }

 private:
  static constexpr std::int32_t spare = 100;
  std::int32_t capacity() const { return static_cast<std::int32_t>(recs.size()); }
  vz::text_array_ref array() { return vz::text_array_ref(recs); }
  void grow() { recs.resize(recs.size() + spare); }

 public:
  // Any token, written with kxttk1.
  token_list& put_kind(std::string_view kind, std::int32_t value, std::string_view t) {
    const std::int32_t at = size() + 1;
    grow();
    std::int32_t dim = capacity(), n = 0;
    vz::errmes_t e;
    kxttk1(0, dim, "MMREC", array(), at, kind, value, t, n, e);
    recs.resize(static_cast<std::size_t>(at - 1 + n));
    return *this;
  }
};

// Sets 1 COM (food, feed, fuel), 2 REG (north, south), 3 TIME (t1 .. t3, fixed elements);
// coefficients 1 C1, 2 C2, 3 C3, 4 X, 5 Y (each over COM), 6 A, 7 B, 8 C (scalars), 9 MAP (a
// mapping of COM), 10 P2 (over COM and REG); variables 1 V1 (over COM), 2 W (scalar); index
// names 1 c, 2 i, 3 t, 4 r.
class StatementsTest : public VzTest {
 protected:
  vz::errmes_t e;

  enum : std::int32_t { COM = 1, REG = 2, TIME = 3 };
  enum : std::int32_t { C1 = 1, C2, C3, X, Y, A, B, C, MAP, P2 };
  enum : std::int32_t { V1 = 1, W = 2 };
  enum : std::int32_t { ic = 1, ii = 2, it = 3, ir = 4 };

  void SetUp() override {
    VzTest::SetUp();
    vzscmp(e);
    build_model();
  }
  bool said(std::string_view text) const { return out().find(text) != std::string::npos; }
  // The whole process back at its start state, with the model again.
  void restart() {
    vz::state::reset_all();
    e = "";
    vzscmp(e);
    build_model();
  }

  void build_model() {
    using namespace kxkvcom1;
    allst("p", 3, e);
    numst = 3;
    const char* sets[] = {"COM", "REG", "TIME"};
    const std::int32_t sizes[] = {3, 2, 3};
    dxinc3::allel("p", 8, e);
    const char* elements[] = {"food", "feed", "fuel", "north", "south", "t1", "t2", "t3"};
    std::int32_t first = 1;
    for (std::int32_t s = 1; s <= 3; ++s) {
      stnam(s) = sets[s - 1];
      ssz(s) = stszub(s) = sizes[s - 1];
      stadd(s) = first;
      stelst(s) = s == TIME ? "f" : "k";
      first += sizes[s - 1];
    }
    for (std::int32_t k = 1; k <= 8; ++k) dxinc3::stel(k) = elements[k - 1];
    allcs(10, e);
    numcs = 10;
    const char* coefficients[] = {"C1", "C2", "C3", "X", "Y", "A", "B", "C", "MAP", "P2"};
    const std::int32_t args[] = {1, 1, 1, 1, 1, 0, 0, 0, 1, 2};
    for (std::int32_t c = 1; c <= 10; ++c) {
      csnam(c) = coefficients[c - 1];
      csnind(c) = args[c - 1];
      cstp(c) = "r";
    }
    allvc(2, e);
    numvc = 2;
    vcnam(1) = "V1";
    vcnind(1) = 1;
    vcnam(2) = "W";
    vcnind(2) = 0;
    vcnind(3) = 0;
    table::innam.allocate({vz::fdim(4)});
    table::mmnin = table::numin = 4;
    const char* indices[] = {"c", "i", "t", "r"};
    for (std::int32_t i = 1; i <= 4; ++i) table::innam(i) = indices[i - 1];
  }

  // kxcndm2 over the model's tables ("kvdx", terminal unless said otherwise).
  void show(std::int32_t unit, std::int32_t maxsiz, const vz::text_array& array, std::int32_t stpos,
            std::int32_t endpos, std::string_view mode = "TER", std::string_view caller = "kvdx",
            std::int32_t outun = 0) {
    using namespace kxkvcom1;
    kxcndm2(caller, unit, maxsiz, array, stpos, endpos, mode, outun,
            {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam},
            {csnam, vcnam, stadd, dxinc3::mmel, dxinc3::stel, table::mmnin, table::innam}, e);
  }
  void show(const token_list& t) { show(0, t.size(), t.view(), 1, t.size()); }
  // The lines kxcndm2 wrote to the terminal, without the leading blanks and the empty lines.
  std::vector<std::string> shown_lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::string& o = out();
    while (start < o.size()) {
      std::size_t end = o.find('\n', start);
      if (end == std::string::npos) end = o.size();
      std::string line = o.substr(start, end - start);
      const std::size_t b = line.find_first_not_of(' ');
      if (b != std::string::npos) lines.push_back(line.substr(b));
      start = end + 1;
    }
    return lines;
  }
  std::string shown() const {
    std::string all;
    for (const std::string& l : shown_lines()) all += (all.empty() ? "" : "|") + l;
    return all;
  }

  // The result of one rewrite.
  struct rewritten {
    bool isdvbz = false, errorfound = false;
    std::int32_t anxst = 0, anxend = 0, nquant = 0, errorexpend = 0, len1 = 0, len2 = 0;
  };
  // The statement's records put into vesk (10 records of room per record, as the arithmetic-error
  // report does) and rewritten as a model program does; with search the failing operation of the
  // kind is located.
  rewritten rewrite(const token_list& t, std::string_view igtype = "fm", std::string_view kind = "",
                    std::int32_t ordinal = 0, std::string_view vkeep = "kk") {
    using namespace kxkvcom1;
    const bool search = !kind.empty();
    if (!kxstack::vesk.allocated())
      kxstack::kxavek("p", 10 * t.size(), 10 * t.size(), e);
    else if (kxstack::mmvesk < 10 * t.size())
      kxstack::kxavek("d", 10 * t.size(), 10 * t.size(), e);
    if (!search) allocate_rewrite_stacks();
    for (std::int32_t k = 1; k <= t.size(); ++k) kxstack::vesk(k) = t.recs[static_cast<std::size_t>(k - 1)];
    rewritten r;
    const std::int32_t n = search ? ordinal : 0;
    kxrwov2("kvdx", 1, igtype, 0, false, "check", 1, t.size(), numvc, vkeep, false, r.isdvbz, 1, r.anxst, r.anxend, 1,
            r.nquant, {mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam}, false,
            {search, search ? kind : " ", n, n, n, n, n, n, n, r.errorfound, r.errorexpend, r.len1, r.len2}, e);
    return r;
  }
  static void allocate_rewrite_stacks() {
    vz::errmes_t e;
    if (!kxstack::opsk.allocated()) kxstack::kxaopk("p", 20, 20, e);
    if (!kxstack::vtsk.allocated()) kxstack::kxavtk("p", 20, 20, e);
    if (!kxstack::mosk.allocated()) kxstack::kxamok("p", 20, 20, e);
    if (!kxstack::innisk.allocated()) kxstack::kxaink("p", 20, 20, e);
    if (!kxstack::oesk.allocated()) kxstack::kxaoek("p", 20, 20, e);
  }
  // kxcndm2 of vesk records first .. last.
  void show_vesk(std::int32_t first, std::int32_t last) {
    show(0, kxstack::mmvesk, vz::text_array(kxstack::vesk), first, last);
  }
};

}  // namespace vz::test
