# Program tests of start-up, the snowfall, the pen and the scene.
driftmere_add_program_test(tst_single_copy SIZE offscreen SOURCES tst_single_copy.cpp)
driftmere_add_program_test(tst_x11_snow SIZE 1024x768 SOURCES tst_x11_snow.cpp)
driftmere_add_program_test(tst_x11_scene SIZE 1024x768 SOURCES tst_x11_scene.cpp)
