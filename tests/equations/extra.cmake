target_link_libraries(${suite} PRIVATE modelkit_lib)
