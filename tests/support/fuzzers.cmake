# driftmere_add_fuzzer(name SOURCES <files>... [AREAS <areas>...] CORPUS <folders>...
#                      [LIBS <libraries>...])
# A fuzz target over the given sources and the areas' own (as this system builds them, with the
# Qt libraries they need), which it builds itself so that libFuzzer's coverage instrumentation
# reaches them. With clang it is a libFuzzer binary; with other compilers the
# same entry function is driven by support/fuzz_replay.cpp, which runs each given file once.
# Either way CTest replays every file of the corpus folders (test <name>_corpus).
function(driftmere_add_fuzzer name)
    cmake_parse_arguments(arg "" "" "SOURCES;AREAS;CORPUS;LIBS" ${ARGN})
    driftmere_area_sources(area_sources area_libraries ${arg_AREAS})
    set(corpus "")
    foreach(folder IN LISTS arg_CORPUS)
        file(GLOB files CONFIGURE_DEPENDS ${folder}/*)
        list(FILTER files EXCLUDE REGEX "/\\.[^/]*$")
        list(APPEND corpus ${files})
    endforeach()
    add_executable(${name} ${arg_SOURCES} ${area_sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} ${area_libraries})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fuzz_replay.cpp)
    endif()
    add_test(NAME ${name}_corpus COMMAND ${name} ${corpus})
    set_tests_properties(${name}_corpus PROPERTIES TIMEOUT 300)
endfunction()
