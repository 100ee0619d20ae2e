#include "model/psimmod1.hpp"

namespace psimmod1 {
void reset() {
  postsimpass1 = postsimpass2 = postsimpass3 = postsimjob = false;
  dopostsimpass1 = dopostsimpass2 = dopostsimpass3 = pgdopostsim = dopostsim = false;
}
}  // namespace psimmod1
