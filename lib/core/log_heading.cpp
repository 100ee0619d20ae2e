#include "core/log_heading.hpp"

namespace vz::log_heading {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool begins_as_log(std::string_view text) {
  // The heading begins with a line break, which the LOG shows as a line of one blank.
  if (!text.starts_with(" \n")) return false;
  text.remove_prefix(2);
  const std::string_view line = text.substr(0, text.find('\n'));
  if (!line.starts_with(lead) || !line.ends_with(tail)) return false;
  const std::string_view when = line.substr(lead.size(), line.size() - lead.size() - tail.size());
  // vztdc's form: "at hh:mm:ss on dd-MMM-yyyy".
  constexpr std::string_view form = "at 99:99:99 on 99-MMM-9999";
  if (when.size() != form.size()) return false;
  for (std::size_t k = 0; k < form.size(); ++k) {
    if (form[k] == '9' ? !digit(when[k]) : form[k] != 'M' && when[k] != form[k]) return false;
  }
  const std::string_view month = when.substr(form.find('M'), 3);
  for (std::size_t k = 0; k < months.size(); k += 3)
    if (months.substr(k, 3) == month) return true;
  return false;
}

}  // namespace vz::log_heading
