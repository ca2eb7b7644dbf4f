// Les fichiers de données enregistrés par les outils de Windows : le décodage
// d'UTF-16, et la lecture d'un fichier à marque coupée en lectures de toute
// taille, qui doit rendre les nombres du texte seul.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "systeme/lecture.h"
#include "systeme/systeme.h"
#include "systeme/utf16.h"
#include "tube_et_dossier.h"

namespace fs = std::filesystem;

namespace {

// Tout brut décodé, par morceaux de pas octets, puis la fin.
std::string decoder(const std::string &brut, bool grand, std::size_t pas)
{
	Utf16 u = {grand, 0};
	std::string texte;
	char sortie[64];
	std::size_t i = 0, garde = 0; // garde : l'octet d'un morceau sans pair
	while (i < brut.size()) {
		std::size_t n = std::min(pas, brut.size() - i) + garde;
		std::size_t pris = 0;
		auto *octets = reinterpret_cast<const unsigned char *>(
			brut.data() + i - garde);
		std::size_t k = decoderUtf16(&u, octets, n, &pris, sortie,
		                             sizeof sortie);
		texte.append(sortie, k);
		i += n - garde;
		garde = n - pris;
	}
	texte.append(sortie, finirUtf16(&u, garde != 0, sortie));
	return texte;
}

// Le texte en UTF-16 de ces unités, dans l'ordre voulu.
std::string utf16(const std::u16string &texte, bool grand)
{
	std::string s;
	for (char16_t c : texte) {
		char fort = static_cast<char>(c >> 8),
		     faible = static_cast<char>(c);
		s += grand ? std::string{fort, faible}
		           : std::string{faible, fort};
	}
	return s;
}

} // namespace

