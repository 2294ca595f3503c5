# Tests of the layer over the desktop (platform/overlay/).
add_executable(tst_window_tops tst_window_tops.cpp)
target_link_libraries(tst_window_tops PRIVATE driftmere_overlay Qt6::Test)
add_test(NAME tst_window_tops COMMAND tst_window_tops)
set_tests_properties(tst_window_tops PROPERTIES TIMEOUT 60)
