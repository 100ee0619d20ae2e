# The Header Array tests also drive the work of the ha_dump tool in process (tools/ha_dump.hpp).
target_include_directories(${suite} PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(${suite} ha_dump)
