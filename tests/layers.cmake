# The folders' arrows: every #include of a source folder follows the areas its CMake target
# uses, and those arrows never run in a circle.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/check_layers.py
                 ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/areas.txt)
add_test(NAME layers_check_itself
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tst_check_layers.py)
