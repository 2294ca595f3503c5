# The Debian package: scripts/package builds it (a Release build of its own in package-build/ of
# this build folder) and tests/test_package.sh checks it from outside, then runs the unpacked
# program as nobody on a private Xvfb. The build inside takes both cores (minutes when the
# compiler cache is cold), so it counts as two of the tests CTest runs at once.
add_test(NAME package
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh 1024x768
                 ${CMAKE_CURRENT_SOURCE_DIR}/test_package.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/package-build ${DRIFTMERE_DEFAULT_CONFIG}
                 ${DRIFTMERE_DEFAULT_PICTURE} ${DRIFTMERE_APP_ID}
                 ${DRIFTMERE_LAYER_ENTRY_ID})
set_tests_properties(package PROPERTIES TIMEOUT 1800 PROCESSORS 2)
