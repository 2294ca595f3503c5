# Tests of the settings area: the private-profile layer, CINIFile and config.ini's keys.
driftmere_add_qtest(tst_private_profile tst_private_profile.cpp)
driftmere_add_qtest(tst_cini_file tst_cini_file.cpp)
driftmere_add_qtest(tst_ini_config_keys tst_ini_config_keys.cpp)

# The fuzz target for the reader and the writer; CTest replays its corpus.
driftmere_add_fuzzer(fuzz_ini
    SOURCES fuzz_ini.cpp
        ${PROJECT_SOURCE_DIR}/settings/private_profile.cpp
        ${PROJECT_SOURCE_DIR}/settings/config_keys.cpp
    AREAS driftmere_files driftmere_text
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/data/ini_corpus)
