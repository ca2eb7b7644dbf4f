# Compilation contre musl (paquet Debian musl-tools, ou musl-dev:ARCH), en un
# seul exécutable statique et relogeable (static PIE : chargé à une adresse
# tirée au hasard, comme le programme du paquet) : g++ avec les en-têtes de
# musl et ceux, en ligne, de la bibliothèque C++ de GCC, édition des liens
# réglée par un fichier specs tiré de celui de musl-gcc. Le programme n'a
# besoin de rien de la bibliothèque C++ compilée.
#   cmake -S . -B build/musl --toolchain cmake/musl.cmake
# Pour une autre architecture Debian, par son compilateur croisé et le musl
# de cette architecture (dpkg --add-architecture ARCH ; musl-dev:ARCH), les
# tests sous qemu-user :
#   cmake -S . -B build/portable/arm64 --toolchain cmake/musl.cmake -DMAGASIN_CIBLE=arm64
set(MAGASIN_CIBLE "" CACHE STRING "Architecture Debian visée (vide : la machine)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MAGASIN_CIBLE)
execute_process(COMMAND dpkg --print-architecture
	OUTPUT_VARIABLE machine_debian OUTPUT_STRIP_TRAILING_WHITESPACE)
if(MAGASIN_CIBLE STREQUAL "" OR MAGASIN_CIBLE STREQUAL machine_debian)
	set(CMAKE_CXX_COMPILER g++)
	set(cible_musl "${machine_debian}")
else()
	# Un exécutable statique ne demande rien à la machine : qemu le lance
	# sans chargeur ni bibliothèque C.
	include(${CMAKE_CURRENT_LIST_DIR}/cible.cmake)
	magasin_cible(--statique)
	set(cible_musl "${MAGASIN_CIBLE}")
endif()
# Le fichier specs du musl de l'architecture, pris de son paquet.
execute_process(COMMAND dpkg -L musl-dev:${cible_musl}
	OUTPUT_VARIABLE fichiers ERROR_QUIET)
string(REGEX MATCH "[^\n]*/musl-gcc\\.specs" specs "${fichiers}")
if(specs STREQUAL "" OR NOT EXISTS "${specs}")
	message(FATAL_ERROR "musl-gcc.specs de ${cible_musl} introuvable (paquet "
		"Debian musl-dev:${cible_musl}, ou musl-tools sur la machine même)")
endif()
# Les dossiers des en-têtes C++ du compilateur, que -nostdinc du fichier
# specs lui ferait perdre.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null
	OUTPUT_QUIET ERROR_VARIABLE recherche)
string(REGEX MATCHALL "\n [^\n]*/c\\+\\+/[^\n]*" dossiers_cxx "${recherche}")
set(inclure_cxx)
foreach(dossier IN LISTS dossiers_cxx)
	string(STRIP "${dossier}" dossier)
	if(NOT dossier MATCHES "backward$")
		string(APPEND inclure_cxx " -isystem ${dossier}")
	endif()
endforeach()
# Le fichier specs de musl-gcc lie un exécutable à chargeur (Scrt1.o,
# -dynamic-linker). Le nôtre part de rcrt1.o, qui se reloge lui-même, et lie
# sans chargeur ; -static-pie dit au pilote de lier libgcc et la
# bibliothèque C en groupe (sur arm, libgcc y demande raise).
file(READ "${specs}" texte_specs)
string(REPLACE "Scrt1.o" "rcrt1.o" texte_specs "${texte_specs}")
string(REGEX REPLACE "-dynamic-linker [^ \n]+ " "" texte_specs "${texte_specs}")
string(REPLACE "%{static:-static}"
	"%{static|static-pie:-static} %{static-pie:-pie --no-dynamic-linker -z text}"
	texte_specs "${texte_specs}")
if(NOT texte_specs MATCHES "rcrt1\.o" OR NOT texte_specs MATCHES "no-dynamic-linker")
	message(FATAL_ERROR "${specs} n'a pas la forme attendue : pas de static PIE")
endif()
set(specs "${CMAKE_BINARY_DIR}/musl-static-pie.specs")
file(WRITE "${specs}" "${texte_specs}")
# Les en-têtes de la bibliothèque C++ de GCC demandent __GLIBC_PREREQ, que
# musl ne définit pas : aucune version de la bibliothèque C de GNU n'est là.
# Les drapeaux vont tels quels au shell : un chemin y est entre guillemets
# (l'arbre peut être dans « Mes projets »).
# rcrt1.o n'applique que des relocations relatives : une adresse de fonction
# qui resterait liée à son symbole (ld le fait sur s390x) vaudrait zéro.
# Rien n'est exporté d'un exécutable statique : tout symbole est caché, et
# chaque adresse relative.
set(CMAKE_CXX_FLAGS_INIT "-specs \"${specs}\"${inclure_cxx} \
-include \"${CMAKE_CURRENT_LIST_DIR}/musl-prereq.h\" -fvisibility=hidden")
# Les drapeaux de compilation, fichier specs compris, servent aussi à
# l'édition des liens. Tout est lié statiquement (les essais de CMake aussi :
# la bibliothèque C++ partagée de la machine est celle de la bibliothèque C
# de GNU) ; l'exécutable est relogeable comme partout, par -static-pie
# (CMakeLists.txt). Livré tel quel, il est sans symboles.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s")
# Pas de tests unitaires, faute d'une bibliothèque C++ compilée pour musl
# (GoogleTest en demande une).
set(MAGASIN_SANS_BIBLIOTHEQUE_CXX ON)
# L'architecture Debian de l'archive de l'exécutable (cible archive).
set(MAGASIN_ARCHITECTURE_MUSL ${cible_musl})
