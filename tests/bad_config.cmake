# Damaged config.ini files at start-up and under the ground-picture switch; the fixtures are made
# by tools/make_bad_configs.py, the huge ones by the test itself.
driftmere_add_qtest(tst_bad_config tst_bad_config.cpp support/fake_port.h)
target_include_directories(tst_bad_config PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tst_bad_config PRIVATE DRIFTMERE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# The program's own files as pipes, device links, folders and huge sparse files, in the real
# program on an X server.
driftmere_add_program_test(tst_x11_bad_files SIZE 1024x768 SOURCES tst_x11_bad_files.cpp)
