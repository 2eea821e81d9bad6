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

# No link time in the programs and DLLs, and each DLL's preferred address not drawn from its path
# (Windows places them anywhere anyway): the same sources and compilers make the same files.
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp,--disable-auto-image-base")
endforeach()
