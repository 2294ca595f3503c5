# Program tests on other desktops than the plain X server: a Wayland compositor, a high-density
# screen and two screens side by side.

# The one RFB (VNC) client that gives input on Wayland through wayvnc: the tests link it, and
# scripts/pen-driver drives it through the small program rfb_input.
add_library(driftmere_rfb_client STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/rfb_client.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/rfb_client.h)
target_include_directories(driftmere_rfb_client PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(driftmere_rfb_client PUBLIC Qt6::Core)
add_executable(rfb_input ${CMAKE_CURRENT_SOURCE_DIR}/support/rfb_input.cpp)
target_link_libraries(rfb_input PRIVATE driftmere_rfb_client)

# A private headless Wayland desktop (sway, wayvnc, grim); the test itself needs no display.
driftmere_add_program_test(tst_wayland SIZE offscreen
    SOURCES tst_wayland.cpp support/wayland_session.cpp support/wayland_session.h)
target_link_libraries(tst_wayland PRIVATE driftmere_rfb_client)

# The presentation on Wayland, pixel for pixel, at output scales of 1 and 2.
driftmere_add_program_test(tst_wayland_presentation SIZE offscreen
    SOURCES tst_wayland_presentation.cpp support/wayland_session.cpp support/wayland_session.h)
target_link_libraries(tst_wayland_presentation PRIVATE driftmere_rfb_client)

# Twice the design size, drawn at a scale factor of 2 (the program gets QT_SCALE_FACTOR itself).
driftmere_add_program_test(tst_x11_high_density SIZE 2048x1536 SOURCES tst_x11_high_density.cpp)

# Screens of 16 and 30 bits a pixel, against the same program on a 24-bit screen.
driftmere_add_program_test(tst_x11_depths SIZE 1024x768 DEPTHS 16 30 SOURCES tst_x11_depths.cpp)

# Two screens side by side, with a window manager to place and frame the windows.
driftmere_add_program_test(tst_x11_two_screens SIZE 1024x768,1280x1024 WINDOW_MANAGER openbox
    SOURCES tst_x11_two_screens.cpp)

# The desktop scales users choose, 125 %, 150 % and 200 %, on a 1920x1080 screen; and the screen's
# edges at 125 %, 150 % and 175 % on it and on smaller screens (RandR monitors in its corner).
driftmere_add_program_test(tst_x11_scales SIZE 1920x1080 SOURCES tst_x11_scales.cpp
    support/scale_checks.h)
set_tests_properties(tst_x11_scales PROPERTIES TIMEOUT 600)

# Several outputs of a headless Wayland desktop: a show on each, outputs added and taken away and
# a change of scale while the show runs.
driftmere_add_program_test(tst_wayland_screens SIZE offscreen
    SOURCES tst_wayland_screens.cpp support/wayland_session.cpp support/wayland_session.h
            support/scale_checks.h)
target_link_libraries(tst_wayland_screens PRIVATE driftmere_rfb_client)
