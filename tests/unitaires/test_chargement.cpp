// Chargement des deux fichiers : formats, arrêts silencieux, table pleine,
// fichier absent. Chaque test travaille dans un dossier temporaire neuf.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "donnees/tables.h"
#include "tube_et_dossier.h"

namespace fs = std::filesystem;

class Chargement : public testing::Test {
      protected:
	void SetUp() override
	{
		std::string modele =
			(fs::temp_directory_path() / "chargement-XXXXXX")
				.string();
		ASSERT_NE(creerDossier(modele.data()), nullptr);
		dossier = modele;
		precedent = fs::current_path();
		fs::current_path(dossier);
		fs::create_directory("donnee");
		for (std::int32_t i = 0; i < TAILLE_MAX; i++) {
			ref[i] = num[i] = susp[i] = -77;
			poids[i] = volume[i] = prix[i] = solde[i] = -77.0F;
		}
	}
	void TearDown() override
	{
		fs::current_path(precedent);
		fs::remove_all(dossier);
	}
	static void ecrire(const char *chemin, const std::string &texte)
	{
		std::ofstream(chemin, std::ios::binary) << texte;
	}
	std::int32_t articles(const std::string &texte)
	{
		ecrire(CHEMIN_ARTICLES, texte);
		return chargementArticles(ref, poids, volume, prix, TAILLE_MAX);
	}
	std::int32_t clients(const std::string &texte)
	{
		ecrire(CHEMIN_CLIENTS, texte);
		return charger_clients(num, solde, susp, TAILLE_MAX);
	}

	fs::path dossier, precedent;
	std::int32_t ref[TAILLE_MAX], num[TAILLE_MAX], susp[TAILLE_MAX];
	float poids[TAILLE_MAX], volume[TAILLE_MAX], prix[TAILLE_MAX],
		solde[TAILLE_MAX];
};

static std::string enregistrements(int n)
{
	std::string s;
	for (int i = 1; i <= n; i++)
		s += std::to_string(i) + " 1.5 2.5 3.5\n";
	return s;
}

TEST_F(Chargement, VideOuBlancsSeuls)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(articles(""), 0);
	EXPECT_EQ(articles(" \n\t\n  "), 0);
	EXPECT_EQ(clients("\n\n"), 0);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_EQ(ref[0], -77) << "rien n'est écrit au-delà du compte";
}

TEST_F(Chargement, EnregistrementsDansLOrdre)
{
	EXPECT_EQ(articles("7 1.25 2 3.99\n-4 0 -1.5 1e2\n"), 2);
	EXPECT_EQ(ref[0], 7);
	EXPECT_FLOAT_EQ(poids[0], 1.25F);
	EXPECT_FLOAT_EQ(volume[0], 2.0F);
	EXPECT_FLOAT_EQ(prix[0], 3.99F);
	EXPECT_EQ(ref[1], -4);
	EXPECT_FLOAT_EQ(volume[1], -1.5F);
	EXPECT_FLOAT_EQ(prix[1], 100.0F);
	EXPECT_EQ(ref[2], -77);
}

TEST_F(Chargement, LesFinsDeLigneNeComptentPas)
{
	// Un enregistrement sur plusieurs lignes, deux sur une, en CRLF.
	EXPECT_EQ(articles("1\n2\n3\n4\r\n5 6 7 8 9 10 11 12\r\n"), 3);
	EXPECT_EQ(ref[1], 5);
	EXPECT_EQ(ref[2], 9);
	EXPECT_FLOAT_EQ(prix[2], 12.0F);
}

TEST_F(Chargement, EntierEnTropDecaleLaSuite)
{
	EXPECT_EQ(articles("1 2 3 4 99\n5 6 7 8\n"), 2);
	EXPECT_EQ(ref[1], 99);
	EXPECT_FLOAT_EQ(poids[1], 5.0F);
	EXPECT_FLOAT_EQ(prix[1], 7.0F);
}

TEST_F(Chargement, ArretSilencieuxAuPremierEnregistrementIncomplet)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(articles("ref poids volume prix\n1 2 3 4\n"), 0);
	EXPECT_EQ(articles("1 2 3 4\n2 2 3\n"), 1);
	EXPECT_EQ(articles("1 2 3 4\n2 x 3 4\n3 2 3 4\n"), 1);
	EXPECT_EQ(clients("1 2.5 0\n2 3.5\n"), 1);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Chargement, VirguleDecimale)
{
	// Le poids s'arrête à la virgule, puis le volume échoue : rien n'est
	// pris.
	EXPECT_EQ(articles("1 2 3 4\n2 1,5 2 3\n"), 1);
	// Le prix est le dernier champ : l'enregistrement garde 3, puis tout
	// s'arrête.
	EXPECT_EQ(articles("1 2 3 3,99\n2 2 3 4\n"), 1);
	EXPECT_FLOAT_EQ(prix[0], 3.0F);
}

