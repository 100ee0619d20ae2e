#include "core/nonfinite_writes.hpp"

#include "core/state.hpp"

namespace vz::nonfinite_writes {

void note(std::string_view file, std::string_view header, std::int64_t n) {
  if (n <= 0) return;
  if (count == 0) {
    first_file = file;
    first_header = header;
  }
  count += n;
}

void reset() {
  count = 0;
  first_file.clear();
  first_header.clear();
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace vz::nonfinite_writes
