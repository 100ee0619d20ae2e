// The readers of an Equations file that an earlier run wrote: its sizes and what it describes
// (rdneq, with rdneqsl for the model description), read before anything is allocated, and the
// matrix itself with the model identity and the condensed variables (rdeq4). Both write types
// are read; the type is found from the file's marker unless the caller knows it. The file is the
// user's: whatever is wrong with its contents ends the run with a message and exit code 1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// What the Equations file on eqsun holds, in numbers.
struct equations_file_sizes {
  std::int32_t nvar = 0;     // variables (VARS)
  std::int32_t nvarstn = 0;  // argument set numbers of the variables (VCAR)
  std::int32_t maxncp = 0;   // largest number of components of a variable
  std::int32_t numeq = 0;    // equation blocks (EQNM)
  std::int32_t neqstn = 0;   // their quantifier set numbers (EQAR)
  std::int32_t nequat = 0;   // rows (NROW)
  std::int32_t eqnz = 0;     // nonzeros (NONZ)
  std::int32_t numcol = 0;   // columns (CPTR)
  bool stav = false;         // sets (STNM)
  std::int32_t numst = 0;
  std::int32_t numstel = 0;  // set elements, when stav and stelav
  bool stelav = false;       // set elements (ELST)
  bool vcalav = false;       // variable arguments and labels (VCAR and VCLB)
  bool eqalav = false;       // equation blocks with arguments and labels (EQNM, EQAR, EQLB)
  bool ssinav = false;       // subsets (SSI1 / SSLS)
  std::int32_t numss = 0;
  std::int32_t nssmp = 0;    // values of the subset mappings (SSMP)
};

// All the sizes: the model description's (rdneqsl), the matrix's and the equation blocks'.
void rdneq(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, equations_file_sizes& s,
           vz::errmes_t& errmes);
// The model description's part: nvar, nvarstn, maxncp, the sets, vcalav and the subsets.
void rdneqsl(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, equations_file_sizes& s,
             vz::errmes_t& errmes);

// The matrix into the caller's arrays, each capacity named for messages: the model identity
// (model, versio, modeli), the condensed variables (nvar of them, names var and components ncomp,
// capacity mmvnme), the number of rows nequat (capacity mmtote), totnz values a (capacity llicn)
// with their rows irn (capacity llirn), and the totnum column starts in colptr (capacity mmtcol),
// closed by colptr(totnum + 1) = totnz + 1. Rows and column starts are checked.
void rdeq4(std::int32_t eqsuni, std::int32_t mmvnme, std::string_view name1, std::int32_t mmtote,
           std::string_view name3, std::int32_t llicn, std::string_view name4, std::int32_t llirn,
           std::string_view name5, std::int32_t mmtcol, std::string_view name6, vz::text_field model,
           std::int32_t& versio, vz::text_field modeli, std::int32_t& nvar, vz::text_array_ref var,
           std::span<std::int32_t> ncomp, std::int32_t& nequat, std::int32_t& totnz, std::span<float> a,
           std::span<std::int32_t> irn, std::int32_t& totnum, std::span<std::int32_t> colptr, vz::errmes_t& errmes);
