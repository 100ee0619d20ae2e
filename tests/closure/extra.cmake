# The closure tests fill the model tables from the model descriptions through the kit's library
# (until the tables are read from the Auxiliary Table file in the tests).
target_link_libraries(${suite} PRIVATE modelkit_lib)
