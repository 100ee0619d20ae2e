# The Solution-file tests fill the model tables of the kit's tiny model through the kit's library,
# as the closure tests do.
target_link_libraries(${suite} PRIVATE modelkit_lib)
