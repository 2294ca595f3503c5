# Tests of the layer over the desktop (platform/overlay/).
add_executable(tst_window_tops tst_window_tops.cpp)
target_link_libraries(tst_window_tops PRIVATE driftmere_overlay Qt6::Test)
add_test(NAME tst_window_tops COMMAND tst_window_tops)
set_tests_properties(tst_window_tops PROPERTIES TIMEOUT 60)
target_include_directories(tst_window_tops PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The X11 services on a private Xvfb of two screens side by side: under openbox, and with no
# window manager at all (the root's children are the windows then).
add_executable(tst_x11_overlay tst_x11_overlay.cpp support/window_tops_text.h)
target_link_libraries(tst_x11_overlay PRIVATE driftmere_overlay Qt6::Test ${DRIFTMERE_XCB_LIBRARY})
target_include_directories(tst_x11_overlay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_x11_overlay
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh --wm openbox 640x480,640x480
                 $<TARGET_FILE:tst_x11_overlay>)
add_test(NAME tst_x11_overlay_without_window_manager
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh 640x480,640x480
                 $<TARGET_FILE:tst_x11_overlay>)
set_tests_properties(tst_x11_overlay tst_x11_overlay_without_window_manager PROPERTIES TIMEOUT 60)

# The real program over a desktop (driftmere --desktop) under openbox, with picom (xrender) over a
# wallpaper, and without it.
driftmere_add_program_test(tst_x11_desktop_layer SIZE 800x600 WINDOW_MANAGER openbox
    SOURCES tst_x11_desktop_layer.cpp support/x11_desktop.h)
target_link_libraries(tst_x11_desktop_layer PRIVATE driftmere_overlay Qt6::Widgets)

# A minute of windows opening, moving and closing every second under the layer (longer with
# DRIFTMERE_LAYER_SOAK_SECONDS): memory stays flat, and no snow is left in the air.
driftmere_add_program_test(tst_x11_desktop_layer_soak SIZE 800x600 WINDOW_MANAGER openbox
    SOURCES tst_x11_desktop_layer_soak.cpp support/x11_desktop.h)
target_link_libraries(tst_x11_desktop_layer_soak PRIVATE driftmere_overlay Qt6::Widgets)

# The layer's tray icon and menu on a real tray (trayer), under openbox and picom.
driftmere_add_program_test(tst_x11_desktop_layer_tray SIZE 800x600 WINDOW_MANAGER openbox
    SOURCES tst_x11_desktop_layer_tray.cpp support/x11_desktop.h)
target_link_libraries(tst_x11_desktop_layer_tray PRIVATE driftmere_overlay Qt6::Widgets)

# The layer over the desktop on sway (nested in a headless one, so that an output can be
# unplugged), with swaybg's wallpaper beneath it, a plain window under it, input through wayvnc,
# the window's tops as sway's IPC tells them, an output of scale 2 added and unplugged while it
# runs; and where the layer cannot be made (no compositor, a compositor of the test's own without
# the layer shell).
find_library(DRIFTMERE_WAYLAND_SERVER_LIBRARY wayland-server REQUIRED)
add_executable(tst_wayland_layer tst_wayland_layer.cpp support/wayland_session.cpp
    support/wayland_session.h support/runnable_copy.h)
target_link_libraries(tst_wayland_layer PRIVATE driftmere_overlay driftmere_rfb_client Qt6::Gui
                      Qt6::Test ${DRIFTMERE_WAYLAND_SERVER_LIBRARY})
target_include_directories(tst_wayland_layer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_wayland_layer COMMAND tst_wayland_layer)
set_tests_properties(tst_wayland_layer PROPERTIES TIMEOUT 120)

# The real program over a Wayland desktop (driftmere --desktop) on sway, with swaybg's wallpaper
# and a plain floating window beneath it; the test itself needs no display.
driftmere_add_program_test(tst_wayland_desktop_layer SIZE offscreen
    SOURCES tst_wayland_desktop_layer.cpp support/wayland_session.cpp support/wayland_session.h
            support/runnable_copy.h)
target_link_libraries(tst_wayland_desktop_layer PRIVATE driftmere_rfb_client)

# The layer over two screens side by side, under openbox and picom, the second one taken away
# and given back while it runs.
driftmere_add_program_test(tst_x11_desktop_layer_two_screens SIZE 640x480,640x480
    WINDOW_MANAGER openbox SOURCES tst_x11_desktop_layer_two_screens.cpp support/x11_desktop.h)
target_link_libraries(tst_x11_desktop_layer_two_screens PRIVATE driftmere_overlay Qt6::Widgets)
