// Preuve de la lecture des nombres : le programme comparé à fscanf de la
// bibliothèque C de GNU ("%lld" ramené aux bornes, "%f" et la règle des mots
// rompus), résultat, bits et reste, sur toutes les chaînes d'au plus N
// caractères d'un alphabet qui a chaque classe de caractère, et sur des
// chaînes d'octets tirées au hasard, coupées en lectures à des positions
// tirées elles aussi, autour des bornes des entiers, et sur des sous-normaux
// hexadécimaux. Là, la bibliothèque C de GNU 2.36 arrondit parfois mal
// (ISO C veut l'arrondi exact) : une différence n'y est admise que si le
// programme donne l'arrondi exact et la bibliothèque un autre ; elle est
// comptée à part. Toute autre différence fait échouer.
//   comparer-lecture [--longueur N] [--aleatoires K] [--graine G] [--fils F]
#include <atomic>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>

#include "lecture.h"
#include "systeme/lecture.h"

namespace {

// Chiffres, point, marques d'exposant et d'hexadécimal, signes, lettres des
// mots, blancs et faux blancs (0xA0, NUL), et une parenthèse.
const char ALPHABET[] = "019.eEpPxX+-infatyIN( \n\xa0";
constexpr std::size_t TAILLE_ALPHABET = sizeof ALPHABET; // NUL compris

std::atomic<long> differences{0};
std::atomic<long> fautesDeGnu{0};
std::atomic<int> montrees{0};

// L'arrondi exact d'un nombre hexadécimal "[-]0x<chiffres>p<e>" de 13
// chiffres au plus (52 bits : strtod le rend exact, un double normal, dont
// la conversion en float n'arrondit qu'une fois) ; faux pour une autre
// forme.
bool arrondiExact(const char *texte, std::size_t n, std::uint32_t *bits)
{
	char t[40];
	if (n >= sizeof t)
		return false;
	std::memcpy(t, texte, n);
	t[n] = '\0';
	const char *p = t[0] == '-' ? t + 1 : t;
	if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X'))
		return false;
	std::size_t chiffres = 0;
	for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)) != 0; p++)
		chiffres++;
	if (chiffres == 0 || chiffres > 13 || (*p != 'p' && *p != 'P'))
		return false;
	char *fin = nullptr;
	double d = std::strtod(t, &fin);
	if (fin != t + n || std::fpclassify(d) != FP_NORMAL)
		return false;
	*bits = std::bit_cast<std::uint32_t>(static_cast<float>(d));
	return true;
}

// Une faute connue de la bibliothèque : même résultat et même reste, mais
// elle seule s'écarte de l'arrondi exact.
bool fauteDeGnu(const char *texte, std::size_t n, const Lecture &a,
                const Lecture &b)
{
	std::uint32_t exact = 0;
	return a.resultat == LU && b.resultat == LU && a.nreste == b.nreste &&
	       std::memcmp(a.reste, b.reste, a.nreste) == 0 &&
	       arrondiExact(texte, n - a.nreste, &exact) && b.bits == exact &&
	       a.bits != exact;
}

void comparer(const char *texte, std::size_t n, const std::size_t *coupes,
              std::size_t ncoupes)
{
	for (Sorte sorte : {ENTIER, REEL}) {
		Lecture a = lireParLaBibliotheque(sorte, texte, n);
		Lecture b =
			lireParLeProgramme(sorte, texte, n, coupes, ncoupes);
		if (memes(a, b))
			continue;
		if (sorte == REEL && fauteDeGnu(texte, n, a, b)) {
			fautesDeGnu++;
			continue;
		}
		differences++;
		if (montrees++ < 20) {
			char vu[4 * 64 + 1], ra[4 * 64 + 1], rb[4 * 64 + 1];
			montrer(vu, texte, n);
			montrer(ra, a.reste, a.nreste);
			montrer(rb, b.reste, b.nreste);
			std::printf(
				"%s « %s » : fscanf %d %08x « %s », programme "
				"%d %08x « %s »\n",
				sorte == ENTIER ? "%lld" : "%f", vu, a.resultat,
				static_cast<unsigned>(a.bits), ra, b.resultat,
				static_cast<unsigned>(b.bits), rb);
		}
	}
}

// Les chaînes de longueur n dont le rang est r modulo fils : chaque chaîne
// est coupée à une position qui dépend de son rang, toutes les positions
// reviennent.
void toutes(std::size_t n, unsigned r, unsigned fils)
{
	std::uint64_t total = 1;
	for (std::size_t i = 0; i < n; i++)
		total *= TAILLE_ALPHABET;
	char texte[16];
	for (std::uint64_t k = r; k < total; k += fils) {
		std::uint64_t reste = k;
		for (std::size_t i = 0; i < n; i++) {
			texte[i] = ALPHABET[reste % TAILLE_ALPHABET];
			reste /= TAILLE_ALPHABET;
		}
		std::size_t coupe = k % (n + 1);
		comparer(texte, n, &coupe, 1);
	}
}

