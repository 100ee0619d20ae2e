# The standard headers most sources of the library and of the tests include, parsed once per
# target into a precompiled header instead of once per source file (for most of the library's
# files they were more than half of the compile). Only headers that do not change with the
# project: a change in lib/ rebuilds no more than before. A source still includes what it uses;
# the precompiled header only comes first.
# Used by the top-level project and by the fuzz build (fuzz/CMakeLists.txt).
# Only standard headers that (almost) every source of the target already includes through the
# project's own headers, and none that brings a function a call in the project could find by
# argument-dependent lookup in place of its own (<filesystem> brings std::quoted, for one): the
# precompiled header changes what a source is compiled from in no way but the order.
set(VZ_STD_PCH_HEADERS
  <algorithm> <array> <cstdint> <cstdio> <cstdlib> <cstring> <new> <span> <string> <vector>)
# The tests' sources: GoogleTest (every test file includes it) and what it includes itself.
set(VZ_TEST_PCH_HEADERS
  <gtest/gtest.h> <array> <cstdint> <cstdio> <cstdlib> <functional> <limits> <map> <new> <set>
  <sstream> <string> <utility> <vector>)

# ccache takes a source compiled with a precompiled header only when it is told not to mind the
# header's macros and time stamps (the headers above hold no macros of the project).
function(vz_ccache_launcher out ccache)
  set(${out} ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ccache}
      PARENT_SCOPE)
endfunction()
