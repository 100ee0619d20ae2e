#include "output/mapping_text.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

std::string trimmed1(std::string_view s) {
  const std::string_view t = vz::trim_right(s);
  return t.empty() ? std::string(" ") : std::string(t);
}

// Places text from column col of a 128-character line.
std::string at_column(std::string line, std::size_t col, std::string_view text) {
  line.resize(col - 1, ' ');
  line += text;
  if (line.size() > 128) line.resize(128);
  return line;
}

}  // namespace

void wrmptx(char wrtp, std::int32_t outun, std::string_view mapnam, std::int32_t, std::span<const std::int32_t> mapint,
            std::int32_t mapisk, std::int32_t domstn, std::int32_t codstn, std::int32_t, std::span<const std::int32_t> ssz,
            const vz::text_array& stnam, std::span<const std::int32_t> elad, std::int32_t, const vz::text_array& stel,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("WRMPTX");
  const std::int32_t ndom = ssz[static_cast<std::size_t>(domstn - 1)];
  const std::int32_t ncod = ssz[static_cast<std::size_t>(codstn - 1)];
  const std::string domset(stnam(domstn).substr(0, 12)), codset(stnam(codstn).substr(0, 12));
  const std::int64_t domesk = static_cast<std::int64_t>(elad[static_cast<std::size_t>(domstn - 1)]) - 1;
  const std::int64_t codesk = static_cast<std::int64_t>(elad[static_cast<std::size_t>(codstn - 1)]) - 1;
  const bool doelts = domesk >= 0 && codesk >= 0;
  std::string line1 = "Mapping " + trimmed1(mapnam) + " from " + trimmed1(domset) + "(" + std::to_string(ndom) +
                      ") to " + trimmed1(codset) + "(" + std::to_string(ncod) + ")";
  if (line1.size() > 70) line1.resize(70);
  if (wrtp == 'c') {
    if (codesk < 0) {
      errmes = "E-Unexpected CODESK for WRTP c";
      termination::error_stop("WRMPTX", errmes.view(), termination::prog_err_id);
      return;
    }
  } else if (wrtp != 'i') {
    errmes = "E-Unexpected WRTP";
    termination::error_stop("WRMPTX", errmes.view(), termination::prog_err_id);
    return;
  }
  vz_output::vz_to_out('u', outun, " ", std::to_string(ndom),
                       wrtp == 'i' ? " integer longname" : " strings length 12 longname");
  vz_output::vz_to_out('u', outun, " \"", vz::trim_right(line1), "\" ;");
  auto domname = [&](std::int32_t i) { return std::string(stel(domesk + i).substr(0, 12)); };
  auto codname = [&](std::int32_t j) { return std::string(stel(codesk + j).substr(0, 12)); };
  for (std::int32_t i = 1; i <= ndom; ++i) {
    const std::int32_t j = mapint[static_cast<std::size_t>(mapisk + i - 1)];
    std::string line;
    if (wrtp == 'i') {
      if (j < 0) {
        errmes = "E-At line 1: Negative integer not allowed in vzpitc";
        termination::error_stop("VZPITC", errmes.view(), termination::prog_err_id);
        return;
      }
      std::string comment;
      if (j < 1 || j > ncod) {
        comment = "! %% Value not in the required range 1 to " + std::to_string(ncod);
      } else if (codesk >= 0 && domesk >= 0) {
        comment = "! " + trimmed1(domname(i)) + " maps to " + codname(j);
      } else if (codesk >= 0) {
        comment = "! Element number " + std::to_string(i) + " of set " + trimmed1(domset) + " maps to " + codname(j);
      } else if (domesk >= 0) {
        comment = "! " + domname(i) + " maps to element number " + std::to_string(j) + " of set " + trimmed1(codset);
      } else {
        comment = "! Element number " + std::to_string(i) + " of set " + trimmed1(domset) +
                  " maps to element number " + std::to_string(j) + " of set " + trimmed1(codset);
      }
      line = at_column(std::to_string(j), 11, comment);
    } else {
      // The names of the codomain are read by position: a value outside them is refused.
      if (j < 1 || j > ncod) {
        vz_output::vz_to_out('t', 0, " Element ", std::to_string(i), " of set ", trimmed1(domset), " maps to ",
                             std::to_string(j), ", outside 1 to ", std::to_string(ncod), ".");
        errmes = "E-Mapping value out of range";
        termination::error_stop("WRMPTX", errmes.view(), termination::user_err_id);
        return;
      }
      const std::string comment = doelts ? "! " + trimmed1(domname(i)) + " maps to " + codname(j)
                                         : "! Element number " + std::to_string(i) + " of set " + trimmed1(domset) +
                                               " maps to " + codname(j);
      line = at_column(codname(j), 16, comment);
    }
    vz_output::vz_to_out_1('u', outun, vz::trim_right(line));
  }
}
