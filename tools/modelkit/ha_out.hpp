// A new Header Array file written header by header through the project's writer: integer
// matrices, real arrays with their sets and elements, and character vectors of fixed-length
// strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace modelkit {

class ha_out {
 public:
  // Creates (or replaces) the file on the unit; error() tells whether that failed.
  ha_out(std::int32_t unit, const std::string& path);
  ~ha_out();
  ha_out(const ha_out&) = delete;
  ha_out& operator=(const ha_out&) = delete;

  const std::string& error() const { return error_; }

  // An integer matrix of rows x cols values, first index fastest.
  void ints(std::string_view header, const std::vector<std::int32_t>& v, std::int32_t rows, std::int32_t cols,
            std::string_view long_name);
  void ints(std::string_view header, const std::vector<std::int32_t>& v, std::string_view long_name) {
    ints(header, v, static_cast<std::int32_t>(v.size()), 1, long_name);
  }
  void one_int(std::string_view header, std::int32_t v, std::string_view long_name) { ints(header, {v}, long_name); }
  // Strings of `length` characters each (blank-padded or cut).
  void texts(std::string_view header, const std::vector<std::string>& v, std::int32_t length, std::string_view long_name);
  // One-character codes, one string per character of `codes`.
  void codes(std::string_view header, std::string_view codes, std::string_view long_name);
  // A real array over sets, with the coefficient's name and the sets' names and elements.
  struct dimension {
    std::string set;
    std::vector<std::string> elements;
  };
  void reals(std::string_view header, const std::vector<float>& v, const std::vector<dimension>& dims,
             std::string_view coefficient, std::string_view long_name);
  void close();

 private:
  std::int32_t unit_;
  std::string error_;
  bool open_ = false;
};

}  // namespace modelkit
