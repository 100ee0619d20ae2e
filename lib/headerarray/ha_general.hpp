// The general writer and reader of arrays of up to 15 dimensions (start positions, counts and
// subset maps per dimension), their call-level wrappers, the echo lines of reads and writes, and
// the header search on sequential files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"
#include "headerarray/ha_meta.hpp"

// One array of the caller seen as up to 15 dimensions: its extents, where the part concerned
// starts along each dimension and how many indices it takes, and the subset maps.
struct ha_selection {
  std::int32_t numdims = 0;
  std::array<std::int64_t, 15> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 15> stposarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 15> hmtoarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int32_t, 15> nssmap{};
  std::span<const std::int32_t> ssdecn;
  std::span<const std::int64_t> ssmp;
  std::span<const std::int64_t> ssmpst;
  std::span<const std::int64_t> ssios;
};

// The caller's arrays: exactly one source (or read target) is chosen by its flag.
struct ha_arrays {
  bool use_single = false;
  std::int64_t sizesinglearray = 0;
  float* singlearr = nullptr;
  std::int64_t singlearrstpos = 1;
  bool use_double = false;
  std::int64_t sizedoublearray = 0;
  double* doublearr = nullptr;
  std::int64_t doublearrstpos = 1;
  bool use_int = false;
  std::int64_t sizeintarray = 0;
  std::int32_t* intarr = nullptr;
  std::int64_t intarrstpos = 1;
  bool use_char = false;
  std::int64_t sizechararray = 0;
  char* chararr = nullptr;
  std::int64_t chararrstpos = 1;
  std::int32_t lenstringsinmemory = 0;
  std::int32_t lenstrings = 0;  // characters of each string written or read
};

// Reads a header into the chosen target through the selection (hmtoarray: the header's extents).
void getv3hacessd(std::int32_t readunit, std::string_view header, const ha_selection& sel, ha_arrays& target,
                  bool dumpv3data, bool report, vz::text_field lname, std::int32_t& numdimonfile,
                  tphasetandeltinfo& setel, tphabasicinfo& basic, vz::errmes_t& errmes);
// getv3hacessd without the retired dump of the values.
void getv3hacess(std::int32_t readunit, std::string_view header, const ha_selection& sel, ha_arrays& target,
                 bool report, vz::text_field lname, std::int32_t& numdimonfile, tphasetandeltinfo& setel,
                 tphabasicinfo& basic, vz::errmes_t& errmes);
// getv3hacess without subset maps (those of sel are not used).
void getv3hace(std::int32_t readunit, std::string_view header, ha_selection sel, ha_arrays& target, bool report,
               vz::text_field lname, std::int32_t& numdimonfile, tphasetandeltinfo& setel, tphabasicinfo& basic,
               vz::errmes_t& errmes);
void getv3dvc(std::int32_t readunit, std::string_view header, const std::array<std::int64_t, 15>& dimarray,
              std::int64_t sizedoublearray, double* doublearr, std::int64_t doublearrstpos,
              const std::array<std::int64_t, 15>& stposarray, const std::array<std::int64_t, 15>& hmtoreadarray,
              bool report, vz::text_field lname, vz::errmes_t& errmes);
// Character target of sizechararray strings of lenstringsinmemory characters; lenstringstoread
// characters of each string are read.
void getv3cvc(std::int32_t readunit, std::string_view header, const std::array<std::int64_t, 15>& dimarray,
              std::int64_t sizechararray, std::int64_t chararrstpos, std::int32_t lenstringsinmemory,
              std::int32_t lenstringstoread, const std::array<std::int64_t, 15>& stposarray,
              const std::array<std::int64_t, 15>& hmtoreadarray, bool report, vz::text_field lname, vz::errmes_t& errmes,
              char* chararr);
void allocstelv3(const tphabasicinfo& basic, tphasetandeltinfo& setel, vz::errmes_t& errmes);

// Reads a header of the sizes expsizearray whole into exactly one of the single, double and
// integer vectors of `target` (from its start position; the character target is not used). With
// readse, also gives the header's set and element information in the older separate arrays: 15
// argument slots (rdstnm, stno, rdelst, elno, rdelad, argeltnamearray) and at most mmel element
// names in stel. setel's element-name buffer starts with mmel characters. dname2 is not used.
void grdivce(std::int32_t readunit, std::string_view header, ha_arrays& target,
             const std::array<std::int32_t, 15>& expsizearray, bool report, vz::text_field lname,
             tphabasicinfo& basic, tphasetandeltinfo& setel, bool readse, bool& acdmkn, std::int32_t& acdim,
             vz::text_field csname, bool& stknow, vz::text_array_ref rdstnm, std::int32_t* stno, char* rdelst,
             std::int32_t* elno, std::int32_t* rdelad, std::int32_t mmel, std::string_view dname2,
             vz::text_array_ref stel, vz::text_array_ref argeltnamearray, vz::errmes_t& errmes);
