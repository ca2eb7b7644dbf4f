// Sortie du programme, écrite par ses propres tampons au-dessus de write(2) :
// la sortie standard avec la même politique que la bibliothèque C de GNU
// (par ligne vers un terminal, par blocs sinon), les erreurs sans tampon.
#pragma once

#include <cstddef>

// Un texte fixe du programme et sa longueur, comptée à la compilation.
struct Texte {
	const char *octets;
	std::size_t n;
	template <std::size_t N>
	consteval Texte(const char (&s)[N]) : octets(s), n(N - 1)
	{
	}
};

// Texte fixe, sans conversion, sur la sortie standard (n octets, ou un
// texte) ou sur les erreurs (en une seule écriture).
void ecrireOctets(const char *texte, std::size_t n);
inline void ecrire(Texte texte)
{
	ecrireOctets(texte.octets, texte.n);
}
void signaler(Texte texte);

// Le bout libre du tampon de la sortie, quand elle part par blocs et qu'il
// reste au moins besoin octets (nullptr sinon) : ce qui y est écrit, puis
// gardé jusqu'à fin, part comme s'il était passé par ecrireOctets.
char *placeSortie(std::size_t besoin);
void garderSortie(const char *fin);

// Ce qui attend dans le tampon de la sortie part : appelée avant chaque
// attente de l'entrée et à la fin du programme.
void viderSortie();

// La ligne que perror("fopen") écrirait pour cette erreur de open(2).
void signalerOuverture(int erreur);
