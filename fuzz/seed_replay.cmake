# Included by the top-level project with the tests: every fuzz target's seeds run once through the
# library as the programs are built (this build's compiler and settings, not the fuzzing build), as
# tests seeds_<name>. One program holds every target, each target's entry renamed; a test runs one
# target on its seed corpus fuzz/corpus/<name>/ in a process of its own. A finding of the harness
# (an internal-error stop, a crash) fails the test.
file(GLOB vz_seed_targets CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
set(vz_seed_table ${CMAKE_CURRENT_BINARY_DIR}/fuzz_seed_targets.inc)
set(vz_seed_entries "")
foreach(src ${vz_seed_targets})
  get_filename_component(name ${src} NAME_WE)
  set_source_files_properties(${src} PROPERTIES COMPILE_DEFINITIONS "LLVMFuzzerTestOneInput=vzfuzz_entry_${name}")
  string(APPEND vz_seed_entries "VZ_SEED_TARGET(${name})\n")
endforeach()
file(CONFIGURE OUTPUT ${vz_seed_table} CONTENT "${vz_seed_entries}")
add_executable(fuzz_seed_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay/seed_replay_main.cpp ${vz_seed_targets})
target_include_directories(fuzz_seed_replay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_SOURCE_DIR}
                           ${CMAKE_CURRENT_BINARY_DIR})
target_precompile_headers(fuzz_seed_replay PRIVATE ${VZ_STD_PCH_HEADERS})
target_link_libraries(fuzz_seed_replay PRIVATE tiny_program_lib modelkit_lib vzlib_all)
foreach(src ${vz_seed_targets})
  get_filename_component(name ${src} NAME_WE)
  add_test(NAME seeds_${name} COMMAND fuzz_seed_replay ${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(seeds_${name} PROPERTIES TIMEOUT 300 LABELS seeds
                       ENVIRONMENT "OMP_NUM_THREADS=1;OPENBLAS_NUM_THREADS=1")
endforeach()
