# Saving a snapshot of a full-HD screen. The capture needs an X screen of that size:
#   tests/support/with_xvfb.sh 1920x1080 <build>/bench/bench_snapshot
# Without a display only the BMP encoding and writing is measured.
add_executable(bench_snapshot bench_snapshot.cpp)
target_link_libraries(bench_snapshot PRIVATE driftmere_commands benchmark::benchmark)
