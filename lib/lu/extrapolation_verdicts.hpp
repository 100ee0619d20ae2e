// The results that a run's extrapolation judged accurate to no figure at all: the components of
// the reported variables whose levels values, and the updated data values, on whose first figure
// the three calculations do not agree (the lines "... results are judged accurate to 0 figures"
// of the summaries of the levels values and of the updated data, also where the verdict says
// that the calculations diverge). Kept over the subintervals of the run, so that the end of the
// run can tell them; what an attempt at a subinterval found is forgotten when that subinterval
// is done again (automatic accuracy, a singular matrix), as the attempt's results are.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace extrapolation_verdicts {

// What the extrapolation of one result said in the subinterval where it first had no figure.
struct verdict {
  std::int32_t subinterval = 0;
  std::int32_t code = 0;     // result code 1 .. 18
  std::int32_t figures = 0;  // figures of agreement of the levels value (of an updated data value)
};

// True when a result whose levels value (or updated data value) agrees to these figures has no
// figure the run can trust: 0 figures; a result judged zero (-1) is trusted. A percentage change
// is judged by its levels value, as the accuracy "face" numbers judge it, so that a change too
// small to matter (a few millionths of a per cent that the calculations do not agree on) is not
// taken for one that did not converge.
bool untrusted(std::int32_t figures);

// The results without a trusted figure of one kind, keyed by Key, over the attempts of a run.
template <class Key>
class record {
 public:
  // The extrapolation of subinterval ksint starts: a new subinterval keeps what the attempt before
  // found, a subinterval done again forgets it. True for a subinterval done again.
  bool begin(std::int32_t ksint) {
    const bool again = ksint == current_;
    if (!again) {
      for (const auto& [key, v] : attempt_) kept_.emplace(key, v);
      current_ = ksint;
    }
    attempt_.clear();
    return again;
  }
  void note(const Key& key, const verdict& v) { attempt_.emplace(key, v); }
  // Every result of the accepted subintervals and of the latest attempt, each with the verdict of
  // the first subinterval where it had no trusted figure.
  std::map<Key, verdict> all() const {
    std::map<Key, verdict> out = kept_;
    for (const auto& [key, v] : attempt_) out.emplace(key, v);
    return out;
  }
  bool empty() const { return kept_.empty() && attempt_.empty(); }
  void clear() {
    kept_.clear();
    attempt_.clear();
    current_ = 0;
  }

 private:
  std::map<Key, verdict> kept_, attempt_;
  std::int32_t current_ = 0;
};

// The components of the reported variables (their position in the list of condensed and
// backsolved variables' components, from 1).
record<std::int32_t>& results();
// The updated data values: the coefficient's number and the value's component (from 1).
record<std::pair<std::int32_t, std::int64_t>>& data();

void reset();

}  // namespace extrapolation_verdicts
