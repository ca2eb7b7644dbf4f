# Compilation contre musl (paquet Debian musl-tools), en un seul exécutable
# statique : g++ avec les en-têtes de musl et ceux, en ligne, de la
# bibliothèque C++ de GCC, édition des liens réglée par le fichier specs de
# musl-gcc. Le programme n'a besoin de rien de la bibliothèque C++ compilée.
#   cmake -S . -B build/musl --toolchain cmake/musl.cmake
set(CMAKE_CXX_COMPILER g++)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
	OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpversion
	OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "-linux-gnu$" "-linux-musl" cible "${machine}")
set(specs /usr/lib/${cible}/musl-gcc.specs)
if(NOT EXISTS ${specs})
	message(FATAL_ERROR "${specs} manque (paquet Debian musl-tools)")
endif()
# Les en-têtes de la bibliothèque C++ de GCC demandent __GLIBC_PREREQ, que
# musl ne définit pas : aucune version de la bibliothèque C de GNU n'est là.
set(CMAKE_CXX_FLAGS_INIT "-specs ${specs} -isystem /usr/include/c++/${version} \
-isystem /usr/include/${machine}/c++/${version} \
-include ${CMAKE_CURRENT_LIST_DIR}/musl-prereq.h")
# Les drapeaux de compilation, fichier specs compris, servent aussi à
# l'édition des liens.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Un exécutable statique n'est pas relogeable ; pas de tests unitaires, faute
# d'une bibliothèque C++ compilée pour musl (GoogleTest en demande une).
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set(MAGASIN_SANS_BIBLIOTHEQUE_CXX ON)
