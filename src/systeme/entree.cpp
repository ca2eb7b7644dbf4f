// Lecture des nombres, octet par octet dans le tampon du flux. Le caractère
// qui termine un nombre est seulement regardé : il reste pour la lecture
// suivante, comme après un ungetc.
#include <bit>
#include <cstring>
#include <limits>

#include <fast_float.h>

#include "entree.h"
#include "nombres.h"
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

static bool remplir(Flux *f);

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
		return f->debut < f->fin || remplir(f);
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

// Le tampon est vide : le remplir. Au clavier, la sortie part d'abord, pour
// que tout ce qui est écrit soit visible pendant l'attente. Une erreur de
// lecture vaut une fin, mais la lecture suivante réessaie.
static bool remplir(Flux *f)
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

// Le caractère suivant, sans le prendre, ou FIN.
static inline int voir(Flux *f)
{
	if (f->debut == f->fin && !remplir(f)) [[unlikely]]
		return FIN;
	return static_cast<unsigned char>(f->tampon[f->debut]);
}

static inline void prendre(Flux *f)
{
	f->debut++;
}

// Blancs de isspace dans la locale C, et rien d'autre.
static inline bool blanc(int c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

static inline bool chiffre(int c)
{
	return c >= '0' && c <= '9';
}

static inline int minuscule(int c)
{
	return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

static inline int sauterBlancs(Flux *f)
{
	int c = voir(f);
	while (blanc(c)) {
		prendre(f);
		c = voir(f);
	}
	return c;
}

// Le signe, pris s'il est là ; rend vrai s'il est moins.
static bool lireSigne(Flux *f, int *c)
{
	if (*c != '+' && *c != '-')
		return false;
	bool moins = *c == '-';
	prendre(f);
	*c = voir(f);
	return moins;
}

// Un signe pris sans chiffre derrière ne convertit rien et n'est pas rendu.
int lireEntier(Flux *f, std::int32_t *valeur)
{
	constexpr std::uint32_t LIMITE =
		0x80000000U; // 2^31, la plus grande borne
	// Le plus petit v dont v × 10 dépasse LIMITE : en dessous, v × 10 + 9
	// tient en 32 bits ; au-dessus, la valeur reste à la borne.
	constexpr std::uint32_t SEUIL = LIMITE / 10 + 1;
	int c = sauterBlancs(f);
	if (c == FIN)
		return FIN;
	bool moins = lireSigne(f, &c);
	if (!chiffre(c))
		return RIEN;
	std::uint32_t v = 0;
	do {
		auto d = static_cast<std::uint32_t>(c - '0');
		v = v < SEUIL ? v * 10 + d : LIMITE;
		prendre(f);
		c = voir(f);
	} while (chiffre(c));
	if (moins)
		*valeur = v >= LIMITE ? std::numeric_limits<std::int32_t>::min()
		                      : -static_cast<std::int32_t>(v);
	else
		*valeur = v >= LIMITE ? std::numeric_limits<std::int32_t>::max()
		                      : static_cast<std::int32_t>(v);
	return LU;
}

// Le float de ces bits, avec le bit de signe si moins.
static float signe(std::uint32_t bits, bool moins)
{
	return std::bit_cast<float>(moins ? bits | 0x80000000U : bits);
}

// Un mot commencé par i ou n, c étant sa première lettre. Comme pour "%f",
// inf peut se prolonger en infinity et un mot rompu ne convertit rien ; mais
// le caractère qui rompt le mot reste dans l'entrée.
static int lireMot(Flux *f, bool moins, int c, float *valeur)
{
	const char *mot = minuscule(c) == 'i' ? "infinity" : "nan";
	std::size_t i = 0;
	while (mot[i] != '\0' && minuscule(c) == mot[i]) {
		prendre(f);
		if (mot[++i] != '\0')
			c = voir(f);
	}
	if (mot[i] != '\0' && (mot[0] != 'i' || i != sizeof "inf" - 1))
		return RIEN;
	float v = mot[0] == 'i' ? std::numeric_limits<float>::infinity()
	                        : std::numeric_limits<float>::quiet_NaN();
	*valeur = signe(std::bit_cast<std::uint32_t>(v), moins);
	return LU;
}

namespace {

// La mantisse d'un nombre, réduite sans changer sa valeur arrondie en float :
// zéros de tête retirés, au plus max chiffres significatifs gardés, les
// suivants résumés par un chiffre non nul s'ils ne sont pas tous nuls. Cela
// suffit, bien au-delà des 112 chiffres qui décident d'un arrondi en float.
struct Mantisse {
	char chiffres[200];
	int n;
	int max;
	bool vue;       // au moins un chiffre
	bool collant;   // un chiffre non nul au-delà de max
	long long rang; // valeur = chiffres × base^rang
};

void ajouterChiffre(Mantisse *m, char c, bool fraction)
{
	m->vue = true;
	if (m->n == 0 && c == '0') {
		m->rang -= fraction ? 1 : 0;
	} else if (m->n < m->max) {
		m->chiffres[m->n++] = c;
		m->rang -= fraction ? 1 : 0;
	} else {
		m->collant |= c != '0';
		m->rang += fraction ? 0 : 1;
	}
}

// L'exposant écrit, borné bien au-delà de ce que les zéros d'un jeton
// pourraient compenser.
struct Exposant {
	long long valeur;
	bool moins;
	bool vu; // au moins un chiffre : sinon, il ne compte pas
};

constexpr long long EXPOSANT_ECRIT_MAX = 10000000000000000LL; // 10^16

// L'exposant du nombre réduit : au-delà, avec ses 200 chiffres au plus, tout
// float est nul ou infini.
constexpr long long EXPOSANT_MAX = 100000;

bool hexa(int c)
{
	return chiffre(c) || (minuscule(c) >= 'a' && minuscule(c) <= 'f');
}

// 10^0 à 10^10, exacts en float.
constexpr float PUISSANCES[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F,
                                1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
constexpr long long PUISSANCE_MAX =
	sizeof PUISSANCES / sizeof PUISSANCES[0] - 1;

constexpr int CHIFFRES_HEXA_MAX = 16; // 64 bits, bien plus que les 26 utiles

int valeurHexa(char c)
{
	return chiffre(c) ? c - '0' : minuscule(c) - 'a' + 10;
}

// (q + collant) × 2^e arrondi au float le plus proche, à égalité vers le
// pair (collant : des bits non nuls sous ceux de q) ; les sous-normaux
// perdent des bits, au-delà du plus grand float c'est l'infini.
float arrondirBinaire(std::uint64_t q, bool collant, long long e, bool moins)
{
	if (q == 0)
		return signe(0, moins);
	int nb = static_cast<int>(std::bit_width(q));
	// valeur dans [2^haut, 2^(haut+1)) ; bornée, elle tient dans un int.
	long long haut = nb - 1 + (e > 1000 ? 1000 : e < -1000 ? -1000 : e);
	if (haut > 127)
		return signe(0x7f800000U, moins);
	// Bits gardés : 24, moins ceux que perd un sous-normal.
	long long garde = haut >= -126 ? 24 : haut + 150;
	if (garde <= 0) {
		// Sous la moitié du plus petit sous-normal, ou juste elle :
		// zéro ; au-dessus (garde = 0, q plus qu'une puissance de
		// deux), lui.
		bool audessus = garde == 0 && (collant || (q & (q - 1)) != 0);
		return signe(audessus ? 1U : 0U, moins);
	}
	int decalage = nb - static_cast<int>(garde);
	std::uint64_t m = q;
	if (decalage > 0) {
		std::uint64_t reste = q & ((std::uint64_t{1} << decalage) - 1);
		std::uint64_t moitie = std::uint64_t{1} << (decalage - 1);
		m = q >> decalage;
		if (reste > moitie ||
		    (reste == moitie && (collant || (m & 1) != 0)))
			m++;
	} else {
		m = q << -decalage;
	}
	// m a garde bits, ou garde + 1 après une retenue : le champ d'exposant
	// les absorbe (un sous-normal devient normal, un normal monte d'un
	// cran).
	if (haut < -126)
		return signe(static_cast<std::uint32_t>(m), moins);
	if (m >> 24 != 0) {
		m >>= 1;
		if (++haut > 127)
			return signe(0x7f800000U, moins);
	}
	auto champ = static_cast<std::uint32_t>(haut + 127);
	return signe(champ << 23 | (static_cast<std::uint32_t>(m) & 0x7fffffU),
	             moins);
}

// Une mantisse hexadécimale : ses chiffres sont les bits de q.
float convertirHexa(const Mantisse &m, long long exposant, bool moins)
{
	std::uint64_t q = 0;
	for (int i = 0; i < m.n; i++)
		q = q << 4 |
		    static_cast<std::uint64_t>(valeurHexa(m.chiffres[i]));
	return arrondirBinaire(q, m.collant, m.rang * 4 + exposant, moins);
}

// La valeur, arrondie au plus près : directement quand la mantisse et la
// puissance de dix sont exactes en float (une seule opération, donc un seul
// arrondi), sinon par fast_float (arrondi exact, quel que soit le nombre de
// chiffres) sur le nombre réduit ; en hexadécimal, par les bits.
float convertir(const Mantisse &m, const Exposant &e, bool base16, bool moins)
{
	long long ecrit = e.vu ? (e.moins ? -e.valeur : e.valeur) : 0;
	if (base16)
		return convertirHexa(m, ecrit, moins);
	long long total = m.rang - (m.collant ? 1 : 0) + ecrit;
	if (!m.collant && m.n <= 7 && total >= -PUISSANCE_MAX &&
	    total <= PUISSANCE_MAX) {
		float k = 0;
		for (int i = 0; i < m.n; i++)
			k = k * 10 + static_cast<float>(m.chiffres[i] - '0');
		float v = total >= 0 ? k * PUISSANCES[total]
		                     : k / PUISSANCES[-total];
		return moins ? -v : v;
	}
	if (total > EXPOSANT_MAX)
		total = EXPOSANT_MAX;
	if (total < -EXPOSANT_MAX)
		total = -EXPOSANT_MAX;
	char texte[sizeof m.chiffres + 8 + NOMBRE_MAX];
	std::size_t n = 0;
	if (moins)
		texte[n++] = '-';
	std::memcpy(texte + n, m.chiffres, static_cast<std::size_t>(m.n));
	n += static_cast<std::size_t>(m.n);
	if (m.n == 0)
		texte[n++] = '0';
	if (m.collant)
		texte[n++] = '1';
	texte[n++] = 'e';
	// Borné, l'exposant tient en 32 bits et s'écrit comme un "%d".
	n += formaterEntier(texte + n, static_cast<std::int32_t>(total));
	float v = 0;
	(void)fast_float::from_chars(texte, texte + n, v);
	return v;
}

} // namespace

// Les règles de "%f" : après le signe, un mot, ou une mantisse décimale (ou
// hexadécimale après 0x) avec au plus un point, puis un exposant e (p) avec
// son signe. Tout caractère accepté est pris, même s'il ne sert pas à la
// valeur (1e, 0x.) ; le premier refusé reste.
int lireReel(Flux *f, float *valeur)
{
	int c = sauterBlancs(f);
	if (c == FIN)
		return FIN;
	bool moins = lireSigne(f, &c);
	if (c == FIN)
		return RIEN;
	if (minuscule(c) == 'i' || minuscule(c) == 'n')
		return lireMot(f, moins, c, valeur);
	Mantisse m = {};
	m.max = sizeof m.chiffres;
	Exposant e = {};
	bool base16 = false, pris = false;
	if (c == '0') {
		prendre(f);
		c = voir(f);
		pris = true;
		if (minuscule(c) == 'x') {
			base16 = true;
			m.max = CHIFFRES_HEXA_MAX;
			prendre(f);
			c = voir(f);
			pris = false;
		} else {
			m.vue = true;
		}
	}
	const int marque = base16 ? int{'p'} : int{'e'};
	bool point = false, exposant = false, signeExposant = false;
	for (;; prendre(f), c = voir(f), pris = true) {
		bool apresMarque = signeExposant;
		signeExposant = false;
		if (chiffre(c) && exposant) {
			e.vu = true;
			if (e.valeur < EXPOSANT_ECRIT_MAX)
				e.valeur = e.valeur * 10 + (c - '0');
		} else if (chiffre(c) || (base16 && !exposant && hexa(c))) {
			ajouterChiffre(&m, static_cast<char>(c), point);
		} else if (apresMarque && (c == '+' || c == '-')) {
			e.moins = c == '-';
		} else if (m.vue && !exposant && minuscule(c) == marque) {
			exposant = point = signeExposant = true;
		} else if (!point && c == '.') {
			point = true;
		} else {
			break;
		}
	}
	if (!pris || (!base16 && !m.vue))
		return RIEN;
	*valeur = convertir(m, e, base16, moins);
	return LU;
}

// Le reste d'une ligne est presque toujours court (la fin de ligne après
// une réponse) : une boucle y coûte moins qu'un appel à memchr.
void sauterLigne(Flux *f)
{
	while (voir(f) != FIN) {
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
