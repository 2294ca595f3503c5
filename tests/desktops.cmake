# Program tests on other desktops than the plain X server.

# A private headless Wayland desktop (sway, wayvnc, grim); the test itself needs no display.
driftmere_add_program_test(tst_wayland SIZE offscreen
    SOURCES tst_wayland.cpp support/wayland_session.cpp support/wayland_session.h
            support/rfb_client.cpp support/rfb_client.h)

