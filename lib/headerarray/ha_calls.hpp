// Call-level reading and writing of whole arrays by header name: character vectors, integer and
// real matrices and vectors, long texts and history lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"


void getcvc(std::int32_t unit, std::string_view header, vz::text_array_ref array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t specns, std::int32_t spchl, vz::text_field lname, vz::errmes_t& errmes);
void getcvn(std::int32_t unit, std::string_view header, vz::text_array_ref array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nsread, std::int32_t& chl, vz::text_field lname, vz::errmes_t& errmes);
void getisc(std::int32_t unit, std::string_view header, std::int32_t* array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc, vz::text_field lname,
            vz::errmes_t& errmes);
void getimc(std::int32_t unit, std::string_view header, std::int32_t* array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, vz::text_field lname, vz::errmes_t& errmes);
void getivn(std::int32_t unit, std::string_view header, std::int32_t* array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t& nrread, std::int32_t& ncread, vz::text_field lname, vz::errmes_t& errmes);
void getrsc(std::int32_t unit, std::string_view header, float* array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc, vz::text_field lname,
            vz::errmes_t& errmes);
void getrmc(std::int32_t unit, std::string_view header, float* array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, vz::text_field lname, vz::errmes_t& errmes);
void getrvn(std::int32_t unit, std::string_view header, float* array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t& nrread, std::int32_t& ncread, vz::text_field lname, vz::errmes_t& errmes);

// One value picked by argument positions (column-major) out of the chosen array.
void get1vria(bool usesinglearray, std::int32_t sizesinglearray, const float* singlearray, bool usedoublearray,
              std::int32_t sizedoublearray, const double* doublearray, bool useintarray, std::int32_t sizeintarray,
              const std::int32_t* intarray, std::int32_t sizearrays, const std::int32_t* dimarray,
              const std::int32_t* argposarray, float& singlevalue, double& doublevalue, std::int32_t& intvalue,
              vz::errmes_t& errmes);
void get1vriap(bool usesinglearray, std::int64_t sizesinglearray, const float* singlearray, bool usedoublearray,
               std::int64_t sizedoublearray, const double* doublearray, bool useintarray, std::int64_t sizeintarray,
               const std::int32_t* intarray, std::int64_t arrposition, float& singlevalue, double& doublevalue,
               std::int32_t& intvalue, vz::errmes_t& errmes);

void putis(std::int32_t unitnr, std::string_view header, const std::int32_t* arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, vz::errmes_t& errmes);
void putim(std::int32_t unit, std::string_view header, const std::int32_t* arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, vz::errmes_t& errmes);
void putiv(std::int32_t unitnr, std::string_view header, const std::int32_t* arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname, vz::errmes_t& errmes);
void putrs(std::int32_t unitnr, std::string_view header, const float* arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           vz::errmes_t& errmes);
void putrm(std::int32_t unit, std::string_view header, const float* arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, vz::errmes_t& errmes);
void putrv(std::int32_t unitnr, std::string_view header, const float* arr, std::int32_t dimarr, std::int32_t arrst,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, vz::errmes_t& errmes);
void putcv(std::int32_t unitnr, std::string_view header, const vz::text_array& arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nput, std::int32_t chl, std::string_view lname, vz::errmes_t& errmes);
void putcsha(std::string_view thisstring, std::int32_t thisunit, std::string_view header, std::string_view longname,
             std::int32_t maxlen, vz::errmes_t& errmes);
void wrhist(std::int32_t unit, std::int32_t mmhist, const vz::text_array& hist, std::int32_t nhist,
            vz::errmes_t& errmes);
