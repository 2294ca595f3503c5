# Every C++ source of the project keeps the style of .clang-format (test fixtures are data).
find_program(DRIFTMERE_CLANG_FORMAT clang-format)
if(DRIFTMERE_CLANG_FORMAT)
    add_test(NAME clang_format_style
             COMMAND sh -c "find platform scene commands settings ui layer saver tests bench tools main.cpp -path tests/data -prune -o \\( -name '*.cpp' -o -name '*.h' \\) -print | xargs ${DRIFTMERE_CLANG_FORMAT} --dry-run -Werror"
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()
