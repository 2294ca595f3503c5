# Cross-building for 64-bit Windows with Debian's MinGW-w64 toolchain (POSIX threads, which Qt 6
# needs). Used for the Windows Qt and for the Windows program and its tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DRIFTMERE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DRIFTMERE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRIFTMERE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DRIFTMERE_MINGW_TRIPLE}-windres)

# Headers and libraries come from the toolchain's own folder (and the prefixes named by the
# build); programs that run during the build are the machine's own.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${DRIFTMERE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
