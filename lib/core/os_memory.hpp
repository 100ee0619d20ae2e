// Operating-system layer: advice on how large arrays are backed by memory.
#pragma once

#include <cstddef>

namespace vz::os {

// Asks that the whole large pages inside [first, first + bytes) be backed by large pages once
// touched (fewer page faults when a large array is first filled). Only advice: the contents and
// the size of the array do not change; where the system has no such pages nothing happens.
void advise_large_pages(void* first, std::size_t bytes);

// Asks that [first, first + bytes) stay on ordinary pages: for a work array of which a run
// touches only a small part, where the first touch of a large page would have the system clear
// all of it. Only advice, as above.
void advise_small_pages(void* first, std::size_t bytes);

// Gives the whole pages of the free storage of the allocator's heap back to the system, so that
// what a large computation took and freed stops counting as the process's memory. The contents
// of live storage do not change.
void return_free_heap();

// Gives the whole pages inside [first, first + bytes) back to the system: they stop counting as
// the process's memory and read as zeros when next touched. Only for private storage whose
// contents are no longer needed. Returns the end of the pages given back (first when none).
char* discard_pages(void* first, std::size_t bytes);

// Has the system back every page that [first, first + bytes) touches with memory now, in one
// call, where the first writes there would take them one fault at a time: for storage about to
// be written through whose pages may be fresh. Pages backed already stay as they are, and the
// contents never change. A range shorter than populate_min bytes is left alone (its few faults
// cost less than the call). Only advice: where the system refuses, the pages come at their
// first write, as they otherwise do.
inline constexpr std::size_t populate_min = std::size_t{64} << 10;
void populate_pages(void* first, std::size_t bytes);

}  // namespace vz::os

namespace vz::os {

// Whether the process's address space has room now for a block of this many bytes (a block
// is reserved and given back at once; nothing of it is touched).
bool address_space_has_room(std::size_t bytes);

}  // namespace vz::os
