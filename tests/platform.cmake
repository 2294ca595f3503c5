# Tests of the platform services.
driftmere_add_qtest(tst_files_folder tst_files_folder.cpp)
driftmere_add_qtest(tst_scene_scale tst_scene_scale.cpp)
driftmere_add_qtest(tst_cover tst_cover.cpp)
driftmere_add_qtest(tst_picture_registry tst_picture_registry.cpp)
# Starting the layer over the desktop at log-in: the XDG autostart entry, checked with
# desktop-file-validate and started with GLib's launcher (gio).
driftmere_add_qtest(tst_autostart tst_autostart.cpp support/autostart_checks.h)
target_include_directories(tst_autostart PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The entry goes by the name of the menu entry it starts, as the package ships it.
target_compile_definitions(tst_autostart PRIVATE
    DRIFTMERE_LAYER_ENTRY_ID="${DRIFTMERE_LAYER_ENTRY_ID}")

# Showing pictures on X11 needs a real X server: a private Xvfb.
add_executable(tst_x11_presentation tst_x11_presentation.cpp support/direct_path_checks.h)
target_link_libraries(tst_x11_presentation PRIVATE driftmere_display Qt6::Test)
target_include_directories(tst_x11_presentation PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_x11_presentation
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh 640x480
                 $<TARGET_FILE:tst_x11_presentation>)
set_tests_properties(tst_x11_presentation PROPERTIES TIMEOUT 120)
# The same at a scale of 2: each of the picture's pixels is a block of 2x2 screen pixels.
add_test(NAME tst_x11_presentation_scale_2
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh 640x480
                 $<TARGET_FILE:tst_x11_presentation>)
set_tests_properties(tst_x11_presentation_scale_2 PROPERTIES TIMEOUT 120
                     ENVIRONMENT QT_SCALE_FACTOR=2)

# The file writer on a real full disk: a small tmpfs of the test's own, in a mount namespace of
# its own (tests/support/with_tmpfs.sh); and on a file system that fails writes, syncs and renames
# (support/faulty_fs.py, on FUSE, mounted in that namespace too). Mounting needs root; without it
# the test is skipped.
add_executable(tst_file_write tst_file_write.cpp)
target_link_libraries(tst_file_write PRIVATE driftmere_files Qt6::Test)
target_include_directories(tst_file_write PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tst_file_write PRIVATE
    DRIFTMERE_FAULTY_FS="${CMAKE_CURRENT_SOURCE_DIR}/support/faulty_fs.py")
add_test(NAME tst_file_write
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_tmpfs.sh 1m $<TARGET_FILE:tst_file_write>)
set_tests_properties(tst_file_write PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
