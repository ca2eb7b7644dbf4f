// Chargement des articles et des clients depuis leurs fichiers texte.
// Le fichier n'est jamais réécrit ; la lecture s'arrête sans message au
// premier enregistrement incomplet.
#include <cstdio>

#include "donnees.h"

static std::FILE *ouvrir(const char *chemin)
{
	std::FILE *f = std::fopen(chemin, "r");
	if (f == nullptr)
		std::perror("fopen");
	return f;
}

// Un enregistrement complet est arrivé : si la table est pleine, le dire
// (une seule fois, la lecture s'arrête là) et répondre vrai.
static bool signalerPlein(std::int32_t n, std::int32_t capacite)
{
	if (n < capacite)
		return false;
	signaler("Tableau plein");
	return true;
}

std::int32_t chargementArticles(std::int32_t *refArticle, float *poidsArticle,
                                float *volumeArticle, float *prixArticle,
                                std::int32_t capacite)
{
	std::FILE *f = ouvrir(CHEMIN_ARTICLES);
	if (f == nullptr)
		return -1;
	std::int32_t n = 0;
	long long ref = 0;
	float poids = 0, volume = 0, prix = 0;
	while (std::fscanf(f, "%lld %f %f %f", &ref, &poids, &volume, &prix) ==
	       4) {
		if (signalerPlein(n, capacite))
			break;
		refArticle[n] = saturer(ref);
		poidsArticle[n] = poids;
		volumeArticle[n] = volume;
		prixArticle[n] = prix;
		n++;
	}
	(void)std::fclose(f);
	return n;
}

std::int32_t charger_clients(std::int32_t *numClient, float *cagnotte,
                             std::int32_t *suspendu, std::int32_t capacite)
{
	std::FILE *f = ouvrir(CHEMIN_CLIENTS);
	if (f == nullptr)
		return -1;
	std::int32_t n = 0;
	long long num = 0, susp = 0;
	float solde = 0;
	while (std::fscanf(f, "%lld %f %lld", &num, &solde, &susp) == 3) {
		if (signalerPlein(n, capacite))
			break;
		numClient[n] = saturer(num);
		cagnotte[n] = solde;
		suspendu[n] = saturer(susp);
		n++;
	}
	(void)std::fclose(f);
	return n;
}
