// Interface client : limites du véhicule, identification du client, puis
// boucle du menu jusqu'au choix 9.
#include "client.h"
#include "donnees/clavier.h"
#include "donnees/ecrans.h"
#include "donnees/tables.h"
#include "systeme/sortie.h"

// Runs a client session: loads the article and client tables, asks for the vehicle limits and the
// client number, then passes menu choices to the basket operations. The tables are local arrays of
// global_client, matched by index and lent to those operations through pointers. Loading has to
// precede the client lookup, and the lookup precedes the menu, so an unknown or suspended client
// never reaches the basket.
static const Invite VOLUME = {
	.texte =
		"Veuillez saisir la taille disponible du véhicule (en litres) : ",
	.erreur =
		"ERREUR : Veuillez entrer une taille de coffre valide (en litres) : "};
static const Invite CHARGE = {
	.texte = "Veuillez saisir la charge maximale autorisée (en kg) : ",
	.erreur =
		"ERREUR : Veuillez entrer une charge maximale valide (en kg) : "};
static const Invite NUMERO = {
	.texte = "Veuillez saisir votre numéro de client : ",
	.erreur = "ERREUR : Veuillez entrer un numéro de client valide : "};
static const Invite CHOIX = {.texte = INVITE_CHOIX, .erreur = ERREUR_CHOIX};

void global_client()
{
	// Zero-filled because affiche_recap_panier searches refArticle over all TAILLE_MAX entries,
	// past the nbArticles loaded; those entries must hold defined values.
	std::int32_t refArticle[TAILLE_MAX] = {};
	float poidsArticle[TAILLE_MAX] = {};
	float volumeArticle[TAILLE_MAX] = {};
	float prixArticle[TAILLE_MAX] = {};
	std::int32_t numClient[TAILLE_MAX] = {};
	float cagnotte[TAILLE_MAX] = {};
	std::int32_t suspendu[TAILLE_MAX] = {};
	std::int32_t refPanier[TAILLE_MAX] = {};
	std::int32_t qtePanier[TAILLE_MAX] = {};
	std::int32_t nbPanier = 0;
	float volumeDisponible = 0, chargeMax = 0;
	std::int32_t numeroClient = 0, choix = 0;

	std::int32_t nbArticles =
		chargementArticles(refArticle, poidsArticle, volumeArticle,
	                           prixArticle, TAILLE_MAX);
	std::int32_t nbClients =
		charger_clients(numClient, cagnotte, suspendu, TAILLE_MAX);

	saisirReel(VOLUME, &volumeDisponible);
	saisirReel(CHARGE, &chargeMax);
	saisirEntier(NUMERO, &numeroClient, ENTIER_MIN, ENTIER_MAX);

	std::int32_t i = chercher(numClient, nbClients, numeroClient);
	if (i < 0) {
		ecrire("Client non trouvé. Impossible d'utiliser l'application.\n");
		return;
	}
	// Only the value 1 blocks the client. The index found in numClient also serves here because
	// charger_clients fills its three columns at the same position.
	if (suspendu[i] == 1) {
		ecrire("Le client est suspendu et ne peut pas utiliser l'application.\n");
		return;
	}

	for (;;) {
		menu_client(&choix);
		// 0, 6, 7 and 8 pass the 0 to 9 range of menu_client and end in default; a number such as
		// 12 is asked again inside saisirEntier.
		switch (choix) {
		case 1:
			affiche_recap_panier(refPanier, nbPanier, refArticle,
			                     poidsArticle, volumeArticle,
			                     prixArticle, qtePanier);
			break;
		case 2:
			ajouter_article_au_panier(
				numeroClient, refArticle, poidsArticle,
				volumeArticle, prixArticle, numClient, cagnotte,
				suspendu, nbArticles, nbClients,
				volumeDisponible, chargeMax, refPanier,
				qtePanier, &nbPanier);
			break;
		case 3:
			supprimer_article_du_panier(refPanier, qtePanier,
			                            &nbPanier);
			break;
		case 4:
			modifier_quantite_article_panier(refPanier, qtePanier,
			                                 &nbPanier);
			break;
		case 5:
			reinitialiser_panier(refPanier, qtePanier, &nbPanier);
			break;
		case 9:
			ecrire("Au revoir !\n");
			// A break here would only leave the switch, and the menu would come back.
			return;
		default:
			ecrire("Veuillez entrer un choix valide !\n");
			break;
		}
	}
}

void menu_client(std::int32_t *choix)
{
	affiche_client();
	saisirEntier(CHOIX, choix, 0, 9);
}

void affiche_client()
{
	ecrire(ENTETE_MENU
	       "||\t1 : Afficher le récapitulatif du panier. \t \t || \n"
	       "||\t2 : Ajouter un article au panier. \t \t \t || \n"
	       "||\t3 : Supprimer un article du panier. \t \t \t || \n"
	       "||\t4 : Modifier la quantité d'un article du panier. \t || \n"
	       "||\t5 : Réinitialiser le panier. \t \t \t \t || \n"
	       "||\t9 : Quitter. \t \t \t \t \t \t || \n" BORDURE_MENU);
}