TEST_F(Chargement, EntiersSatures)
{
	EXPECT_EQ(articles("99999999999 1 1 1\n-99999999999 1 1 1\n"), 2);
	EXPECT_EQ(ref[0], ENTIER_MAX);
	EXPECT_EQ(ref[1], ENTIER_MIN);
	EXPECT_EQ(clients("4294967297 0 4294967297\n"), 1);
	EXPECT_EQ(num[0], ENTIER_MAX);
	EXPECT_EQ(susp[0], ENTIER_MAX);
}

TEST_F(Chargement, CentEnregistrementsSansMessage)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(articles(enregistrements(100)), 100);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_EQ(ref[99], 100);
}

TEST_F(Chargement, TableauPleinUneFois)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(articles(enregistrements(101)), 100);
	EXPECT_EQ(articles(enregistrements(150)), 100);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tableau plein"
	                                                  "Tableau plein");
	EXPECT_EQ(ref[0], 1);
	EXPECT_EQ(ref[99], 100);
}

TEST_F(Chargement, CentUniemeIncompletNeRemplitPas)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(articles(enregistrements(100) + "101 1 2\n"), 100);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Chargement, FichierAbsent)
{
	testing::internal::CaptureStderr();
	ecrire(CHEMIN_CLIENTS, "1 2 0\n");
	EXPECT_EQ(chargementArticles(ref, poids, volume, prix, TAILLE_MAX), -1);
	EXPECT_EQ(charger_clients(num, solde, susp, TAILLE_MAX), 1);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
	          "fopen: No such file or directory\n");
	EXPECT_EQ(ref[0], -77);
}

TEST_F(Chargement, ClientsEtDrapeaux)
{
	EXPECT_EQ(clients("3 12.5 1\n3 0 0\n8 -1.25 -1\n"), 3);
	EXPECT_EQ(num[0], 3);
	EXPECT_FLOAT_EQ(solde[0], 12.5F);
	EXPECT_EQ(susp[0], 1);
	EXPECT_EQ(susp[2], -1);
	EXPECT_FLOAT_EQ(solde[2], -1.25F);
}

// Un dossier à la place du fichier s'ouvre et ne donne rien, sans message,
// comme sous Linux : sous Windows aussi, où l'ouverture le refuse.
TEST_F(Chargement, DossierALaPlaceDuFichier)
{
	fs::create_directory(CHEMIN_ARTICLES);
	testing::internal::CaptureStderr();
	EXPECT_EQ(chargementArticles(ref, poids, volume, prix, TAILLE_MAX), 0);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_EQ(ref[0], -77);
}

#ifndef _WIN32 // liens symboliques et chemins propres à Linux
// Un fichier qui ne s'ouvre pas pour une autre raison : le message est celui
// de perror("fopen") avec le texte de la bibliothèque C de GNU, quelle que
// soit la bibliothèque C ; avec elle, c'est aussi son strerror.
TEST_F(Chargement, MessageDeLErreurDOuverture)
{
	struct Erreur {
		int numero;
		const char *texte;
		void (*preparer)();
	};
	const Erreur erreurs[] = {
		{ELOOP, "Too many levels of symbolic links",
	         [] { fs::create_symlink("articles.txt", CHEMIN_ARTICLES); }},
		{ENOTDIR, "Not a directory",
	         [] {
			 fs::remove("donnee");
			 ecrire("donnee", "");
		 }},
	};
	for (const Erreur &e : erreurs) {
		SCOPED_TRACE(e.texte);
		fs::remove_all("donnee");
		fs::create_directory("donnee");
		e.preparer();
		testing::internal::CaptureStderr();
		EXPECT_EQ(chargementArticles(ref, poids, volume, prix,
		                             TAILLE_MAX),
		          -1);
		EXPECT_EQ(testing::internal::GetCapturedStderr(),
		          std::string("fopen: ") + e.texte + "\n");
#ifdef __GLIBC__
		EXPECT_STREQ(std::strerror(e.numero), e.texte);
#endif
	}
}
#endif
