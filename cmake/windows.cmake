# Compilation pour Windows par les compilateurs croisés mingw-w64 de Debian
# (modèle de fils POSIX) ; les tests tournent sous Wine.
#   cmake -S . -B build/windows-x64 --toolchain cmake/windows.cmake -DMAGASIN_WINDOWS=x86_64
# MAGASIN_WINDOWS : x86_64 (Windows 64 bits) ou i686 (32 bits).
set(MAGASIN_WINDOWS "x86_64" CACHE STRING "Processeur Windows visé : x86_64 ou i686")
if(NOT MAGASIN_WINDOWS MATCHES "^(x86_64|i686)$")
	message(FATAL_ERROR "cmake/windows.cmake : MAGASIN_WINDOWS vaut x86_64 "
		"ou i686, pas « ${MAGASIN_WINDOWS} »")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MAGASIN_WINDOWS)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MAGASIN_WINDOWS})
set(CMAKE_CXX_COMPILER ${MAGASIN_WINDOWS}-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER ${MAGASIN_WINDOWS}-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER ${MAGASIN_WINDOWS}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MAGASIN_WINDOWS}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
