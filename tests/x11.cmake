# Program tests of start-up, the snowfall, the pen and the scene.
driftmere_add_program_test(tst_single_copy SIZE offscreen SOURCES tst_single_copy.cpp)
driftmere_add_program_test(tst_x11_snow SIZE 1024x768 SOURCES tst_x11_snow.cpp)
driftmere_add_program_test(tst_x11_scene SIZE 1024x768 SOURCES tst_x11_scene.cpp)
# The same scene on a server that cannot share memory with the show, as a display on another
# machine is: the surface's pixels then travel in the requests themselves.
add_test(NAME tst_x11_scene_without_shared_memory
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh --no-shared-memory 1024x768
                 $<TARGET_FILE:tst_x11_scene>)
set_tests_properties(tst_x11_scene_without_shared_memory PROPERTIES TIMEOUT 300)
