# The project's scripts, where a piece of them can be run on its own.
if(WIN32)
    return()
endif()

# How scripts/deps.sh installs missing packages, as root and through sudo, with stand-ins for
# sudo and apt-get.
add_test(NAME install_packages
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/test_install_packages.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(install_packages PROPERTIES TIMEOUT 60)

# The disk use scripts/rehearse reports, on a tmpfs of its own. Mounting needs root; without it
# the test is skipped, never passed.
add_test(NAME rehearse_disk
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_tmpfs.sh 32m
                 ${CMAKE_CURRENT_SOURCE_DIR}/test_rehearse_disk.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(rehearse_disk PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)

# What scripts/measure-windows.sh measures inside its Wine session, with stand-ins for Wine, the
# program and the servers.
add_test(NAME measure_windows
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/test_measure_windows.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(measure_windows PROPERTIES TIMEOUT 120)

# The measuring scripts' shared figures: medians, ratios and the CPU window over two processes.
add_test(NAME sampling
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/test_sampling.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(sampling PROPERTIES TIMEOUT 60)

# scripts/pen-driver's pen through rfb_input (the tests' RFB client) to a stand-in VNC server.
add_test(NAME pen_driver
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/test_pen_driver.sh ${PROJECT_SOURCE_DIR}
                 $<TARGET_FILE:rfb_input>)
set_tests_properties(pen_driver PROPERTIES TIMEOUT 60)
