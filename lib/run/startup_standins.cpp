// STAND-INS, see startup_standins.hpp.
#include "run/startup_standins.hpp"

#include <cctype>
#include <string>

#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

void vztoac(char act, std::int32_t unit, std::int32_t dim, const vz::text_array& array,
            std::int32_t start, std::int32_t number, vz::errmes_t&) {
  for (std::int32_t i = start; i < start + number && i <= dim; ++i)
    vz_output::vz_to_out_1(act, unit, vz::trim_right(array(i)));
}
