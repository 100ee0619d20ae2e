#include "command/kvmemwf.hpp"

namespace kvmemwf {

void reset() {
  csshm = false;
  nzshm = false;
}

}  // namespace kvmemwf
