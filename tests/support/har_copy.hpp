// A copy of a Header Array file with one header written anew, through the project's reader and
// writer: every other header is transferred as it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/errmes.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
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

}  // namespace vz::test
