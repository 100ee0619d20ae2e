#include "equations/header_writing.hpp"

#include <algorithm>

#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/header_records.hpp"

namespace vz::model_headers {

bool stop(const char* routine, vz::errmes_t& errmes, const std::string& text, std::int32_t code) {
  errmes = text;
  termination::error_stop(routine, errmes.view(), code);
  return false;
}

namespace {

bool one_of_two(const char* routine, std::string_view type, bool& is4b, vz::errmes_t& errmes, std::string_view what) {
  const std::string t = vz::header_records::two_char_type(type);
  is4b = t == "4b";
  if (is4b || t == "ha") return true;
  return stop(routine, errmes, std::string(what) + std::string(type));
}

}  // namespace

bool write_type(const char* routine, std::string_view writetype, bool& is4b, vz::errmes_t& errmes) {
  return one_of_two(routine, writetype, is4b, errmes, "E-Unexpected WriteType:");
}

bool read_type(const char* routine, std::int32_t unit, bool knowreadtype, std::string_view readtype,
               vz::ftext<2>& rt, bool& is4b, vz::errmes_t& errmes, std::string_view unexpected) {
  if (knowreadtype) {
    rt = vz::header_records::two_char_type(readtype);
  } else {
    vzflwt("rd", unit, rt, errmes);
    if (vz::is_error(errmes)) return stop(routine, errmes, std::string(errmes.trimmed()), termination::user_err_id);
  }
  return one_of_two(routine, rt.view(), is4b, errmes, unexpected);
}

record_limits limits(vz::errmes_t& errmes) {
  record_limits r;
  vzbnf1("mmrli", r.mmrli, errmes);
  vzbnf1("mmrlch", r.mmrlch, errmes);
  return r;
}

bool name_record(const char* routine, std::int32_t unit, std::string_view name, vz::errmes_t& errmes) {
  const std::int32_t ios = vz::header_records::put_name_record(unit, name);
  if (ios == 0) return true;
  termination::error_stop(routine, errmes.view(), termination::write_err_id, ios, unit);
  termination::error_stop(routine, errmes.view(), termination::user_err_id);
  return false;
}

void int_block(std::int32_t unit, std::span<const std::int32_t> values, std::int32_t capacity, std::int32_t first,
               std::int32_t count, const record_limits& lim, vz::errmes_t& errmes) {
  const std::int32_t room = std::min<std::int32_t>(capacity, static_cast<std::int32_t>(values.size()));
  wr1i1b(unit, room, values.data(), first, count, lim.mmrli, vz::header_records::blank_prefix, errmes);
}

void char_block(std::int32_t unit, const vz::text_array& values, std::int32_t capacity, std::int32_t first,
                std::int32_t count, const record_limits& lim, vz::errmes_t& errmes) {
  const std::int32_t room = std::min<std::int32_t>(capacity, static_cast<std::int32_t>(values.size()));
  wr1c1b(unit, room, values.size() > 0 ? values(1).data() : "", static_cast<std::int32_t>(values.entry_length()),
         first, count, lim.mmrlch, vz::header_records::blank_prefix, errmes);
}

std::string gathered(const vz::text_array& values, const std::vector<std::int32_t>& which) {
  const std::size_t len = values.entry_length();
  std::string out;
  out.reserve(std::max<std::size_t>(which.size(), 1) * len);
  for (const std::int32_t k : which) out += values(k);
  if (which.empty()) out.assign(len, ' ');
  return out;
}

std::vector<std::int32_t> gathered(std::span<const std::int32_t> values, const std::vector<std::int32_t>& which) {
  std::vector<std::int32_t> out;
  out.reserve(std::max<std::size_t>(which.size(), 1));
  for (const std::int32_t k : which) out.push_back(values[static_cast<std::size_t>(k - 1)]);
  if (which.empty()) out.push_back(0);
  return out;
}

std::string long_name(std::string_view text) {
  std::string s(text.substr(0, std::min<std::size_t>(text.size(), 70)));
  s.resize(70, ' ');
  return s;
}

bool postsim_sets(const char* routine, bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim,
                  const vz::text_array& stpostsim, std::int32_t numst, set_filter& filter, vz::errmes_t& errmes) {
  filter = set_filter{};
  const std::int32_t n = std::max(numst, 0);
  if (knowpostsimsets && ignorepostsimsets) {
    if (dimstpostsim < numst || stpostsim.size() < n) return stop(routine, errmes, "E-DimSTPostsim error");
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::string_view code = vz::trim_right(stpostsim(i));
      if (code == "n") {
        filter.kept.push_back(i);
      } else if (code == "y") {
        filter.filtered = true;
      } else {
        return stop(routine, errmes, "E-Unexpected STPostsim value:" + std::string(stpostsim(i)));
      }
    }
    if (filter.filtered) return true;
  }
  filter.kept.clear();
  for (std::int32_t i = 1; i <= n; ++i) filter.kept.push_back(i);
  return true;
}

}  // namespace vz::model_headers
