#include "run/cmf_keys.hpp"

#include <algorithm>
#include <string>

#include "core/argument_text.hpp"
#include "core/int_helpers.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

void vzreps(std::string_view repkey, bool repok, std::string_view repstr, vz::text_field string,
            vz::errmes_t& errmes, std::string_view statement) {
  VZ_ROUTINE("VZREPS");
  const char* me = "VZREPS";
  constexpr std::int32_t maxlen = 1024;
  vzomq(string, errmes);
  if (vz::is_error(errmes)) return;
  const std::string_view s = string.view();
  if (s.find('<') == std::string_view::npos) return;
  const auto k = static_cast<std::int32_t>(repkey.size());
  const std::string_view rep = vz::trim_right(repstr);
  const std::string_view r = rep.empty() ? std::string_view(" ") : rep;
  const auto c = std::max<std::int32_t>(1, static_cast<std::int32_t>(vz::trim_right(s).size()));
  if (c > maxlen) {
    errmes = "E-NEWSTR not long enough";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  const auto declared = static_cast<std::int32_t>(s.size());
  std::string out;
  out.reserve(static_cast<std::size_t>(c) + 64);
  auto room = [&](std::size_t more) {
    incpar(static_cast<std::int32_t>(out.size() + more), maxlen, "SIZE OF NEWSTR IN VZREPS", errmes);
    return !vz::is_error(errmes);
  };
  for (std::int32_t i = 1; i <= c; ++i) {
    const char ch = s[static_cast<std::size_t>(i - 1)];
    const bool key = ch == '<' && i + k < declared &&
                     vz::equal_ignoring_case(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(k)), repkey) &&
                     s[static_cast<std::size_t>(i + k)] == '>';
    if (!key) {
      if (!room(1)) return;
      out.push_back(ch);
      continue;
    }
    if (!repok) {
      if (vz::equal_ignoring_case(repkey, "cmf")) {
        vz_output::vz_to_out_1('t', 0,
                               "\\\\n %% You are not allowed to use \"<cmf>\" as a replacement string in your\\\\n  "
                               "Command file since its name does not end with \".cmf\"\\\\n");
        errmes = "E-<cmf> replacement not allowed here";
      } else {
        errmes = "E-REPOK is false";
      }
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
    if (!room(r.size())) return;
    out.append(r);
    i += k + 1;
  }
  if (vz::trim_right(out).size() > string.size()) {
    // Never cut a file name silently.
    vz_output::vz_to_out('t', 0, "\\\\n %% After replacing <", repkey, "> the file name\\\\n  ", vz::trim_right(out),
                         "\\\\n would have ", m_str::str_from_int(static_cast<std::int32_t>(vz::trim_right(out).size())),
                         " characters; at most ", m_str::str_from_int(static_cast<std::int32_t>(string.size())),
                         " are allowed.");
    if (!statement.empty()) vz_output::vz_to_out('t', 0, " The statement is: ", vz::trim_right(statement));
    errmes = "E-File name too long after replacement";
    termination::error_stop(me, errmes.view(), termination::user_err_id);
    return;
  }
  string.assign(out);
}
