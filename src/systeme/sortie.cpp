// Tampon de la sortie standard et écriture des erreurs. Les écritures ont
// lieu aux mêmes moments et avec les mêmes tailles que par fputs et fwrite
// de la bibliothèque C de GNU : un script qui lit les deux flux sur un même
// tube voit le même entrelacement, quelle que soit la bibliothèque C.
#include <cstring>

#include "erreurs.h"
#include "sortie.h"
#include "systeme.h"

namespace {

// Taille du tampon quand le système n'en propose pas de plus petite (BUFSIZ
// de la bibliothèque C de GNU, à qui le programme emprunte sa politique).
constexpr std::size_t TAMPON_MAX = 8192;

// Le tampon de la sortie standard, seul état que le programme garde hors de
// ses interfaces : il remplace celui de la bibliothèque C.
struct Tampon {
	char octets[TAMPON_MAX];
	std::size_t taille; // choisie à la première écriture
	std::size_t n;
	bool pret;     // taille et mode choisis
	bool parLigne; // sortie vers un terminal
};

Tampon sortie;

// Tout écrire, malgré les écritures partielles ; rend ce qui est parti.
std::size_t ecrireFd(int fd, const char *p, std::size_t n)
{
	std::size_t fait = 0;
	while (fait < n) {
		std::ptrdiff_t k = ecrireSysteme(fd, p + fait, n - fait);
		if (k <= 0)
			break;
		fait += static_cast<std::size_t>(k);
	}
	return fait;
}

// Le contenu du tampon part ; il est vidé même si l'écriture échoue (une
// erreur d'écriture n'a personne à qui être dite).
bool vider(Tampon *t)
{
	std::size_t n = t->n;
	t->n = 0;
	return n == 0 || ecrireFd(SORTIE_STANDARD, t->octets, n) == n;
}

// Comme la bibliothèque C : par ligne vers un terminal, sinon par blocs de
// la taille que le système conseille, BUFSIZ au plus.
void preparer(Tampon *t)
{
	const Nature nature = natureSysteme(SORTIE_STANDARD);
	t->parLigne = nature.terminal;
	t->taille = nature.bloc > 0 && nature.bloc < TAMPON_MAX ? nature.bloc
	                                                        : TAMPON_MAX;
	t->pret = true;
}

// Un octet de plus, par ligne : le tampon plein part d'abord, une fin de
// ligne fait tout partir.
bool ajouterOctet(Tampon *t, char c)
{
	if (t->n == t->taille && !vider(t))
		return false;
	t->octets[t->n++] = c;
	if (t->parLigne && c == '\n')
		return vider(t);
	return true;
}

// Ce qui reste d'une écriture après les blocs entiers, dans le tampon qui
// vient de partir : par blocs, le reste est plus court qu'un bloc et y tient ;
// par ligne, il y entre octet par octet, comme dans la bibliothèque C.
void garder(Tampon *t, const char *s, std::size_t n)
{
	if (!t->parLigne) {
		std::memcpy(t->octets + t->n, s, n);
		t->n += n;
		return;
	}
	for (std::size_t i = 0; i < n; i++)
		if (!ajouterOctet(t, s[i]))
			return;
}

} // namespace

// Le tampon se remplit tant qu'il a de la place (par ligne : jusqu'à la
// dernière fin de ligne, qui fait tout partir) ; au-delà, il part, les
// blocs entiers qui suivent partent directement, et le reste y attend. Hors
// de ecrireOctets, pour que le cas courant (tout tient dans le tampon) n'en
// paie pas la pile.
[[gnu::noinline]] static void ecrireOctetsLong(Tampon *t, const char *s,
                                               std::size_t n)
{
	if (n == 0)
		return;
	std::size_t place = 0;
	bool finDeLigne = false;
	if (t->pret) {
		place = t->taille - t->n;
		if (t->parLigne && place >= n) {
			const char *p = s + n;
			while (p > s && *--p != '\n') {
			}
			if (*p == '\n') {
				place = static_cast<std::size_t>(p - s) + 1;
				finDeLigne = true;
			}
		}
	}
	std::size_t k = place < n ? place : n;
	std::memcpy(t->octets + t->n, s, k);
	t->n += k;
	s += k;
	n -= k;
	if (n == 0 && !finDeLigne)
		return;
	if (!t->pret)
		preparer(t);
	else if (!vider(t))
		return;
	// Les blocs entiers (tout, pour un bloc de moins de 128 octets, comme
	// la bibliothèque C), comptés sans division : armhf la demanderait à
	// libgcc.
	std::size_t reste = 0;
	if (t->taille >= 128)
		for (reste = n; reste >= t->taille;)
			reste -= t->taille;
	std::size_t direct = n - reste;
	if (direct > 0) {
		std::size_t fait = ecrireFd(SORTIE_STANDARD, s, direct);
		if (fait < direct)
			return;
		s += direct;
		n -= direct;
	}
	garder(t, s, n);
}

void ecrireOctets(const char *s, std::size_t n)
{
	Tampon *t = &sortie;
	if (t->pret && !t->parLigne && n <= t->taille - t->n) [[likely]] {
		std::memcpy(t->octets + t->n, s, n);
		t->n += n;
		return;
	}
	ecrireOctetsLong(t, s, n);
}

char *placeSortie(std::size_t besoin)
{
	Tampon *t = &sortie;
	if (!t->pret || t->parLigne || besoin > t->taille - t->n)
		return nullptr;
	return t->octets + t->n;
}

void garderSortie(const char *fin)
{
	sortie.n = static_cast<std::size_t>(fin - sortie.octets);
}

void viderSortie()
{
	(void)vider(&sortie);
}

void signaler(Texte texte)
{
	(void)ecrireFd(SORTIE_ERREURS, texte.octets, texte.n);
}

void signalerOuverture(int erreur)
{
	// Une seule écriture, comme perror : la ligne est faite d'abord.
	static constexpr Texte FOPEN = "fopen: ";
	char ligne[FOPEN.n + TEXTE_ERREUR_MAX + 1];
	std::memcpy(ligne, FOPEN.octets, FOPEN.n);
	std::size_t n = FOPEN.n + texteErreur(ligne + FOPEN.n, erreur);
	ligne[n++] = '\n';
	(void)ecrireFd(SORTIE_ERREURS, ligne, n);
}
