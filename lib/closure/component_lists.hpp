// The two interchangeable forms of a set of components of the variables: status characters (one
// character per component, variable after variable) and a component list (a count per variable,
// and the numbers of the components of each variable that is only partly in the set). A
// variable wholly in the set (count = its components) or wholly out (count 0) has no numbers.
// Component j of variable i sits at position first - 1 + C(i) + j of a status-character array,
// C(i) the components of the variables before i. Arrays are passed as spans; positions and
// numbers are 1-based as in the tables.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

// How many of the n status characters from p are c.
std::int32_t count_status(const char* p, std::int32_t n, char c);
// Gives ch1 to each of the n status characters from p that is neither 'x' nor 'n' (a component
// without a closure status yet); returns how many took it.
std::int32_t mark_unset(char* p, std::int32_t n, char ch1);
// Status characters chlst(schlst ...) to a component list: the numbers of the components marked
// ch1 go to slist(slskip + 1 ...), their total to tslist; the count of each variable must equal
// scomp(scskip + i) (else "E-Count mismatch").
void ssctl(char ch1, std::int32_t dchlst, std::int32_t schlst, std::span<const char> chlst, std::int32_t nvar,
           std::span<const std::int32_t> ncomp, std::int32_t dscomp, std::int32_t scskip,
           std::span<const std::int32_t> scomp, std::int32_t dslist, std::string_view dslnam, std::int32_t slskip,
           std::span<std::int32_t> slist, std::int32_t& tslist, vz::errmes_t& errmes);
// A component list to status characters from position schlst: ch1 for the listed components,
// ch2 for the others (with justspecial, the others keep their characters).
void ssltc2(bool justspecial, char ch1, char ch2, std::span<const std::int32_t> scomp,
            std::span<const std::int32_t> list, std::span<const std::int32_t> ncomp, std::int32_t ncol,
            std::int32_t nvar, std::int32_t mmlist, std::int32_t dchlst, std::int32_t schlst, std::span<char> chlst,
            vz::errmes_t& errmes);
void ssltc(char ch1, char ch2, std::span<const std::int32_t> scomp, std::span<const std::int32_t> list,
           std::span<const std::int32_t> ncomp, std::int32_t ncol, std::int32_t nvar, std::int32_t mmlist,
           std::int32_t dchlst, std::int32_t schlst, std::span<char> chlst, vz::errmes_t& errmes);
namespace vz {

// A component list (counts per variable; the component numbers of the partly listed variables)
// as a sorted list of the listed components of each variable, for a walk through the columns in
// order in place of one status character per column. The constructor makes the checks of ssltc2
// (with its messages, under its name); ok() is false after such a stop.
class listed_components {
 public:
  listed_components(std::span<const std::int32_t> counts, std::span<const std::int32_t> list,
                    std::span<const std::int32_t> ncomp, std::int32_t nvar, std::int32_t mmlist, vz::errmes_t& errmes);
  bool ok() const { return ok_; }
  // The components of one variable, asked for in increasing order.
  struct cursor {
    bool whole = false;  // every component is listed
    const std::int32_t* at = nullptr;
    const std::int32_t* end = nullptr;
    bool has(std::int32_t c) {
      if (whole) return true;
      while (at != end && *at < c) ++at;
      return at != end && *at == c;
    }
    // Listed components among 1..n.
    std::int64_t count(std::int32_t n) const { return whole ? n : end - at; }
  };
  cursor of(std::int32_t variable) const;  // variable 1..nvar

 private:
  std::vector<std::int64_t> start_;   // variable i's components are sorted_[start_[i-1], start_[i])
  std::vector<std::int32_t> sorted_;
  std::vector<char> whole_;
  bool ok_ = true;
};

}  // namespace vz

// Copies a component list.
void eqptr(std::int32_t nvar, std::span<const std::int32_t> oldnum, std::int32_t mmlist, std::int32_t totold,
           std::span<const std::int32_t> oldlis, std::span<std::int32_t> newnum, std::int32_t& totnew,
           std::span<std::int32_t> newlis, vz::errmes_t& errmes);
// Keeps the single-component variables of a list; navmac counts them.
void mcptr(std::int32_t nvar, std::span<const std::int32_t> vectle, std::span<const std::int32_t> oldnum,
           std::span<std::int32_t> newnum, std::int32_t& totnew, std::int32_t& navmac, vz::errmes_t& errmes);
// Empties a list.
void zroptr(std::int32_t nvar, std::span<std::int32_t> newcom, std::int32_t& totnew, vz::errmes_t& errmes);
// Rebuilds the exogenous, endogenous and shocked lists from the closure ('x'/'n') and shock
// ('y'/'n') characters saved for a simulation with complementarities.
void kvcpep(std::int32_t mmncol, std::span<const char> cpxnap, std::span<const char> cpshap, std::int32_t mmncvc,
            std::int32_t numcvc, std::span<const std::int32_t> cvcncp, std::int32_t mmlist,
            std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t& texlst,
            std::span<std::int32_t> exlst, std::int32_t& tndlst, std::span<std::int32_t> endlst,
            std::span<std::int32_t> shcomp, std::int32_t& tshlst, std::span<std::int32_t> shlst,
            vz::errmes_t& errmes);
