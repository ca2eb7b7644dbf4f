// Lectures d'un texte par le programme (flux servi en morceaux) et par
// fscanf, ramenées à ce qu'un utilisateur en voit.
#include <bit>
#include <cstdio>
#include <cstring>

#include "lecture.h"
#include "systeme/lecture.h"

namespace {

// La source servie au flux : un seul essai à la fois par fil d'exécution.
struct Source {
	const char *texte;
	std::size_t n, pos;
	const std::size_t *coupes;
	std::size_t ncoupes, coupe;
};
thread_local Source source;

std::ptrdiff_t servir(int /* fd */, void *tampon, std::size_t taille)
{
	Source &s = source;
	std::size_t fin = s.n;
	while (s.coupe < s.ncoupes && s.coupes[s.coupe] <= s.pos)
		s.coupe++;
	if (s.coupe < s.ncoupes && s.coupes[s.coupe] < fin)
		fin = s.coupes[s.coupe];
	std::size_t k = fin - s.pos < taille ? fin - s.pos : taille;
	std::memcpy(tampon, s.texte + s.pos, k);
	s.pos += k;
	return static_cast<std::ptrdiff_t>(k);
}

thread_local Flux flux;

} // namespace

Lecture lireParLeProgramme(Sorte sorte, const char *texte, std::size_t n,
                           const std::size_t *coupes, std::size_t ncoupes)
{
	source = {texte, n, 0, coupes, ncoupes, 0};
	ouvrirFlux(&flux, -1, false);
	flux.lire = servir;
	Lecture l = {};
	if (sorte == ENTIER) {
		std::int32_t v = 0;
		l.resultat = lireEntier(&flux, &v);
		if (l.resultat == LU)
			l.bits = static_cast<std::uint32_t>(v);
	} else {
		float v = 0;
		l.resultat = lireReel(&flux, &v);
		if (l.resultat == LU)
			l.bits = std::bit_cast<std::uint32_t>(v);
	}
	// Le reste : ce que le tampon garde, puis ce que la source n'a pas
	// servi.
	std::size_t dans = flux.fin - flux.debut;
	std::memcpy(l.reste, flux.tampon + flux.debut, dans);
	std::memcpy(l.reste + dans, texte + source.pos, n - source.pos);
	l.nreste = dans + n - source.pos;
	return l;
}

#ifdef __GLIBC__
static int minuscule(char c)
{
	return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// "%f" a perdu un caractère quand il a échoué sur un mot et que ce qu'il a
// consommé, blancs et signe mis à part, n'est plus le début de infinity ni
// de nan : le dernier caractère consommé est celui qui a rompu le mot.
static bool caracterePerdu(const char *lu, std::size_t n)
{
	std::size_t i = 0;
	while (i < n && std::strchr(" \t\n\v\f\r", lu[i]) != nullptr &&
	       lu[i] != '\0')
		i++;
	if (i < n && (lu[i] == '+' || lu[i] == '-'))
		i++;
	if (i == n)
		return false;
	const char *mot = minuscule(lu[i]) == 'i'   ? "infinity"
	                  : minuscule(lu[i]) == 'n' ? "nan"
	                                            : nullptr;
	if (mot == nullptr)
		return false;
	for (std::size_t k = 0; i + k < n; k++)
		if (mot[k] == '\0' || minuscule(lu[i + k]) != mot[k])
			return true;
	return false;
}

// Un flux de la bibliothèque C par fil d'exécution, relu à chaque essai : en
// ouvrir un par essai (fmemopen) prendrait le verrou de la liste des flux.
struct Memoire {
	const char *texte;
	std::size_t n, pos;
};
thread_local Memoire memoire;

static ssize_t lireMemoire(void * /* cookie */, char *tampon,
                           std::size_t taille)
{
	Memoire &m = memoire;
	std::size_t k = m.n - m.pos < taille ? m.n - m.pos : taille;
	std::memcpy(tampon, m.texte + m.pos, k);
	m.pos += k;
	return static_cast<ssize_t>(k);
}

Lecture lireParLaBibliotheque(Sorte sorte, const char *texte, std::size_t n)
{
	static const cookie_io_functions_t FONCTIONS = {.read = lireMemoire,
	                                                .write = nullptr,
	                                                .seek = nullptr,
	                                                .close = nullptr};
	thread_local std::FILE *f = fopencookie(nullptr, "r", FONCTIONS);
	memoire = {texte, n, 0};
	std::clearerr(f);
	Lecture l = {};
	if (sorte == ENTIER) {
		long long v = 0;
		l.resultat = std::fscanf(f, "%lld", &v);
		if (l.resultat == 1)
			l.bits = static_cast<std::uint32_t>(
				v < INT32_MIN   ? INT32_MIN
				: v > INT32_MAX ? INT32_MAX
						: static_cast<std::int32_t>(v));
	} else {
		float v = 0;
		l.resultat = std::fscanf(f, "%f", &v);
		if (l.resultat == 1)
			l.bits = std::bit_cast<std::uint32_t>(v);
	}
	l.nreste = std::fread(l.reste, 1, sizeof l.reste, f);
	std::size_t lus = n - l.nreste;
	if (sorte == REEL && l.resultat == 0 && caracterePerdu(texte, lus)) {
		std::memmove(l.reste + 1, l.reste, l.nreste);
		l.reste[0] = texte[lus - 1];
		l.nreste++;
	}
	return l;
}
#endif

bool memes(const Lecture &a, const Lecture &b)
{
	return a.resultat == b.resultat && a.bits == b.bits &&
	       a.nreste == b.nreste &&
	       std::memcmp(a.reste, b.reste, a.nreste) == 0;
}

void montrer(char *dest, const char *texte, std::size_t n)
{
	static const char HEX[] = "0123456789ABCDEF";
	std::size_t k = 0;
	for (std::size_t i = 0; i < n; i++) {
		auto c = static_cast<unsigned char>(texte[i]);
		if (c == '\n') {
			dest[k++] = '\\';
			dest[k++] = 'n';
		} else if (c == '\\' || c < 0x20 || c >= 0x7f) {
			dest[k++] = '\\';
			dest[k++] = 'x';
			dest[k++] = HEX[c >> 4];
			dest[k++] = HEX[c & 15];
		} else {
			dest[k++] = static_cast<char>(c);
		}
	}
	dest[k] = '\0';
}
