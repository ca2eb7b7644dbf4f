// Les nombres des écrans, écrits comme printf les écrit dans la locale C :
// "%d" pour un entier 32 bits, "%.2f" pour un float, arrondi exact au
// centième le plus proche, à égalité vers le chiffre pair. Les entiers sont
// de 32 bits : les divisions en 64 bits demanderaient libgcc sur les
// architectures 32 bits.
#include <bit>
#include <cstring>

#include "nombres.h"
#include "sortie.h"

// Les nombres de 00 à 99, deux chiffres chacun.
static const char PAIRES[] =
	"00010203040506070809101112131415161718192021222324"
	"25262728293031323334353637383940414243444546474849"
	"50515253545556575859606162636465666768697071727374"
	"75767778798081828384858687888990919293949596979899";

static inline void paire(char *dest, std::uint32_t n)
{
	std::memcpy(dest, PAIRES + std::size_t{2} * n, 2);
}

// Trois caractères fixes (nan, inf, .00), sans zéro final ; rend 3.
static std::size_t trois(char *dest, const char *texte)
{
	dest[0] = texte[0];
	dest[1] = texte[1];
	dest[2] = texte[2];
	return 3;
}

// Les puissances de 10 qui tiennent en 32 bits.
static const std::uint32_t PUISSANCES[] = {
	1,      10,      100,      1000,      10000,
	100000, 1000000, 10000000, 100000000, 1000000000};

// Les chiffres de n, du plus fort au plus faible, écrits depuis la fin deux
// par deux ; rend la fin de ce qui est écrit. Leur nombre vient du nombre de
// bits (log10 2 vaut à peu près 1233 / 4096), corrigé d'une comparaison.
// Hors de la ligne de chiffres, qui n'en paie ni l'appel ni la pile dans le
// cas courant.
[[gnu::noinline]] static char *chiffresLong(char *dest, std::uint32_t n)
{
	const std::uint32_t m = n | 1U; // 0 a un chiffre, comme 1
	const auto bits = static_cast<unsigned>(std::bit_width(m));
	std::size_t k = (bits * 1233U) >> 12;
	k += m >= PUISSANCES[k] ? 1 : 0;
	char *const finale = dest + k;
	char *fin = finale;
	while (n >= 100) {
		std::uint32_t q = n / 100;
		fin -= 2;
		paire(fin, n - q * 100);
		n = q;
	}
	if (n >= 10)
		paire(fin - 2, n);
	else
		fin[-1] = static_cast<char>('0' + n);
	return finale;
}

// n < 100 : un chiffre, ou une paire ; rend la fin de ce qui est écrit.
static inline char *sousCent(char *dest, std::uint32_t n)
{
	if (n < 10) {
		dest[0] = static_cast<char>('0' + n);
		return dest + 1;
	}
	paire(dest, n);
	return dest + 2;
}

// Les chiffres de n ; rend la fin de ce qui est écrit. Sous 10 000, le cas
// courant des écrans (références, quantités, unités d'un prix ou d'un
// total), sans en compter la longueur : une paire, ou deux.
static inline char *chiffres(char *dest, std::uint32_t n)
{
	if (n >= 10000) [[unlikely]]
		return chiffresLong(dest, n);
	if (n < 100)
		return sousCent(dest, n);
	const std::uint32_t q = n / 100;
	dest = sousCent(dest, q);
	paire(dest, n - q * 100);
	return dest + 2;
}

// m × 2^e écrit en décimal (m < 2^24, e <= 104) : en tranches de neuf
// chiffres (base 10^9), multipliées par 4 à chaque pas, puis par 2 s'il le
// faut ; une tranche fois 4 plus sa retenue tient en 32 bits.
static char *grandEntier(char *dest, std::uint32_t m, int e)
{
	constexpr std::uint32_t MILLIARD = 1000000000;
	std::uint32_t tranches[5] = {m, 0, 0, 0, 0}; // la plus faible d'abord
	std::size_t nt = 1;
	for (; e > 0; e -= 2) {
		const int decalage = e >= 2 ? 2 : 1;
		std::uint32_t retenue = 0;
		for (std::size_t i = 0; i < nt; i++) {
			std::uint32_t t = (tranches[i] << decalage) + retenue;
			retenue = t / MILLIARD;
			tranches[i] = t - retenue * MILLIARD;
		}
		if (retenue != 0)
			tranches[nt++] = retenue;
	}
	char *fin = chiffres(dest, tranches[nt - 1]);
	for (std::size_t i = nt - 1; i-- > 0;) {
		char tranche[10];
		const auto k = static_cast<std::size_t>(
			chiffres(tranche, tranches[i]) - tranche);
		std::memset(fin, '0', 9 - k);
		std::memcpy(fin + 9 - k, tranche, k);
		fin += 9;
	}
	return fin;
}

