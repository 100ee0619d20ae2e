# The submatrix tests read an Auxiliary Statement file written by the model kit.
target_link_libraries(${suite} PRIVATE modelkit_lib)
