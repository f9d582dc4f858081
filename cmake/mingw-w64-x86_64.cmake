# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread and
# std::mutex). Everything is linked statically so that the plug-in module and the test programs
# import nothing but Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVELLE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVELLE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVELLE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVELLE_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW tree only; programs (juceaide, ccache) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVELLE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Programs built here run under Wine: the tests, and tools that the build itself runs.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")

set(quorvelle_static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${quorvelle_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${quorvelle_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${quorvelle_static_runtime}")
