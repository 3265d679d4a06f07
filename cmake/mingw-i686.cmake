# Cross-compiling for 32-bit Windows with Debian's MinGW-w64, win32-thread variant. The posix
# variant puts winpthread inside each DLL, and winpthread keeps what an unload never gives
# back: a handle and about 0.4 KB each time the host loads and unloads a DLL. The win32
# variant's runtime uses Windows' own threads and locks, and the code needs no more: no
# std::thread or std::mutex; the plug-in's worker is a CreateThread thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
# GoogleTest builds one class of std::mutex, which this C++ library (GCC 12) lacks: its
# customisation header in gtest-win32-threads/ provides that class another way.
set(CMAKE_CXX_FLAGS_INIT "-iquote ${CMAKE_CURRENT_LIST_DIR}/gtest-win32-threads")
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
