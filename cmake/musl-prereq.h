/* Inclus avant tout fichier de la compilation pour musl (cmake/musl.cmake) :
 * les en-têtes de la bibliothèque C++ de GCC testent la version de la
 * bibliothèque C de GNU, absente ici. */
#ifndef __GLIBC_PREREQ
#define __GLIBC_PREREQ(majeure, mineure) 0
#endif
