// A logical entry of an array (an array of bool cannot hand out references to its entries).
#pragma once

namespace vz {

struct logical {
  bool value = false;
  logical() = default;
  logical(bool b) : value(b) {}  // NOLINT: implicit on purpose
  operator bool() const { return value; }  // NOLINT
  logical& operator=(bool b) {
    value = b;
    return *this;
  }
};

}  // namespace vz
