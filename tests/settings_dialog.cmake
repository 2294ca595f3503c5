# Tests of the settings dialog: its layout and behaviour in-process, and the real program on X.
driftmere_add_qtest(tst_settings_window tst_settings_window.cpp)

driftmere_add_program_test(tst_x11_settings SIZE 1024x768 SOURCES tst_x11_settings.cpp)

# The labels of both windows show their text whole.
driftmere_add_qtest(tst_label_text tst_label_text.cpp)
