# Tests of the layer over the desktop's front (layer/): the windows' tops as ledges of the scene,
# and the layer's owner and tray over screens of the test's own, with no display.
driftmere_add_qtest(tst_ledges tst_ledges.cpp support/window_tops_text.h)
target_link_libraries(tst_ledges PRIVATE driftmere_layer)
target_include_directories(tst_ledges PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
driftmere_add_qtest(tst_layer_show tst_layer_show.cpp support/fake_screens.h)
target_link_libraries(tst_layer_show PRIVATE driftmere_layer)
target_include_directories(tst_layer_show PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
