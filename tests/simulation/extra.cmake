# The pass and Solution-file tests fill the model tables from the kit's tiny model, as the closure
# tests do.
target_link_libraries(${suite} PRIVATE modelkit_lib)
