# Tests of the settings area: the private-profile layer, CINIFile and config.ini's keys.
driftmere_add_qtest(tst_private_profile tst_private_profile.cpp)
driftmere_add_qtest(tst_cini_file tst_cini_file.cpp)
driftmere_add_qtest(tst_ini_config_keys tst_ini_config_keys.cpp)

# The fuzz target for the reader and the writer. With clang it is a libFuzzer binary; with other
# compilers the same entry function is driven by a plain main() that runs each given file once.
# Either way CTest replays the corpus. It builds the layer's sources itself so that libFuzzer's
# coverage instrumentation reaches them.
file(GLOB driftmere_ini_corpus CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/ini_corpus/*)
list(FILTER driftmere_ini_corpus EXCLUDE REGEX "/\\.[^/]*$")
add_executable(fuzz_ini fuzz_ini.cpp
    ${PROJECT_SOURCE_DIR}/settings/private_profile.cpp
    ${PROJECT_SOURCE_DIR}/settings/config_keys.cpp)
target_include_directories(fuzz_ini PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_ini PRIVATE Qt6::Core)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(fuzz_ini PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_ini PRIVATE -fsanitize=fuzzer)
else()
    target_compile_definitions(fuzz_ini PRIVATE DRIFTMERE_FUZZ_REPLAY_MAIN)
endif()
add_test(NAME fuzz_ini_corpus COMMAND fuzz_ini ${driftmere_ini_corpus})
set_tests_properties(fuzz_ini_corpus PROPERTIES TIMEOUT 300)
