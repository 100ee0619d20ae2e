#include "files/file_suffix.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

namespace {

struct suffix_row {
  std::string_view code;
  std::string_view suffix;
};

constexpr std::array<suffix_row, 46> suffix_table{{
    {"sln", ".sl4"}, {"eq", ".eq4"},   {"env", ".en4"},   {"lu", ".lu4"},
    {"rhs", ".rh4"}, {"lhs", ".lh4"},  {"sbt", ".sbt"},   {"stp", ".st4"},
    {"smd", ".d4t"}, {"feltro_print", ".pi5"},            {"for", ".for"},
    {"cdc", ".kxc"}, {"cds", ".kx7"},  {"csw", ".kx8"},   {"cmw", ".kxm"},
    {"axs", ".axs"}, {"axt", ".axt"},  {"dxs", ".dxs"},   {"dxt", ".dxt"},
    {"exs", ".exs"}, {"log", ".log"},  {"kav", ".kav"},   {"inf", ".inf"},
    {"rec", ".kxr"}, {"inr", ".kx0"},  {"kxl", ".kxt"},   {"elt", ".kxe"},
    {"cve", ".kx5"}, {"cnw", ".kx3"},  {"bcv", ".bcv"},   {"cwk", ".cwk"},
    {"swk", ".swk"}, {"pwk", ".pwk"},  {"ewk", ".ewk"},   {"uwk", ".uwk"},
    {"dwk", ".dwk"}, {"iwk", ".iwk"},  {"xac", ".xac"},   {"ud3", ".ud3"},
    {"ud4", ".ud4"}, {"ud5", ".ud5"},  {"ud6", ".ud6"},   {"ud7", ".ud7"},
    {"ud8", ".ud8"}, {"ud9", ".ud9"},  {"inx", ".inx"},
}};

// Trimmed length, at least 1.
std::size_t len_trim1(std::string_view s) { return std::max<std::size_t>(vz::trim_right(s).size(), 1); }

}  // namespace

void vzsuf(std::string_view code, vz::text_field suffix, std::int32_t& lsuf,
           vz::errmes_t& errmes) {
  lsuf = 4;
  const std::string_view c = vz::trim_right(code);
  for (const suffix_row& r : suffix_table) {
    if (c == r.code) {
      if (suffix.size() > 0) suffix.assign(r.suffix);
      return;
    }
  }
  errmes = "E-Unknown codeword: " + std::string(code);
  termination::error_stop("VZSUF", errmes.view(), termination::user_err_id);
}

void vzchsf(std::string_view origfilename, std::string_view origfilesuffix,
            std::string_view newfilesuffix, vz::text_field newfilename, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCHSF");
  const std::ptrdiff_t k = static_cast<std::ptrdiff_t>(len_trim1(origfilename)) -
                           static_cast<std::ptrdiff_t>(len_trim1(origfilesuffix));
  const std::string_view rest =
      k >= 0 && static_cast<std::size_t>(k) <= origfilename.size()
          ? origfilename.substr(static_cast<std::size_t>(k))
          : std::string_view{};
  if (k < 0 || !vz::text_equal(rest, origfilesuffix)) {
    errmes = "E-OrigFileName does not end with OrigFileSuffix";
    termination::error_stop("VZCHSF", errmes.view(), termination::user_err_id);
    return;
  }
  std::string name(origfilename.substr(0, std::min(origfilename.size(), static_cast<std::size_t>(k))));
  name += newfilesuffix;
  newfilename.assign(name);
}
