// Chargement des articles et des clients depuis leurs fichiers texte.
// Le fichier n'est jamais réécrit ; la lecture s'arrête sans message au
// premier enregistrement incomplet.
#include "systeme/lecture.h"
#include "systeme/sortie.h"
#include "tables.h"

// Le fichier ouvert dans f, ou faux après le message d'erreur.
static bool ouvrir(Flux *f, const char *chemin)
{
	int erreur = 0;
	if (!ouvrirFichier(f, chemin, &erreur)) {
		signalerOuverture(erreur);
		return false;
	}
	return true;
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
	Flux f; // NOLINT : le tampon n'est lu qu'une fois rempli
	if (!ouvrir(&f, CHEMIN_ARTICLES))
		return -1;
	std::int32_t n = 0, ref = 0;
	float poids = 0, volume = 0, prix = 0;
	while (lireEntier(&f, &ref) == LU && lireReel(&f, &poids) == LU &&
	       lireReel(&f, &volume) == LU && lireReel(&f, &prix) == LU) {
		if (signalerPlein(n, capacite))
			break;
		refArticle[n] = ref;
		poidsArticle[n] = poids;
		volumeArticle[n] = volume;
		prixArticle[n] = prix;
		n++;
	}
	fermerFichier(&f);
	return n;
}

std::int32_t charger_clients(std::int32_t *numClient, float *cagnotte,
                             std::int32_t *suspendu, std::int32_t capacite)
{
	Flux f; // NOLINT : le tampon n'est lu qu'une fois rempli
	if (!ouvrir(&f, CHEMIN_CLIENTS))
		return -1;
	std::int32_t n = 0, num = 0, susp = 0;
	float solde = 0;
	while (lireEntier(&f, &num) == LU && lireReel(&f, &solde) == LU &&
	       lireEntier(&f, &susp) == LU) {
		if (signalerPlein(n, capacite))
			break;
		numClient[n] = num;
		cagnotte[n] = solde;
		suspendu[n] = susp;
		n++;
	}
	fermerFichier(&f);
	return n;
}
