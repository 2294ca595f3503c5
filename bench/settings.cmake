add_executable(bench_ini bench_ini.cpp)
target_link_libraries(bench_ini PRIVATE driftmere_settings benchmark::benchmark)