void auHasard(long combien, unsigned graine)
{
	std::mt19937 tirage(graine);
	char texte[32];
	std::size_t coupes[4];
	for (long k = 0; k < combien; k++) {
		std::size_t n = 1 + tirage() % 24;
		for (std::size_t i = 0; i < n; i++) {
			// Une fois sur deux un octet de l'alphabet, sinon
			// n'importe lequel.
			texte[i] =
				tirage() % 2 != 0
					? ALPHABET[tirage() % TAILLE_ALPHABET]
					: static_cast<char>(tirage());
		}
		std::size_t nc = tirage() % 4;
		for (std::size_t i = 0; i < nc; i++)
			coupes[i] = tirage() % (n + 1);
		for (std::size_t i = 1; i < nc; i++)
			for (std::size_t j = i;
			     j > 0 && coupes[j - 1] > coupes[j]; j--)
				std::swap(coupes[j - 1], coupes[j]);
		comparer(texte, n, coupes, nc);
	}
}

// Autour des bornes, que le hasard ne tire presque jamais : ±2^31 et ±2^32 à
// quelques unités près, les puissances de dix et leurs voisins, en entier et
// en réel, chacun coupé à chaque position.
void bornes()
{
	// Le plus grand entier de 64 bits moins 3 : ce qui suit dépasse encore.
	const long long centres[] = {2147483648LL, 4294967296LL,
	                             9223372036854775804LL};
	char texte[40];
	auto jouer = [&](const char *format, long long v) {
		int n = std::snprintf(texte, sizeof texte, format, v);
		for (std::size_t c = 0; c <= static_cast<std::size_t>(n); c++)
			comparer(texte, static_cast<std::size_t>(n), &c, 1);
	};
	for (long long centre : centres)
		for (long long k = -3; k <= 3; k++)
			for (const char *format : {"%lld", "-%lld", "+%lld;"})
				jouer(format, centre + k);
	for (long long p = 1; p < 1000000000000000000LL; p *= 10)
		for (long long k = -1; k <= 1; k++)
			for (const char *format : {"%lld", "-%lld", "%lld.5e-3",
			                           "0x%llx", "%llde+2"})
				jouer(format, p + k);
}

// Des sous-normaux hexadécimaux, là où la bibliothèque se trompe parfois.
void sousNormaux(long combien, unsigned graine)
{
	std::mt19937_64 tirage(graine);
	char texte[40];
	for (long k = 0; k < combien; k++) {
		int bits = 1 + static_cast<int>(tirage() % 52);
		std::uint64_t m = tirage() & ((std::uint64_t{1} << bits) - 1);
		int e = -160 - bits + static_cast<int>(tirage() % 45);
		int n = std::snprintf(texte, sizeof texte, "%s0x%llxp%d",
		                      tirage() % 2 != 0 ? "-" : "",
		                      static_cast<unsigned long long>(m), e);
		std::size_t coupe = tirage() % static_cast<std::size_t>(n + 1);
		comparer(texte, static_cast<std::size_t>(n), &coupe, 1);
	}
}

unsigned coeurs()
{
	cpu_set_t ensemble;
	if (sched_getaffinity(0, sizeof ensemble, &ensemble) == 0)
		return static_cast<unsigned>(CPU_COUNT(&ensemble));
	return 1;
}

} // namespace

int main(int argc, char **argv)
{
	std::size_t longueur = 6;
	long aleatoires = 2000000, sousNormauxTires = 2000000;
	unsigned graine = 1, fils = coeurs();
	for (int i = 1; i + 1 < argc; i += 2) {
		if (std::strcmp(argv[i], "--longueur") == 0)
			longueur = std::strtoul(argv[i + 1], nullptr, 10);
		else if (std::strcmp(argv[i], "--aleatoires") == 0)
			aleatoires = std::strtol(argv[i + 1], nullptr, 10);
		else if (std::strcmp(argv[i], "--sous-normaux") == 0)
			sousNormauxTires =
				std::strtol(argv[i + 1], nullptr, 10);
		else if (std::strcmp(argv[i], "--graine") == 0)
			graine = static_cast<unsigned>(
				std::strtoul(argv[i + 1], nullptr, 10));
		else if (std::strcmp(argv[i], "--fils") == 0)
			fils = static_cast<unsigned>(
				std::strtoul(argv[i + 1], nullptr, 10));
		else
			return 2;
	}
	if (longueur > 8 || fils == 0)
		return 2;
	auto debut = std::chrono::steady_clock::now();
	std::vector<std::thread> travail;
	for (unsigned r = 0; r < fils; r++)
		travail.emplace_back([=] {
			for (std::size_t n = 0; n <= longueur; n++)
				toutes(n, r, fils);
			auHasard(aleatoires / fils, graine + r);
			sousNormaux(sousNormauxTires / fils, graine + r);
		});
	for (auto &t : travail)
		t.join();
	bornes();
	std::chrono::duration<double> duree =
		std::chrono::steady_clock::now() - debut;
	std::printf(
		"chaînes d'au plus %zu caractères sur %zu, %ld au hasard, "
		"%ld sous-normaux (graine %u) : %ld différences, %ld "
		"arrondis faux de la bibliothèque C de GNU corrigés, %.1f s "
		"sur %u cœurs\n",
		longueur, TAILLE_ALPHABET, aleatoires, sousNormauxTires, graine,
		differences.load(), fautesDeGnu.load(), duree.count(), fils);
	return differences == 0 ? 0 : 1;
}
