// Les formes risquées de la lecture des nombres, chacune avec ce qu'elle doit
// donner, écrit à la main : jouées en un seul morceau, coupées à chaque
// position en deux lectures read(2), puis octet par octet. Avec la
// bibliothèque C de GNU, l'attendu est aussi comparé à son fscanf.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "lecture.h"
#include "systeme/lecture.h"

namespace {

// Bits attendus pour un NaN : celui de la machine (mips64el a son propre
// NaN calme), avec ou sans signe.
constexpr std::uint64_t NAN_POSITIF = 1ULL << 32, NAN_NEGATIF = 2ULL << 32;

struct Forme {
	Sorte sorte;
	const char *texte;
	std::size_t n; // 0 : longueur de la chaîne
	int resultat;
	std::uint64_t bits;
	const char *reste;
	std::size_t nreste; // 0 : longueur de la chaîne
	// fscanf de la bibliothèque C de GNU 2.36 arrondit mal ce sous-normal
	// hexadécimal : l'attendu est l'arrondi exact, pas le sien.
	bool gnuFaux = false;
};

// Des textes longs faits à la demande : morceaux mis bout à bout, chacun
// répété.
char longs[12][TEXTE_MAX];

const char *repeter(int i, const char *avant, const char *motif, int fois,
                    const char *apres)
{
	char *p = longs[i];
	p += std::strlen(std::strcpy(p, avant));
	for (int k = 0; k < fois; k++)
		p += std::strlen(std::strcpy(p, motif));
	std::strcpy(p, apres);
	return longs[i];
}

const Forme FORMES[] = {
	// Entiers : blancs, signes, bornes, ce qui arrête le nombre.
	{ENTIER, "", 0, FIN, 0, "", 0},
	{ENTIER, " \n\t\v\f\r", 0, FIN, 0, "", 0},
	{ENTIER, "42", 0, LU, 42, "", 0},
	{ENTIER, "\v\f\r9 ", 0, LU, 9, " ", 0},
	{ENTIER, "+7x", 0, LU, 7, "x", 0},
	{ENTIER, "-0", 0, LU, 0, "", 0},
	{ENTIER, "007", 0, LU, 7, "", 0},
	{ENTIER, "-", 0, RIEN, 0, "", 0},
	{ENTIER, "+ 5", 0, RIEN, 0, " 5", 0},
	{ENTIER, "-+5", 0, RIEN, 0, "+5", 0},
	{ENTIER, "0x1A", 0, LU, 0, "x1A", 0},
	{ENTIER, "12.5", 0, LU, 12, ".5", 0},
	{ENTIER, "1e5", 0, LU, 1, "e5", 0},
	{ENTIER, "2147483647", 0, LU, 0x7fffffff, "", 0},
	{ENTIER, "2147483648", 0, LU, 0x7fffffff, "", 0},
	{ENTIER, "-2147483647", 0, LU, 0x80000001, "", 0},
	{ENTIER, "-2147483648", 0, LU, 0x80000000, "", 0},
	{ENTIER, "-2147483649", 0, LU, 0x80000000, "", 0},
	{ENTIER, "4294967297", 0, LU, 0x7fffffff, "", 0},
	{ENTIER, "-99999999999999999999999;", 0, LU, 0x80000000, ";", 0},
	{ENTIER,
         "\xa0"
         "5",
         0, RIEN, 0,
         "\xa0"
         "5",
         0},
	{ENTIER,
         "\x85"
         "5",
         0, RIEN, 0,
         "\x85"
         "5",
         0},
	{ENTIER, "\0 5", 3, RIEN, 0, "\0 5", 3},
	// Réels décimaux.
	{REEL, "", 0, FIN, 0, "", 0},
	{REEL, "  \n", 0, FIN, 0, "", 0},
	{REEL, "1.5", 0, LU, 0x3fc00000, "", 0},
	{REEL, "8.90\n", 0, LU, 0x410e6666, "\n", 0},
	{REEL, ".5", 0, LU, 0x3f000000, "", 0},
	{REEL, "1.", 0, LU, 0x3f800000, "", 0},
	{REEL, "-0", 0, LU, 0x80000000, "", 0},
	{REEL, "1.2.3", 0, LU, 0x3f99999a, ".3", 0},
	{REEL, "3,5", 0, LU, 0x40400000, ",5", 0},
	{REEL, "1e", 0, LU, 0x3f800000, "", 0},
	{REEL, "1e+", 0, LU, 0x3f800000, "", 0},
	{REEL, "1E+x", 0, LU, 0x3f800000, "x", 0},
	{REEL, "1e+-2", 0, LU, 0x3f800000, "-2", 0},
	{REEL, "1e-3x", 0, LU, 0x3a83126f, "x", 0},
	{REEL, "1E5", 0, LU, 0x47c35000, "", 0},
	{REEL, "1e5.5", 0, LU, 0x47c35000, ".5", 0},
	{REEL, "1e5e", 0, LU, 0x47c35000, "e", 0},
	{REEL, "20e", 0, LU, 0x41a00000, "", 0},
	{REEL, "1e99", 0, LU, 0x7f800000, "", 0},
	{REEL, "-1e-50", 0, LU, 0x80000000, "", 0},
	{REEL, "1e0000000000000000000005", 0, LU, 0x47c35000, "", 0},
	{REEL, "1e-99999999999999999", 0, LU, 0, "", 0},
	{REEL, "0e99999999999", 0, LU, 0, "", 0},
	{REEL, "16777217", 0, LU, 0x4b800000, "", 0},
	// Aux bornes de la table des puissances de dix exactes, et juste après.
	{REEL, "1e10", 0, LU, 0x501502f9, "", 0},
	{REEL, "1e11", 0, LU, 0x51ba43b7, "", 0},
	{REEL, "1e-10", 0, LU, 0x2edbe6ff, "", 0},
	{REEL, "1e-11", 0, LU, 0x2d2febff, "", 0},
	{REEL, "1234567e-11", 0, LU, 0x374f2040, "", 0},
	{REEL, ".", 0, RIEN, 0, "", 0},
	{REEL, ".x", 0, RIEN, 0, "x", 0},
	{REEL, "-.", 0, RIEN, 0, "", 0},
	{REEL, ".e5", 0, RIEN, 0, "e5", 0},
	{REEL, "e5", 0, RIEN, 0, "e5", 0},
	{REEL, "-", 0, RIEN, 0, "", 0},
	{REEL, "+", 0, RIEN, 0, "", 0},
	{REEL, "- 1", 0, RIEN, 0, " 1", 0},
	{REEL, "+-1", 0, RIEN, 0, "-1", 0},
	{REEL,
         "\xa0"
         "1",
         0, RIEN, 0,
         "\xa0"
         "1",
         0},
	{REEL,
         "\0"
         "1",
         2, RIEN, 0,
         "\0"
         "1",
         2},
	// Hexadécimaux et leurs formes pendantes.
	{REEL, "0x", 0, RIEN, 0, "", 0},
	{REEL, "0xg", 0, RIEN, 0, "g", 0},
	{REEL, "-0xp1", 0, RIEN, 0, "p1", 0},
	{REEL, "0x.", 0, LU, 0, "", 0},
	{REEL, "-0x.", 0, LU, 0x80000000, "", 0},
	{REEL, "0x.p1", 0, LU, 0, "p1", 0},
	{REEL, "0x1p", 0, LU, 0x3f800000, "", 0},
	{REEL, "0x1p+", 0, LU, 0x3f800000, "", 0},
	{REEL, "0x1p3", 0, LU, 0x41000000, "", 0},
	{REEL, "0X1.8P1", 0, LU, 0x40400000, "", 0},
	{REEL, "0x.8", 0, LU, 0x3f000000, "", 0},
	{REEL, "0x1e", 0, LU, 0x41f00000, "", 0},
	{REEL, "0x1p-2x", 0, LU, 0x3e800000, "x", 0},
	{REEL, "0x1000001", 0, LU, 0x4b800000, "", 0},
	// Sous-normaux : le signe reste jusque sur zéro, l'égalité va au pair,
	// un bit au-delà de la moitié fait monter.
	{REEL, "-0x1p-150", 0, LU, 0x80000000, "", 0},
	{REEL, "-0x1p-151", 0, LU, 0x80000000, "", 0},
	{REEL, "0x1p-149", 0, LU, 0x00000001, "", 0},
	{REEL, "0x3p-150", 0, LU, 0x00000002, "", 0},
	{REEL, "0x1.000001p-150", 0, LU, 0x00000001, "", 0, true},
	{REEL, "0x1.010001p-142", 0, LU, 0x00000081, "", 0, true},
	{REEL, "0X1D3D511.p-154", 0, LU, 0x000e9ea9, "", 0, true},
	{REEL, "0x2A8E78Ap-153", 0, LU, 0x002a8e79, "", 0, true},
	{REEL, "0x1.fffffep127", 0, LU, 0x7f7fffff, "", 0},
	{REEL, "0x1.ffffffp127", 0, LU, 0x7f800000, "", 0},
	// Dès 2^128, l'infini, fraction ou non, dans la binade qui suit la
	// dernière comme au-delà.
	{REEL, "0x1.8p128", 0, LU, 0x7f800000, "", 0},
	{REEL, "-0x1.fffffep128", 0, LU, 0xff800000, "", 0},
	{REEL, "0x1p128", 0, LU, 0x7f800000, "", 0},
	{REEL, "0x1.8p129", 0, LU, 0x7f800000, "", 0},
	{REEL, "0x0.ffffffffp129", 0, LU, 0x7f800000, "", 0},
	{REEL, "0x.fffffffp-126", 0, LU, 0x00800000, "", 0},
	{REEL, "0x123456789abcdef0123p-70", 0, LU, 0x4091a2b4, "", 0},
	// 2^-150 écrit en entier, négatif : zéro négatif ; un 1 de plus au
	// bout, le plus petit sous-normal négatif.
	{REEL,
         "-7.0064923216240853546186479164495806564013097093825788587853414194"
         "4895541342930300743319094181060791015625e-46",
         0, LU, 0x80000000, "", 0},
	{REEL,
         "-7.0064923216240853546186479164495806564013097093825788587853414194"
         "48955413429303007433190941810607910156251e-46",
         0, LU, 0x80000001, "", 0},
	// Mots : un mot rompu laisse son caractère.
	{REEL, "inf", 0, LU, 0x7f800000, "", 0},
	{REEL, "-Inf;", 0, LU, 0xff800000, ";", 0},
	{REEL, "INFINITY", 0, LU, 0x7f800000, "", 0},
	{REEL, "infinityx", 0, LU, 0x7f800000, "x", 0},
	{REEL, "infx", 0, LU, 0x7f800000, "x", 0},
	{REEL, "infix", 0, RIEN, 0, "x", 0},
	{REEL, "in", 0, RIEN, 0, "", 0},
	{REEL, "-in 3", 0, RIEN, 0, " 3", 0},
	{REEL, "n\n10\n", 0, RIEN, 0, "\n10\n", 0},
	{REEL, "nax", 0, RIEN, 0, "x", 0},
	{REEL, "nan", 0, LU, NAN_POSITIF, "", 0},
	{REEL, "NaN(12)", 0, LU, NAN_POSITIF, "(12)", 0},
	{REEL, "-nan(", 0, LU, NAN_NEGATIF, "(", 0},
};

// Les textes de toute longueur : zéros par milliers, chiffres bien au-delà
// de la précision du float qui décident d'une égalité. 2^24 + 1 est à égale
// distance de deux float : le pair l'emporte, sauf si un chiffre non nul
// suit, même très loin.
struct Longue {
	Sorte sorte;
	const char *avant, *motif;
	int fois;
	const char *apres;
	std::uint64_t bits;
	const char *reste;
};

const Longue LONGUES[] = {
	{REEL, "0.", "0", 10000, "1", 0, ""},
	{REEL, "", "0", 10000, "1.5 ", 0x3fc00000, " "},
	{REEL, "1", "0", 10000, "", 0x7f800000, ""},
	{REEL, "16777217.", "0", 300, "", 0x4b800000, ""},
	{REEL, "16777217.", "0", 300, "1", 0x4b800001, ""},
	{REEL, "0x1000001.", "0", 100, "1p0", 0x4b800001, ""},
	{REEL, "0x1", "0", 100, "p-400", 0x3f800000, ""},
	// Des zéros que seul un très grand exposant compense : 10^4.
	{REEL, "0.", "0", 10000, "1e10005", 0x461c4000, ""},
	{ENTIER, "-", "0", 10000, "12x", 0xfffffff4, "x"},
};
static_assert(sizeof LONGUES / sizeof LONGUES[0] <=
                      sizeof longs / sizeof longs[0],
              "un texte long par forme longue");

void formesLongues(Forme *f)
{
	int i = 0;
	for (const Longue &l : LONGUES) {
		f[i] = {l.sorte, repeter(i, l.avant, l.motif, l.fois, l.apres),
		        0,       LU,
		        l.bits,  l.reste,
		        0};
		i++;
	}
}

std::uint32_t attendus(std::uint64_t bits)
{
	auto nan = std::bit_cast<std::uint32_t>(
		std::numeric_limits<float>::quiet_NaN());
	if (bits == NAN_POSITIF)
		return nan;
	if (bits == NAN_NEGATIF)
		return nan | 0x80000000U;
	return static_cast<std::uint32_t>(bits);
}

int echecs = 0;

void signalerEchec(const Forme &f, const char *comment, const Lecture &l)
{
	static char vu[4 * TEXTE_MAX + 1];
	if (++echecs > 20)
		return;
	montrer(vu, f.texte, f.n < 60 ? f.n : 60);
	std::printf("« %s » (%s) : résultat %d, bits %08x, reste de %zu octets",
	            vu, comment, l.resultat, static_cast<unsigned>(l.bits),
	            l.nreste);
	montrer(vu, l.reste, l.nreste < 60 ? l.nreste : 60);
	std::printf(" « %s »\n", vu);
}

void jouer(const Forme &f)
{
	Lecture attendu = {};
	attendu.resultat = f.resultat;
	attendu.bits = attendus(f.bits);
	attendu.nreste = f.nreste;
	std::memcpy(attendu.reste, f.reste, f.nreste);
#ifdef __GLIBC__
	Lecture glibc = lireParLaBibliotheque(f.sorte, f.texte, f.n);
	if (memes(glibc, attendu) == f.gnuFaux)
		signalerEchec(
			f,
			f.gnuFaux ? "fscanf donne l'arrondi exact, noté faux"
				  : "attendu autre que fscanf, qui donne",
			glibc);
#endif
	Lecture l = lireParLeProgramme(f.sorte, f.texte, f.n, nullptr, 0);
	if (!memes(l, attendu))
		signalerEchec(f, "d'un seul morceau", l);
	for (std::size_t c = 1; c < f.n; c++) {
		l = lireParLeProgramme(f.sorte, f.texte, f.n, &c, 1);
		if (!memes(l, attendu)) {
			char comment[64];
			(void)std::snprintf(comment, sizeof comment,
			                    "coupé après %zu octets", c);
			signalerEchec(f, comment, l);
		}
	}
	static std::size_t octets[TEXTE_MAX];
	for (std::size_t c = 0; c < f.n; c++)
		octets[c] = c + 1;
	l = lireParLeProgramme(f.sorte, f.texte, f.n, octets, f.n);
	if (!memes(l, attendu))
		signalerEchec(f, "octet par octet", l);
}

// Des sous-normaux hexadécimaux tirés au hasard (tirage fixe), comparés à
// l'arrondi d'un double exact : m a au plus 52 bits, m × 2^e est un double
// normal exact, et sa conversion en float n'arrondit qu'une fois.
void sousNormauxAuHasard()
{
	std::uint64_t x = 0x9e3779b97f4a7c15ULL;
	for (int i = 0; i < 200000; i++) {
		x ^= x << 13;
		x ^= x >> 7;
		x ^= x << 17;
		int bits = 1 + static_cast<int>(x % 52);
		std::uint64_t m = (x >> 12) & ((std::uint64_t{1} << bits) - 1);
		int e = -160 - bits + static_cast<int>((x >> 6) % 45);
		char texte[48];
		int n = std::snprintf(texte, sizeof texte, "%s0x%llxp%d",
		                      (x & 1) != 0 ? "-" : "",
		                      static_cast<unsigned long long>(m), e);
		double exact = std::ldexp(static_cast<double>(m), e);
		Forme f = {REEL,
		           texte,
		           static_cast<std::size_t>(n),
		           LU,
		           std::bit_cast<std::uint32_t>(static_cast<float>(
				   (x & 1) != 0 ? -exact : exact)),
		           "",
		           0};
		Lecture l = lireParLeProgramme(REEL, texte, f.n, nullptr, 0);
		if (l.resultat != LU || l.bits != f.bits)
			signalerEchec(f, "tiré au hasard, attendu autre", l);
	}
}

constexpr std::size_t COURTES = sizeof FORMES / sizeof FORMES[0];
constexpr std::size_t LONGUES_N = sizeof LONGUES / sizeof LONGUES[0];
// Hors de main : initialisée avant lui, sans verrou (musl n'a pas celui de
// la bibliothèque C++ de GCC).
Forme formes[COURTES + LONGUES_N];

} // namespace

int main()
{
	std::memcpy(formes, FORMES, sizeof FORMES);
	formesLongues(formes + COURTES);
	for (Forme &f : formes) {
		if (f.n == 0)
			f.n = std::strlen(f.texte);
		if (f.nreste == 0)
			f.nreste = std::strlen(f.reste);
		jouer(f);
	}
	sousNormauxAuHasard();
	std::printf("%zu formes et 200000 sous-normaux tirés, %d échecs\n",
	            sizeof formes / sizeof formes[0], echecs);
	return echecs == 0 ? 0 : 1;
}
