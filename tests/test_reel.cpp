// La lecture d'un réel au clavier comparée à "%f" de la bibliothèque C, sur
// quelques milliers d'entrées : même résultat, mêmes bits et même reste,
// sauf là où "%f" perd le caractère qui rompt un mot inf, infinity ou nan.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "donnees/donnees.h"

namespace {

struct Lecture {
	int resultat;
	std::uint32_t bits; // 0 quand rien n'est converti
	std::string reste;
};

// lit() sur un flux qui contient texte, puis tout ce qui reste à lire.
template <typename Lire> Lecture lire(const std::string &texte, Lire lit)
{
	std::vector<char> tampon(texte.begin(), texte.end());
	tampon.push_back('\0');
	std::FILE *f = fmemopen(tampon.data(), texte.size(), "r");
	EXPECT_NE(f, nullptr);
	float v = 0;
	Lecture l{lit(f, &v), 0, ""};
	if (l.resultat == 1)
		std::memcpy(&l.bits, &v, sizeof l.bits);
	for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
		l.reste += static_cast<char>(c);
	(void)std::fclose(f);
	return l;
}

Lecture bibliotheque(const std::string &texte)
{
	return lire(texte, [](std::FILE *f, float *v) {
		return std::fscanf(f, "%f", v);
	});
}

Lecture programme(const std::string &texte)
{
	return lire(texte, lireReel);
}

std::string minuscules(std::string s)
{
	for (char &c : s)
		c = static_cast<char>(
			std::tolower(static_cast<unsigned char>(c)));
	return s;
}

// "%f" a perdu un caractère quand il a échoué sur un mot et que ce qu'il a
// consommé, blancs et signe mis à part, n'est plus le début de infinity ni
// de nan : le dernier caractère consommé est celui qui a rompu le mot.
bool caracterePerdu(const std::string &texte, const Lecture &l)
{
	if (l.resultat != 0)
		return false;
	std::string lu = texte.substr(0, texte.size() - l.reste.size());
	std::size_t debut = lu.find_first_not_of(" \t\n\v\f\r");
	if (debut == std::string::npos)
		return false;
	if (lu[debut] == '+' || lu[debut] == '-')
		debut++;
	std::string mot = minuscules(lu.substr(debut));
	if (mot.empty() || (mot[0] != 'i' && mot[0] != 'n'))
		return false;
	return std::string("infinity").rfind(mot, 0) != 0 &&
	       std::string("nan").rfind(mot, 0) != 0;
}

std::vector<std::string> entrees()
{
	std::vector<std::string> corps = {
		"",           "5",       "12",   "0.01", ".5",    ".",
		"1.",         "1e",      "1e5",  "1e+",  "1E-3x", "0x",
		"0x1p3",      "0X1.8P1", "0x.8", "3,5",  "1e99",  "1e-50",
		"00012.5000", "abc",     "e5",   "x",    "-",     "+",
		"(",          "7nan"};
	for (const char *mot :
	     {"infinity", "nan", "INFINITY", "NAN", "InFiNiTy", "nAn"}) {
		std::string m = mot;
		for (std::size_t n = 1; n <= m.size(); n++)
			corps.push_back(m.substr(0, n));
	}
	corps.push_back("infix");
	corps.push_back("nax");
	corps.push_back("nan(12)");
	std::vector<std::string> tout;
	for (const char *blancs : {"", "  ", "\n\t "})
		for (const char *signe : {"", "+", "-"})
			for (const std::string &c : corps)
				for (const char *suite :
				     {"", "\n", "a", " ", "(", "5\n"})
					tout.push_back(blancs +
					               std::string(signe) + c +
					               suite);
	return tout;
}

TEST(LectureReel, CommeLaBibliothequeSaufLeCaracterePerdu)
{
	int perdus = 0;
	for (const std::string &texte : entrees()) {
		SCOPED_TRACE("entrée « " + texte + " »");
		Lecture attendu = bibliotheque(texte);
		Lecture lu = programme(texte);
		EXPECT_EQ(lu.resultat, attendu.resultat);
		EXPECT_EQ(lu.bits, attendu.bits);
		if (caracterePerdu(texte, attendu)) {
			perdus++;
			std::size_t perdu =
				texte.size() - attendu.reste.size() - 1;
			EXPECT_EQ(lu.reste, texte[perdu] + attendu.reste);
		} else {
			EXPECT_EQ(lu.reste, attendu.reste);
		}
	}
	// Sans ces cas-là, la table ne montrerait pas ce qui change.
	EXPECT_GT(perdus, 0);
}

// Quelques lignes écrites à la main, pour qui lit le test.
TEST(LectureReel, MotRompuLaisseSonCaractere)
{
	EXPECT_EQ(programme("n\n10\n").reste, "\n10\n");
	EXPECT_EQ(programme("-in 3").reste, " 3");
	EXPECT_EQ(programme("infix").reste, "x");
	EXPECT_EQ(programme("nax").reste, "x");
	Lecture inf = programme("inf;");
	EXPECT_EQ(inf.resultat, 1);
	EXPECT_EQ(inf.bits, 0x7f800000U);
	EXPECT_EQ(inf.reste, ";");
	Lecture nan = programme("-nan(");
	EXPECT_EQ(nan.resultat, 1);
	// Le NaN calme de la machine, négatif : 0xffc00000 presque partout,
	// 0xffbfffff sur mips64el, dont le bit de NaN calme est inversé.
	EXPECT_EQ(nan.bits, std::bit_cast<std::uint32_t>(
				    -std::numeric_limits<float>::quiet_NaN()));
	EXPECT_EQ(nan.reste, "(");
	EXPECT_EQ(programme("  ").resultat, EOF);
	EXPECT_EQ(programme("-").resultat, 0);
}

} // namespace
