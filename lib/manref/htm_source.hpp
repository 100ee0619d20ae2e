// The local copy of the manual, read line by line on a unit of the pool: found in the suite
// directory (VZDIR) or in the default installation directory.
#pragma once

#include <cstdint>
#include <string>

#include "core/ftext.hpp"

namespace vzmanref {

class htm_source {
 public:
  struct status {
    bool ok = false;
    bool end_of_file = false;
    std::int32_t iostat = 0;
  };

  htm_source() = default;
  ~htm_source() { close(); }
  htm_source(const htm_source&) = delete;
  htm_source& operator=(const htm_source&) = delete;

  // Tries the locations in order; fullname receives the name of the location tried last.
  bool open_first(vz::ftext<512>& fullname);
  // One line of at most 200 characters (a longer line is cut), without its line end.
  status read_line(std::string& line);
  std::int32_t unit() const { return unit_; }
  void close();

 private:
  std::int32_t unit_ = 0;
  bool open_ = false;
};

}  // namespace vzmanref
