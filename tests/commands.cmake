# The menu bar's commands, the screen capture, the snapshots and the clock.
driftmere_add_qtest(tst_commands tst_commands.cpp)
# A zone with its own abbreviation, so a clock that showed the zone would be seen.
set_property(TEST tst_commands APPEND PROPERTY ENVIRONMENT "TZ=Europe/Berlin")

# The program tests need driftmere_add_program_test from x11.cmake, which this folder includes
# after this file: add them once the whole folder has been read.
function(driftmere_commands_program_tests)
    driftmere_add_program_test(tst_x11_commands SIZE 1024x768 SOURCES tst_x11_commands.cpp)
    set_property(TEST tst_x11_commands APPEND PROPERTY ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
cmake_language(DEFER CALL driftmere_commands_program_tests)
