# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (gcc, posix threads).
# KR_MINGW_KOK names the folder holding the Windows builds of Qt, ICU, libzip and
# GoogleTest (scripts/windows.sh passes it); it is searched before MinGW's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KR_MINGW_HEDEF x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KR_MINGW_HEDEF}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KR_MINGW_HEDEF}-g++-posix)
set(CMAKE_RC_COMPILER ${KR_MINGW_HEDEF}-windres)

if(NOT KR_MINGW_KOK AND DEFINED ENV{KR_MINGW_KOK})
  set(KR_MINGW_KOK $ENV{KR_MINGW_KOK})
endif()
# try_compile projects read this file again and need the same root.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KR_MINGW_KOK)

set(CMAKE_FIND_ROOT_PATH ${KR_MINGW_KOK} /usr/${KR_MINGW_HEDEF})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the Windows libraries only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${KR_MINGW_KOK}/lib/pkgconfig:/usr/${KR_MINGW_HEDEF}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
