# The main-program tests run both programs as separate processes (their binaries and their
# auxiliary files from the build, their kit examples from the sources), and write auxiliary
# files of other versions with the model kit.
target_link_libraries(${suite} PRIVATE modelkit_lib agrolat_formulas agrolat_equations agrolat_storage agrolat_noadapt_ghg_formulas agrolat_noadapt_ghg_equations
                      agrolat_noadapt_ghg_storage agrolat_updates agrolat_noadapt_ghg_updates)
add_dependencies(${suite} agrolat agrolat_noAdapt_ghg)
target_compile_definitions(${suite} PRIVATE VZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                            VZ_MODELS_BINARY_DIR="${PROJECT_BINARY_DIR}/models")

# The tests of the loops run the tiny model's program (tests/tiny_program) as a separate process.
add_dependencies(${suite} tiny tiny_cp tiny_nwt)
target_compile_definitions(${suite} PRIVATE VZ_TINY_BINARY_DIR="${PROJECT_BINARY_DIR}/tests/tiny_program")
# Some run the tiny program in the test's own process, with doubles in some of its phases.
target_link_libraries(${suite} PRIVATE tiny_program_lib)

# The end-to-end runs of agrolat solve the left-hand side its Equations file holds with UMFPACK, a
# reference used only as a black box.
find_library(DRIVER_UMFPACK_LIB NAMES umfpack REQUIRED)
find_path(DRIVER_SUITESPARSE_INCLUDE umfpack.h PATH_SUFFIXES suitesparse REQUIRED)
target_include_directories(${suite} PRIVATE ${DRIVER_SUITESPARSE_INCLUDE})
target_link_libraries(${suite} PRIVATE ${DRIVER_UMFPACK_LIB})
# They compare whole Solution files through the printout of the ha_dump tool (tools/ha_dump.hpp).
target_include_directories(${suite} PRIVATE ${CMAKE_SOURCE_DIR})

# The runs under a limit on the address space start the programs through a small helper that
# sets the limit (tests/support/address_limit_main.cpp).
add_executable(vz_address_limit ${CMAKE_CURRENT_SOURCE_DIR}/support/address_limit_main.cpp)
add_dependencies(${suite} vz_address_limit)
target_compile_definitions(${suite} PRIVATE VZ_ADDRESS_LIMIT="$<TARGET_FILE:vz_address_limit>")

# The Solution files of the runs are tabled by ha_table.
add_dependencies(${suite} ha_table)

# The guard of the LU's pivots runs lu_check on matrices, some of them written by lu_model_gen.
add_dependencies(${suite} lu_check lu_model_gen)
