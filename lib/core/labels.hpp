// Component numbering and the texts that name components, argument tuples, subarrays and array
// sizes, built from the model tables (set names, sizes, element status and addresses, element
// names). Integer arrays are passed as spans indexed from 1 in the comments (element k is [k-1]).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Element numbers arg(1..narg) of component cmpno (first argument fastest).
void vzcnta(std::int32_t cmpno, std::int32_t narg, std::int32_t dim, std::span<const std::int32_t> setsz,
            std::span<std::int32_t> arg, vz::errmes_t& errmes);

// Name of one component of a variable, such as qo(aus,meat).
void vzcta2(std::int32_t vcno, std::int32_t cmpno, std::int32_t mmnvc, std::int32_t numvc, const vz::text_array& vcnam,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn, std::span<const std::int32_t> vcstn,
            std::int32_t mmnst, const vz::text_array& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const vz::text_array& stel, std::string_view sep,
            bool addquo, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);

// Element tuple of an argument list, such as (eu,5).
void vzatc2(std::int32_t narg, std::int32_t darg, std::span<const std::int32_t> arg,
            std::span<const std::int32_t> argset, std::int32_t mmnst, const vz::text_array& stelst,
            std::span<const std::int32_t> elad, std::int32_t mmel, const vz::text_array& stel, std::string_view sep,
            bool addquo, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
void vzatc3i8(std::int32_t narg, std::span<const std::int64_t> argposi8, bool usesetandeltinfo,
              std::span<const std::int32_t> argset, std::int32_t mmnst, const vz::text_array& stelst,
              std::span<const std::int64_t> eladi8, std::int64_t mmeli8, std::int32_t lenstringsinstel,
              const vz::text_array& stel, std::string_view sep, bool addquo, bool useargeltnam,
              const vz::text_array& argeltnamarray, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
void vzatc3i4(std::int32_t narg, std::span<const std::int32_t> argposi4, bool usesetandeltinfo,
              std::span<const std::int32_t> argset, std::int32_t mmnst, const vz::text_array& stelst,
              std::span<const std::int32_t> eladi4, std::int32_t mmeli4, std::int32_t lenstringsinstel,
              const vz::text_array& stel, std::string_view sep, bool addquo, bool useargeltnam,
              const vz::text_array& argeltnamarray, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);

// Set-and-element text of a component or subarray: set names (element 0), quoted element
// names, element numbers and free indices %1, %2 ... (element < 0).
void vzses2(std::int32_t actdim, std::string_view sep, std::span<const std::int32_t> stn,
            std::span<const std::int32_t> eln, std::int32_t mmnst, const vz::text_array& stnm,
            const vz::text_array& stelst, std::span<const std::int32_t> elad, std::int32_t mmel,
            const vz::text_array& stel, vz::text_field sech, std::int32_t& lsech, vz::errmes_t& errmes);
void vzses3(std::int32_t actdim, std::string_view sep, std::int32_t dimstnelnarrays, std::span<const std::int32_t> stnarray,
            std::span<const std::int32_t> elnarray, std::int32_t mmnst, const vz::text_array& stnm,
            const vz::text_array& stelst, std::span<const std::int32_t> elad, std::int32_t mmel,
            const vz::text_array& stel, vz::text_field sech, std::int32_t& lsech, vz::errmes_t& errmes);
void vzses3i8(std::int32_t actdim, std::string_view sep, std::int32_t dimstnelnarrays,
              std::span<const std::int32_t> stnarray, std::span<const std::int64_t> elnarray, std::int32_t mmnst,
              const vz::text_array& stnm, const vz::text_array& stelst, std::span<const std::int64_t> elad,
              std::int64_t mmel, const vz::text_array& stel, vz::text_field sech, std::int32_t& lsech,
              vz::errmes_t& errmes);

// Size texts such as 3x4x2. A negative acdim asks for the number of dimensions (trailing
// sizes of 1 dropped); vzcxsz writes exactly acdim sizes (0..7).
void vzcxsz(std::int32_t acdim, std::span<const std::int32_t> d, vz::text_field chr, std::int32_t& lchar,
            vz::errmes_t& errmes);
void vzcxsz2(std::int32_t& acdim, std::span<const std::int32_t> d, vz::text_field chr, std::int32_t& lchar,
             vz::errmes_t& errmes);
void vzcxsz2i8(std::int32_t& acdim, std::span<const std::int64_t> dimarray, vz::text_field chr, std::int32_t& lchar,
               vz::errmes_t& errmes);
void vzcxsz3(std::int32_t& acdim, std::int32_t dimsizearray, std::span<const std::int32_t> sizearray,
             vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);

// Short and long names of a set element written as "short:::long" or "short::rest".
void dxhlngelt(std::string_view stringtoparse, vz::text_field shorteltname, vz::text_field longeltname,
               vz::errmes_t& errmes);

// Set and element information of a Header Array built from a coefficient's sets; positions
// beyond acdim (up to dimoutputarrays) get size 1, no set and status "u".
void vzreinf(std::int32_t acdim, std::int32_t setstartpos, std::int32_t dimsetnoarray,
             std::span<const std::int32_t> setnoarray, std::int32_t dimsetarrays,
             std::span<const std::int32_t> setsizearray, const vz::text_array& setnamearray,
             const vz::text_array& setelementstatusarray, std::span<const std::int32_t> setelementaddressarray,
             std::int32_t dimoutputarrays, std::span<std::int32_t> hadimsizes, const vz::text_array_ref& hasetnames,
             std::span<std::int32_t> hasetnumbers, const vz::text_array_ref& haelementstatus,
             std::span<std::int32_t> haelementaddress, std::span<std::int32_t> haelementnumbers,
             vz::errmes_t& errmes);
