# Every C++ source of the project keeps the style of .clang-format.
find_program(DRIFTMERE_CLANG_FORMAT clang-format)
if(DRIFTMERE_CLANG_FORMAT)
    add_test(NAME clang_format_style
             COMMAND sh -c "find scene commands settings ui tests bench tools main.cpp -name '*.cpp' -o -name '*.h' | xargs ${DRIFTMERE_CLANG_FORMAT} --dry-run -Werror"
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()
