# The step of the Windows Qt build that finds Debian's source packages (scripts/deps.sh): a table
# of apt layouts, each in a scratch folder, with a stand-in apt-get. Quick, and needs neither the
# network nor the Windows tools, so it runs whether or not the Windows tests do.
if(WIN32)
    return()
endif()
add_test(NAME source_archive
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/test_source_archive.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(source_archive PROPERTIES TIMEOUT 60)
