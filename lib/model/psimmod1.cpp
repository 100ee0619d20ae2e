#include "model/psimmod1.hpp"

namespace psimmod1 {
void reset() { postsimpass1 = postsimpass2 = postsimpass3 = postsimjob = dopostsimpass1 = false; }
}  // namespace psimmod1
