// Display of an array of up to 15 declared dimensions (single or double reals, 4-byte integers) as
// a sequence of labelled two-dimensional submatrices on a print-style file: which part is shown,
// the cut into submatrices, their order, one or two matrix heading lines saying which part each
// holds, and the page codes that tell the paged matrix writer where a display begins and ends.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"
#include "output/paged_matrix.hpp"
#include "output/text_arrays.hpp"

// adim: the number of dimensions (0 or less: derived); dimarray, stposarray, hmtowritearray: the
// declared sizes, the first positions and the counts shown. The values of the one chosen source.
// The matrix heading lines are written into the template lines after tmpl.nmhead (restored on
// return, with nphead and npfoot). cname, setnoarray, eltnoarray (0 none): labels with usesei.
void wrrimt(std::int32_t adim, const std::array<std::int64_t, 15>& dimarray,
            const std::array<std::int64_t, 15>& stposarray, bool usesinglearray, std::int64_t sizesinglearray,
            const float* singlearray, bool usedoublearray, std::int64_t sizedoublearray, const double* doublearray,
            bool useintarray, std::int64_t sizeintarray, const std::int32_t* intarray,
            const std::array<std::int64_t, 15>& hmtowritearray, display_formats& fmts, display_templates& tmpl,
            std::int32_t lout, vz::text_field result, bool& intflg, char& intres, bool fpfm, std::int32_t nemhst,
            bool usesei, std::string_view cname, const std::array<std::int32_t, 15>& setnoarray,
            const std::array<std::int64_t, 15>& eltnoarray, const text_sets& sets, bool d1drow, vz::errmes_t& errmes);
