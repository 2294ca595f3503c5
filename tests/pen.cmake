# The pen's, the text's and the pictures' changes reach the screen exactly: tst_pen_presentation
# runs the helper pen_canvas on each desktop and compares the screen with its surface after each
# step. Under Wine it runs the Windows helper (windows.cmake).
add_executable(pen_canvas ${CMAKE_CURRENT_SOURCE_DIR}/support/pen_canvas.cpp)
target_link_libraries(pen_canvas PRIVATE driftmere_ui)

add_executable(tst_pen_presentation tst_pen_presentation.cpp support/wayland_session.cpp
    support/wayland_session.h)
target_link_libraries(tst_pen_presentation PRIVATE driftmere_program_harness driftmere_rfb_client)
add_dependencies(tst_pen_presentation pen_canvas)

# driftmere_add_pen_test(name DESKTOP PATH command...): one desktop, the way it must take.
function(driftmere_add_pen_test name desktop path)
    add_test(NAME ${name} COMMAND ${ARGN} $<TARGET_FILE:tst_pen_presentation>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT
        "DRIFTMERE_PEN_DESKTOP=${desktop};DRIFTMERE_PEN_PATH=${path};DRIFTMERE_PEN_CANVAS=$<TARGET_FILE:pen_canvas>")
endfunction()

driftmere_add_pen_test(tst_pen_presentation_x11 x11 x11-direct
    ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh 1024x768)
# A 16-bit screen: Qt's window buffer shows the surface.
driftmere_add_pen_test(tst_pen_presentation_window_buffer x11 window-buffer
    ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh --depth 16 1024x768)
set_property(TEST tst_pen_presentation_window_buffer APPEND PROPERTY ENVIRONMENT
    DRIFTMERE_PEN_DEPTH=16)
driftmere_add_pen_test(tst_pen_presentation_wayland wayland wayland-buffers env
    QT_QPA_PLATFORM=offscreen)
# Qt's Wayland plugin leaves the globals it bound at exit: the full stack of each leak reaches
# that library, which lsan.supp names.
set_property(TEST tst_pen_presentation_wayland APPEND PROPERTY ENVIRONMENT
    ASAN_OPTIONS=fast_unwind_on_malloc=0)
