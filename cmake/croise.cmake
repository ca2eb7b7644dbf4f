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

foreach(var GNU_TYPE GNU_CPU)
	execute_process(COMMAND dpkg-architecture -a ${MAGASIN_CIBLE}
			-qDEB_HOST_${var}
		OUTPUT_VARIABLE ${var} OUTPUT_STRIP_TRAILING_WHITESPACE
		ERROR_QUIET RESULT_VARIABLE statut)
	if(NOT statut EQUAL 0 OR ${var} STREQUAL "")
		message(FATAL_ERROR "dpkg-architecture ne connaît pas "
			"l'architecture « ${MAGASIN_CIBLE} » (paquet dpkg-dev)")
	endif()
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${GNU_CPU})
set(CMAKE_CXX_COMPILER ${GNU_TYPE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${GNU_TYPE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tests/emulateur.sh
		${MAGASIN_CIBLE}
	OUTPUT_VARIABLE emulateur OUTPUT_STRIP_TRAILING_WHITESPACE
	ERROR_VARIABLE erreur RESULT_VARIABLE statut)
if(NOT statut EQUAL 0)
	message(FATAL_ERROR "${erreur}")
endif()
separate_arguments(CMAKE_CROSSCOMPILING_EMULATOR UNIX_COMMAND "${emulateur}")
