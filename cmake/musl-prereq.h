/* Inclus avant tout fichier de la compilation pour musl (cmake/musl.cmake) :
 * les en-têtes de la bibliothèque C++ de GCC testent la version de la
 * bibliothèque C de GNU, absente ici, et nomment son type de locale
 * (<system_error>, que demande fast_float, les tire), que musl appelle
 * locale_t. */
#ifndef __GLIBC_PREREQ
#define __GLIBC_PREREQ(majeure, mineure) 0
#endif
#include <locale.h>
typedef locale_t __locale_t;
