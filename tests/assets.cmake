# The artwork: the compiled-in pictures, icons and pointer, the shipped snowtemp.bmp, and the
# generator that draws them (run from the test, never by the build).
driftmere_add_qtest(tst_assets tst_assets.cpp)
target_compile_definitions(tst_assets PRIVATE
    DRIFTMERE_ARTGEN="$<TARGET_FILE:driftmere_artgen>"
    DRIFTMERE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/ui/assets"
    DRIFTMERE_ICON_THEME_DIR="${CMAKE_SOURCE_DIR}/data/icons/hicolor"
    DRIFTMERE_WINDOWS_ICON="${CMAKE_SOURCE_DIR}/packaging/windows/driftmere.ico"
    DRIFTMERE_APP_ID="${DRIFTMERE_APP_ID}")
add_dependencies(tst_assets driftmere_artgen)
