# The program as a desktop package: the system layout the Debian package is made from. The program,
# the screensaver and their default files go into lib/driftmere, with a relative link
# bin/driftmere to the program and one where Debian's xscreensaver looks for its hacks
# (libexec/xscreensaver) to the screensaver, whose settings file goes with xscreensaver's own; the
# two desktop entries (the show, and the snow over the desktop), the icon theme's icons, the
# AppStream metainfo, the copyright file and the manual page go under share/. Every rule here
# belongs to the install component "system" and is left out of a plain `cmake --install`, so the
# portable program folder that one lays out stays as it is.
# scripts/package stages the package with
#   DESTDIR=STAGE cmake --install BUILD --prefix /usr --component system

# The program's application id: the name of its desktop entry, its AppStream metainfo and its
# icon in the desktop's icon theme.
set(DRIFTMERE_APP_ID example.driftmere.Driftmere)
# The menu entry of the snow over the user's own desktop (driftmere --desktop); the autostart
# entry that starts it at log-in goes by the same name.
set(DRIFTMERE_LAYER_ENTRY_ID ${DRIFTMERE_APP_ID}.Desktop)

set(DRIFTMERE_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../data)
cmake_path(NORMAL_PATH DRIFTMERE_DATA_DIR)

set(driftmere_system COMPONENT system EXCLUDE_FROM_ALL)
install(TARGETS driftmere driftmere_saver_program RUNTIME DESTINATION lib/driftmere
        ${driftmere_system})
install(FILES ${DRIFTMERE_DEFAULT_CONFIG} ${DRIFTMERE_DEFAULT_PICTURE}
        DESTINATION lib/driftmere ${driftmere_system})
install(CODE [[
    set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
    file(MAKE_DIRECTORY "${bin}")
    message(STATUS "Installing: ${bin}/driftmere -> ../lib/driftmere/driftmere")
    file(CREATE_LINK ../lib/driftmere/driftmere "${bin}/driftmere" SYMBOLIC)
    # The hack finds config.ini and snowtemp.bmp beside its real file, in lib/driftmere.
    set(hacks "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver")
    file(MAKE_DIRECTORY "${hacks}")
    message(STATUS "Installing: ${hacks}/driftmere-saver -> ../../lib/driftmere/driftmere-saver")
    file(CREATE_LINK ../../lib/driftmere/driftmere-saver "${hacks}/driftmere-saver" SYMBOLIC)
]] ${driftmere_system})
install(FILES ${DRIFTMERE_DATA_DIR}/driftmere-saver.xml
        DESTINATION share/xscreensaver/config ${driftmere_system})
install(FILES ${DRIFTMERE_DATA_DIR}/${DRIFTMERE_APP_ID}.desktop
              ${DRIFTMERE_DATA_DIR}/${DRIFTMERE_LAYER_ENTRY_ID}.desktop
        DESTINATION share/applications ${driftmere_system})
install(FILES ${DRIFTMERE_DATA_DIR}/${DRIFTMERE_APP_ID}.metainfo.xml
        DESTINATION share/metainfo ${driftmere_system})
install(DIRECTORY ${DRIFTMERE_DATA_DIR}/icons/hicolor DESTINATION share/icons ${driftmere_system})
install(FILES ${DRIFTMERE_DATA_DIR}/copyright DESTINATION share/doc/driftmere ${driftmere_system})
install(FILES ${DRIFTMERE_DATA_DIR}/driftmere.6 DESTINATION share/man/man6 ${driftmere_system})
