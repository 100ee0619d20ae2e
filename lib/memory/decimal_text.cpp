#include "memory/decimal_text.hpp"

#include <string>

#include "core/fatal.hpp"
#include "core/fortran_format.hpp"
#include "core/termination.hpp"

void kvr2dnc(float inreal, std::string_view formattype, std::int32_t nfieldwidth, std::int32_t ndecimal,
             std::int32_t nexponent, vz::text_field charstring, std::int32_t& lencharstring, vz::errmes_t& errmes) {
  using vz::core_fatal::raise;
  if (static_cast<std::int64_t>(charstring.size()) < nfieldwidth)
    return raise(errmes, "KVR2DNC", "E-char string too small for field width", termination::prog_err_id);
  if (ndecimal + nexponent + 2 >= nfieldwidth)
    return raise(errmes, "KVR2DNC", "E-ndecimal+nexponents too big", termination::prog_err_id);
  const std::string_view t = vz::trim_right(formattype);
  const bool one = t.size() == 1 && (t == "E" || t == "D" || t == "G" || t == "F");
  const bool two = t.size() == 2 && (t == "EN" || t == "ES");
  if (!one && !two) return raise(errmes, "KVR2DNC", "E-illegal formattype", termination::prog_err_id);
  std::string desc = "(" + std::string(t) + std::to_string(nfieldwidth) + "." + std::to_string(ndecimal);
  if (t != "F" && nexponent > 0) desc += "E" + std::to_string(nexponent);
  desc += ")";
  std::string text = vz::fmt::edit_real(static_cast<double>(inreal), desc);
  const std::size_t b = text.find_first_not_of(' ');
  text = b == std::string::npos ? std::string() : text.substr(b);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  charstring.assign(text);
  lencharstring = std::max<std::int32_t>(static_cast<std::int32_t>(text.size()), 1);
  if (lencharstring > nfieldwidth) raise(errmes, "KVR2DNC", "E-charstring too long", termination::prog_err_id);
}
