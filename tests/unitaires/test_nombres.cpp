// formaterReel et formaterEntier contre snprintf de la bibliothèque C, sur un
// échantillon qui ne laisse passer aucune classe de valeurs : les bornes de
// chaque binade, les voisins des milieux de centième, les valeurs spéciales,
// et un tirage fixe. La comparaison de toutes les valeurs est exhaustif.cpp.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "donnees/tables.h"
#include "systeme/nombres.h"
#include "systeme/sortie.h"

namespace {

std::string programme(float v)
{
	char t[NOMBRE_MAX];
	return {t, formaterReel(t, v)};
}

// Le float élargi en double garde son signe, NaN compris : riscv64 rend
// positif tout NaN qu'il convertit (NaN canonique), le programme non.
double elargi(float v)
{
	return std::copysign(static_cast<double>(v),
	                     std::signbit(v) ? -1.0 : 1.0);
}

std::string bibliotheque(float v)
{
#ifdef _WIN32
	// printf de mingw-w64 tait le signe d'un NaN, celle de GNU l'écrit.
	if (std::isnan(v))
		return std::signbit(v) ? "-nan" : "nan";
#endif
	char t[64];
	(void)std::snprintf(t, sizeof t, "%.2f", elargi(v));
	return t;
}

std::string programme(std::int32_t v)
{
	char t[NOMBRE_MAX];
	return {t, formaterEntier(t, v)};
}

std::string bibliotheque(std::int32_t v)
{
	char t[16];
	(void)std::snprintf(t, sizeof t, "%d", v);
	return t;
}

// Compte les différences, et montre les premières.
struct Comparaison {
	int differences = 0;

	template <typename T> void voir(T v)
	{
		std::string a = bibliotheque(v), o = programme(v);
		if (a == o)
			return;
		if (++differences <= 5)
			ADD_FAILURE() << "printf « " << a << " », programme « "
				      << o << " »";
	}
	void deuxSignes(float v)
	{
		voir(v);
		voir(-v);
	}
};

float depuisBits(std::uint32_t bits)
{
	return std::bit_cast<float>(bits);
}

TEST(Nombres, BornesDeChaqueBinade)
{
	Comparaison c;
	const std::uint32_t fractions[] = {
		0,        1,        2,        3,        0x3fffff,
		0x400000, 0x400001, 0x7ffffd, 0x7ffffe, 0x7fffff};
	for (std::uint32_t exposant = 0; exposant < 256; exposant++)
		for (std::uint32_t f : fractions)
			c.deuxSignes(depuisBits(exposant << 23 | f));
	EXPECT_EQ(c.differences, 0);
}

TEST(Nombres, ValeursSpeciales)
{
	Comparaison c;
	const float speciales[] = {0.0F,
	                           std::numeric_limits<float>::infinity(),
	                           std::numeric_limits<float>::quiet_NaN(),
	                           std::numeric_limits<float>::max(),
	                           std::numeric_limits<float>::min(),
	                           std::numeric_limits<float>::denorm_min(),
	                           0.004999F,
	                           0.005F,
	                           16777216.0F,
	                           16777217.0F};
	for (float v : speciales)
		c.deuxSignes(v);
	EXPECT_EQ(programme(-0.0F), "-0.00");
	EXPECT_EQ(programme(-0.001F), "-0.00");
	EXPECT_EQ(c.differences, 0);
}

// Chaque valeur qui finit par 5 à la troisième décimale, jusqu'à 1000, puis
// de loin en loin jusqu'à quatre millions, et ses deux voisins de chaque côté :
// là se décide l'arrondi, égalités exactes comprises (0.125, 0.375...).
TEST(Nombres, VoisinsDesMilieux)
{
	Comparaison c;
	auto autour = [&](std::uint32_t milliemes) {
		char texte[32];
		(void)std::snprintf(texte, sizeof texte, "%u.%03u",
		                    milliemes / 1000, milliemes % 1000);
		float v = std::strtof(texte, nullptr);
		std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
		for (std::uint32_t b = bits - 2; b != bits + 3; b++)
			c.deuxSignes(depuisBits(b));
	};
	for (std::uint32_t m = 5; m < 1000000; m += 10)
		autour(m);
	for (std::uint32_t m = 1000005; m < 4000000000U; m += 9999990)
		autour(m);
	EXPECT_EQ(c.differences, 0);
}

TEST(Nombres, TirageFixe)
{
	Comparaison c;
	// Le même tirage à chaque fois, exprès : un échec se rejoue.
	std::mt19937 tirage(20261222); // NOLINT(cert-msc32-c,cert-msc51-cpp)
	for (int i = 0; i < 200000; i++)
		c.voir(depuisBits(static_cast<std::uint32_t>(tirage())));
	for (int i = 0; i < 100000; i++)
		c.voir(static_cast<std::int32_t>(tirage()));
	EXPECT_EQ(c.differences, 0);
}

TEST(Nombres, BornesDesEntiers)
{
	Comparaison c;
	const std::int32_t bornes[] = {
		0, 1, -1, 9, 10, -10, ENTIER_MAX, ENTIER_MIN, ENTIER_MIN + 1};
	for (std::int32_t v : bornes)
		c.voir(v);
	for (std::int64_t p = 1; p <= ENTIER_MAX; p *= 10)
		for (std::int64_t v : {p - 1, p, p + 1, -p - 1, -p, -p + 1})
			c.voir(static_cast<std::int32_t>(v));
	EXPECT_EQ(c.differences, 0);
}

// Une ligne plus longue que le tampon ne se coupe pas : tout le modèle et
// tous les nombres sortent, dans l'ordre (12 fois 44 caractères ici).
TEST(Nombres, LigneQuiDepasseLeTampon)
{
	const float v = -3.4e38F;
	std::string attendu;
	for (int i = 0; i < 12; i++)
		attendu.append("[").append(bibliotheque(v)).append("]");
	testing::internal::CaptureStdout();
	ecrireLigne("[%.2f][%.2f][%.2f][%.2f][%.2f][%.2f][%.2f][%.2f][%.2f]"
	            "[%.2f][%.2f][%.2f]",
	            v, v, v, v, v, v, v, v, v, v, v, v);
	viderSortie();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), attendu);
}

} // namespace
