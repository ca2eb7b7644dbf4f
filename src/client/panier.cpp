// Opérations du panier : ajout d'une ligne (avec le crédit de cagnotte),
// récapitulatif, suppression, changement de quantité, remise à zéro.
#include <cfloat>

#include "client.h"
#include "donnees/clavier.h"
#include "donnees/tables.h"
#include "systeme/nombres.h"
#include "systeme/sortie.h"

// Les produits, différences et sommes ci-dessous sont des opérations en float
// arrondies chacune à 32 bits ; en précision étendue (x87), les totaux
// seraient autres. La configuration demande SSE2 sur x86 32 bits.
static_assert(FLT_EVAL_METHOD == 0, "float évalués en précision étendue");

static constexpr char ERREUR_REFERENCE[] =
	"ERREUR : Veuillez entrer une référence valide (nombre) : ";
// viderApres discards what follows an accepted number on the line: typing "12 3" gives reference
// 12, and the 3 does not answer the quantity prompt. The same invite serves adding a line and
// changing a quantity.
static const Invite REFERENCE = {.texte = "Entrez la référence de l'article : ",
                                 .erreur = ERREUR_REFERENCE,
                                 .viderApres = true};
static const Invite REFERENCE_A_SUPPRIMER = {
	.texte = "Entrez la référence de l'article à supprimer : ",
	.erreur = ERREUR_REFERENCE,
	.viderApres = true};
static constexpr char INVITE_QUANTITE[] = "Entrez la quantité : ";
static const Invite QUANTITE_AJOUT = {
	.texte = INVITE_QUANTITE,
	.erreur = "ERREUR : Veurillez entrer une quantité valide (nombre) : ",
	.viderApres = true};
static const Invite QUANTITE_NOUVELLE = {
	.texte = INVITE_QUANTITE,
	.erreur = "ERREUR : Veuillez entrer une quantité valide (nombre) : ",
	.viderApres = true};

// Poids, volume et prix d'un article, à l'unité ou pour une ligne.
struct Mesures {
	// The order matters: article, ligne and the zeroed sum fill this struct by position, and with
	// three floats the compiler would not notice a swap.
	float poids, volume, prix;
};

static Mesures article(const float *poidsArticle, const float *volumeArticle,
                       const float *prixArticle, std::int32_t i)
{
	return {poidsArticle[i], volumeArticle[i], prixArticle[i]};
}

// Produits en simple précision, la quantité convertie en float.
static Mesures ligne(Mesures unite, std::int32_t qte)
{
	// Exact up to 16 777 216 (2^24); beyond that a float cannot hold every integer, so 16 777 217
	// becomes 16 777 216.
	float q = static_cast<float>(qte);
	return {unite.poids * q, unite.volume * q, unite.prix * q};
}

// Lignes de totaux communes au résumé d'un ajout et au récapitulatif.
#define LIGNE_PRIX "Prix total à payer: %.2f euros\n"
// Macros rather than constants, so that adjacent literals join into a single format string in both
// ecrireLigne calls that use them.
#define LIGNE_VOLUME "Volume utilise : %.2f litres\n"
#define LIGNE_CHARGE "Charge Actuelle: %.2f kg\n"

static constexpr char ARTICLE_NON_TROUVE[] =
	"Article non trouvé. Veuillez entrer une référence valide.\n";

