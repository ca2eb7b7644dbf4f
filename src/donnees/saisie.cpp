// Lecture au clavier : toutes les invites passent par ici, et c'est ici
// seulement que se décide ce qui arrive à la fin de l'entrée standard.
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "donnees.h"

// Une lecture qui ne convertit rien parce que l'entrée est finie ne pourra
// jamais réussir : on termine proprement au lieu de redemander sans fin.
static bool converti(int resultat)
{
	if (resultat == EOF) {
		std::printf("\n");
		std::exit(0);
	}
	return resultat == 1;
}

// Lectures brutes : résultat de scanf (1, 0 ou EOF). La sortie est vidée
// d'abord, pour que l'invite soit visible même à travers un tube.
static int lire(std::int32_t *valeur)
{
	long long lu = 0;
	(void)std::fflush(stdout);
	int r = std::scanf("%lld", &lu);
	if (r == 1)
		*valeur = saturer(lu);
	return r;
}

static int lire(float *valeur)
{
	(void)std::fflush(stdout);
	return std::scanf("%f", valeur);
}

static void refuser(const Invite &invite)
{
	if (invite.ordre == MESSAGE_PUIS_VIDER) {
		std::printf("%s", invite.erreur);
		viderLigne();
		return;
	}
	viderLigne();
	if (invite.ecran != nullptr)
		invite.ecran();
	std::printf("%s", invite.erreur);
}

// Une comparaison avec nan est toujours fausse : une valeur nan n'est donc
// jamais hors bornes, comme elle n'est jamais « inférieure ou égale à 0 ».
template <typename T>
static void saisir(const Invite &invite, T *valeur, T min, T max)
{
	std::printf("%s", invite.texte);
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

// La sortie est vidée ici aussi : un message d'erreur écrit avant le vidage
// doit se voir même si le reste de la ligne tarde à venir.
void viderLigne()
{
	int c = 0;
	(void)std::fflush(stdout);
	do
		c = std::getchar();
	while (c != '\n' && c != EOF);
}
