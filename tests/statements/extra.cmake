# The run-file tests start the programs on the auxiliary files the build writes next to them and
# on their example instances; the tiny model's files are written through the model kit.
target_link_libraries(${suite} PRIVATE modelkit_lib)
target_compile_definitions(${suite} PRIVATE VZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                            VZ_MODELS_BUILD_DIR="${PROJECT_BINARY_DIR}/models")
add_dependencies(${suite} agrolat_aux agrolat_noAdapt_ghg_aux)