// Must run after nbPanier has been incremented, so that the list of references includes the new
// line. total covers that line alone, and the remaining volume and weight are the vehicle limits
// minus it; totals for the whole basket come from affiche_recap_panier.
static void afficheAjout(std::int32_t ref, std::int32_t qte, Mesures unite,
                         Mesures total, float solde, float volumeDisponible,
                         float chargeMax, const std::int32_t *refPanier,
                         std::int32_t nbPanier)
{
	ecrire("Contenu du panier : ");
	for (std::int32_t i = 0; i < nbPanier; i++)
		ecrireLigne("%d ", refPanier[i]);
	// ref and qte are passed twice, once for the labelled lines and once for the table row: eleven
	// values for eleven fields, in the same order.
	ecrireLigne(
		"\n"
		"Référence : %d\nQuantité : %d\n"
		"Récap :\n"
		"Réf   Qté   Poids   Vol     PrixU   PoidsTot   VolTot   PrixTot   Cagnotte\n"
		"%d   %d     %.2f        %.2f      %.2f     %.2f           %.2f      %.2f      %.2f\n",
		ref, qte, ref, qte, unite.poids, unite.volume, unite.prix,
		total.poids, total.volume, total.prix, solde);
	ecrireLigne(LIGNE_PRIX "Cagnotte totale : %.2f euros\n" LIGNE_VOLUME
	                       "Volume restant : %.2f litres\n" LIGNE_CHARGE
	                       "Charge restante: %.2f kg\n",
	            total.prix, solde, total.volume,
	            volumeDisponible - total.volume, total.poids,
	            chargeMax - total.poids);
}

// Asks for the reference and quantity, then runs every check before changing anything: a refusal
// leaves the basket and the cagnotte as they were. The order of the checks decides which message
// appears when several would apply.
void ajouter_article_au_panier(
	std::int32_t numeroClient, const std::int32_t *refArticle,
	const float *poidsArticle, const float *volumeArticle,
	const float *prixArticle, const std::int32_t *numClient,
	float *cagnotte, const std::int32_t * /* suspendu */,
	std::int32_t nbArticles, std::int32_t nbClients, float volumeDisponible,
	float chargeMax, std::int32_t *refPanier, std::int32_t *qtePanier,
	std::int32_t *nbPanier)
{
	std::int32_t ref = 0, qte = 0;
	saisirEntier(REFERENCE, &ref, ENTIER_MIN, ENTIER_MAX);
	saisirEntier(QUANTITE_AJOUT, &qte, ENTIER_MIN, ENTIER_MAX);

	std::int32_t a = chercher(refArticle, nbArticles, ref);
	if (a < 0) {
		ecrire(ARTICLE_NON_TROUVE);
		return;
	}
	// Keeps references unique in the basket. Deleting a line or changing its quantity relies on
	// this, since chercher returns only the first match.
	if (chercher(refPanier, *nbPanier, ref) >= 0) {
		ecrire("Cet article est déjà dans le panier.\n");
		return;
	}
	// Seule la nouvelle ligne est comparée aux limites du véhicule.
	Mesures unite = article(poidsArticle, volumeArticle, prixArticle, a);
	Mesures total = ligne(unite, qte);
	// Reaching the limit exactly is accepted: 4 units of 2.5 kg make 10 kg, which passes a
	// chargeMax of 10.
	if (total.poids > chargeMax) {
		ecrire("Désolé, dépassement de la charge autorisée.\n");
		return;
	}
	if (total.volume > volumeDisponible) {
		ecrire("Désolé, dépassement du volume autorisé.\n");
		return;
	}

	float solde = 0;
	std::int32_t c = chercher(numClient, nbClients, numeroClient);
	if (c >= 0) {
		// Credits 10 % of the line's price. The product and sum are done in double and rounded to
		// float once, at the end; with 5 euros already there, a 20 euro line gives 7. Only the
		// table in memory changes, as the client file is never rewritten.
		cagnotte[c] = static_cast<float>(0.1 * double(total.prix) +
		                                 double(cagnotte[c]));
		solde = cagnotte[c];
	}
	// The index stays below TAILLE_MAX without a test here: each basket line has a distinct
	// reference taken from the loaded articles, and at most TAILLE_MAX of those are loaded.
	refPanier[*nbPanier] = ref;
	qtePanier[*nbPanier] = qte;
	(*nbPanier)++;
	afficheAjout(ref, qte, unite, total, solde, volumeDisponible, chargeMax,
	             refPanier, *nbPanier);
}

