# Program tests on other desktops than the plain X server: a Wayland compositor, a high-density
# screen and two screens side by side.

# A private headless Wayland desktop (sway, wayvnc, grim); the test itself needs no display.
driftmere_add_program_test(tst_wayland SIZE offscreen
    SOURCES tst_wayland.cpp support/wayland_session.cpp support/wayland_session.h
            support/rfb_client.cpp support/rfb_client.h)

# The presentation on Wayland, pixel for pixel, at output scales of 1 and 2.
driftmere_add_program_test(tst_wayland_presentation SIZE offscreen
    SOURCES tst_wayland_presentation.cpp support/wayland_session.cpp support/wayland_session.h
            support/rfb_client.cpp support/rfb_client.h)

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
            support/rfb_client.cpp support/rfb_client.h support/scale_checks.h)
