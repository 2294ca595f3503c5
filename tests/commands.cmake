# The menu bar's commands, the screen capture, the snapshots and the clock.
driftmere_add_qtest(tst_commands tst_commands.cpp)
# A zone with its own abbreviation, so a clock that showed the zone would be seen.
set_property(TEST tst_commands APPEND PROPERTY ENVIRONMENT "TZ=Europe/Berlin")

driftmere_add_program_test(tst_x11_commands SIZE 1024x768 SOURCES tst_x11_commands.cpp)
