driftmere_add_qtest(tst_picture_loader tst_picture_loader.cpp)

# The fuzz target for the ground-picture loader, seeded with the BMP fixtures; CTest replays the
# fixtures and what the fuzzer found worth keeping.
driftmere_add_fuzzer(fuzz_picture
    SOURCES fuzz_picture.cpp
    AREAS driftmere_files
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/data/bmp ${CMAKE_CURRENT_SOURCE_DIR}/data/picture_corpus)
