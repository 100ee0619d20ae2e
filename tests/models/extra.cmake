# The program-storage tests use the storage of both programs (and their model descriptions); the
# tests of the programs' formulas use their formula routines and sequencers, and the model kit (its
# instances, auxiliary files and the reference evaluation of the formulas).
target_link_libraries(${suite} PRIVATE agrolat_formulas agrolat_equations agrolat_storage agrolat_noadapt_ghg_formulas agrolat_noadapt_ghg_equations
                      agrolat_noadapt_ghg_storage agrolat_updates agrolat_noadapt_ghg_updates modelkit_lib)
# The equation-phase tests factorise the programs' left-hand sides with UMFPACK, a reference used
# only as a black box.
find_library(MODELS_UMFPACK_LIB NAMES umfpack REQUIRED)
find_library(MODELS_AMD_LIB NAMES amd REQUIRED)
find_library(MODELS_SSCONFIG_LIB NAMES suitesparseconfig REQUIRED)
find_path(MODELS_SUITESPARSE_INCLUDE umfpack.h PATH_SUFFIXES suitesparse REQUIRED)
target_include_directories(${suite} PRIVATE ${MODELS_SUITESPARSE_INCLUDE})
target_link_libraries(${suite} PRIVATE ${MODELS_UMFPACK_LIB} ${MODELS_AMD_LIB} ${MODELS_SSCONFIG_LIB})
