// Operating-system layer: advice on how large arrays are backed by memory.
#pragma once

#include <cstddef>

namespace vz::os {

// Asks that the whole large pages inside [first, first + bytes) be backed by large pages once
// touched (fewer page faults when a large array is first filled). Only advice: the contents and
// the size of the array do not change; where the system has no such pages nothing happens.
void advise_large_pages(void* first, std::size_t bytes);

}  // namespace vz::os
