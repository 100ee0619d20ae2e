// A Header Array file read header by header through the project's readers: the kit's checks read
// the Solution and SLC files of the programs' runs with it. A header that cannot be read gives no
// values and error() says why; a reader that would end the process ends the read instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace modelkit {

class ha_in {
 public:
  // Opens the file on the unit; error() tells whether that failed.
  ha_in(std::int32_t unit, const std::string& path);
  ~ha_in();
  ha_in(const ha_in&) = delete;
  ha_in& operator=(const ha_in&) = delete;

  const std::string& error() const { return error_; }
  bool has(std::string_view header) const;

  // An integer header, every value (a matrix column after column).
  std::vector<std::int32_t> ints(std::string_view header);
  // A character header, its strings without trailing blanks.
  std::vector<std::string> texts(std::string_view header);
  // A real header of any number of dimensions, every value, first index fastest.
  std::vector<double> reals(std::string_view header);

 private:
  std::int32_t unit_;
  bool open_ = false;
  std::string error_;
};

}  // namespace modelkit
