// Lecture au clavier : toutes les invites passent par ici, et c'est ici que
// se décide ce qui arrive à la fin de l'entrée standard pour elles toutes.
// L'entrée standard passe par un flux qui vide la sortie avant d'attendre.
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <unistd.h>

#include "donnees.h"

// Appelée seulement quand le tampon de l'entrée est vide, donc juste avant
// que le programme puisse attendre : c'est le seul moment où la sortie
// doit être vidée pour que tout ce qui est écrit soit visible.
static ssize_t attendre(void * /* rien */, char *tampon, size_t taille)
{
	(void)std::fflush(stdout);
	return read(STDIN_FILENO, tampon, taille);
}

void brancherClavier()
{
	cookie_io_functions_t fonctions = {.read = attendre,
	                                   .write = nullptr,
	                                   .seek = nullptr,
	                                   .close = nullptr};
	std::FILE *clavier = fopencookie(nullptr, "r", fonctions);
	if (clavier != nullptr)
		stdin = clavier;
	else // faute de mieux, chaque écriture part aussitôt
		(void)std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// Une lecture qui ne convertit rien parce que l'entrée est finie ne pourra
// jamais réussir : on termine proprement au lieu de redemander sans fin.
static bool converti(int resultat)
{
	if (resultat == EOF) {
		ecrire("\n");
		std::exit(0);
	}
	return resultat == 1;
}

// Lectures brutes : résultat de scanf (1, 0 ou EOF).
static int lire(std::int32_t *valeur)
{
	long long lu = 0;
	int r = std::scanf("%lld", &lu);
	if (r == 1)
		*valeur = saturer(lu);
	return r;
}

static int lire(float *valeur)
{
	return std::scanf("%f", valeur);
}

static void refuser(const Invite &invite)
{
	if (invite.ordre == MESSAGE_PUIS_VIDER) {
		ecrire(invite.erreur);
		viderLigne();
		return;
	}
	viderLigne();
	if (invite.ecran != nullptr)
		invite.ecran();
	ecrire(invite.erreur);
}

// Une comparaison avec nan est toujours fausse : une valeur nan n'est donc
// jamais hors bornes, comme elle n'est jamais « inférieure ou égale à 0 ».
template <typename T>
static void saisir(const Invite &invite, T *valeur, T min, T max)
{
	ecrire(invite.texte);
	while (!converti(lire(valeur)) || *valeur < min || *valeur > max)
		refuser(invite);
	if (invite.viderApres)
		viderLigne();
}

void saisirEntier(const Invite &invite, std::int32_t *valeur, std::int32_t min,
                  std::int32_t max)
{
	saisir(invite, valeur, min, max);
}

// Aucun float ne se trouve entre 0 et le plus petit positif : refuser ce qui
// est en dessous revient à refuser ce qui est inférieur ou égal à 0.
void saisirReel(const Invite &invite, float *valeur)
{
	saisir(invite, valeur, std::numeric_limits<float>::denorm_min(),
	       std::numeric_limits<float>::infinity());
}

bool lireEntier(std::int32_t *valeur)
{
	return lire(valeur) == 1;
}

void viderLigne()
{
	int c = 0;
	do
		c = std::getchar();
	while (c != '\n' && c != EOF);
}