// grdivce into the single or the double vector of `target` (its other arrays are not used),
// without the set and element information.
void grdvc(std::int32_t readunit, std::string_view header, const ha_arrays& target,
           const std::array<std::int32_t, 15>& expsizearray, bool report, vz::text_field lname, vz::errmes_t& errmes);

// A copy target instead of writing: at most one of the single, double and integer arrays is
// chosen; outarraydims are its dimensions, copystyle "gaps" or "nogaps".
struct ha_copy_target {
  ha_arrays out;
  std::string_view copystyle = "gaps";
  std::array<std::int64_t, 15> outarraydims{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// Writes the selection of the chosen source as a header (double data as real when writeassingle
// or the version-3 setting is "never"), with set information from hsei when writse; with a copy
// target chosen, copies the selection into it instead and writes nothing.
void putv3haess(std::int32_t unitnr, std::string_view header, const ha_selection& sel, const ha_arrays& source,
                bool writeassingle, bool writse, const tphasetandeltinfo& hsei, std::string_view lname, bool report,
                vz::errmes_t& errmes, const ha_copy_target* copy = nullptr);
// putv3haess without subset maps (those of sel are not used) and without a copy target.
// writeas2r is not used.
void putv3haenossnc(std::int32_t outunit, std::string_view header, ha_selection sel, const ha_arrays& source,
                    bool writeassingle, bool writeas2r, bool writse, const tphasetandeltinfo& hsei,
                    std::string_view lname, bool report, vz::errmes_t& errmes);
void putv3dv(std::int32_t outunit, std::string_view header, std::int32_t numdims,
             const std::array<std::int64_t, 15>& dimarray, std::int64_t sizedoublearray, const double* doublearr,
             const std::array<std::int64_t, 15>& stposarray, const std::array<std::int64_t, 15>& hmtowritearray,
             std::string_view lname, bool report, vz::errmes_t& errmes);
// A real array of 7 dimensions without names or sets.
void put7r(std::int32_t unitnr, std::string_view header, const float* arr, const std::array<std::int64_t, 7>& dimarr,
           const std::array<std::int64_t, 7>& stposarray, const std::array<std::int64_t, 7>& hmtowritearray,
           std::string_view lname, bool report, vz::errmes_t& errmes);

// put7r with the coefficient name csname and, when stknow, the long name and, when writse, the
// set information of acdim arguments: set names stname, statuses stelst, element positions elad
// and element numbers elno, and the mmel element names stel. put7r when stknow is false.
void put7re(std::int32_t unitnr, std::string_view header, const float* arr, const std::array<std::int64_t, 7>& dimarr,
            const std::array<std::int64_t, 7>& stposarray, const std::array<std::int64_t, 7>& hmtowritearray,
            bool writse, std::int32_t acdim, std::string_view csname, bool stknow, const vz::text_array& stname,
            std::string_view stelst, const std::int32_t* elno, const std::int32_t* elad, const vz::text_array& stel,
            std::string_view lname, bool report, vz::errmes_t& errmes);

// The echo line of a read ("r") or write ("w").
void rprwhsv3(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int64_t> size,
              std::int32_t stringlength, bool rphead, std::string_view header, std::int32_t linwid,
              vz::errmes_t& errmes);
void rprwhs(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int32_t> size,
            bool rphead, std::string_view header, std::int32_t linwid, vz::errmes_t& errmes);

// Positions a sequential file just after the next record that begins with `chr` (from the
// current position, then from the start).
void psfils(std::int32_t unit, std::string_view chr, vz::text_field tempch, bool& succes, vz::errmes_t& errmes);
// Whether the file carries the element names of its sets ("STEL", or the statuses after "ELST"),
// and how many names there are.
void vzhmel(std::int32_t rduni, std::string_view thisreadtype, std::int32_t mmnst, std::int32_t numst,
            const std::int32_t* ssz, bool& stelav, char* stelst, std::int32_t& sizestel, vz::errmes_t& errmes);
void posfil(std::int32_t unit, std::string_view chr, vz::text_field tempch, vz::errmes_t& errmes);
