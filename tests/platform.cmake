# Tests of the platform services.
driftmere_add_qtest(tst_files_folder tst_files_folder.cpp)
