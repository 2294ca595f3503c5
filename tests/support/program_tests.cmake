# Tests of the real program: each runs the built program from a program folder of its own, on a
# private Xvfb that tests/support/with_xvfb.sh starts and stops.
# Paths below are relative to tests/, which includes this file.
find_package(X11 REQUIRED)
add_executable(x11_close ${CMAKE_CURRENT_SOURCE_DIR}/support/x11_close.cpp)
target_link_libraries(x11_close PRIVATE X11::X11)

add_library(driftmere_program_harness STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/program_harness.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/program_harness.h)
target_include_directories(driftmere_program_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(driftmere_program_harness PUBLIC Qt6::Gui Qt6::Test)
target_compile_definitions(driftmere_program_harness PUBLIC
    DRIFTMERE_APP_DIR="${DRIFTMERE_APP_DIR}"
    DRIFTMERE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DRIFTMERE_X11_CLOSE="$<TARGET_FILE:x11_close>")

# driftmere_add_program_test(name SIZE WxH[,WxH...]|offscreen [WINDOW_MANAGER wm]
#                            [DEPTHS bits...] SOURCES ...)
# Several sizes make screens side by side; see support/with_xvfb.sh. DEPTHS runs the test once on
# a screen of each colour depth, as name_<bits>bit, instead of once at 24 bits.
function(driftmere_add_program_test name)
    cmake_parse_arguments(arg "" "SIZE;WINDOW_MANAGER" "SOURCES;DEPTHS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE driftmere_program_harness)
    add_dependencies(${name} driftmere driftmere_app_folder x11_close)
    if(arg_SIZE STREQUAL "offscreen")
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    else()
        set(wm)
        if(arg_WINDOW_MANAGER)
            set(wm --wm ${arg_WINDOW_MANAGER})
        endif()
        if(NOT arg_DEPTHS)
            add_test(NAME ${name}
                     COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh ${wm} ${arg_SIZE}
                             $<TARGET_FILE:${name}>)
            set_tests_properties(${name} PROPERTIES TIMEOUT 300)
        endif()
        foreach(depth IN LISTS arg_DEPTHS)
            add_test(NAME ${name}_${depth}bit
                     COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh ${wm} --depth ${depth}
                             ${arg_SIZE} $<TARGET_FILE:${name}>)
            set_tests_properties(${name}_${depth}bit PROPERTIES TIMEOUT 300)
        endforeach()
        return()
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

