#include "output/gams_parameters.hpp"

#include <cmath>
#include <map>
#include <string>

#include "core/fortran_format.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_general.hpp"
#include "run/gams_text.hpp"
#include "run/output_text.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

// The value as GAMS reads it: E20.12 of the 32-bit value, NA for a value that is not a number,
// +INF and -INF for the infinities; after one blank.
std::string gams_value(float v) {
  if (std::isnan(v)) return " " + std::string(18, ' ') + "NA";
  if (std::isinf(v)) return " " + std::string(16, ' ') + (v > 0 ? "+INF" : "-INF");
  return " " + vz::fmt::edit_real(static_cast<double>(v), "E20.12");
}

}  // namespace

void kvwrig(std::int32_t actun, char dattp, std::int32_t csdim, const std::array<std::int32_t, 7>& d,
            const float* arr, const std::array<std::int32_t, 7>& id, const std::int32_t* iarr,
            std::string_view csname, const std::array<std::int32_t, 7>& stn, const set_tables& t, bool report,
            bool wrsets, std::int32_t mmnst2, std::span<char> setdn, bool gmshsa, std::string_view gmdesc,
            vz::errmes_t& errmes) {
  if (dattp != 'r' && dattp != 'i')
    return termination::stop("KVWRIG", "E-Unexpected DATTP", termination::prog_err_id, errmes);
  if (wrsets && t.mmnst != mmnst2)
    return termination::stop("KVWRIG", "E-MMNST2 problem", termination::prog_err_id, errmes);
  if (wrsets && csdim > 0) {
    for (std::int32_t k = 1; k <= csdim; ++k) {
      const std::int32_t s = stn[static_cast<std::size_t>(k - 1)];
      char& marker = setdn[static_cast<std::size_t>(s - 1)];
      if (marker == 'n') {
        kvwseg(actun, s, t, errmes);
        marker = 'w';
      } else if (marker != 'w') {
        return termination::stop("KVWRIG", "E-SETDN problem", termination::prog_err_id, errmes);
      }
    }
  }
  // The header line.
  std::string_view full = vz::trim_right(csname.substr(0, std::min<std::size_t>(csname.size(), 12)));
  if (full.empty()) full = " ";
  const std::string name(full.substr(0, std::min<std::size_t>(full.size(), 10)));
  std::string line = csdim > 0 ? "PARAMETER " + name : "SCALAR " + name;
  if (csdim > 0) {
    if (gmshsa) line += "(";
    for (std::int32_t k = 1; k <= csdim; ++k) {
      const std::int32_t s = stn[static_cast<std::size_t>(k - 1)];
      if (s <= 0) return termination::stop("KVWRIG", "E-SETNO problem", termination::prog_err_id, errmes);
      if (t.stelst(s).empty() || t.stelst(s)[0] != 'k')
        return termination::stop("KVWRIG", "E-The elements of one of the sets have not been specified",
                                 termination::prog_err_id, errmes);
      if (gmshsa) {
        line += std::string(vz::trim_right(t.stnam(s)));
        if (k < csdim) line += ",";
      }
    }
    if (gmshsa) line += ")";
  }
  std::string_view desc = vz::trim_right(gmdesc);
  if (desc.empty()) desc = " ";
  line += " " + std::string(desc) + " /";
  if (line.size() > 200) line.resize(200);
  // Two coefficients must not share a GAMS name in one file.
  vz::io::inquiry q;
  vz::io::inquire_unit(actun, q);
  vz::output::gams_file& g = vz::output::gams_file_on(actun);
  if (g.file != q.name) {
    g.file = q.name;
    g.names.clear();
  }
  const std::string key = m_str::upper(m_str::str(name)).chars();
  const auto known = g.names.find(key);
  if (known != g.names.end() && !m_str::equals(m_str::str(known->second), m_str::str(full))) {
    vz_output::vz_to_out('t', 0, nl, " %% Coefficients ", known->second, " and ", full,
                         " would have the same GAMS name ", name, nl,
                         "  (GAMS names are cut to 10 characters).");
    return termination::stop("KVWRIG", "E-Two coefficients with the same GAMS name", termination::user_err_id, errmes);
  }
  g.names[key] = std::string(full);
  vz_output::vz_to_out('u', actun, nl, vz::trim_right(line), nl);

  // The data lines, the first argument fastest.
  std::array<std::int32_t, 7> size{1, 1, 1, 1, 1, 1, 1};
  for (std::int32_t k = 1; k <= csdim; ++k)
    size[static_cast<std::size_t>(k - 1)] = t.ssz[static_cast<std::size_t>(stn[static_cast<std::size_t>(k - 1)] - 1)];
  std::int64_t total = 1;
  for (std::int32_t n : size) total *= n;
  const std::array<std::int32_t, 7>& dims = dattp == 'r' ? d : id;
  std::int64_t written = 0;
  std::array<std::int32_t, 7> i{1, 1, 1, 1, 1, 1, 1};
  for (std::int64_t count = 0; count < total; ++count) {
    std::int64_t pos = 0, mult = 1;
    for (std::size_t k = 0; k < 7; ++k) {
      pos += (i[k] - 1) * mult;
      mult *= dims[k];
    }
    const float v = dattp == 'r' ? arr[pos] : static_cast<float>(iarr[pos]);
    const bool last = count == total - 1;
    if (!(v == 0.0F) || (written == 0 && last)) {
      std::string data;
      for (std::int32_t k = 1; k <= csdim; ++k) {
        const std::int32_t s = stn[static_cast<std::size_t>(k - 1)];
        std::string_view e = vz::trim_right(t.stel(t.stadd[static_cast<std::size_t>(s - 1)] + i[static_cast<std::size_t>(k - 1)] - 1));
        if (e.empty()) e = " ";
        if (k > 1) data += ".";
        data += "\"" + std::string(e) + "\"";
      }
      data += csdim == 0 ? std::string(" ") : std::string("  ");
      data += gams_value(v);
      if (data.size() > 200) data.resize(200);
      vz_output::vz_to_out_1('u', actun, vz::output::literal(vz::trim_right(data)));
      ++written;
    }
    for (std::size_t k = 0; k < 7; ++k) {
      if (i[k] < size[k]) {
        ++i[k];
        break;
      }
      i[k] = 1;
    }
  }
  vz_output::vz_to_out('u', actun, nl, "/;");
  if (report) {
    std::array<std::int32_t, 15> sizes{};
    sizes.fill(1);
    for (std::size_t k = 0; k < 7; ++k) sizes[k] = size[k];
    rprwhs("w", "r", csdim, sizes, false, " ", 78, errmes);
  }
}
