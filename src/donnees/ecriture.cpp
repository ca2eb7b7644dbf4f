// Écriture des textes fixes. Seules dans leur fichier, ces fonctions gardent
// un seul appel de la bibliothèque C pour tous les textes : le compilateur ne
// les remplace pas, texte par texte, par fwrite ou fputc.
#include <cstdio>

#include "donnees.h"

// Une erreur d'écriture n'a personne à qui être dite.
void ecrire(const char *texte)
{
	(void)std::fputs(texte, stdout);
}

void ecrireOctets(const char *texte, std::size_t n)
{
	(void)std::fwrite(texte, 1, n, stdout);
}

void signaler(const char *texte)
{
	(void)std::fputs(texte, stderr);
}
