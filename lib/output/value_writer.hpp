// The core value writer: the values of one coefficient, one variable or the updated values of one
// coefficient (or a block of them over fixed elements and subsets of the declared sets) to a
// header of a Header Array file, a text file, the terminal, the Display file, or copied into a
// caller's real, double or integer array; and the text-array routine that reads and writes such
// blocks through the subset maps.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"
#include "output/subset_steps.hpp"
#include "output/text_arrays.hpp"

// The model's set tables as the text-array writers read them (kxkvcom1::eladi8 must be set up).
text_sets model_text_sets();

// rwrictx through the subset maps: when some argument of the block ranges over a subset of its
// declared set (a step in steps.nssmap), the block moves through a packed temporary of the
// caller's type (doubles in double precision), gathered or scattered by kvtricss.
void rwrictxss(std::string_view acttp, std::int32_t actun, bool knosz, bool fixdim, text_array_shape& shape,
               const text_array_values& values, vz::text_field dftopt, char datsep, bool solnfl, std::int32_t mcprow,
               const subset_steps& steps, const subset_maps& maps, const text_array_labels& labels, bool report,
               bool& doneok, bool wrhdln, std::string_view wrhead, std::string_view wrlnm, vz::errmes_t& errmes);

// The caller's targets of the copy destinations "arr-gaps" and "arr-nogaps" (the real one unless a
// double or integer one is chosen); start positions from 1.
struct copy_targets {
  std::int64_t dimoutarray = 1;
  float* outarray = nullptr;
  std::int64_t outarraystartpos = 1;
  bool copytooutarraydbl = false;
  std::int64_t dimoutarraydbl = 1;
  double* outarraydbl = nullptr;
  std::int64_t outarraydblstartpos = 1;
  bool copytooutintarray = false;
  std::int64_t dimoutintarray = 1;
  std::int32_t* outintarray = nullptr;
  std::int64_t outintarraystartpos = 1;
};

// csvctp "cs" or "vc"; writeto "har", "han", "txt", "ter", "dsp", "arr-gaps" or "arr-nogaps";
// speclname " " the default long name, "%none%" none; txoo the text layout and datsep its
// separator; with usearginfo the block: per argument the set to use (argsetno) or a fixed
// element (argeltno, its position in the declared set), the subset search through the first
// numsstouse relations.
void kvwcvva(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             std::int32_t thiswrun, std::string_view headin, std::string_view speclname, bool writetextarrayheading,
             std::string_view txoo, char datsep, bool writereal, const copy_targets& copy, bool usearginfo,
             const std::array<std::int32_t, 15>& argsetno, const std::array<std::int32_t, 15>& argeltno,
             bool ignorepostsimss, std::int32_t numsstouse, vz::errmes_t& errmes);

// The whole array ("cs", "vc", or "uc" for updated values) to "dsp", "han", "har", "ter" or "txt".
void kvwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             vz::errmes_t& errmes);
