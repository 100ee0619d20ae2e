# Reference solvers for the sparse LU benchmark (black boxes, measured in the same run).
if(TARGET bench_lu)
  find_library(LU_SUPERLU_LIB NAMES superlu REQUIRED)
  find_library(LU_KLU_LIB NAMES klu REQUIRED)
  find_library(LU_BTF_LIB_B NAMES btf REQUIRED)
  find_library(LU_AMD_LIB_B NAMES amd REQUIRED)
  find_library(LU_COLAMD_LIB_B NAMES colamd REQUIRED)
  find_library(LU_SSCONFIG_LIB_B NAMES suitesparseconfig REQUIRED)
  find_path(LU_SUITESPARSE_INCLUDE_B klu.h PATH_SUFFIXES suitesparse REQUIRED)
  find_path(LU_SUPERLU_INCLUDE slu_sdefs.h PATH_SUFFIXES superlu REQUIRED)
  target_include_directories(bench_lu PRIVATE ${LU_SUITESPARSE_INCLUDE_B} ${LU_SUPERLU_INCLUDE}
                             ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(bench_lu PRIVATE ${LU_SUPERLU_LIB} ${LU_KLU_LIB} ${LU_BTF_LIB_B}
                        ${LU_AMD_LIB_B} ${LU_COLAMD_LIB_B} ${LU_SSCONFIG_LIB_B})
  target_compile_definitions(bench_lu PRIVATE LU_MATRIX_DIR="${CMAKE_SOURCE_DIR}/tests/data/matrices")
endif()

# The classic path on arrowhead matrices against KLU, measured in the same run.
if(TARGET bench_classic_arrowhead)
  find_library(LU_KLU_LIB_A NAMES klu REQUIRED)
  find_library(LU_BTF_LIB_A NAMES btf REQUIRED)
  find_library(LU_AMD_LIB_A NAMES amd REQUIRED)
  find_library(LU_COLAMD_LIB_A NAMES colamd REQUIRED)
  find_library(LU_SSCONFIG_LIB_A NAMES suitesparseconfig REQUIRED)
  find_path(LU_SUITESPARSE_INCLUDE_A klu.h PATH_SUFFIXES suitesparse REQUIRED)
  target_include_directories(bench_classic_arrowhead PRIVATE ${LU_SUITESPARSE_INCLUDE_A} ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(bench_classic_arrowhead PRIVATE ${LU_KLU_LIB_A} ${LU_BTF_LIB_A} ${LU_AMD_LIB_A}
                        ${LU_COLAMD_LIB_A} ${LU_SSCONFIG_LIB_A})
endif()

# The model kit's benchmark uses the kit's library.
if(TARGET bench_modelkit)
  target_link_libraries(bench_modelkit PRIVATE modelkit_lib)
endif()

# The model-storage benchmark uses agrolat's storage and the loading of the model tables from a
# description that the programs' storage tests use.
if(TARGET bench_model_storage)
  target_link_libraries(bench_model_storage PRIVATE agrolat_storage)
  target_include_directories(bench_model_storage PRIVATE ${PROJECT_SOURCE_DIR}/tests/models)
endif()

# The benchmark of the simulation loop runs the tiny model's program with the kit's files.
if(TARGET bench_simulation_loop)
  target_link_libraries(bench_simulation_loop PRIVATE tiny_program_lib modelkit_lib)
endif()

# The programs' reads-and-formulas phases: their formulas (and the phases their descriptions name),
# the model kit (instance, auxiliary files) and the run set-up the tests of the programs share.
if(TARGET bench_model_formulas)
  target_link_libraries(bench_model_formulas PRIVATE agrolat_formulas agrolat_equations agrolat_noadapt_ghg_formulas
                        agrolat_noadapt_ghg_equations agrolat_updates agrolat_noadapt_ghg_updates modelkit_lib)
  target_include_directories(bench_model_formulas PRIVATE ${PROJECT_SOURCE_DIR}/tests/models)
endif()

# The programs' equation phases: their equations, formulas (and the phases their descriptions
# name), the model kit and the set-up the tests of the programs share.
if(TARGET bench_model_equations)
  target_link_libraries(bench_model_equations PRIVATE agrolat_formulas agrolat_equations agrolat_noadapt_ghg_formulas
                        agrolat_noadapt_ghg_equations agrolat_updates agrolat_noadapt_ghg_updates modelkit_lib)
  target_include_directories(bench_model_equations PRIVATE ${PROJECT_SOURCE_DIR}/tests/models)
endif()

# One pass of agrolat_noAdapt_ghg at scaled kit instances: its program, the model kit.
if(TARGET bench_noadapt_pass)
  target_link_libraries(bench_noadapt_pass PRIVATE agrolat_noadapt_ghg_formulas agrolat_noadapt_ghg_equations
                        agrolat_noadapt_ghg_storage agrolat_noadapt_ghg_updates modelkit_lib)
endif()

# One pass of agrolat at scaled instances: the program's own code and the model kit.
if(TARGET bench_agrolat_pass)
  target_link_libraries(bench_agrolat_pass PRIVATE agrolat_formulas agrolat_equations agrolat_storage agrolat_updates
                        modelkit_lib)
endif()

# The servants' benchmark runs the tiny model's program and agrolat as separate processes.
if(TARGET bench_servant_runs)
  target_link_libraries(bench_servant_runs PRIVATE modelkit_lib)
  add_dependencies(bench_servant_runs tiny agrolat)
  target_compile_definitions(bench_servant_runs PRIVATE VZ_TINY_BINARY_DIR="${PROJECT_BINARY_DIR}/tests/tiny_program"
                                                        VZ_AGROLAT_BINARY_DIR="${PROJECT_BINARY_DIR}/models/agrolat")
endif()

# The pass benchmarks also run each program binary as a user does, for the Gragg run against the
# Johansen run.
if(TARGET bench_agrolat_pass)
  add_dependencies(bench_agrolat_pass agrolat)
  target_compile_definitions(bench_agrolat_pass PRIVATE VZ_AGROLAT_BINARY="$<TARGET_FILE:agrolat>")
endif()
if(TARGET bench_noadapt_pass)
  add_dependencies(bench_noadapt_pass agrolat_noAdapt_ghg)
  target_compile_definitions(bench_noadapt_pass PRIVATE VZ_NOADAPT_BINARY="$<TARGET_FILE:agrolat_noAdapt_ghg>")
endif()

# The column sort's benchmark reads the left-hand sides of passes with the LU tools' reader.
if(TARGET bench_column_sort)
  target_include_directories(bench_column_sort PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
