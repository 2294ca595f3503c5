# The Windows downloads: scripts/package-windows makes the portable zip and the installer from the
# Windows build of windows.cmake (test windows_build), and test_windows_installer.sh checks them
# from outside and under Wine (tests/support/with_wine.sh): the zip's layout, the program's icon,
# version and manifest, a silent install, the installed program as an unprivileged user with its
# folder unwritable, installing again, and the quiet uninstall.
if(WIN32 OR NOT DRIFTMERE_WINDOWS_TESTS)
    return()
endif()
# Without windows.cmake's build, scripts/package-windows makes it there itself.
if(NOT DRIFTMERE_WINDOWS_BUILD)
    set(DRIFTMERE_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows)
endif()
add_test(NAME windows_installer
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_wine.sh 1024x768
                 ${CMAKE_CURRENT_SOURCE_DIR}/test_windows_installer.sh ${PROJECT_SOURCE_DIR}
                 ${DRIFTMERE_WINDOWS_BUILD})
set_tests_properties(windows_installer PROPERTIES FIXTURES_REQUIRED windows_build TIMEOUT 900)
