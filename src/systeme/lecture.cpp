// Lecture des nombres, octet par octet dans le tampon du flux, avec les
// règles de "%lld" et "%f" de la bibliothèque C de GNU. Le caractère qui
// termine un nombre est seulement regardé : il reste pour la lecture
// suivante, comme après un ungetc.
#include <bit>
#include <cstring>
#include <limits>

#include <fast_float.h>

#include "lecture.h"
#include "nombres.h"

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
	int c = voirFlux(f);
	while (blanc(c)) {
		prendreFlux(f);
		c = voirFlux(f);
	}
	return c;
}

// Le signe, pris s'il est là ; rend vrai s'il est moins.
static bool lireSigne(Flux *f, int *c)
{
	if (*c != '+' && *c != '-')
		return false;
	bool moins = *c == '-';
	prendreFlux(f);
	*c = voirFlux(f);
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
		prendreFlux(f);
		c = voirFlux(f);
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
		prendreFlux(f);
		if (mot[++i] != '\0')
			c = voirFlux(f);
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
		prendreFlux(f);
		c = voirFlux(f);
		pris = true;
		if (minuscule(c) == 'x') {
			base16 = true;
			m.max = CHIFFRES_HEXA_MAX;
			prendreFlux(f);
			c = voirFlux(f);
			pris = false;
		} else {
			m.vue = true;
		}
	}
	const int marque = base16 ? int{'p'} : int{'e'};
	bool point = false, exposant = false, signeExposant = false;
	for (;; prendreFlux(f), c = voirFlux(f), pris = true) {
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
