# The soak: a minute of random input to the real program from the build's program folder, on a
# private Xvfb that the script starts itself (see scripts/soak.sh for what it checks).
add_custom_target(driftmere_soak_prerequisites ALL)
add_dependencies(driftmere_soak_prerequisites driftmere_app_folder x11_close)
add_test(NAME soak_60s
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/soak.sh 60 ${DRIFTMERE_APP_DIR} 1024x768)
set_tests_properties(soak_60s PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "DRIFTMERE_X11_CLOSE=$<TARGET_FILE:x11_close>")
