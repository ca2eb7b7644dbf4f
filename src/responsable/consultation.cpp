// Listes et recherches du responsable, sur les tables telles que chargées.

#include "donnees/clavier.h"
#include "donnees/tables.h"
#include "responsable.h"
#include "systeme/nombres.h"
#include "systeme/sortie.h"

// Prints the article and client tables, whole or one entry at a time, without changing them. The
// tables are parallel columns: one index i picks out the same article or client in each array. The
// list functions walk the first entries up to the count, while the lookups read a number through
// saisirEntier, turn it into an index with chercher and hand it to the same row printers the lists
// use.
static const Invite REFERENCE = {
	.texte = "\tQuelle est la référence de l'article à rechercher ?\n",
	.erreur = "\tEntrez une référence valide\n",
	.ordre = MESSAGE_PUIS_VIDER};
static const Invite NUMERO = {
	.texte = "\tVeuillez entrer le numéro du client à rechercher\n",
	.erreur = "\t Veuillez entrez un numéro valide !\n",
	.ordre = MESSAGE_PUIS_VIDER};

static void ligneArticle(const std::int32_t *refArticle,
                         const float *poidsArticle, const float *volumeArticle,
                         const float *prixArticle, std::int32_t i)
{
	ecrireLigne("\t %d  %.2f  %.2f  %.2f\n\n", refArticle[i],
	            poidsArticle[i], volumeArticle[i], prixArticle[i]);
}

static void ligneClient(const std::int32_t *numClient, const float *cagnotte,
                        const std::int32_t *suspendu, std::int32_t i)
{
	ecrireLigne("\t %d %.2f %d\n\n", numClient[i], cagnotte[i],
	            suspendu[i]);
}

void affichArticles(const std::int32_t *refArticle, const float *poidsArticle,
                    const float *volumeArticle, const float *prixArticle,
                    std::int32_t nbArticles)
{
	ecrire("\t Liste des articles \n\n");
	// A count of -1, returned by the loader when the file does not open, fails this test at once:
	// only the title is printed.
	for (std::int32_t i = 0; i < nbArticles; i++)
		ligneArticle(refArticle, poidsArticle, volumeArticle,
		             prixArticle, i);
}

void affichClients(const std::int32_t *numClient, const float *cagnotte,
                   const std::int32_t *suspendu, std::int32_t nbClients)
{
	ecrire("\t Liste des clients\n");
	for (std::int32_t i = 0; i < nbClients; i++)
		ligneClient(numClient, cagnotte, suspendu, i);
	ecrire("\t Fin de la liste ! \n");
}

void affichUnArticle(const std::int32_t *refArticle, const float *poidsArticle,
                     const float *volumeArticle, const float *prixArticle,
                     std::int32_t nbArticles)
{
	std::int32_t ref = 0;
	// Returns only with a value of at least 1; end of input ends the program instead. Typing
	// 3000000000 is clamped to 2147483647 by lireEntier, so it passes the range test and is
	// searched for.
	saisirEntier(REFERENCE, &ref, 1, ENTIER_MAX);
	std::int32_t i = chercher(refArticle, nbArticles, ref);
	if (i < 0)
		ecrire(ARTICLE_INTROUVABLE);
	else
		ligneArticle(refArticle, poidsArticle, volumeArticle,
		             prixArticle, i);
}

void affichUnClient(const std::int32_t *numClient, const float *cagnotte,
                    const std::int32_t *suspendu, std::int32_t nbClients)
{
	std::int32_t num = 0;
	saisirEntier(NUMERO, &num, 1, ENTIER_MAX);
	// The first match wins: with numbers 7, 9, 9 and an input of 9, i is 1. Index 0 is a valid
	// hit, hence the test for a negative result.
	std::int32_t i = chercher(numClient, nbClients, num);
	if (i < 0)
		ecrire("Client introuvable\n");
	else
		ligneClient(numClient, cagnotte, suspendu, i);
}
