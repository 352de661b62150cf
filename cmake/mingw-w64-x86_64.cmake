# Cross-compiling for Windows x86-64 with Debian's mingw-w64 (the POSIX-threads variant,
# which has std::thread and std::mutex); programs run under Wine when CMake runs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KAVELO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KAVELO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAVELO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KAVELO_MINGW_PREFIX}-windres)

# Libraries come from mingw-w64's own folder and from the prefix scripts/windows.sh builds.
set(CMAKE_FIND_ROOT_PATH /usr/${KAVELO_MINGW_PREFIX} ${KAVELO_WINDOWS_PREFIX})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KAVELO_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runtime libraries linked in, so that a test program runs without DLLs copied beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

find_program(KAVELO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(KAVELO_WINE64 NAMES wine64 wine)
if(KAVELO_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVELO_WINE64})
endif()
