# The Windows program and its tests, from both sides.
#
# In the Windows build (scripts/build-windows), the unit tests that need no display, built for
# Windows into tests/ of that build. They read their fixtures relative to the folder they start
# in, as laid out in the source tree (tests/data/, data/config.ini): run them from the checkout's
# top folder, or from a copy laid out the same way (tests/support/wine_unit_test.sh makes one).
#
# In the Linux build, with DRIFTMERE_WINDOWS_TESTS on (scripts/test turns it on): the test
# windows_build makes the Windows build in windows/ of this build folder, once, for the tests
# after it; each unit test then runs under Wine (tests/support/with_wine.sh), and
# tst_windows_program drives the real driftmere.exe under Wine on a private X server.
set(driftmere_windows_unit_tests tst_private_profile tst_cini_file tst_ini_config_keys
    tst_picture_loader tst_snowfall tst_gdi_presentation tst_saver_args tst_run_key)

if(WIN32)
    foreach(name IN LISTS driftmere_windows_unit_tests)
        add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
        target_link_libraries(${name} PRIVATE driftmere_ui Qt6::Test)
        target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
        target_compile_definitions(${name} PRIVATE DRIFTMERE_TEST_DATA="tests/data")
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    endforeach()
    target_sources(tst_gdi_presentation PRIVATE support/direct_path_checks.h)
    target_link_libraries(tst_saver_args PRIVATE driftmere_saver)
    # For tst_windows_presentation: has the program's window paint all of itself again.
    add_executable(repaint_window support/repaint_window.cpp)
    target_link_libraries(repaint_window PRIVATE user32)
    set_target_properties(repaint_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # For tst_pen_presentation_wine: paints the pen's, the text's and the pictures' steps.
    add_executable(pen_canvas support/pen_canvas.cpp)
    target_link_libraries(pen_canvas PRIVATE driftmere_ui)
    set_target_properties(pen_canvas PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # For tst_windows_saver: the window a preview lies in, as Screen Saver Settings has it.
    add_executable(preview_host support/preview_host.cpp)
    target_link_libraries(preview_host PRIVATE user32 gdi32)
    set_target_properties(preview_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # For tst_windows_saver: the plainest drawing in a window of another program, as a yardstick
    # of what the desktop shows of the preview.
    add_executable(foreign_child support/foreign_child.cpp)
    target_link_libraries(foreign_child PRIVATE user32 gdi32)
    set_target_properties(foreign_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # For tst_windows_desktop_layer: a plain window of one colour beneath the layer.
    add_executable(plain_window support/plain_window.cpp)
    target_link_libraries(plain_window PRIVATE user32 gdi32)
    set_target_properties(plain_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The layer's services: windows followed, and the layer drawn through GDI over another.
    add_executable(tst_windows_overlay tst_windows_overlay.cpp support/window_tops_text.h)
    # driftmere_desktop holds a name the static Windows Qt asks for at link time.
    target_link_libraries(tst_windows_overlay PRIVATE driftmere_overlay driftmere_display
                          driftmere_desktop Qt6::Test user32)
    target_include_directories(tst_windows_overlay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    set_target_properties(tst_windows_overlay PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    return()
endif()

if(NOT DRIFTMERE_WINDOWS_TESTS)
    return()
endif()

set(DRIFTMERE_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows)
# It takes the Windows Qt from the cache outside the build, where scripts/test has it built before
# any test starts (a run of CTest alone builds it here the first time, which takes the better
# part of an hour). The program's build takes both cores, so it counts as two tests.
add_test(NAME windows_build
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-windows ${DRIFTMERE_WINDOWS_BUILD})
set_tests_properties(windows_build PROPERTIES
    FIXTURES_SETUP windows_build TIMEOUT 4200 PROCESSORS 2)

# Each unit test runs from a copy in Wine's user's home, which that user can reach wherever the
# checkout lives.
foreach(name IN LISTS driftmere_windows_unit_tests)
    add_test(NAME windows_${name}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 640x480
                     ${CMAKE_CURRENT_SOURCE_DIR}/support/wine_unit_test.sh ${PROJECT_SOURCE_DIR}
                     ${DRIFTMERE_WINDOWS_BUILD}/tests/${name}.exe)
    set_tests_properties(windows_${name} PROPERTIES FIXTURES_REQUIRED windows_build TIMEOUT 300)
endforeach()

# The layer over the desktop's services under Wine: windows of known places followed, a
# full-screen one, and the layer keyed on black over a red window, clicked through.
add_test(NAME tst_windows_overlay
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 800x600
                 ${CMAKE_CURRENT_SOURCE_DIR}/support/wine_unit_test.sh ${PROJECT_SOURCE_DIR}
                 ${DRIFTMERE_WINDOWS_BUILD}/tests/tst_windows_overlay.exe)
# Wine 8 takes RandR's monitors of one output for one monitor, Xinerama's heads for several.
add_test(NAME tst_windows_overlay_two_monitors
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh --xinerama 640x480,640x480
                 ${CMAKE_CURRENT_SOURCE_DIR}/support/wine_unit_test.sh ${PROJECT_SOURCE_DIR}
                 ${DRIFTMERE_WINDOWS_BUILD}/tests/tst_windows_overlay.exe eachMonitorHasItsTops)
set_tests_properties(tst_windows_overlay tst_windows_overlay_two_monitors PROPERTIES
    FIXTURES_REQUIRED windows_build TIMEOUT 120)

# GDI's presentation also at a scale of 2, where each of the picture's pixels is a block of 2x2
# screen pixels.
add_test(NAME windows_tst_gdi_presentation_scale_2
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 640x480
                 ${CMAKE_CURRENT_SOURCE_DIR}/support/wine_unit_test.sh ${PROJECT_SOURCE_DIR}
                 ${DRIFTMERE_WINDOWS_BUILD}/tests/tst_gdi_presentation.exe)
set_tests_properties(windows_tst_gdi_presentation_scale_2 PROPERTIES
    FIXTURES_REQUIRED windows_build TIMEOUT 300 ENVIRONMENT QT_SCALE_FACTOR=2)

add_executable(tst_windows_program tst_windows_program.cpp)
target_link_libraries(tst_windows_program PRIVATE driftmere_program_harness)
add_test(NAME tst_windows_program
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 1024x768
                 $<TARGET_FILE:tst_windows_program>)
set_tests_properties(tst_windows_program PROPERTIES
    FIXTURES_REQUIRED windows_build TIMEOUT 600
    ENVIRONMENT "DRIFTMERE_WINDOWS_APP=${DRIFTMERE_WINDOWS_BUILD}/app")

# The program's layer over the desktop (driftmere.exe --desktop) over a wallpaper and a plain
# window of Wine's: shown through, snowed on, clicked through and ended with --quit; without a
# compositing manager and with picom, which a layer keyed on black does not need.
add_executable(tst_windows_desktop_layer tst_windows_desktop_layer.cpp support/x11_desktop.h)
target_link_libraries(tst_windows_desktop_layer PRIVATE driftmere_program_harness
                      driftmere_overlay Qt6::Widgets)
set(desktop_layer_environment "DRIFTMERE_WINDOWS_APP=${DRIFTMERE_WINDOWS_BUILD}/app"
    "DRIFTMERE_PLAIN_WINDOW=${DRIFTMERE_WINDOWS_BUILD}/tests/plain_window.exe")
foreach(variant IN ITEMS "" _picom)
    add_test(NAME tst_windows_desktop_layer${variant}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 800x600
                     $<TARGET_FILE:tst_windows_desktop_layer>)
    set_tests_properties(tst_windows_desktop_layer${variant} PROPERTIES
        FIXTURES_REQUIRED windows_build TIMEOUT 300 ENVIRONMENT "${desktop_layer_environment}")
endforeach()
set_property(TEST tst_windows_desktop_layer_picom APPEND PROPERTY ENVIRONMENT DRIFTMERE_PICOM=1)

# The show and the layer on two monitors side by side, Xinerama's heads that Wine 8 takes for
# monitors: a window over each, snow on both, the menu bar on the first, and --quit ending each.
add_executable(tst_windows_two_monitors tst_windows_two_monitors.cpp support/x11_desktop.h)
target_link_libraries(tst_windows_two_monitors PRIVATE driftmere_program_harness
                      driftmere_overlay Qt6::Widgets)
add_test(NAME tst_windows_two_monitors
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh --xinerama 800x600,800x600
                 $<TARGET_FILE:tst_windows_two_monitors>)
set_tests_properties(tst_windows_two_monitors PROPERTIES
    FIXTURES_REQUIRED windows_build TIMEOUT 300
    ENVIRONMENT "DRIFTMERE_WINDOWS_APP=${DRIFTMERE_WINDOWS_BUILD}/app")

# What the program shows is exactly its surface, frame after frame.
add_executable(tst_windows_presentation tst_windows_presentation.cpp)
target_link_libraries(tst_windows_presentation PRIVATE driftmere_program_harness)
add_test(NAME tst_windows_presentation
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 1024x768
                 $<TARGET_FILE:tst_windows_presentation>)
set_tests_properties(tst_windows_presentation PROPERTIES
    FIXTURES_REQUIRED windows_build TIMEOUT 600
    ENVIRONMENT "DRIFTMERE_WINDOWS_APP=${DRIFTMERE_WINDOWS_BUILD}/app;DRIFTMERE_REPAINT_WINDOW=${DRIFTMERE_WINDOWS_BUILD}/tests/repaint_window.exe")

# The pen's, the text's and the pictures' changes reach the screen through GDI exactly (see
# pen.cmake for the other desktops).
add_test(NAME tst_pen_presentation_wine
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 1024x768
                 $<TARGET_FILE:tst_pen_presentation>)
set_tests_properties(tst_pen_presentation_wine PROPERTIES
    FIXTURES_REQUIRED windows_build TIMEOUT 600
    ENVIRONMENT "DRIFTMERE_PEN_DESKTOP=wine;DRIFTMERE_PEN_PATH=gdi-direct;DRIFTMERE_PEN_CANVAS=${DRIFTMERE_WINDOWS_BUILD}/tests/pen_canvas.exe")

# The same program at the pixel densities Windows users set, on a 1920x1080 screen.
add_executable(tst_windows_scales tst_windows_scales.cpp support/scale_checks.h)
target_link_libraries(tst_windows_scales PRIVATE driftmere_program_harness)
add_test(NAME tst_windows_scales
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 1920x1080
                 $<TARGET_FILE:tst_windows_scales>)
set_tests_properties(tst_windows_scales PROPERTIES
    FIXTURES_REQUIRED windows_build TIMEOUT 600
    ENVIRONMENT "DRIFTMERE_WINDOWS_APP=${DRIFTMERE_WINDOWS_BUILD}/app")

# The program file is self-contained: it imports Windows' own DLLs only.
add_test(NAME windows_program_imports
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/windows_imports.sh
                 ${DRIFTMERE_WINDOWS_BUILD}/app/driftmere.exe)
set_tests_properties(windows_program_imports PROPERTIES FIXTURES_REQUIRED windows_build)

# The screensaver, driftmere.scr, under Wine: /s over the whole screen, /p inside a window of
# another program (tests/support/preview_host.cpp, beside tests/support/foreign_child.cpp as a
# yardstick), /c, /c:<hwnd> and the rubbish it refuses.
add_executable(tst_windows_saver tst_windows_saver.cpp)
target_link_libraries(tst_windows_saver PRIVATE driftmere_program_harness)
add_test(NAME tst_windows_saver
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 1024x768
                 $<TARGET_FILE:tst_windows_saver>)
set_tests_properties(tst_windows_saver PROPERTIES
    FIXTURES_REQUIRED windows_build TIMEOUT 600
    ENVIRONMENT "DRIFTMERE_WINDOWS_APP=${DRIFTMERE_WINDOWS_BUILD}/app;DRIFTMERE_PREVIEW_HOST=${DRIFTMERE_WINDOWS_BUILD}/tests/preview_host.exe;DRIFTMERE_FOREIGN_CHILD=${DRIFTMERE_WINDOWS_BUILD}/tests/foreign_child.exe")
