// Ce que le programme demande au système d'exploitation : lire, écrire,
// ouvrir et fermer un fichier, reculer dans l'entrée, savoir ce qu'est une
// sortie. posix.cpp et windows.cpp en sont les deux formes.
#pragma once

#include <cstddef>

constexpr int ENTREE_STANDARD = 0;
constexpr int SORTIE_STANDARD = 1;
constexpr int SORTIE_ERREURS = 2;

// Comme read(2) : octets lus, 0 à la fin, négatif sur une erreur. Une
// console Windows donne ce qu'un terminal Unix donnerait (UTF-8, "\n").
std::ptrdiff_t lireSysteme(int fd, void *tampon, std::size_t taille);
// Comme write(2) : octets écrits, négatif sur une erreur. Vers une console
// Windows, le texte UTF-8 y est écrit en UTF-16.
std::ptrdiff_t ecrireSysteme(int fd, const char *octets, std::size_t n);

// Le fichier ouvert en lecture seule, ou -1 avec le numéro errno de
// l'échec dans *erreur. Un dossier s'ouvre et ne donne rien, comme sous
// Linux.
int ouvrirSysteme(const char *chemin, int *erreur);
void fermerSysteme(int fd);
// Recule la position de fd de n octets, s'il en a une (un fichier).
void reculerSysteme(int fd, std::size_t n);

// Ce qu'est une sortie : un terminal (une console) ou non, et la taille de
// bloc que le système conseille pour elle (0 s'il n'en dit rien).
struct Nature {
	bool terminal;
	std::size_t bloc;
};
Nature natureSysteme(int fd);

// Au début et à la fin du programme : sous Windows, les descripteurs passent
// en binaire, puis la fenêtre ouverte pour le seul programme attend Entrée.
void demarrerSysteme();
void quitterSysteme();
