# Compilation croisée par les compilateurs croisés de Debian ; les tests
# tournent sous qemu-user, nommé explicitement (pas de binfmt).
#   cmake -S . -B build/croise/arm64 --toolchain cmake/croise.cmake -DMAGASIN_CIBLE=arm64
# MAGASIN_CIBLE est une architecture Debian (i386, arm64, armhf, ppc64el,
# s390x, riscv64, mips64el...) ; dpkg-architecture donne le reste.
set(MAGASIN_CIBLE "" CACHE STRING "Architecture Debian visée")
if(MAGASIN_CIBLE STREQUAL "")
	message(FATAL_ERROR "cmake/croise.cmake : -DMAGASIN_CIBLE=ARCH manque "
		"(une architecture Debian : arm64, i386, ...)")
endif()
# Les essais de compilation relisent ce fichier : ils doivent voir la cible.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MAGASIN_CIBLE)

include(${CMAKE_CURRENT_LIST_DIR}/cible.cmake)
magasin_cible()
set(CMAKE_FIND_ROOT_PATH /usr/${GNU_TYPE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
