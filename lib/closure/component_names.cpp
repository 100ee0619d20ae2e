#include "closure/component_names.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/argument_text.hpp"
#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"

namespace {

template <std::size_t N>
vz::text_array texts(const vz::farray<vz::ftext<N>>& a) {
  return vz::text_array(a.size() == 0 ? nullptr : a.data()->data(), N, a.size());
}
template <class T>
std::span<const T> all(const vz::farray<T>& a) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(a.size()));
}

}  // namespace

void kvcvac(std::string_view csvctp, std::int32_t csvcno, bool usecmpno, std::int32_t cmpno,
            const std::array<std::int32_t, 7>& argno, std::string_view sep, bool addquo, vz::text_field chstr,
            std::int32_t& lchstr, vz::errmes_t& errmes) {
  namespace k = kxkvcom1;
  auto stop = [&](const std::string& text) {
    errmes = text;
    termination::error_stop("KVCVAC", errmes.view(), termination::prog_err_id);
  };
  const std::string kind(vz::trim_right(csvctp));
  std::string name;
  std::vector<std::int32_t> sets;
  auto take = [&](std::string_view nm, std::int32_t narg, const vz::farray<std::int32_t>& stn, std::int64_t first) {
    name = std::string(vz::trim_right(nm));
    for (std::int32_t a = 0; a < std::clamp(narg, 0, 7); ++a) sets.push_back(stn(first + a));
  };
  if (kind == "cs" && csvcno >= 1 && csvcno <= k::numcs) {
    take(k::csnam(csvcno).view(), k::csnind(csvcno), k::csstn, k::csstnp(csvcno));
  } else if (kind == "va" && csvcno >= 1 && csvcno <= k::numvc) {
    take(k::vcnam(csvcno).view(), k::vcnind(csvcno), k::vcstn, k::vcstnp(csvcno));
  } else if (kind == "vc" && csvcno >= 1 && csvcno <= dxinc1::numcvc) {
    std::int64_t first = 1;
    for (std::int32_t v = 1; v < csvcno; ++v) first += dxinc1::cvcnin(v);
    take(dxinc1::cvcnam(csvcno).view(), dxinc1::cvcnin(csvcno), dxinc1::cvcstn, first);
  } else {
    return stop("E-Unexpected CSVCTP:" + kind);
  }
  if (name.empty()) name = " ";
  const auto a = static_cast<std::int32_t>(sets.size());
  vz::ftext<128> e;
  std::int32_t le = 0;
  bool set_text = false;
  if (usecmpno && cmpno == 0) {
    set_text = true;
    if (a > 0) vzagst(a, a, sets, 1, k::mmnst, texts(k::stnam), ",", e, le, errmes);
  } else {
    std::array<std::int32_t, 7> pos = argno;
    if (usecmpno) {
      if (cmpno < 0) return stop("E-Unexpected Cmpno");
      std::int64_t size = 1;
      for (const std::int32_t s : sets) size *= k::ssz(s);
      if (cmpno > size) {
        vz_output::vz_to_out('t', 0, "ThisName=", name, ", cmpno=", m_str::str_from_int(cmpno), ", ThisSize=",
                             m_str::str_from_int8(size));
        vz_output::vz_to_out('t', 0, "CSVCNO=", m_str::str_from_int(csvcno), ", CSVCTP=", kind);
        return stop("E-CMPNO out of range");
      }
      std::vector<std::int32_t> sz;
      for (const std::int32_t s : sets) sz.push_back(k::ssz(s));
      if (a > 0) vzcnta(cmpno, a, 7, sz, pos, errmes);
    }
    if (a > 0)
      vzatc2(a, 7, pos, sets, k::mmnst, texts(k::stelst), all(k::stadd), dxinc3::mmel, texts(dxinc3::stel), sep,
             addquo, e, le, errmes);
  }
  std::string text = name;
  if (a == 1 && !set_text) {
    text += "(" + std::string(e.view().substr(0, static_cast<std::size_t>(le))) + ")";
  } else if (a > 0) {
    text += std::string(e.view().substr(0, static_cast<std::size_t>(le)));
  }
  chstr.assign(text);
  lchstr = static_cast<std::int32_t>(std::min(text.size(), chstr.size()));
}
