# Lu par les chaînes de compilation croisée (croise.cmake, musl.cmake) : pour
# l'architecture Debian MAGASIN_CIBLE, ce que dpkg-architecture en dit
# (GNU_TYPE, GNU_CPU), le système visé, le compilateur croisé de Debian, et
# la commande qemu-user qui en lance les programmes, que CMake passe aux
# joueurs (tests/lanceurs/emulateur.sh MAGASIN_CIBLE, suivi des options données).
macro(magasin_cible)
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
	execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tests/lanceurs/emulateur.sh
			${MAGASIN_CIBLE} ${ARGN}
		OUTPUT_VARIABLE emulateur OUTPUT_STRIP_TRAILING_WHITESPACE
		ERROR_VARIABLE erreur RESULT_VARIABLE statut)
	if(NOT statut EQUAL 0)
		message(FATAL_ERROR "${erreur}")
	endif()
	separate_arguments(CMAKE_CROSSCOMPILING_EMULATOR UNIX_COMMAND
		"${emulateur}")
endmacro()