// Les totaux du panier entier ; la recherche parcourt toute la capacité de
// la table, les références du panier venant toutes des articles chargés.
void affiche_recap_panier(const std::int32_t *refPanier, std::int32_t nbPanier,
                          const std::int32_t *refArticle,
                          const float *poidsArticle, const float *volumeArticle,
                          const float *prixArticle,
                          const std::int32_t *qtePanier)
{
	// Stays at zero for an empty basket, which then prints the heading and totals of 0.00.
	Mesures somme = {0, 0, 0};
	ecrire("Réf   Qté   Poids   Vol     PrixU   PoidsTot   VolTot   PrixTot\n");
	for (std::int32_t i = 0; i < nbPanier; i++) {
		std::int32_t a = chercher(refArticle, TAILLE_MAX, refPanier[i]);
		if (a < 0) {
			ecrire(ARTICLE_NON_TROUVE);
			return;
		}
		Mesures unite =
			article(poidsArticle, volumeArticle, prixArticle, a);
		// Recomputed from the current quantity at each display, so a change made by
		// modifier_quantite_article_panier shows up without any stored total to update.
		Mesures total = ligne(unite, qtePanier[i]);
		ecrireLigne(
			"%d\t %d\t %.2f\t %.2f\t %.2f\t %.2f\t %.2f\t %.2f\n",
			refPanier[i], qtePanier[i], unite.poids, unite.volume,
			unite.prix, total.poids, total.volume, total.prix);
		somme.poids += total.poids;
		somme.volume += total.volume;
		somme.prix += total.prix;
	}
	// The values follow the order of the macros, price, volume, weight, which is the reverse of
	// the order in Mesures.
	ecrireLigne(LIGNE_PRIX LIGNE_VOLUME LIGNE_CHARGE, somme.prix,
	            somme.volume, somme.poids);
}

// Asks for a reference and returns its index in the basket, or -1 once the message is written.
// Callers therefore just return on a negative index, and the user goes back to the menu instead of
// being asked again.
static std::int32_t ligneDuPanier(const Invite &invite,
                                  const std::int32_t *refPanier,
                                  std::int32_t nbPanier)
{
	std::int32_t ref = 0;
	saisirEntier(invite, &ref, ENTIER_MIN, ENTIER_MAX);
	std::int32_t i = chercher(refPanier, nbPanier, ref);
	if (i < 0)
		ecrire("Article non trouvé dans le panier. Veuillez entrer une référence valide.\n");
	return i;
}

void supprimer_article_du_panier(std::int32_t *refPanier,
                                 std::int32_t *qtePanier,
                                 std::int32_t *nbPanier)
{
	std::int32_t i =
		ligneDuPanier(REFERENCE_A_SUPPRIMER, refPanier, *nbPanier);
	if (i < 0)
		return;
	// Shifts both arrays together so that each quantity stays with its reference and the order is
	// kept: removing 8 from 5, 8, 3 leaves 5, 3. Stopping at *nbPanier - 1 keeps k + 1 inside the
	// basket; for the last line the loop does nothing.
	for (std::int32_t k = i; k < *nbPanier - 1; k++) {
		refPanier[k] = refPanier[k + 1];
		qtePanier[k] = qtePanier[k + 1];
	}
	(*nbPanier)--;
	ecrire("Article supprimé du panier avec succès.\n");
}

void modifier_quantite_article_panier(std::int32_t *refPanier,
                                      std::int32_t *qtePanier,
                                      std::int32_t *nbPanier)
{
	std::int32_t i = ligneDuPanier(REFERENCE, refPanier, *nbPanier);
	if (i < 0)
		return;
	std::int32_t qte = 0;
	// Asked only once the line is found. The number replaces the old quantity instead of adding to
	// it: a line of 3 given 5 becomes 5.
	saisirEntier(QUANTITE_NOUVELLE, &qte, ENTIER_MIN, ENTIER_MAX);
	qtePanier[i] = qte;
	ecrire("Quantité modifiée avec succès.\n");
}

// Resetting the counter is enough: the basket operations read only the first nbPanier entries, and
// later additions overwrite the old ones from index 0.
void reinitialiser_panier(std::int32_t * /* refPanier */,
                          std::int32_t * /* qtePanier */,
                          std::int32_t *nbPanier)
{
	*nbPanier = 0;
	ecrire("Panier réinitialisé avec succès.\n");
}
