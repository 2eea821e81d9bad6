# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix-threads compilers, which
# std::thread needs), for Qt and for the game alike.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MIRKAZ_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MIRKAZ_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIRKAZ_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MIRKAZ_MINGW}-windres)

# Libraries and headers only from the Windows side; the build machine's own programs (moc, rcc,
# the atlas renderer) still run.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MIRKAZ_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
