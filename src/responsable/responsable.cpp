// Interface responsable : charge les tables, lit un choix du menu et lance
// une seule opération avant de rendre la main.
#include "responsable.h"
#include "donnees/clavier.h"
#include "donnees/ecrans.h"
#include "donnees/tables.h"
#include "systeme/sortie.h"

// Sur un refus, le menu entier est réaffiché avant le message.
static const Invite CHOIX = {
	.texte = INVITE_CHOIX, .erreur = ERREUR_CHOIX, .ecran = affiche_resp};

void global_resp()
{
	// Columns of one table share an index: refArticle[3] and prixArticle[3] describe the same
	// article. TAILLE_MAX is both the size of these arrays and the capacity given to the loaders,
	// so the two must stay equal. The arrays are local, so what modifierArticle writes lasts only
	// until this function returns.
	std::int32_t refArticle[TAILLE_MAX] = {};
	float poidsArticle[TAILLE_MAX] = {};
	float volumeArticle[TAILLE_MAX] = {};
	float prixArticle[TAILLE_MAX] = {};
	std::int32_t numClient[TAILLE_MAX] = {};
	float cagnotte[TAILLE_MAX] = {};
	std::int32_t suspendu[TAILLE_MAX] = {};
	std::int32_t choix = 0;

	// A -1 for a file that does not open is passed on as it is: the list loops and chercher then
	// act as on an empty table.
	std::int32_t nbArticles =
		chargementArticles(refArticle, poidsArticle, volumeArticle,
	                           prixArticle, TAILLE_MAX);
	std::int32_t nbClients =
		charger_clients(numClient, cagnotte, suspendu, TAILLE_MAX);

	menu_resp(&choix);
	switch (choix) {
	case 1:
		affichArticles(refArticle, poidsArticle, volumeArticle,
		               prixArticle, nbArticles);
		break;
	case 2:
		affichUnArticle(refArticle, poidsArticle, volumeArticle,
		                prixArticle, nbArticles);
		break;
	case 3:
		affichUnClient(numClient, cagnotte, suspendu, nbClients);
		break;
	case 4:
		affichClients(numClient, cagnotte, suspendu, nbClients);
		break;
	case 5:
		modifierArticle(refArticle, poidsArticle, volumeArticle,
		                prixArticle, nbArticles);
		break;
	// Reached with 0, which menu_resp accepts; -1 is refused there and asked again.
	default:
		ecrire(CHOIX_INVALIDE);
		break;
	}
}

void menu_resp(std::int32_t *choix)
{
	// Shown once here, before the question; after a refusal saisirEntier shows it again through
	// CHOIX, so this function needs no loop.
	affiche_resp();
	saisirEntier(CHOIX, choix, 0, 5);
}

void affiche_resp()
{
	ecrire(ENTETE_MENU
	       "||\t1 : Afficher les articles \t \t \t \t || \n"
	       "||\t2 : Afficher un article \t \t \t \t || \n"
	       "||\t3 : Afficher un client \t \t \t \t \t || \n"
	       "||\t4 : Afficher les clients \t \t \t \t || \n"
	       "||\t5 : Supprimer un article \t \t \t \t || \n"
	       "||\t6 : Modifier un article \t \t \t \t || \n"
	       "||\t7 : Réinitialiser le panier. \t \t \t \t || \n" BORDURE_MENU);
}
