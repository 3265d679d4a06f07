# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, win32-thread variant, as the
# 32-bit build: the posix variant would put winpthread inside each DLL, a thread runtime the
# code does not use (no std::thread or std::mutex; the plug-in's worker is a CreateThread
# thread) and, in the 32-bit build, one whose handles outlive an unload of the DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
# GoogleTest builds one class of std::mutex, which this C++ library (GCC 12) lacks: its
# customisation header in gtest-win32-threads/ provides that class another way.
set(CMAKE_CXX_FLAGS_INIT "-iquote ${CMAKE_CURRENT_LIST_DIR}/gtest-win32-threads")
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
