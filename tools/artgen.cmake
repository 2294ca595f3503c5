# The artwork generator. It is built with the rest but never runs during the build: its outputs
# are committed under ui/assets, for the desktop's icon theme under data/icons/hicolor and, for
# Windows, as packaging/windows/driftmere.ico. To redraw the artwork after changing the generator,
# build the target driftmere_artwork; it rewrites them all and puts a contact sheet of everything
# into the build folder (contact_sheet.png) for a look at the result.
add_executable(driftmere_artgen
    ${CMAKE_CURRENT_LIST_DIR}/artgen/artgen.h
    ${CMAKE_CURRENT_LIST_DIR}/artgen/figures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artgen/hint_picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artgen/icons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artgen/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artgen/palette.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artgen/template_picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artgen/theme_icons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/artgen/windows_icon.cpp
)
target_link_libraries(driftmere_artgen PRIVATE Qt6::Core Qt6::Gui)
target_compile_definitions(driftmere_artgen PRIVATE DRIFTMERE_APP_ID="${DRIFTMERE_APP_ID}")

add_custom_target(driftmere_artwork
    COMMAND driftmere_artgen ${CMAKE_SOURCE_DIR}/ui/assets ${CMAKE_BINARY_DIR}/contact_sheet.png
            --icon-theme ${CMAKE_SOURCE_DIR}/data/icons/hicolor
            --windows-icon ${CMAKE_SOURCE_DIR}/packaging/windows/driftmere.ico
    COMMENT "Drawing the artwork into ui/assets, data/icons/hicolor and packaging/windows"
    VERBATIM
)
