# Reference libraries, used only as black boxes to check results.
find_library(LU_LAPACK_LIB NAMES lapack REQUIRED)
find_library(LU_BTF_LIB NAMES btf REQUIRED)
find_library(LU_UMFPACK_LIB NAMES umfpack REQUIRED)
find_library(LU_AMD_LIB NAMES amd REQUIRED)
find_library(LU_SSCONFIG_LIB NAMES suitesparseconfig REQUIRED)
find_path(LU_SUITESPARSE_INCLUDE btf.h PATH_SUFFIXES suitesparse REQUIRED)
target_include_directories(${suite} PRIVATE ${LU_SUITESPARSE_INCLUDE} ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(${suite} PRIVATE ${LU_LAPACK_LIB} ${LU_BTF_LIB} ${LU_UMFPACK_LIB}
                      ${LU_AMD_LIB} ${LU_SSCONFIG_LIB})
add_dependencies(${suite} lu_check)
# The step solve tests fill the model tables from the kit's tiny model.
target_link_libraries(${suite} PRIVATE modelkit_lib)
# Every LU test once more in one process at two BLAS threads, what a two-core machine gives the
# library when nothing sets the number: the dense kernels' sums come in another order at each
# number of threads, and a bound that holds at one order must hold at every order.
add_test(NAME test_lu_at_two_blas_threads COMMAND ${suite})
# The longest single test of the suite: started first (COST), not left to run alone at the end.
set_tests_properties(test_lu_at_two_blas_threads PROPERTIES ENVIRONMENT "OPENBLAS_NUM_THREADS=2"
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TIMEOUT 600 LABELS lu COST 1000)
