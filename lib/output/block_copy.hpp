// A block of values moved between a "big" array laid out over the declared sets of an object (a
// coefficient, a variable, a work array of up to 9 dimensions) and a "small" vector that holds the
// block contiguously (column-major, first dimension fastest). Each dimension of the block may run
// over a subset of the big array's set, reached through a chain of subset maps, or over a single
// element. Single and double precision reals, 4-byte integers and fixed-length strings.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "output/subset_steps.hpp"
#include "output/text_arrays.hpp"

// The small side: the vector used is chosen by the kind of the big array (the double vector for a
// real big array when usesdvect is set). Each comes with its declared size and the name of the size
// parameter that dimensions it (used when it must be larger; a name beginning with '?' means there
// is no such parameter).
struct packed_vectors {
  std::int64_t dsvect = 0;
  std::string_view dname = "?";
  float* svect = nullptr;
  bool usesdvect = false;
  std::int64_t dsdvect = 0;
  std::string_view ddname = "?";
  double* sdvect = nullptr;
  std::int64_t dsivect = 0;
  std::string_view diname = "?";
  std::int32_t* sivect = nullptr;
  std::int64_t dscvect = 0;  // characters
  std::string_view dcname = "?";
  char* scvect = nullptr;
};

// The big side: exactly one array chosen. Strings of lenstringsinmemory characters, one after
// another; lenstringstotransfer characters of each, from its character charstpos, are moved.
struct big_arrays {
  bool usesinglearr = false;
  std::int64_t sizesinglearr = 0;
  float* singlearr = nullptr;
  bool usedoublearr = false;
  std::int64_t sizedoublearr = 0;
  double* doublearr = nullptr;
  bool useintarr = false;
  std::int64_t sizeintarr = 0;
  std::int32_t* intarr = nullptr;
  bool usechararr = false;
  std::int64_t sizechararr = 0;  // characters
  char* chararr = nullptr;
  std::int32_t lenstringsinmemory = 0;
  std::int32_t charstpos = 1;
  std::int32_t lenstringstotransfer = 0;
};

// act 't': small vector to big array; 'f': big array to small vector. The block has the extents
// dimsmallarray; its first index maps, per dimension, to bigstposarray in the big array (extents
// dimbigarray, bignumdims of them, at most 9). nssmap(d): the number of links of dimension d's
// chain (positive: each link the offset of an explicit map in ssmp; negative: each link a subset
// number whose offset in its superset is ssios(link)); the links of all dimensions lie one after
// another in ssmpsk. Mapped positions outside the big array or the map tables stop the run.
void kvtricss(std::string_view act, std::int32_t bignumdims, const packed_vectors& small,
              const std::array<std::int64_t, 15>& dimsmallarray, const big_arrays& big,
              const std::array<std::int64_t, 15>& dimbigarray, const std::array<std::int64_t, 15>& bigstposarray,
              std::span<const std::int64_t> ssmp, const std::array<std::int32_t, 15>& nssmap,
              std::span<const std::int64_t> ssmpsk, std::span<const std::int64_t> ssios, vz::errmes_t& errmes);

// The same as the text-array writers call it: small and big of one kind (text_array_values), the
// chains in steps, the map tables in maps.
void kvtricss(char action, std::int32_t csdim, const text_array_values& small,
              const std::array<std::int64_t, 15>& smallext, const text_array_values& big,
              const std::array<std::int64_t, 15>& bigext, const std::array<std::int64_t, 15>& bigstart,
              const subset_steps& steps, const subset_maps& maps, vz::errmes_t& errmes);
