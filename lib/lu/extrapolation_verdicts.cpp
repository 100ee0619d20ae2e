#include "lu/extrapolation_verdicts.hpp"

#include "core/state.hpp"

namespace extrapolation_verdicts {

namespace {
record<std::int32_t> result_record;
record<std::pair<std::int32_t, std::int64_t>> data_record;
}  // namespace

bool untrusted(std::int32_t figures) { return figures == 0; }

record<std::int32_t>& results() { return result_record; }
record<std::pair<std::int32_t, std::int64_t>>& data() { return data_record; }

void reset() {
  result_record.clear();
  data_record.clear();
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace extrapolation_verdicts
