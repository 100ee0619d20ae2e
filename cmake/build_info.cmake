# Writes the header that tells a build where it came from: the commit of the source tree and the
# date of the build. Run as a script at every build (cmake -DSOURCE_DIR=... -DOUTPUT=... -P), it
# rewrites the header only when its text changes, so that nothing is recompiled otherwise. A tree
# that is not a git checkout, or a machine without git, gives the commit "unknown".
set(commit "unknown")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND found MATCHES "^[0-9a-f]+$")
    set(commit "${found}")
  endif()
endif()
string(TIMESTAMP today "%Y-%m-%d")
set(text "// Written by cmake/build_info.cmake at build time: do not edit.
#pragma once
#define VZ_BUILD_COMMIT \"${commit}\"
#define VZ_BUILD_DATE \"${today}\"
")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
