#include "closure/statement_scan.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "model/kvbas1.hpp"

namespace {

// The first statement not yet used that begins with word (it is marked used); 0 if none.
std::int32_t find(std::string_view word, vz::errmes_t& errmes) {
  std::int32_t n = 0;
  cmgnck(word, n, errmes);
  return n;
}

void unmark(std::int32_t n) { vzcm::cmst(n) = std::abs(vzcm::cmst(n)); }

// The first word of statement n, without regard to case, is one of words.
bool begins_with(std::int32_t n, std::initializer_list<std::string_view> words) {
  const std::string_view st = vzcm::statement(n);
  std::size_t b = 0;
  while (b < st.size() && st[b] == ' ') ++b;
  std::size_t e = b;
  while (e < st.size() && st[e] != ' ') ++e;
  for (const std::string_view w : words)
    if (vz::equal_ignoring_case(st.substr(b, e - b), w)) return true;
  return false;
}

// Takes back the marks of the statements whose first word is one of words. Their lookup index
// is made afresh, so that later searches see them again.
void clear_marks(std::initializer_list<std::string_view> words) {
  bool changed = false;
  for (std::int32_t n = 1; n <= vzcm::ncm; ++n) {
    if (vzcm::cmst(n) < 0 && begins_with(n, words)) {
      unmark(n);
      changed = true;
    }
  }
  if (changed) ++vzcm::generation;
}

}  // namespace

void kvclos(bool& doclos, bool& doshck, bool& isfnlv, vz::errmes_t& errmes) {
  isfnlv = false;
  doclos = doshck = false;
  // A closure statement.
  for (const char* w : {"exogenous", "endogenous", "modify", "rest", "swap", "use", "take"}) {
    if (const std::int32_t n = find(w, errmes); n > 0) {
      unmark(n);
      doclos = true;
      break;
    }
  }
  if (doclos) {
    // Levels-type shock statements need the first pass's values.
    for (const char* w : {"final_level", "tfinal_level", "change", "achange", "tchange", "percent_change",
                          "apercent_change", "tpercent_change"}) {
      if (const std::int32_t n = find(w, errmes); n > 0) {
        unmark(n);
        isfnlv = doshck = true;
        break;
      }
    }
    if (!isfnlv) {
      // Rates given with "rate%" in shock statements.
      for (std::int32_t n = find("shock", errmes); n > 0 && !isfnlv; n = find("shock", errmes)) {
        const std::string_view st = vzcm::statement(n);
        for (std::size_t k = 4; k < st.size() && !isfnlv; ++k) {
          if (st[k] != '%' || k < 4) continue;
          bool same = false;
          iccheq(st.substr(k - 4, 4), "rate", same, errmes);
          if (same) isfnlv = true;
        }
      }
      clear_marks({"shock"});
      // Shock statements at all.
      std::int32_t n = find("shock", errmes);
      if (n == 0) n = find("ashock", errmes);
      if (n == 0) n = find("tshock", errmes);
      if (n > 0) {
        unmark(n);
        doshck = true;
        // Shocks taken from a coefficient.
        while (!isfnlv) {
          std::int32_t s = find("shock", errmes);
          if (s == 0) s = find("ashock", errmes);
          if (s == 0) s = find("tshock", errmes);
          if (s == 0) break;
          const std::string_view st = vzcm::statement(s);
          std::vector<std::string_view> words;
          for (std::size_t p = 0; p < st.size();) {
            while (p < st.size() && st[p] == ' ') ++p;
            std::size_t e = p;
            while (e < st.size() && st[e] != ' ') ++e;
            if (e > p) words.push_back(st.substr(p, e - p));
            p = e;
          }
          for (std::size_t k = 0; k < words.size(); ++k) {
            if (words[k] == ";") break;
            if (words[k] != "=") continue;
            const auto is = [&](std::size_t i, std::string_view w) {
              return i < words.size() && vz::equal_ignoring_case(words[i], w);
            };
            if (is(k + 1, "coefficient") || (is(k + 1, "select") && is(k + 3, "coefficient"))) isfnlv = true;
            break;
          }
        }
      }
      clear_marks({"shock", "ashock", "tshock"});
    } else {
      clear_marks({"shock", "ashock", "tshock"});
    }
  }
  if (kvbas1::autohomosimtodo != ' ') doclos = doshck = isfnlv = true;
}
