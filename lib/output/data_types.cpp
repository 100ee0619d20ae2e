#include "output/data_types.hpp"

#include <algorithm>
#include <initializer_list>

namespace {

bool one_of(std::string_view dtype, std::initializer_list<std::string_view> codes) {
  return std::find(codes.begin(), codes.end(), dtype) != codes.end();
}

}  // namespace

bool datatpischar(std::string_view dtype) { return one_of(dtype, {"1C", "cl", "ce"}); }
bool datatpisint(std::string_view dtype) { return one_of(dtype, {"2I", "il", "ie"}); }
bool datatpisdouble(std::string_view dtype) { return one_of(dtype, {"DL", "DE", "dl", "de"}); }
bool datatpisrealsingle(std::string_view dtype) { return one_of(dtype, {"RL", "RE", "rl", "re", "2R"}); }
bool datatpisreal(std::string_view dtype) { return datatpisrealsingle(dtype) || datatpisdouble(dtype); }
bool datatphasseteltinfo(std::string_view dtype) { return one_of(dtype, {"RE", "DE", "re", "de", "ie", "ce"}); }
bool datatpis7dim(std::string_view dtype) { return one_of(dtype, {"RL", "RE", "DL", "DE"}); }
bool datatpis2dim(std::string_view dtype) { return one_of(dtype, {"2I", "2R"}); }
bool datatpisv3(std::string_view dtype) { return one_of(dtype, {"rl", "re", "dl", "de", "cl", "ce", "il", "ie"}); }

void descdatatype(std::string_view dtype, vz::text_field descstring, std::int32_t& lendescstring) {
  std::string_view d;
  if (datatpisrealsingle(dtype)) {
    d = "real (single)";
  } else if (datatpisdouble(dtype)) {
    d = "real (double)";
  } else if (datatpisint(dtype)) {
    d = "integer";
  } else if (datatpischar(dtype)) {
    d = "string-valued";
  } else {
    return;
  }
  descstring.assign(d);
  lendescstring = static_cast<std::int32_t>(d.size());
}