TEST(Utf16, UnitesEtPaires)
{
	struct {
		std::u16string unites;
		std::string utf8;
	} cas[] = {
		{{'1', ' ', '2'}, "1 2"},
		{{0x00E9}, "\xC3\xA9"},                 // é
		{{0x20AC}, "\xE2\x82\xAC"},             // €
		{{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"}, // une paire
		{{0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"}, // la dernière
		{{0xDC00, '1'},
	         "\xEF\xBF\xBD"
	         "1"}, // bas seul
		{{0xD800, '1'},
	         "\xEF\xBF\xBD"
	         "1"}, // haut suivi d'autre chose
		{{0xD800, 0xD801, 0xDC00}, "\xEF\xBF\xBD\xF0\x90\x90\x80"},
		{{'7', 0xD800}, "7\xEF\xBF\xBD"}, // haut seul à la fin
		{{0x0000, '5'},
	         std::string("\0"
	                     "5",
	                     2)},
	};
	for (const auto &c : cas)
		for (bool grand : {false, true})
			for (std::size_t pas = 1; pas <= 7; pas++)
				EXPECT_EQ(decoder(utf16(c.unites, grand), grand,
				                  pas),
				          c.utf8)
					<< "gros boutiste " << grand
					<< ", morceaux de " << pas;
}

TEST(Utf16, OctetSansPairALaFin)
{
	for (bool grand : {false, true}) {
		std::string brut = utf16(u"42", grand) + '1';
		EXPECT_EQ(decoder(brut, grand, 1), "42\xEF\xBF\xBD");
		EXPECT_EQ(decoder(brut, grand, 4), "42\xEF\xBF\xBD");
		// Un demi-code haut et un octet seul : un seul remplacement.
		brut = utf16({0xD800}, grand) + '1';
		EXPECT_EQ(decoder(brut, grand, 3), "\xEF\xBF\xBD");
	}
}

TEST(Utf16, LaSortieGardeSaPlace)
{
	// Chaque unité donne 3 octets : dans 8 octets de place, une seule
	// passe (il en faut 6 de libres avant chacune).
	Utf16 u = {false, 0};
	std::string brut = utf16(u"€€€", false);
	char sortie[8];
	std::size_t pris = 0;
	std::size_t k = decoderUtf16(
		&u, reinterpret_cast<const unsigned char *>(brut.data()),
		brut.size(), &pris, sortie, sizeof sortie);
	EXPECT_EQ(k, 3U);
	EXPECT_EQ(pris, 2U);
}

namespace {

// Un fichier lu en morceaux d'au plus pas octets, pour couper marques,
// unités et paires à chaque position ; la lecture numéro panne (0 : aucune)
// échoue, comme sur une erreur d'entrée-sortie.
std::size_t pasDeLecture = 0;
int lectures = 0, panne = 0;

std::ptrdiff_t lireParMorceaux(int fd, void *tampon, std::size_t taille)
{
	if (++lectures == panne)
		return -1;
	return lireSysteme(fd, tampon,
	                   taille < pasDeLecture ? taille : pasDeLecture);
}

class FichierCode : public testing::Test {
      protected:
	void SetUp() override
	{
		std::string modele =
			(fs::temp_directory_path() / "codage-XXXXXX").string();
		ASSERT_NE(creerDossier(modele.data()), nullptr);
		dossier = modele;
	}
	void TearDown() override
	{
		fs::remove_all(dossier);
	}
	// Les nombres lus dans ces octets (entiers et réels en alternance,
	// comme un article), jusqu'à la première lecture ratée, et ce qu'elle
	// a rendu ; morceaux de pas octets, 0 : ceux du système.
	std::vector<std::string> lire(const std::string &octets,
	                              std::size_t pas)
	{
		std::string chemin = (dossier / "donnees.txt").string();
		std::ofstream(chemin, std::ios::binary) << octets;
		Flux f; // NOLINT : le tampon n'est lu qu'une fois rempli
		int erreur = 0;
		EXPECT_TRUE(ouvrirFichier(&f, chemin.c_str(), &erreur));
		if (pas != 0) {
			pasDeLecture = pas;
			lectures = 0;
			f.lire = lireParMorceaux;
		}
		std::vector<std::string> lus;
		for (int i = 0;; i++) {
			std::int32_t e = 0;
			float r = 0;
			int res = i % 4 == 0 ? lireEntier(&f, &e)
			                     : lireReel(&f, &r);
			if (res != LU) {
				lus.push_back(res == FIN ? "fin" : "rien");
				break;
			}
			lus.push_back(i % 4 == 0 ? std::to_string(e)
			                         : std::to_string(r));
		}
		fermerFichier(&f);
		return lus;
	}

	fs::path dossier;
};

} // namespace

TEST_F(FichierCode, MarquesSauteesAToutesLesCoupes)
{
	const std::string texte =
		"101 35.00 25.00 8.90\r\n-7 0x1.8p1 1e-1 inf\r\n";
	const std::u16string texte16 =
		u"101 35.00 25.00 8.90\r\n-7 0x1.8p1 1e-1 inf\r\n";
	auto attendu = lire(texte, 0);
	ASSERT_EQ(attendu.size(), 9U);
	EXPECT_EQ(attendu.back(), "fin");
	const std::string fichiers[] = {
		"\xEF\xBB\xBF" + texte,
		"\xFF\xFE" + utf16(texte16, false),
		"\xFE\xFF" + utf16(texte16, true),
	};
	for (const auto &octets : fichiers)
		for (std::size_t pas : {0, 1, 2, 3, 5, 7})
			EXPECT_EQ(lire(octets, pas), attendu)
				<< "marque " << std::hex
				<< (static_cast<unsigned>(octets[0]) & 0xFF)
				<< ", morceaux de " << std::dec << pas;
}

TEST_F(FichierCode, SansRienApresLaMarque)
{
	for (const char *marque : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
		for (std::size_t pas : {0, 1})
			EXPECT_EQ(lire(marque, pas),
			          std::vector<std::string>{"fin"});
}

TEST_F(FichierCode, MarqueIncompleteOuAilleurs)
{
	const std::vector<std::string> rien = {"rien"};
	EXPECT_EQ(lire("\xEF\xBB"
	               "1 2",
	               0),
	          rien);
	EXPECT_EQ(lire("\xFF"
	               "1 2",
	               0),
	          rien);
	EXPECT_EQ(lire("\xFE"
	               "1 2",
	               0),
	          rien);
	// Derrière des blancs, une marque est un caractère comme un autre.
	EXPECT_EQ(lire(" \xEF\xBB\xBF"
	               "1",
	               0),
	          rien);
	EXPECT_EQ(lire("\xEF\xBB\xBF\xEF\xBB\xBF"
	               "1",
	               0),
	          rien);
}

TEST_F(FichierCode, GrandFichierUtf16)
{
	// Plusieurs tampons de texte, et plusieurs lectures du système : 100
	// enregistrements précédés chacun de 100 blancs (plus de 24 000
	// octets en UTF-16).
	std::string texte;
	for (int i = 1; i <= 100; i++)
		texte += std::string(100, ' ') + std::to_string(i) +
		         " 1.5 2.5 3.5\n";
	std::u16string texte16(texte.begin(), texte.end());
	auto attendu = lire(texte, 0);
	ASSERT_EQ(attendu.size(), 401U);
	EXPECT_EQ(lire("\xFF\xFE" + utf16(texte16, false), 0), attendu);
	EXPECT_EQ(lire("\xFE\xFF" + utf16(texte16, true), 0), attendu);
	EXPECT_EQ(lire("\xFE\xFF" + utf16(texte16, true), 4093), attendu);
}

TEST_F(FichierCode, ErreurDeLectureEnUtf16)
{
	// Comme en UTF-8 : une erreur vaut une fin pour la lecture en cours (le
	// nombre s'arrête là), la suivante réessaie et reprend juste après.
	const std::string octets = "\xFF\xFE" + utf16(u"12 34", false);
	panne = 2; // la première lecture donne la marque et « 1 »
	EXPECT_EQ(lire(octets, 4),
	          (std::vector<std::string>{"1", "2.000000", "34.000000",
	                                    "fin"}));
	panne = 0;
	EXPECT_EQ(lire(octets, 4),
	          (std::vector<std::string>{"12", "34.000000", "fin"}));
}
