// Opérations appelées directement, réponses tapées prises dans un tampon :
// la modification d'un article (que l'interface ne laisse jamais voir) et
// les états que l'interface client ne peut pas atteindre.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <unistd.h>

#include "client/client.h"
#include "donnees/clavier.h"
#include "donnees/tables.h"
#include "responsable/responsable.h"
#include "systeme/sortie.h"
#include "tube_et_dossier.h"

namespace {

// Une opération qui tomberait sur la fin des réponses terminerait le
// programme de test avec le statut 0, comme si tout allait bien.
bool dansUneOperation = false;

void sortieInattendue()
{
	if (dansUneOperation) {
		(void)std::fputs("fin de l'entrée au milieu d'une opération\n",
		                 stderr);
		std::_Exit(1);
	}
}

// Lance l'opération avec ces réponses sur l'entrée standard (un tube branché
// sur le descripteur 0) ; rend ce qu'elle a écrit sur la sortie standard.
std::string dialogue(const char *reponses,
                     const std::function<void()> &operation)
{
	static const int inscrite = std::atexit(sortieInattendue);
	EXPECT_EQ(inscrite, 0);
	int tube[2];
	EXPECT_EQ(ouvrirTube(tube), 0);
	const auto n = static_cast<ssize_t>(std::strlen(reponses));
	EXPECT_EQ(write(tube[1], reponses, static_cast<std::size_t>(n)), n);
	(void)close(tube[1]);
	const int ancien = dup(STDIN_FILENO);
	(void)dup2(tube[0], STDIN_FILENO);
	(void)close(tube[0]);
	reprendreClavier();
	testing::internal::CaptureStdout();
	dansUneOperation = true;
	operation();
	dansUneOperation = false;
	viderSortie();
	std::string sortie = testing::internal::GetCapturedStdout();
	(void)dup2(ancien, STDIN_FILENO);
	(void)close(ancien);
	reprendreClavier();
	return sortie;
}

const char *const DIALOGUE_MODIFICATION =
	"\t Quel est la référence de l'article voulez-vous modifier ?\n"
	"\t Quel est le nouveau poids à entrer ?\n"
	"\t Quel est le nouveau volume à entrer ?\n"
	"\t Quel est le nouveau prix à entrer ?\n";

struct Articles {
	std::array<std::int32_t, TAILLE_MAX> ref{10, 20, 10, 30};
	std::array<float, TAILLE_MAX> poids{1, 2, 3, 4};
	std::array<float, TAILLE_MAX> volume{5, 6, 7, 8};
	std::array<float, TAILLE_MAX> prix{9, 10, 11, 12};
};

struct Modification {
	const char *nom;
	const char *reponses;
	std::int32_t nbArticles;
	int change; // entrée qui prend 1.5, 2.5 et 3.5, ou -1
	const char *apresDialogue;
};

const Modification MODIFICATIONS[] = {
	{.nom = "normale",
         .reponses = "20 1.5 2.5 3.5\n",
         .nbArticles = 4,
         .change = 1,
         .apresDialogue = ""},
	{.nom = "reference en double : la premiere seule",
         .reponses = "10\n1.5\n2.5\n3.5\n",
         .nbArticles = 4,
         .change = 0,
         .apresDialogue = ""},
	{.nom = "reference absente",
         .reponses = "99 1.5 2.5 3.5\n",
         .nbArticles = 4,
         .change = -1,
         .apresDialogue = ARTICLE_INTROUVABLE},
	{.nom = "hors du compte",
         .reponses = "30 1.5 2.5 3.5\n",
         .nbArticles = 3,
         .change = -1,
         .apresDialogue = ARTICLE_INTROUVABLE},
	{.nom = "fichier non ouvert (compte -1)",
         .reponses = "10 1.5 2.5 3.5\n",
         .nbArticles = -1,
         .change = -1,
         .apresDialogue = ARTICLE_INTROUVABLE},
};

TEST(ModifierArticle, LesQuatreColonnesApres)
{
	for (const Modification &m : MODIFICATIONS) {
		SCOPED_TRACE(m.nom);
		Articles a;
		Articles attendu;
		if (m.change >= 0) {
			attendu.poids[m.change] = 1.5F;
			attendu.volume[m.change] = 2.5F;
			attendu.prix[m.change] = 3.5F;
		}
		std::string sortie = dialogue(m.reponses, [&] {
			modifierArticle(a.ref.data(), a.poids.data(),
			                a.volume.data(), a.prix.data(),
			                m.nbArticles);
		});
		EXPECT_EQ(sortie,
		          std::string(DIALOGUE_MODIFICATION) + m.apresDialogue);
		EXPECT_EQ(a.ref, attendu.ref);
		EXPECT_EQ(a.poids, attendu.poids);
		EXPECT_EQ(a.volume, attendu.volume);
		EXPECT_EQ(a.prix, attendu.prix);
	}
}

TEST(RechercheRefArticle, PremierePositionOuMoinsUn)
{
	Articles a;
	std::int32_t position = 7;
	rechercheRefArticle(a.ref.data(), 10, &position, 4);
	EXPECT_EQ(position, 0);
	rechercheRefArticle(a.ref.data(), 30, &position, 4);
	EXPECT_EQ(position, 3);
	rechercheRefArticle(a.ref.data(), 30, &position, 3);
	EXPECT_EQ(position, -1);
	rechercheRefArticle(a.ref.data(), 10, &position, -1);
	EXPECT_EQ(position, -1);
}

// Le client n'est pas dans la table : la ligne est ajoutée, aucune cagnotte
// n'est créditée ni lue hors de la table, et la cagnotte affichée vaut 0.
TEST(AjouterArticle, ClientAbsentDeLaTable)
{
	Articles a;
	std::array<std::int32_t, TAILLE_MAX> numClient{1, 2, 7};
	std::array<float, TAILLE_MAX> cagnotte{5, 6, 100};
	std::array<std::int32_t, TAILLE_MAX> suspendu{};
	std::array<std::int32_t, TAILLE_MAX> refPanier{};
	std::array<std::int32_t, TAILLE_MAX> qtePanier{};
	std::int32_t nbPanier = 0;
	std::string sortie = dialogue("20\n2\n", [&] {
		ajouter_article_au_panier(
			7, a.ref.data(), a.poids.data(), a.volume.data(),
			a.prix.data(), numClient.data(), cagnotte.data(),
			suspendu.data(), 4, 2, 100, 100, refPanier.data(),
			qtePanier.data(), &nbPanier);
	});
	EXPECT_EQ(sortie,
	          "Entrez la référence de l'article : Entrez la quantité : "
	          "Contenu du panier : 20 \n"
	          "Référence : 20\nQuantité : 2\n"
	          "Récap :\n"
	          "Réf   Qté   Poids   Vol     PrixU   PoidsTot   VolTot   "
	          "PrixTot   Cagnotte\n"
	          "20   2     2.00        6.00      10.00     4.00           "
	          "12.00      20.00      0.00\n"
	          "Prix total à payer: 20.00 euros\n"
	          "Cagnotte totale : 0.00 euros\n"
	          "Volume utilise : 12.00 litres\n"
	          "Volume restant : 88.00 litres\n"
	          "Charge Actuelle: 4.00 kg\n"
	          "Charge restante: 96.00 kg\n");
	EXPECT_EQ(nbPanier, 1);
	EXPECT_EQ(refPanier[0], 20);
	EXPECT_EQ(qtePanier[0], 2);
	EXPECT_EQ(cagnotte[0], 5.0F);
	EXPECT_EQ(cagnotte[1], 6.0F);
	EXPECT_EQ(cagnotte[2], 100.0F);
}

// Une ligne ajoutée : chaque produit, chaque reste et le crédit s'arrondissent
// à chaque opération (float pour la ligne, double pour le crédit). Chaque
// entrée dit ce qu'imprimerait la précision étendue du x87 (i386 sans SSE2)
// ou une multiplication-addition fusionnée (arm64, ppc64el, s390x, riscv64).
struct Calcul {
	const char *nom;
	float unite; // poids et volume de l'article
	float prix;
	const char *qte;   // la quantité tapée
	float limite;      // charge et volume du véhicule
	float solde;       // cagnotte avant l'ajout
	const char *ligne; // ligne du résumé, après la référence
	const char
		*restant; // « Volume restant », nullptr si la ligne est refusée
	std::uint32_t cagnotte; // bits de la cagnotte après l'ajout
};

const Calcul CALCULS[] = {
	{.nom = "0.025 x 5 vaut 0.125 tout juste (x87 : 0.13)",
         .unite = 0.025F,
         .prix = 0.10F,
         .qte = "5",
         .limite = 100,
         .solde = 0,
         .ligne =
                 "   5     0.03        0.03      0.10     0.12           0.12      0.50      0.05\n",
         .restant = "99.88",
         .cagnotte = 0x3d4ccccdU},
	{.nom = "100 moins 13.849 x -5 (x87 : 169.25)",
         .unite = 13.849F,
         .prix = 0,
         .qte = "-5",
         .limite = 100,
         .solde = 0,
         .ligne =
                 "   -5     13.85        13.85      0.00     -69.25           -69.25      -0.00      0.00\n",
         .restant = "169.24",
         .cagnotte = 0},
	{.nom = "0.05 x 5 egale la limite 0.25 (x87 : refusee)",
         .unite = 0.05F,
         .prix = 0,
         .qte = "5",
         .limite = 0.25F,
         .solde = 0,
         .ligne =
                 "   5     0.05        0.05      0.00     0.25           0.25      0.00      0.00\n",
         .restant = "0.00",
         .cagnotte = 0},
	{.nom = "0.09 - 9 x 0.10 donne 0 (fusionne : -0.00)",
         .unite = 1,
         .prix = 0.10F,
         .qte = "-9",
         .limite = 100,
         .solde = 0.09F,
         .ligne =
                 "   -9     1.00        1.00      0.10     -9.00           -9.00      -0.90      0.00\n",
         .restant = "109.00",
         .cagnotte = 0},
	{.nom = "111.60 - 5 x 686.51 (fusionne : -231.66)",
         .unite = 1,
         .prix = 686.51F,
         .qte = "-5",
         .limite = 100,
         .solde = 111.60F,
         .ligne =
                 "   -5     1.00        1.00      686.51     -5.00           -5.00      -3432.55      -231.65\n",
         .restant = "105.00",
         .cagnotte = 0xc367a7aeU},
	{.nom = "0.03 - 5 x 0.13 (fusionne : -0.04)",
         .unite = 1,
         .prix = 0.13F,
         .qte = "-5",
         .limite = 100,
         .solde = 0.03F,
         .ligne =
                 "   -5     1.00        1.00      0.13     -5.00           -5.00      -0.65      -0.03\n",
         .restant = "105.00",
         .cagnotte = 0xbd0f5c28U},
};

TEST(AjouterArticle, ArrondiAChaqueOperation)
{
	for (const Calcul &c : CALCULS) {
		SCOPED_TRACE(c.nom);
		std::array<std::int32_t, TAILLE_MAX> ref{1};
		std::array<float, TAILLE_MAX> unite{c.unite};
		std::array<float, TAILLE_MAX> prix{c.prix};
		std::array<std::int32_t, TAILLE_MAX> numClient{7};
		std::array<float, TAILLE_MAX> cagnotte{c.solde};
		std::array<std::int32_t, TAILLE_MAX> suspendu{};
		std::array<std::int32_t, TAILLE_MAX> refPanier{};
		std::array<std::int32_t, TAILLE_MAX> qtePanier{};
		std::int32_t nbPanier = 0;
		std::string reponses = std::string("1\n") + c.qte + "\n";
		std::string sortie = dialogue(reponses.c_str(), [&] {
			ajouter_article_au_panier(
				7, ref.data(), unite.data(), unite.data(),
				prix.data(), numClient.data(), cagnotte.data(),
				suspendu.data(), 1, 1, c.limite, c.limite,
				refPanier.data(), qtePanier.data(), &nbPanier);
		});
		EXPECT_NE(sortie.find(std::string("\n1") + c.ligne),
		          std::string::npos)
			<< sortie;
		EXPECT_NE(sortie.find(std::string("Volume restant : ") +
		                      c.restant + " litres\n"),
		          std::string::npos)
			<< sortie;
		EXPECT_EQ(nbPanier, 1);
		EXPECT_EQ(std::bit_cast<std::uint32_t>(cagnotte[0]),
		          c.cagnotte);
	}
}

// Les totaux du récapitulatif sont des sommes de float : 42893.83 et
// 8 x 69308.86 donnent 597364.69 (en précision étendue, 597364.70).
TEST(RecapPanier, TotauxEnFloat)
{
	const std::int32_t ref[TAILLE_MAX] = {1, 2};
	const float un[TAILLE_MAX] = {1, 1};
	const float prix[TAILLE_MAX] = {42893.83F, 69308.86F};
	const std::int32_t refPanier[TAILLE_MAX] = {1, 2};
	const std::int32_t qtePanier[TAILLE_MAX] = {1, 8};
	std::string sortie = dialogue("\n", [&] {
		affiche_recap_panier(refPanier, 2, ref, un, un, prix,
		                     qtePanier);
	});
	EXPECT_NE(sortie.find("Prix total à payer: 597364.69 euros\n"),
	          std::string::npos)
		<< sortie;
}

// Une référence du panier qu'aucun article ne porte arrête le récapitulatif
// à cette ligne, sans totaux.
TEST(RecapPanier, ReferenceAbsenteDesArticles)
{
	Articles a;
	const std::int32_t refPanier[TAILLE_MAX] = {20, 99, 30};
	const std::int32_t qtePanier[TAILLE_MAX] = {2, 1, 1};
	std::string sortie = dialogue("\n", [&] {
		affiche_recap_panier(refPanier, 3, a.ref.data(), a.poids.data(),
		                     a.volume.data(), a.prix.data(), qtePanier);
	});
	EXPECT_EQ(
		sortie,
		"Réf   Qté   Poids   Vol     PrixU   PoidsTot   VolTot   "
		"PrixTot\n"
		"20\t 2\t 2.00\t 6.00\t 10.00\t 4.00\t 12.00\t 20.00\n"
		"Article non trouvé. Veuillez entrer une référence valide.\n");
}

// Panier plein : retirer la dernière, la première puis une ligne du milieu
// ne déplace que les lignes suivantes et ne lit rien au-delà du panier.
TEST(SupprimerDuPanier, PanierPlein)
{
	std::int32_t refPanier[TAILLE_MAX];
	std::int32_t qtePanier[TAILLE_MAX];
	for (std::int32_t i = 0; i < TAILLE_MAX; i++) {
		refPanier[i] = i + 1;
		qtePanier[i] = 1000 + i;
	}
	std::int32_t nbPanier = TAILLE_MAX;
	for (const char *ref : {"100\n", "1\n", "50\n"})
		EXPECT_EQ(dialogue(ref,
		                   [&] {
					   supprimer_article_du_panier(
						   refPanier, qtePanier,
						   &nbPanier);
				   }),
		          "Entrez la référence de l'article à supprimer : "
		          "Article supprimé du panier avec succès.\n");
	ASSERT_EQ(nbPanier, TAILLE_MAX - 3);
	std::int32_t attendue = 2;
	for (std::int32_t i = 0; i < nbPanier; i++, attendue++) {
		if (attendue == 50)
			attendue++;
		EXPECT_EQ(refPanier[i], attendue) << "ligne " << i;
		EXPECT_EQ(qtePanier[i], 999 + attendue) << "ligne " << i;
	}
}

} // namespace
