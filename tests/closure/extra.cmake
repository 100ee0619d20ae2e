# The closure tests fill the model tables from the model descriptions through the kit's library
# (until the tables are read from the Auxiliary Table file in the tests); the shock tests give
# coefficients values through the programs' storage.
target_link_libraries(${suite} PRIVATE modelkit_lib agrolat_storage agrolat_noadapt_ghg_storage)
