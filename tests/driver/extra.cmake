# The main-program tests run both programs as separate processes (their binaries and their
# auxiliary files from the build, their kit examples from the sources), and write auxiliary
# files of other versions with the model kit.
target_link_libraries(${suite} PRIVATE modelkit_lib agrolat_storage agrolat_noadapt_ghg_storage)
add_dependencies(${suite} agrolat agrolat_noAdapt_ghg)
target_compile_definitions(${suite} PRIVATE VZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                            VZ_MODELS_BINARY_DIR="${PROJECT_BINARY_DIR}/models")

# The model program of the kit's tiny model (tests/tiny_program), with its auxiliary files next to
# it; the tests of the loops run it as a separate process. Not installed.
add_executable(tiny ${PROJECT_SOURCE_DIR}/tests/tiny_program/tiny_program.cpp)
target_include_directories(tiny PRIVATE ${PROJECT_SOURCE_DIR}/tools/modelkit ${PROJECT_SOURCE_DIR})
target_link_libraries(tiny PRIVATE vzlib_all)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/tiny.axs ${CMAKE_CURRENT_BINARY_DIR}/tiny.axt
  COMMAND modelkit aux tiny ${CMAKE_CURRENT_BINARY_DIR}
  DEPENDS modelkit ${PROJECT_SOURCE_DIR}/tools/modelkit/tiny/model_description.hpp
  COMMENT "Writing the auxiliary files of tiny"
  VERBATIM)
add_custom_target(tiny_aux ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/tiny.axs ${CMAKE_CURRENT_BINARY_DIR}/tiny.axt)
add_dependencies(tiny tiny_aux)
add_dependencies(${suite} tiny)
target_compile_definitions(${suite} PRIVATE VZ_TINY_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
