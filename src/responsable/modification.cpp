// Modification du poids, du volume et du prix d'un article, dans la table
// chargée seulement : le fichier n'est jamais réécrit.
#include "donnees/clavier.h"
#include "donnees/tables.h"
#include "responsable.h"
#include "systeme/sortie.h"

static const Invite REFERENCE = {
	.texte =
		"\t Quel est la référence de l'article voulez-vous modifier ?\n",
	.erreur = "\tVeuillez entrer une référence correcte !\n",
	.ordre = MESSAGE_PUIS_VIDER};
static const Invite POIDS = {
	.texte = "\t Quel est le nouveau poids à entrer ?\n",
	.erreur = "\t Veuillez entrer un poids correct !",
	.ordre = MESSAGE_PUIS_VIDER};
static const Invite VOLUME = {
	.texte = "\t Quel est le nouveau volume à entrer ?\n",
	.erreur = "\t Veuillez entrer un volume correct !",
	.ordre = MESSAGE_PUIS_VIDER};
static const Invite PRIX = {.texte = "\t Quel est le nouveau prix à entrer ?\n",
                            .erreur = "\t Veuillez entrer un prix correct !",
                            .ordre = MESSAGE_PUIS_VIDER};

void affichModifierArticle(std::int32_t *ref, float *poids, float *volume,
                           float *prix)
{
	saisirEntier(REFERENCE, ref, 1, ENTIER_MAX);
	saisirReel(POIDS, poids);
	saisirReel(VOLUME, volume);
	saisirReel(PRIX, prix);
}

void rechercheRefArticle(const std::int32_t *refArticle, std::int32_t ref,
                         std::int32_t *position, std::int32_t nbArticles)
{
	*position = chercher(refArticle, nbArticles, ref);
}

// Tout est demandé avant la recherche. Une référence absente est signalée,
// pour que le responsable ne croie pas la modification faite.
void modifierArticle(const std::int32_t *refArticle, float *poidsArticle,
                     float *volumeArticle, float *prixArticle,
                     std::int32_t nbArticles)
{
	std::int32_t ref = 0, i = -1;
	float poids = 0, volume = 0, prix = 0;
	affichModifierArticle(&ref, &poids, &volume, &prix);
	rechercheRefArticle(refArticle, ref, &i, nbArticles);
	if (i < 0) {
		ecrire(ARTICLE_INTROUVABLE);
		return;
	}
	poidsArticle[i] = poids;
	volumeArticle[i] = volume;
	prixArticle[i] = prix;
}
