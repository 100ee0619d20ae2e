# The memory tests fill the model tables from the model descriptions through the kit's library and
# write the tiny model's Auxiliary Statement file with it.
target_link_libraries(${suite} PRIVATE modelkit_lib)
