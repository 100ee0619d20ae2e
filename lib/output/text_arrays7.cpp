#include "output/text_arrays7.hpp"

#include <limits>
#include <string>
#include <vector>

#include "core/file_names.hpp"
#include "core/int_helpers.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_general.hpp"
#include "output/text_array_body.hpp"
#include "output/text_array_readers.hpp"

namespace {

constexpr std::string_view nl = "\\\\n";

std::string digits(std::int64_t v) { return std::to_string(v); }

}  // namespace

void rwr7tx(std::string_view acttp, std::int32_t actun, std::string_view avch, bool knosz, bool fixdim,
            std::int32_t csdim, const std::array<std::int32_t, 7>& d, float* arr, const std::array<std::int32_t, 7>& s,
            std::int32_t dvect, std::string_view dvname, float* vect, std::int32_t vectst,
            std::array<std::int32_t, 7>& n, vz::text_field dftopt, char datsep, bool solnfl, std::int32_t mcprow,
            bool neltx, bool usesei, std::string_view csname, const std::array<std::int32_t, 7>& stn,
            const std::array<std::int32_t, 7>& eln, const heading_sets& sets, bool report, bool& doneok, bool wrhdln,
            std::string_view wrhead, std::string_view wrlnm, vz::errmes_t& errmes) {
  VZ_ROUTINE("RWR7TX");
  doneok = true;
  const std::string_view ch = vz::trim_right(avch);
  if (ch != "a" && ch != "v") return termination::stop("RWR7TX", "E-Unexpected AVCH", termination::prog_err_id, errmes);
  const bool onarray = ch == "a";
  if (actun > 0) {
    bool connected = false;
    vzflatun(actun, true, "internal", connected, errmes);
  }
  const std::string_view act = vz::trim_right(acttp);
  const std::string order(vz::trim_right(dftopt.view()));
  if (act == "w") {
    if (order != "row" && order != "col" && order != "sse" && order != "sso") {
      vz_output::vz_to_out_1('t', 0, " Allowed values of DFTOPT are row, col, sse or sso");
      return termination::stop("RWR7TX", "E - bad call to RWR7TX", termination::prog_err_id, errmes);
    }
    if ((order == "sse" || order == "sso") && actun < 1) {
      vz_output::vz_to_out('t', 0, " Terminal writes (unit ", digits(actun), ") are not allowed for DFTOPT = '", order,
                           "'");
      return termination::stop("RWR7TX", "E - bad call to RWR7TX", termination::prog_err_id, errmes);
    }
  } else if (act != "r") {
    return termination::stop("RWR7TX", "E-Unexpected ACTTP", termination::prog_err_id, errmes);
  }
  // The settings.
  if (onarray) {
    for (std::int32_t v : s)
      if (v < 1) return termination::stop("RWR7TX", "E-Start pos error", termination::prog_err_id, errmes);
  }
  const bool writing = act == "w";
  const bool knowsz = writing || knosz;
  std::array<std::int32_t, 15> orsz{};
  orsz.fill(1);
  if (knowsz)
    for (std::size_t i = 0; i < 7; ++i) orsz[i] = n[i];
  const bool ssel = writing && order == "sse" && usesei;
  const bool ssnel = writing && (order == "sso" || (order == "sse" && !usesei));
  const char setsep = writing && (order == "sse" || order == "sso") && datsep == ',' ? ':' : ',';
  const bool addlab = !neltx && csdim != 0;
  std::array<std::int32_t, 16> meln{};
  for (std::int32_t i = 1; i <= 7; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    std::int32_t m = 0;
    if (i <= csdim) {
      if (usesei) {
        if (eln[k] >= 1) {
          m = eln[k];
          if (n[k] != 1) return termination::stop("RWR7TX", "E-Expect ORSZ=1", termination::prog_err_id, errmes);
        } else if (s[k] != 1) {
          return termination::stop("RWR7TX", "E-Expect ORST=1", termination::prog_err_id, errmes);
        }
      } else if (n[k] == 1) {
        m = s[k];
      }
    }
    meln[static_cast<std::size_t>(i)] = m;
  }
  bool wras = false;
  if (writing)
    for (std::int32_t i = 1; i <= csdim && i <= 7; ++i)
      if (n[static_cast<std::size_t>(i - 1)] == 1) wras = true;

  bool isrd = false, iswr = false, isterm = false, perfm = false;
  std::array<std::int32_t, 15> rqsz{}, rqmap{};
  std::int32_t rqdim = 0;
  txphmd(act, actun, 'r', knowsz, fixdim, dftopt, std::string_view(&datsep, 1), solnfl, wras, orsz, isrd, iswr, isterm,
         rqsz, rqdim, rqmap, usesei, perfm, doneok, wrhdln, wrhead, wrlnm, errmes);
  if (!doneok) return;
  if (!writing) {
    if (!knosz)
      for (std::size_t i = 0; i < 7; ++i) n[i] = rqsz[i];
    if (isterm) txortr(rqdim, dftopt, errmes);
  }
  // The sizes come from the file: a last position past the 8-byte range asks for more than any
  // vector holds, and is reported as the largest such value.
  const std::int64_t count = saturated_product(n);
  std::int64_t last = 0;
  if (__builtin_add_overflow(std::int64_t{vectst}, count - 1, &last)) last = std::numeric_limits<std::int64_t>::max();
  if (last > dvect) {
    vz_output::vz_to_out('t', 0, nl, " %% The vector array in subroutine 'RWR7TX' is not large ", nl,
                         "  enough to complete this read/write.", nl);
    vz_output::vz_to_out('t', 0, " For this to succeed, the value of the parameter '", vz::trim_right(dvname),
                         "' would need to");
    vz_output::vz_to_out('t', 0, "  be increased from its present value of ", digits(dvect), " to at least ",
                         digits(last), ".");
    vz_output::vz_to_out_1('t', 0, "    [Is the amount of data on the file as expected?]");
    doneok = false;
    return;
  }
  if (onarray) {
    for (std::size_t i = 0; i < 7; ++i) {
      if (s[i] + n[i] - 1 > d[i]) {
        vz_output::vz_to_out('t', 0, nl, " %% The array in subroutine 'RWR7TX' is not large ", nl,
                             "  enough to complete this read/write.", nl);
        vz_output::vz_to_out_1('t', 0, " For this to succeed, at least one of its dimensions would need to be increased.");
        vz_output::vz_to_out_1('t', 0, "    [Is the amount of data on the file as expected?]");
        doneok = false;
        return;
      }
    }
  }
  // Element (i1, ..., i7) of the block and its place in the vector, the first index fastest.
  auto each = [&](auto&& f) {
    std::array<std::int64_t, 7> mult{};
    mult[0] = 1;
    for (std::size_t k = 1; k < 7; ++k) mult[k] = mult[k - 1] * d[k - 1];
    std::array<std::int32_t, 7> i{1, 1, 1, 1, 1, 1, 1};
    for (std::int64_t w = 0; w < count; ++w) {
      std::int64_t pos = 0;
      for (std::size_t k = 0; k < 7; ++k) pos += (s[k] + i[k] - 2) * mult[k];
      f(pos, vectst - 1 + w);
      for (std::size_t k = 0; k < 7; ++k) {
        if (i[k] < n[k]) {
          ++i[k];
          break;
        }
        i[k] = 1;
      }
    }
  };
  if (writing && onarray) each([&](std::int64_t pos, std::int64_t w) { vect[w] = arr[pos]; });
  if (!writing) {
    std::array<std::int32_t, 7> rdsz{};
    for (std::size_t k = 0; k < 7; ++k) rdsz[k] = rqsz[k];
    r7rvtx(actun, dftopt.view(), rdsz, rqdim, vect, dvect, vectst, doneok, errmes);
    if (!doneok) return;
    if (onarray) each([&](std::int64_t pos, std::int64_t w) { arr[pos] = vect[w]; });
  } else {
    std::vector<std::int64_t> elad8(sets.elad.begin(), sets.elad.end());
    text_body b;
    b.actun = actun;
    b.dftopt = order;
    b.fixdim = fixdim;
    b.usesingle = true;
    b.single = vect;
    b.nsingle = dvect;
    b.skip = vectst - 1;
    b.rqdim = rqdim;
    b.rqsz = rqsz;
    b.rqmap = rqmap;
    b.orst[0] = 1;
    for (std::int32_t i = 1; i <= 15; ++i) {
      const auto k = static_cast<std::size_t>(i);
      b.orst[k] = i <= 7 ? std::max(s[k - 1], 1) : 1;
      b.stn[k] = i <= 7 && i <= csdim ? (usesei ? stn[k - 1] : 1) : 0;
    }
    b.meln = meln;
    b.csdim = csdim;
    b.addlab = addlab;
    b.usesei = usesei;
    b.ssel = ssel;
    b.ssnel = ssnel;
    b.setsep = setsep;
    b.datsep = datsep;
    b.mcprow = mcprow;
    b.csname = csname;
    b.sets = text_sets{sets.mmnst, sets.stnm, sets.stelst, elad8, 12, sets.mmel, sets.stel};
    b.seven = true;
    write_text_body("RWR7TX", b, errmes);
  }
  if (report && actun != 0) rprwhs(act, "r", rqdim, rqsz, false, " ", 78, errmes);
}
