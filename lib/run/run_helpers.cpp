#include "run/run_helpers.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/consistency_checks.hpp"
#include "core/io_errors.hpp"
#include "core/file_names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzrun.hpp"

namespace {


// Checks the block against the shape; false when the copy must not go ahead.
bool block_ok(std::string_view routine, const std::array<std::int32_t, 7>& d,
              const std::array<std::int32_t, 7>& s, const std::array<std::int32_t, 7>& n,
              vz::errmes_t& errmes) {
  auto code = [](int group, int k) {
    return "E 1 " + std::to_string(group) + std::to_string(k + 1) + "0";
  };
  for (int group = 1; group <= 3; ++group) {
    for (int k = 0; k < 7; ++k) {
      if (group == 1) tstlei(1, s[k], code(1, k), errmes);
      if (group == 2) tstlei(0, n[k], code(2, k), errmes);
      if (group == 3) tstlei(s[k] + n[k] - 1, d[k], code(3, k), errmes);
      if (vz::is_error(errmes)) {
        termination::error_stop(routine, errmes.view(), termination::user_err_id);
        return false;
      }
    }
  }
  return true;
}

template <class T>
void copy_block(std::string_view routine, const std::array<std::int32_t, 7>& d, const T* a1, T* a2,
                const std::array<std::int32_t, 7>& s, const std::array<std::int32_t, 7>& n,
                vz::errmes_t& errmes) {
  if (!block_ok(routine, d, s, n, errmes)) return;
  for (int k = 0; k < 7; ++k)
    if (n[k] == 0) return;
  std::array<std::int64_t, 7> stride{};
  std::int64_t st = 1;
  for (int k = 0; k < 7; ++k) {
    stride[k] = st;
    st *= d[k];
  }
  std::array<std::int32_t, 7> i{};
  for (int k = 0; k < 7; ++k) i[k] = s[k];
  for (;;) {
    std::int64_t off = 0;
    for (int k = 0; k < 7; ++k) off += (i[k] - 1) * stride[k];
    a2[off] = a1[off];
    int k = 0;
    while (k < 7) {
      if (++i[k] < s[k] + n[k]) break;
      i[k] = s[k];
      ++k;
    }
    if (k == 7) return;
  }
}

}  // namespace

void vzeqar(const std::array<std::int32_t, 7>& d, const float* arr1, float* arr2,
            const std::array<std::int32_t, 7>& s, const std::array<std::int32_t, 7>& n,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZEQAR");
  copy_block("VZEQAR", d, arr1, arr2, s, n, errmes);
}

void vzeqardbl(const std::array<std::int32_t, 7>& d, const double* arr1, double* arr2,
               const std::array<std::int32_t, 7>& s, const std::array<std::int32_t, 7>& n,
               vz::errmes_t& errmes) {
  VZ_ROUTINE("VZEQARDBL");
  copy_block("VZEQARDBL", d, arr1, arr2, s, n, errmes);
}

void rtoch(float real, std::int32_t ndec, vz::text_field chr, vz::errmes_t& errmes) {
  const auto l = static_cast<std::int32_t>(chr.size());
  const std::int32_t w = l - 1;
  chr.clear();
  if (ndec + 2 >= l) {
    errmes = "E-NDEC too large";
    termination::error_stop("RTOCH", errmes.view(), termination::user_err_id);
    return;
  }
  if (ndec < 0) {
    errmes = "E-NDEC too small";
    termination::error_stop("RTOCH", errmes.view(), termination::user_err_id);
    return;
  }
  char* c = chr.data();
  if (real == 0.0f) {
    c[w - ndec - 2] = '0';
    c[w - ndec - 1] = '.';
    for (std::int32_t k = 0; k < ndec; ++k) c[w - ndec + k] = '0';
    c[l - 1] = '*';
    return;
  }
  const double r = real;
  const bool fixed = r > 0 ? r < 0.95 * std::pow(10.0, w - ndec - 1)
                           : -r < 0.95 * std::pow(10.0, w - ndec - 2);
  char buf[128];
  const int got = fixed ? std::snprintf(buf, sizeof buf, "%*.*f", w, ndec, r)
                        : std::snprintf(buf, sizeof buf, "%*.*E", w, ndec, r);
  if (got < 0 || got > w) {
    c[0] = real > 0 ? '+' : '-';
    for (std::int32_t k = 1; k < w; ++k) c[k] = '*';
    return;
  }
  for (int k = 0; k < got; ++k) c[k] = buf[k];
}

void vzfplc(std::string_view chstr, std::string_view desch, bool& found, std::int32_t& pos,
            vz::errmes_t&) {
  VZ_ROUTINE("VZFPLC");
  found = false;
  pos = 0;
  if (desch.empty()) return;
  std::size_t from = 0;
  for (;;) {
    const std::size_t p = chstr.find(desch, from);
    if (p == std::string_view::npos) return;
    found = true;
    pos = static_cast<std::int32_t>(p) + 1;
    from = p + 1;
  }
}

void vzcfe(std::string_view origfn, std::string_view newsuf, vz::text_field newfn,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCFE");
  bool found = false;
  std::int32_t p = 0;
  vzfplc(origfn, ".", found, p, errmes);
  if (!found) p = static_cast<std::int32_t>(vz::trim_right(origfn).size()) + 1;
  std::string s(origfn.substr(0, static_cast<std::size_t>(p - 1)));
  s += newsuf;
  newfn.assign(s);
  if (static_cast<std::int32_t>(newfn.size()) <
      p - 1 + static_cast<std::int32_t>(vz::trim_right(newsuf).size())) {
    errmes = "E-NEWFN not long enough";
    termination::error_stop("VZCFE", errmes.view(), termination::prog_err_id);
  }
}

void vzrcst(vz::text_field chstring, std::string_view inchar, std::string_view outchar,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZRCST");
  if (inchar.size() != 1 || outchar.size() != 1) {
    errmes = "E-Expect InChar and OutChar to be single characters";
    termination::error_stop("VZRCST", errmes.view(), termination::user_err_id);
    return;
  }
  const std::size_t n = chstring.trimmed().size();
  for (std::size_t i = 0; i < n; ++i)
    if (chstring.data()[i] == inchar[0]) chstring.data()[i] = outchar[0];
}

void vzlfrp(vz::errmes_t& errmes) {
  VZ_ROUTINE("VZLFRP");
  bool stopping = false;
  vzistp(stopping);
  const bool fatal_on_entry = vz::is_error(errmes);
  auto newly_failed = [&] {
    if (vz::is_error(errmes) && !stopping && !fatal_on_entry) {
      peret("VZLFRP");
      return true;
    }
    return false;
  };
  bool isrpt = false;
  std::int32_t rptun = 0;
  vzrpt(isrpt, rptun, errmes);
  if (newly_failed() || !isrpt) return;
  char logch = 'n';
  std::int32_t logun = 0;
  vzlog(logch, logun, errmes);
  if (newly_failed() || logch == 'n') return;
  vzfnrp("Log file", logun, errmes);
  newly_failed();
}
