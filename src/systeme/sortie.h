// Sortie du programme, écrite par ses propres tampons au-dessus de write(2) :
// la sortie standard avec la même politique que la bibliothèque C de GNU
// (par ligne vers un terminal, par blocs sinon), les erreurs sans tampon.
#pragma once

#include <cstddef>
#include <cstring>

// Texte fixe, sans conversion, sur la sortie standard (n octets, ou une
// chaîne) ou sur les erreurs (en une seule écriture).
void ecrireOctets(const char *texte, std::size_t n);
inline void ecrire(const char *texte)
{
	ecrireOctets(texte, std::strlen(texte));
}
void signaler(const char *texte);

// Ce qui attend dans le tampon de la sortie part : appelée avant chaque
// attente de l'entrée et à la fin du programme.
void viderSortie();

// La ligne que perror("fopen") écrirait pour cette erreur de open(2).
void signalerOuverture(int erreur);
