// Arrays spread over several records in the older "4b" layout (with a blank prefix) and in the
// work-file layout (without), their coded consistency checks, the write-style marker headers, and
// vectors on direct-access work files.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Writers: arr(arrst .. arrst + total - 1) of an array of dimarr elements as one array.
void wr1i1b(std::int32_t unit, std::int32_t dimarr, const std::int32_t* arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, vz::errmes_t& errmes);
void wr1r1b(std::int32_t unit, std::int32_t dimarr, const float* arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, vz::errmes_t& errmes);
void wr1c1b(std::int32_t unit, std::int32_t dimarr, const char* arr, std::int32_t len, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, vz::errmes_t& errmes);
void wr1i1(std::int32_t unit, std::int32_t dimarr, const std::int32_t* arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, vz::errmes_t& errmes);
void wr1r1(std::int32_t unit, std::int32_t dimarr, const float* arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, vz::errmes_t& errmes);
void wr1c1(std::int32_t unit, std::int32_t dimarr, const char* arr, std::int32_t len, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, vz::errmes_t& errmes);

// Readers of the next array into arr from arrst on; total receives its number of values.
void r1i1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::int32_t* arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, vz::text_field tfilpb, vz::errmes_t& errmes);
void r1r1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, float* arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, vz::text_field tfilpb, vz::errmes_t& errmes);
void r1c1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, char* arr, std::int32_t len,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, vz::text_field tfilpb,
            vz::errmes_t& errmes);
void rd1i1b(std::int32_t unit, std::int32_t dimarr, std::int32_t* arr, std::int32_t arrst, std::int32_t& total,
            std::string_view filpb, vz::text_field tfilpb, vz::errmes_t& errmes);
void rd1i1(std::int32_t unit, std::int32_t dimarr, std::int32_t* arr, std::int32_t arrst, std::int32_t& total,
           vz::errmes_t& errmes);
void rd1r1(std::int32_t unit, std::int32_t dimarr, float* arr, std::int32_t arrst, std::int32_t& total,
           vz::errmes_t& errmes);
// As rd1i1 and rd1r1, into an array that holds zeros: the pieces of whole zeros on file are not
// stored, so that the pages of a fresh array they fall on stay untouched.
void rd1i1_into_zeros(std::int32_t unit, std::int32_t dimarr, std::int32_t* arr, std::int32_t arrst,
                      std::int32_t& total, vz::errmes_t& errmes);
void rd1r1_into_zeros(std::int32_t unit, std::int32_t dimarr, float* arr, std::int32_t arrst,
                      std::int32_t& total, vz::errmes_t& errmes);
void rd1c1(std::int32_t unit, std::int32_t dimarr, char* arr, std::int32_t len, std::int32_t arrst,
           std::int32_t& total, vz::errmes_t& errmes);
// A character array on a stream unit whose strings are lentor characters long on file.
void xmrcbd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, char* arr, std::int32_t len,
            std::int32_t arrst, std::int32_t lentor, std::int32_t& total, std::string_view filpb,
            vz::text_field tfilpb, vz::errmes_t& errmes);
// Skips the next nskip arrays.
void skarb(std::int32_t unit, std::int32_t nskip, std::string_view filpb, vz::text_field tfilpb, vz::errmes_t& errmes);

// Write-style markers: action "wr" or "rd".
void vzflwt(std::string_view action, std::int32_t thisunit, vz::text_field thisfilewritetype, vz::errmes_t& errmes);
void vzflnb(std::string_view action, std::int32_t thisunit, std::int32_t& numberofblanks, vz::errmes_t& errmes);

// Vectors on direct-access work files, from record dirst on.
void wrvda(std::int32_t outunit, std::int64_t dirst, std::int64_t totalsizevectortowrite, bool writesinglevector,
           std::int64_t totalsizesinglevector, const float* singlevector, bool writedoublevector,
           std::int64_t totalsizedoublevector, const double* doublevector, vz::errmes_t& errmes);
void rdvda(std::int32_t readunit, std::int64_t dirst, std::int64_t totalsizevectortoread, bool readsinglevector,
           std::int64_t totalsizesinglevector, float* singlevector, bool readdoublevector,
           std::int64_t totalsizedoublevector, double* doublevector, vz::errmes_t& errmes);
