# `cmake --install` into a temporary prefix lays out a program folder that runs.
add_test(NAME install_layout
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/test_install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
                 ${PROJECT_SOURCE_DIR})
set_tests_properties(install_layout PROPERTIES TIMEOUT 120)
