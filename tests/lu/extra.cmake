# Reference libraries, used only as black boxes to check results.
find_library(LU_LAPACK_LIB NAMES lapack REQUIRED)
find_library(LU_BTF_LIB NAMES btf REQUIRED)
find_path(LU_SUITESPARSE_INCLUDE btf.h PATH_SUFFIXES suitesparse REQUIRED)
target_include_directories(${suite} PRIVATE ${LU_SUITESPARSE_INCLUDE})
target_link_libraries(${suite} PRIVATE ${LU_LAPACK_LIB} ${LU_BTF_LIB})
