driftmere_add_qtest(tst_snowfall tst_snowfall.cpp support/fake_port.h)
target_include_directories(tst_snowfall PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

driftmere_add_qtest(tst_scene tst_scene.cpp support/fake_port.h)
target_include_directories(tst_scene PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tst_scene PRIVATE DRIFTMERE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

driftmere_add_qtest(tst_desktop_show tst_desktop_show.cpp support/fake_screens.h)
target_include_directories(tst_desktop_show PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

driftmere_add_qtest(tst_surface tst_surface.cpp)

driftmere_add_qtest(tst_frame_clock tst_frame_clock.cpp)
