# Included by the top-level project when VZ_BUILD_FUZZ is on: builds fuzz/ as a project of its
# own with clang in <build>/fuzz (incrementally, with ccache) and gives ctest one test per target,
# fuzz_<name>, which runs the target for VZ_FUZZ_SECONDS on its seed corpus fuzz/corpus/<name>/.
find_program(VZ_CLANG NAMES clang clang-14 REQUIRED)
find_program(VZ_CLANGXX NAMES clang++ clang++-14 REQUIRED)
# About 460 s of fuzzing in all (CI: 2 cores, an hour for everything, build included): 46 targets
# of 10 s. Each target runs all its seeds first, whatever the time, and must then have gone on to
# inputs of its own (fuzz/run_target.cmake).
set(VZ_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs in the test suite")
include(ProcessorCount)
ProcessorCount(vz_cores)
if(vz_cores LESS 1 OR vz_cores GREATER 4)
  set(vz_cores 4)
endif()
set(VZ_FUZZ_JOBS ${vz_cores} CACHE STRING "Parallel jobs of the fuzz sub-build")

include(ExternalProject)
set(VZ_FUZZ_BIN ${CMAKE_BINARY_DIR}/fuzz)
set(vz_fuzz_launcher "")
if(CCACHE_PROGRAM)
  set(vz_fuzz_launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE_PROGRAM} -DCMAKE_C_COMPILER_LAUNCHER=${CCACHE_PROGRAM})
endif()
ExternalProject_Add(vz_fuzz
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz
  BINARY_DIR ${VZ_FUZZ_BIN}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_C_COMPILER=${VZ_CLANG} -DCMAKE_CXX_COMPILER=${VZ_CLANGXX}
             -DCMAKE_BUILD_TYPE=RelWithDebInfo ${vz_fuzz_launcher}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${VZ_FUZZ_JOBS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

file(GLOB vz_fuzz_target_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
foreach(src ${vz_fuzz_target_sources})
  get_filename_component(name ${src} NAME_WE)
  add_test(NAME fuzz_${name}
           COMMAND ${CMAKE_COMMAND} -DTARGET=${VZ_FUZZ_BIN}/${name}
                   -DSEEDS=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name}
                   -DWORK=${VZ_FUZZ_BIN}/runs/${name} -DSECONDS=${VZ_FUZZ_SECONDS}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run_target.cmake)
  math(EXPR vz_fuzz_timeout "${VZ_FUZZ_SECONDS} + 120")
  # Each runs for its time whatever the machine: started before the short tests (COST), which
  # then fill the cores around them.
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT ${vz_fuzz_timeout} LABELS fuzz COST 100)
endforeach()

# The I/O run time's tests built against the sanitized library of the fuzz build (fuzz/CMakeLists.txt).
add_test(NAME asan_io_tests COMMAND ${VZ_FUZZ_BIN}/asan_io_tests)
set_tests_properties(asan_io_tests PROPERTIES TIMEOUT 300 LABELS asan
                     ENVIRONMENT "OMP_NUM_THREADS=1;OPENBLAS_NUM_THREADS=1")
