// A copy of a Header Array file with one header written anew, through the project's reader and
// writer: every other header is transferred as it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/ha_general.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/vz_header_interface.hpp"
#include "run/open_files.hpp"

namespace vz::test {

// Writes `to`, a copy of the Header Array file `from` in which header h is written by
// write(in, out) (the units of the two files, in file order) instead of being transferred. The
// writer of a new file needs the compiler code of the start-up (vzscmp).
inline void copy_replacing(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& h,
                           const std::function<void(std::int32_t in, std::int32_t out)>& write) {
  vz::errmes_t e;
  std::int32_t in = 0, out = 0;
  vzunit("new", in, e);
  vzunit("new", out, e);
  bool ok = false;
  opflpn(in, from.string(), "old", "header", ok, e);
  ASSERT_TRUE(ok) << from;
  opflpn(out, to.string(), "new", "header", ok, e);
  ASSERT_TRUE(ok) << to;
  for (const std::string& name : har_files::get_headers_on_file(in)) {
    if (name == h)
      write(in, out);
    else
      vztrhd(name, in, out, e);
  }
  clnwhf(out, "keep", e);
  clseq(in, "keep", e);
  vzunit("end", in, e);
  vzunit("end", out, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
}

// Writes `to`, a copy of the Header Array file `from` in which the real header h, of two
// dimensions with set and element labels, is written with its values changed by change(values,
// column), where values are the header's (first index fastest) and column(name) the position (from
// 0) of the second dimension's element of that name (-1 when there is none). The header keeps its
// labels and long name. The writer's compiler code is set as the start-up sets it.
using column_of = std::function<std::int64_t(const std::string& name)>;
inline void copy_changing_matrix(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& h,
                                 const std::function<void(std::vector<float>& values, std::int64_t rows,
                                                          const column_of& column)>& change) {
  vz::errmes_t e;
  vzscmp(e);
  copy_replacing(from, to, h, [&](std::int32_t in, std::int32_t out) {
    vz_header_interface::header_facts facts;
    ASSERT_TRUE(vz_header_interface::get_header_info(in, h, std::nullopt, facts));
    ASSERT_EQ(facts.dims.size(), 2U);
    ha_selection sel;
    sel.numdims = 2;
    for (std::size_t k = 0; k < 2; ++k) sel.dimarray[k] = sel.hmtoarray[k] = facts.dims[k];
    std::vector<float> values(static_cast<std::size_t>(facts.dims[0] * facts.dims[1]), 0.0F);
    ha_arrays a;
    a.use_single = true;
    a.sizesinglearray = static_cast<std::int64_t>(values.size());
    a.singlearr = values.data();
    vz::ftext<70> ln;
    std::int32_t ndims = 0;
    tphasetandeltinfo setel;
    tphabasicinfo basic;
    getv3hace(in, h, sel, a, false, ln, ndims, setel, basic, e);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
    ASSERT_TRUE(setel.setinfoknown);
    const auto len = static_cast<std::size_t>(setel.lenstringsinstel);
    const column_of column = [&](const std::string& wanted) -> std::int64_t {
      for (std::int64_t j = 0; j < facts.dims[1]; ++j) {
        const auto at = static_cast<std::size_t>(setel.argelad[1] - 1 + j) * len;
        if (at + len > setel.stel.size()) return -1;
        std::string name(setel.stel.begin() + static_cast<std::ptrdiff_t>(at),
                         setel.stel.begin() + static_cast<std::ptrdiff_t>(at + len));
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == wanted) return j;
      }
      return -1;
    };
    change(values, facts.dims[0], column);
    putv3haess(out, h, sel, a, true, true, setel, ln.trimmed(), false, e);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
  });
  ASSERT_FALSE(vz::is_error(e)) << e.view();
}

}  // namespace vz::test
