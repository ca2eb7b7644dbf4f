// Entrée du programme, lue par son propre tampon au-dessus de read(2) : le
// clavier et les deux fichiers de données, octet par octet. Les nombres y
// sont lus par lecture.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utf16.h"

// Taille du tampon de lecture, et de chaque lecture de l'entrée standard :
// celle du flux de la bibliothèque C (fopencookie) par lequel le programme
// lisait son entrée avant d'avoir la sienne, pour qu'un programme suivant
// sur le même tube y trouve encore ce qu'il y trouvait.
constexpr std::size_t TAMPON_ENTREE = 8192;

// Le codage d'une entrée. Celui d'un fichier de données se décide à sa
// première lecture, par sa marque d'ordre des octets (celle que mettent les
// outils de Windows) : UTF-8 sans marque ou après EF BB BF, UTF-16 après
// FF FE (petit boutiste) ou FE FF (gros boutiste).
constexpr int CODAGE_A_DECIDER = 0;
constexpr int CODAGE_UTF8 = 1;
constexpr int CODAGE_UTF16 = 2;

// Une entrée : descripteur, tampon, et ce qu'il en reste à lire. lire est
// lireSysteme, ou sa doublure dans les essais ; chaque lecture demande bloc
// octets au plus. En UTF-16, les octets lus attendent dans brut, et le
// tampon reçoit leur texte en UTF-8.
struct Flux {
	int fd;
	bool clavier; // la sortie est vidée avant chaque attente
	bool fini;    // la lecture a rendu 0 : la fin est définitive
	std::size_t debut, fin, bloc;
	std::ptrdiff_t (*lire)(int fd, void *tampon, std::size_t taille);
	int codage;
	Utf16 utf16;
	bool brutFini;
	std::size_t brutDebut, brutFin;
	unsigned char brut[TAMPON_ENTREE];
	// En dernier : une lecture qui le déborderait sortirait du flux, où la
	// protection de la pile et les sanitizers la voient.
	char tampon[TAMPON_ENTREE];
};

// Un flux neuf sur fd, lu par lireSysteme, TAMPON_ENTREE octets à la fois.
void ouvrirFlux(Flux *f, int fd, bool clavier);
// Un fichier de données ouvert en lecture, lu par blocs de la taille que la
// bibliothèque C de GNU prendrait (celle que le système conseille, 8192 au
// plus, 8192 s'il ne dit rien), son codage décidé par sa marque ; faux, et
// le numéro errno dans *erreur, s'il ne s'ouvre pas.
bool ouvrirFichier(Flux *f, const char *chemin, int *erreur);
void fermerFichier(Flux *f);

// La fin de l'entrée, là où un caractère était attendu.
constexpr int FIN = -1;

// Le tampon est vide : le remplir ; faux à la fin de l'entrée.
bool remplirFlux(Flux *f);

// Le caractère suivant, sans le prendre, ou FIN.
inline int voirFlux(Flux *f)
{
	if (f->debut == f->fin && !remplirFlux(f)) [[unlikely]]
		return FIN;
	return static_cast<unsigned char>(f->tampon[f->debut]);
}

// Prend le caractère que voirFlux vient de rendre.
inline void prendreFlux(Flux *f)
{
	f->debut++;
}

// Jette tout jusqu'au saut de ligne compris, ou jusqu'à la fin.
void sauterLigne(Flux *f);

// Octets lus d'avance sans servir : rendus à un fichier en reculant sa
// position, pour qu'un programme suivant reparte là (sans effet sur un tube).
void rendreFlux(Flux *f);
