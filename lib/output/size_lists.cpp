#include "output/size_lists.hpp"

#include <string>

#include "core/conversions.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

namespace {

template <class Int>
void size_list(std::string_view routine, std::string_view negative_message, std::int32_t acdim,
               std::span<const Int> starts, std::span<const Int> sizes, vz::text_field chr, std::int32_t& lchar,
               vz::errmes_t& errmes) {
  auto stop = [&](std::string_view m, std::int32_t code) {
    errmes = m;
    termination::error_stop(routine, errmes.view(), code);
  };
  if (acdim <= 0) return stop("E-Expected ACDIM at least 1", termination::prog_err_id);
  std::string text = "(";
  std::int32_t marks = 0;
  // Room for the separator, "-" or ")" that is about to be added.
  auto room = [&](std::size_t n) { return text.size() + n <= chr.size(); };
  auto number = [&](std::int64_t v) -> bool {
    std::string field(chr.size() > text.size() ? chr.size() - text.size() : 0, ' ');
    vz::text_field f(field);
    std::int32_t l = 0;
    vz::errmes_t local;
    vzpi8tc(v, false, f, l, local);
    if (vz::is_error(local)) {
      errmes = local;
      return false;
    }
    text += field.substr(0, static_cast<std::size_t>(l));
    return true;
  };
  for (std::int32_t i = 1; i <= acdim; ++i) {
    const std::int64_t s = starts[static_cast<std::size_t>(i - 1)];
    const std::int64_t n = sizes[static_cast<std::size_t>(i - 1)];
    if (i > 1) {
      if (!room(2)) return stop("E-CHAR not long enough", termination::user_err_id);
      text += ", ";
    }
    if (s < 0) {
      if (!room(1)) return stop("E-CHAR not long enough", termination::user_err_id);
      text += '%';
      if (!number(++marks)) return;
    } else if (n < 0) {
      return stop(negative_message, termination::prog_err_id);
    } else if (n == 0) {
      if (!number(0)) return;
    } else if (n == 1) {
      if (!number(s)) return;
    } else {
      if (!number(s)) return;
      if (!room(1)) return stop("E-CHAR not long enough", termination::user_err_id);
      text += '-';
      if (!number(s + n - 1)) return;
    }
  }
  if (!room(1)) return stop("E-CHAR not long enough", termination::user_err_id);
  text += ')';
  chr.assign(text);
  lchar = static_cast<std::int32_t>(text.size());
}

}  // namespace

void vzcpsz(std::int32_t acdim, std::span<const std::int32_t> s, std::span<const std::int32_t> n, vz::text_field chr,
            std::int32_t& lchar, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCPSZ");
  if (acdim > 7) {
    errmes = "E-Cannot handle ACDIM>7. Use VZCPSZ2 instead?";
    termination::error_stop("VZCPSZ", errmes.view(), termination::prog_err_id);
    return;
  }
  size_list<std::int32_t>("VZCPSZ", "E-Unexpected N value", acdim, s, n, chr, lchar, errmes);
}

void vzcpsz2(std::int32_t acdim, std::int32_t, std::span<const std::int32_t> startposarray,
             std::span<const std::int32_t> sizearray, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCPSZ2");
  size_list<std::int32_t>("VZCPSZ2", "E-Unexpected SizeArray value", acdim, startposarray, sizearray, chr, lchar,
                          errmes);
}

void vzcpsz3(std::int32_t acdim, std::int32_t, std::span<const std::int64_t> startposarray,
             std::span<const std::int64_t> sizearray, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCPSZ3");
  size_list<std::int64_t>("VZCPSZ3", "E-Unexpected SizeArray value", acdim, startposarray, sizearray, chr, lchar,
                          errmes);
}
