# The Windows downloads: scripts/package-windows makes the portable zip, the installer and the
# package managers' manifests from the Windows build of windows.cmake (test windows_build).
#   windows_installer   test_windows_installer.sh checks both downloads, signed with a throwaway
#                       certificate, from outside and under Wine (tests/support/with_wine.sh):
#                       the zip's layout, the program's icon, version, manifest and signature,
#                       the notices, a silent install with a signed uninstaller, the installed
#                       program as an unprivileged user with its folder unwritable, installing
#                       again, and the quiet uninstall
#   windows_signing     signing with a throwaway certificate authority, its time stamps, and
#                       the settings that must stop the packaging
#   windows_manifests   an unsigned build and its winget and Scoop manifests
#   windows_notices     the third-party notices against what the linker put into the program
# Each packaging run builds in the same Windows build folder, so they run one at a time.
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
set_tests_properties(windows_installer PROPERTIES TIMEOUT 900)
foreach(name signing manifests notices)
    add_test(NAME windows_${name}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/test_windows_${name}.sh ${PROJECT_SOURCE_DIR}
                     ${DRIFTMERE_WINDOWS_BUILD})
    set_tests_properties(windows_${name} PROPERTIES TIMEOUT 600)
endforeach()
set_tests_properties(windows_installer windows_signing windows_manifests windows_notices
    PROPERTIES FIXTURES_REQUIRED windows_build RESOURCE_LOCK windows_build_folder)
