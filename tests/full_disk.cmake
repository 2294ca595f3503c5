# The real program on a disk that fills up: a small tmpfs in a mount namespace of the test's own
# (support/with_tmpfs.sh) around a private Xvfb. The program folder is copied onto the tmpfs, so it
# is sized for the executable and then filled up by the test. Mounting needs root; without it the
# test is skipped, never passed.
add_executable(tst_x11_full_disk tst_x11_full_disk.cpp)
target_link_libraries(tst_x11_full_disk PRIVATE driftmere_program_harness)
add_dependencies(tst_x11_full_disk driftmere driftmere_app_folder x11_close)
add_test(NAME tst_x11_full_disk
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_tmpfs.sh 32m
                 ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh 1024x768
                 $<TARGET_FILE:tst_x11_full_disk>)
set_tests_properties(tst_x11_full_disk PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
