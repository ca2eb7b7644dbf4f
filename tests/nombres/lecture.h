// Outils des essais de la lecture des nombres : un texte servi au flux en
// morceaux choisis (une lecture read(2) par morceau), et ce qu'une lecture
// en a fait. Sans bibliothèque C++ compilée, pour tourner partout.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t TEXTE_MAX = 10240;

// Ce qu'une lecture a fait : son résultat (1, 0 ou -1 pour la fin), les bits
// de la valeur lue (0 si rien n'est lu), et ce qui reste à lire.
struct Lecture {
	int resultat;
	std::uint32_t bits;
	char reste[TEXTE_MAX];
	std::size_t nreste;
};

enum Sorte { ENTIER, REEL };

// Le programme lit texte[0..n), servi en morceaux : coupes[] donne, dans
// l'ordre, les positions où une lecture read(2) s'arrête.
Lecture lireParLeProgramme(Sorte sorte, const char *texte, std::size_t n,
                           const std::size_t *coupes, std::size_t ncoupes);

// La même lecture par fscanf de la bibliothèque C ("%lld" ramené aux bornes
// 32 bits, "%f"), corrigée de ce que le programme fait exprès autrement : le
// caractère qui rompt un mot inf, infinity ou nan reste dans l'entrée.
// Seulement avec la bibliothèque C de GNU, dont le programme suit les règles.
Lecture lireParLaBibliotheque(Sorte sorte, const char *texte, std::size_t n);

bool memes(const Lecture &a, const Lecture &b);

// Le texte, lisible (\n, \xA0...), dans dest de taille 4 × n + 1 au moins.
void montrer(char *dest, const char *texte, std::size_t n);
