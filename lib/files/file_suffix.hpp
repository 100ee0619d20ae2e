// File-kind suffixes: every kind of file has a fixed suffix, asked for by a short codeword.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// The 4-character suffix of a codeword (compared exactly, trailing blanks ignored). lsuf is 4.
void vzsuf(std::string_view code, vz::text_field suffix, std::int32_t& lsuf,
           vz::errmes_t& errmes);
// newfilename = origfilename without origfilesuffix, followed by newfilesuffix.
void vzchsf(std::string_view origfilename, std::string_view origfilesuffix,
            std::string_view newfilesuffix, vz::text_field newfilename, vz::errmes_t& errmes);
