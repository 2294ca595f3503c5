driftmere_add_qtest(tst_snowfall tst_snowfall.cpp support/fake_port.h)
target_include_directories(tst_snowfall PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
