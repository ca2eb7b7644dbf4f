// Le tampon de l'entrée : les lectures par read(2), le codage d'un fichier
// de données décidé par sa marque, la fin de ligne sautée, et ce qui a été
// lu d'avance rendu à un fichier.
#include <cstring>

#include "entree.h"
#include "sortie.h"
#include "systeme.h"

void ouvrirFlux(Flux *f, int fd, bool clavier)
{
	f->fd = fd;
	f->clavier = clavier;
	f->fini = false;
	f->debut = f->fin = 0;
	f->bloc = sizeof f->tampon;
	f->lire = lireSysteme;
	f->codage = CODAGE_UTF8;
}

bool ouvrirFichier(Flux *f, const char *chemin, int *erreur)
{
	int fd = ouvrirSysteme(chemin, erreur);
	if (fd < 0)
		return false;
	ouvrirFlux(f, fd, false);
	f->codage = CODAGE_A_DECIDER;
	std::size_t conseil = natureSysteme(fd).bloc;
	if (conseil > 0 && conseil < f->bloc)
		f->bloc = conseil;
	return true;
}

void fermerFichier(Flux *f)
{
	fermerSysteme(f->fd);
}

// Une lecture de bloc octets au plus, et pas au-delà de place.
static std::ptrdiff_t lireDans(Flux *f, void *dest, std::size_t place)
{
	return f->lire(f->fd, dest, f->bloc < place ? f->bloc : place);
}

// Des octets UTF-16 de plus dans brut : l'octet resté seul passe en tête, la
// lecture le suit. Faux sur une erreur de lecture.
static bool lireBrut(Flux *f)
{
	std::size_t reste = f->brutFin - f->brutDebut;
	if (reste > 0)
		f->brut[0] = f->brut[f->brutDebut];
	f->brutDebut = 0;
	f->brutFin = reste;
	std::ptrdiff_t n = lireDans(f, f->brut + reste, sizeof f->brut - reste);
	if (n < 0)
		return false;
	f->brutFini = n == 0;
	f->brutFin += static_cast<std::size_t>(n);
	return true;
}

// Le tampon rempli du texte UTF-8 des octets UTF-16 qui attendent, lus au
// besoin. À la fin, un demi-code ou un octet restés seuls donnent U+FFFD.
static bool remplirUtf16(Flux *f)
{
	std::size_t n = 0;
	while (n == 0) {
		std::size_t reste = f->brutFin - f->brutDebut;
		if (reste < 2 && !f->brutFini) {
			if (!lireBrut(f))
				return false;
		} else if (reste < 2) {
			n = finirUtf16(&f->utf16, reste == 1, f->tampon);
			f->brutDebut = f->brutFin;
			if (n == 0) {
				f->fini = true;
				return false;
			}
		} else {
			std::size_t pris = 0;
			n = decoderUtf16(&f->utf16, f->brut + f->brutDebut,
			                 reste, &pris, f->tampon,
			                 sizeof f->tampon);
			f->brutDebut += pris;
		}
	}
	f->debut = 0;
	f->fin = n;
	return true;
}

// Les k premiers octets de t sont-ils ceux de marque ? Comparés un à un :
// memcmp serait une fonction de plus à lier au démarrage.
static bool commencePar(const char *t, const char *marque, std::size_t k)
{
	for (std::size_t i = 0; i < k; i++)
		if (t[i] != marque[i])
			return false;
	return true;
}

constexpr char MARQUE_UTF8[] = "\xEF\xBB\xBF";
constexpr char MARQUE_PETIT[] = "\xFF\xFE";
constexpr char MARQUE_GROS[] = "\xFE\xFF";

// Ces n premiers octets d'un fichier sont-ils le début d'une marque ?
static bool debutDeMarque(const char *t, std::size_t n)
{
	if (n < 3 && commencePar(t, MARQUE_UTF8, n))
		return true;
	return n < 2 && (t[0] == MARQUE_PETIT[0] || t[0] == MARQUE_GROS[0]);
}

// La première lecture d'un fichier commence-t-elle par une marque d'ordre
// des octets ? Si elle n'en a donné qu'un début (un tube nommé), on lit la
// suite. Celle d'UTF-8 est sautée ; après celle d'UTF-16, les octets lus
// passent dans brut pour être décodés. Une marque incomplète, ou ailleurs
// qu'en tête, reste du texte.
static bool deciderCodage(Flux *f)
{
	while (debutDeMarque(f->tampon, f->fin)) {
		std::ptrdiff_t n = lireDans(f, f->tampon + f->fin,
		                            sizeof f->tampon - f->fin);
		if (n <= 0) {
			f->fini = n == 0;
			break;
		}
		f->fin += static_cast<std::size_t>(n);
	}
	f->codage = CODAGE_UTF8;
	if (f->fin >= 3 && commencePar(f->tampon, MARQUE_UTF8, 3)) {
		f->debut = 3;
		return f->debut < f->fin || remplirFlux(f);
	}
	if (f->fin < 2)
		return true;
	bool petit = commencePar(f->tampon, MARQUE_PETIT, 2);
	if (!petit && !commencePar(f->tampon, MARQUE_GROS, 2))
		return true;
	f->codage = CODAGE_UTF16;
	f->utf16 = {!petit, 0};
	f->brutFini = false;
	f->brutDebut = 0;
	f->brutFin = f->fin - 2;
	std::memcpy(f->brut, f->tampon + 2, f->brutFin);
	return remplirUtf16(f);
}

// Au clavier, la sortie part d'abord, pour que tout ce qui est écrit soit
// visible pendant l'attente. Une erreur de lecture vaut une fin, mais la
// lecture suivante réessaie.
bool remplirFlux(Flux *f)
{
	if (f->fini)
		return false;
	if (f->codage == CODAGE_UTF16)
		return remplirUtf16(f);
	if (f->clavier)
		viderSortie();
	std::ptrdiff_t n = lireDans(f, f->tampon, sizeof f->tampon);
	if (n <= 0) {
		f->fini = n == 0;
		return false;
	}
	f->debut = 0;
	f->fin = static_cast<std::size_t>(n);
	return f->codage == CODAGE_A_DECIDER ? deciderCodage(f) : true;
}

// Le reste d'une ligne est presque toujours court (la fin de ligne après
// une réponse) : une boucle y coûte moins qu'un appel à memchr.
void sauterLigne(Flux *f)
{
	while (voirFlux(f) != FIN) {
		std::size_t i = f->debut;
		while (i < f->fin && f->tampon[i] != '\n')
			i++;
		if (i < f->fin) {
			f->debut = i + 1;
			return;
		}
		f->debut = f->fin;
	}
}

void rendreFlux(Flux *f)
{
	if (f->fin > f->debut)
		reculerSysteme(f->fd, f->fin - f->debut);
	f->debut = f->fin = 0;
}
