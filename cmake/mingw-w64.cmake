# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The tests then run under wine (wine64), which ctest starts for each one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(D88_MINGW_PREFIX x86_64-w64-mingw32)

# The POSIX thread model: the tests use std::thread, which the win32 model
# of this GCC lacks; winpthread is linked statically like the rest.
set(CMAKE_C_COMPILER ${D88_MINGW_PREFIX}-gcc-posix)  # GoogleTest's project enables C
set(CMAKE_CXX_COMPILER ${D88_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${D88_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${D88_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(D88_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(D88_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${D88_WINE})
endif()
