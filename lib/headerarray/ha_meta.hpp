// Header metadata in plain records: the description of one subheader (har_meta_type), a header's
// basic facts and a coefficient's set and element information in fixed-size form, the queries
// built on them, and index-level operations on one header.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

namespace vz_header_interface {

struct har_meta_type {
  std::int32_t headerversion = 0;
  std::string headername;
  std::string longname;
  std::string symname;
  char data_type = ' ';
  std::string dtype = "  ";
  std::string storage = "    ";
  std::vector<std::int64_t> dims;
  std::int32_t max_str_len_data = 0;
  bool has_sets = false;  // setnames, argstatus, argpos and startinstel are allocated
  std::vector<std::string> setnames;
  std::vector<std::string> stel;
  std::vector<char> argstatus;
  std::vector<std::int32_t> argpos;
  std::vector<std::int32_t> startinstel;
  std::int32_t maxsetlen = 0;
  std::int32_t maxellen = 0;
  bool filled = false;
};

}  // namespace vz_header_interface

struct tphabasicinfo {
  vz::ftext<40> header;
  vz::ftext<2> datatype;
  vz::ftext<4> stmeth;
  std::int32_t numdims = 0;
  std::array<std::int64_t, 15> sizearrayi8{};
  std::int64_t totalarraysizei8 = 0;
  vz::ftext<1024> longname;
  std::int32_t stringlength = 0;
  std::int32_t haversioninteger = 0;
  bool knownumsetandelt = false;
  std::int32_t maxlenseteltname = 0;
  std::int64_t numseteltherei8 = 0;
};

struct tphasetandeltinfo {
  bool coeffdimknown = false;
  std::int32_t coeffdim = -1;
  vz::ftext<40> csname;
  bool setinfoknown = false;
  std::array<vz::ftext<40>, 15> setnames{};
  std::array<char, 15> argstatus{};
  std::array<std::int64_t, 15> argelad{};
  std::int32_t numsetargwitheltshere = -1;
  std::array<std::int64_t, 15> argelno{};
  std::int32_t numargwhichareelements = -1;
  std::array<vz::ftext<40>, 15> argeltnames{};
  std::vector<char> stel;
  std::int64_t totalsizestel = 0;
  std::int64_t numstringsinstel = -1;
  std::int32_t lenstringsinstel = -1;
  vz::ftext<128> coeffplusargsasstring;
};

namespace vz_header_interface {

void compile_har_meta_data(std::int32_t unitnr, std::string_view header, std::string_view subheader,
                           har_meta_type& meta);
void meta_to_basic(const har_meta_type& meta, tphabasicinfo& basicinfo);
void meta_to_setelinfo(const har_meta_type& meta, tphasetandeltinfo& setelinfo);
void translate_header_info(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                           tphabasicinfo* basicinfo, tphasetandeltinfo* setelinfo);
void destroy_meta(har_meta_type& meta);
void copy_header_structure(std::string_view header, std::int32_t inunit, std::int32_t outunit);
void read_unread_data(std::int32_t unitnr, std::string_view header);
void convert_to_v3(std::int32_t unitnr, std::string_view header);

}  // namespace vz_header_interface

namespace vzbas1_procedures {
void inithasetandeltinfo(tphasetandeltinfo& info, vz::errmes_t& errmes);
void copyhasetandeltinfo(const tphasetandeltinfo& old_info, bool copystel, tphasetandeltinfo& new_info,
                         vz::errmes_t& errmes);
void workoutcoeffplusargsasstring(const tphasetandeltinfo& info, vz::text_field out, vz::errmes_t& errmes);
bool hasizebiggerthani4(const tphabasicinfo& info, vz::errmes_t& errmes);
bool haeltsizebiggerthani4(const tphasetandeltinfo& info, vz::errmes_t& errmes);
}  // namespace vzbas1_procedures

// Type, dimensions and number of values of a header of an indexed file.
void hahmdv3(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
             char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int64_t, 15>& dimsz,
             std::int64_t& totalhere, tphabasicinfo& basic, std::int32_t& lenstrings, vz::errmes_t& errmes);
void hahmd7(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
            char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            std::int32_t& totalhere, vz::errmes_t& errmes);
void hahmd1(std::int32_t unit, std::string_view header, std::int32_t& ndata, vz::errmes_t& errmes);
void hahmd0(std::int32_t thisunit, std::string_view thisheader, std::int32_t& ndata, vz::errmes_t& errmes);
// Counters of the array at the current position of a file in the older layout.
void rhmd1v2(std::int32_t unit, bool isblnk, bool noskip, std::int32_t& ndata, vz::errmes_t& errmes);
void rhmd1(std::int32_t unit, bool isblnk, std::int32_t& ndata, vz::errmes_t& errmes);
// The set-and-element record in the older separate arrays (mmargold slots each).
void convhaseteltinfotooldbits(const tphabasicinfo& basic, const tphasetandeltinfo& info, std::int32_t mmargold,
                               bool& acdmkn, std::int32_t& acdim, vz::text_field csname, bool& stknow,
                               vz::text_array_ref rdstnm, std::int32_t* stno, char* rdelst, std::int32_t* elno,
                               std::int32_t* rdelad, bool convertstel, std::int32_t mmel, std::string_view dname2,
                               vz::text_array_ref stel, vz::text_array_ref argeltnamearray, vz::errmes_t& errmes);
