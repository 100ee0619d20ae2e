#include "core/vz_output.hpp"

#include "core/os_seam.hpp"

namespace vz_output {

void vz_to_out_1(char mode, std::int32_t unit, const m_str::str& text) {
  std::string line = " ";
  line += text.chars();
  line += '\n';
  vz::os::write_terminal(line);
}

}  // namespace vz_output
