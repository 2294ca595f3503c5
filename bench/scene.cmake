add_executable(bench_frame bench_frame.cpp)
target_link_libraries(bench_frame PRIVATE driftmere_scene benchmark::benchmark)
