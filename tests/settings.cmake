# Tests of the settings area: the private-profile layer, CINIFile and config.ini's keys.
driftmere_add_qtest(tst_private_profile tst_private_profile.cpp)
driftmere_add_qtest(tst_cini_file tst_cini_file.cpp)
driftmere_add_qtest(tst_ini_config_keys tst_ini_config_keys.cpp)

