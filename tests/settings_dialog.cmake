# Tests of the settings dialog: its layout and behaviour in-process, and the real program on X.
driftmere_add_qtest(tst_frm_set tst_frm_set.cpp)

# driftmere_add_program_test comes from x11.cmake, which is read after this file; the program
# test is therefore declared once the whole folder has been read, with the same leak settings
# that every other test gets.
function(driftmere_add_settings_program_test)
    driftmere_add_program_test(tst_x11_settings SIZE 1024x768 SOURCES tst_x11_settings.cpp)
    set_property(TEST tst_x11_settings APPEND PROPERTY ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
cmake_language(DEFER CALL driftmere_add_settings_program_test)
