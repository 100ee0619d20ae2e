# The model-kit tests use the kit's library and compare with the committed example instances.
target_link_libraries(${suite} PRIVATE modelkit_lib)
target_compile_definitions(${suite} PRIVATE VZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The tools themselves are run as a user runs them.
add_dependencies(${suite} ha_dump ha_table lu_check lu_model_gen modelkit agrolat agrolat_noAdapt_ghg)
# ha_table under a limit on its address space is started through the helper that sets it.
add_dependencies(${suite} vz_address_limit)
target_compile_definitions(${suite} PRIVATE VZ_ADDRESS_LIMIT="$<TARGET_FILE:vz_address_limit>")
