# The screensaver: its command lines without a display, and the X11 hack on an X server.
driftmere_add_qtest(tst_saver_args tst_saver_args.cpp)
target_link_libraries(tst_saver_args PRIVATE driftmere_saver)

driftmere_add_program_test(tst_x11_saver SIZE 1600x900 SOURCES tst_x11_saver.cpp)
target_link_libraries(tst_x11_saver PRIVATE X11::X11)
add_dependencies(tst_x11_saver driftmere_saver_program)

# The hack under Debian's xscreensaver.
driftmere_add_program_test(tst_x11_xscreensaver SIZE 1024x768 SOURCES tst_x11_xscreensaver.cpp)
add_dependencies(tst_x11_xscreensaver driftmere_saver_program)
