# The equation-system tests fill the model tables from the model descriptions through the kit's
# library, as the closure tests do.
target_link_libraries(${suite} PRIVATE modelkit_lib)