// Le cas courant : |valeur| × 100 est exact en double (24 + 7 bits), et 2^52
// ajouté puis retiré l'arrondit à l'entier, à égalité vers le pair (l'arrondi
// de toute opération IEEE) ; sous 2^31 centièmes (nan n'y est pas), c'est un
// entier de 32 bits.
static inline bool enCentiemes(std::uint32_t bits, std::uint32_t *centiemes)
{
	const double cents =
		static_cast<double>(std::bit_cast<float>(bits & 0x7fffffffU)) *
		100.0;
	if (!(cents < 2147483648.0))
		return false;
	constexpr double ARRONDI = 4503599627370496.0; // 2^52
	*centiemes = static_cast<std::uint32_t>(
		static_cast<std::int32_t>((cents + ARRONDI) - ARRONDI));
	return true;
}

// Le signe (sur -0.00 et -nan compris, comme printf) ; rend où écrire la
// suite. Le '-' écrit d'avance est recouvert par le premier chiffre d'un
// positif.
static inline char *signe(char *dest, std::uint32_t bits)
{
	dest[0] = '-';
	return dest + (bits >> 31);
}

char *ecrireNombre(char *dest, std::int32_t valeur)
{
	const auto u = static_cast<std::uint32_t>(valeur);
	return chiffres(signe(dest, u), valeur < 0 ? 0U - u : u);
}

// Les unités, le point et les centièmes.
static inline char *centiemesCourts(char *dest, std::uint32_t centiemes)
{
	const std::uint32_t unites = centiemes / 100;
	dest = chiffres(dest, unites);
	dest[0] = '.';
	paire(dest + 1, centiemes - unites * 100);
	return dest + 3;
}

// Cent unités et plus : hors de la ligne, pour que le cas courant n'ait pas
// de pile.
[[gnu::noinline]] static char *centiemesLongs(char *dest,
                                              std::uint32_t centiemes)
{
	return centiemesCourts(dest, centiemes);
}

// nan, inf, et |valeur| >= 2^24, un entier m × 2^e sans centième.
[[gnu::noinline]] static char *horsDesCentiemes(char *dest, std::uint32_t bits)
{
	dest = signe(dest, bits);
	const std::uint32_t champExposant = (bits >> 23) & 0xffU;
	const std::uint32_t fraction = bits & 0x7fffffU;
	if (champExposant == 0xffU)
		return dest + trois(dest, fraction != 0 ? "nan" : "inf");
	dest = grandEntier(dest, fraction | 0x800000U,
	                   static_cast<int>(champExposant) - 150);
	return dest + trois(dest, ".00");
}

char *ecrireNombre(char *dest, float valeur)
{
	const auto bits = std::bit_cast<std::uint32_t>(valeur);
	std::uint32_t centiemes = 0;
	if (!enCentiemes(bits, &centiemes)) [[unlikely]]
		return horsDesCentiemes(dest, bits);
	dest = signe(dest, bits);
	if (centiemes >= 10000) [[unlikely]]
		return centiemesLongs(dest, centiemes);
	return centiemesCourts(dest, centiemes);
}

std::size_t formaterEntier(char *dest, std::int32_t valeur)
{
	return static_cast<std::size_t>(ecrireNombre(dest, valeur) - dest);
}

std::size_t formaterReel(char *dest, float valeur)
{
	return static_cast<std::size_t>(ecrireNombre(dest, valeur) - dest);
}

static bool aLaPlace(const Ligne *ligne, std::size_t besoin)
{
	return ligne->n + besoin <= sizeof ligne->texte;
}

// Une ligne n'est jamais coupée ailleurs qu'entre deux morceaux : s'il n'y a
// plus la place d'un nombre, ce qui est déjà dans la ligne part d'abord.
static void reserver(Ligne *ligne, std::size_t besoin)
{
	if (aLaPlace(ligne, besoin))
		return;
	ecrireOctets(ligne->texte, ligne->n);
	ligne->n = 0;
}

void ajouterTexteLong(Ligne *ligne, const char *texte, std::size_t n)
{
	while (n > 0) {
		reserver(ligne, 1);
		std::size_t place = sizeof ligne->texte - ligne->n;
		std::size_t k = n < place ? n : place;
		std::memcpy(ligne->texte + ligne->n, texte, k);
		ligne->n += k;
		texte += k;
		n -= k;
	}
}

void ajouterChamp(Ligne *ligne, std::int32_t valeur)
{
	reserver(ligne, NOMBRE_MAX);
	ligne->n += formaterEntier(ligne->texte + ligne->n, valeur);
}

void ajouterChamp(Ligne *ligne, float valeur)
{
	reserver(ligne, NOMBRE_MAX);
	ligne->n += formaterReel(ligne->texte + ligne->n, valeur);
}

void finirLigne(Ligne *ligne)
{
	ecrireOctets(ligne->texte, ligne->n);
}
