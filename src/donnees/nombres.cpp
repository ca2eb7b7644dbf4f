// Les nombres des écrans, écrits comme printf les écrit dans la locale C :
// "%d" pour un entier 32 bits, "%.2f" pour un float, arrondi exact au
// centième le plus proche, à égalité vers le chiffre pair.
#include <bit>
#include <cstring>

#include "donnees.h"

// Les chiffres de n, du plus fort au plus faible ; rend leur nombre.
static std::size_t chiffres(char *dest, std::uint32_t n)
{
	char envers[10];
	std::size_t k = 0;
	do {
		envers[k++] = static_cast<char>('0' + n % 10);
		n /= 10;
	} while (n != 0);
	for (std::size_t i = 0; i < k; i++)
		dest[i] = envers[k - 1 - i];
	return k;
}

// Un entier de 128 bits au plus, en mots de 32 bits (le plus faible
// d'abord), écrit en décimal : par tranches de neuf chiffres, restes des
// divisions successives par 10^9, sans arithmétique plus large que 64 bits.
static std::size_t grandEntier(char *dest, std::uint32_t mots[4])
{
	constexpr std::uint32_t MILLIARD = 1000000000;
	std::uint32_t tranches[5];
	std::size_t nt = 0;
	std::size_t haut = 4;
	while (haut > 0 && mots[haut - 1] == 0)
		haut--;
	while (haut > 1) {
		std::uint64_t reste = 0;
		for (std::size_t i = haut; i-- > 0;) {
			std::uint64_t courant = (reste << 32) | mots[i];
			mots[i] =
				static_cast<std::uint32_t>(courant / MILLIARD);
			reste = courant % MILLIARD;
		}
		tranches[nt++] = static_cast<std::uint32_t>(reste);
		while (haut > 0 && mots[haut - 1] == 0)
			haut--;
	}
	// Chaque quotient est au moins 2^32 / 10^9 : il reste un mot non nul.
	std::size_t n = chiffres(dest, mots[0]);
	while (nt-- > 0) {
		char tranche[10];
		std::size_t k = chiffres(tranche, tranches[nt]);
		std::memset(dest + n, '0', 9 - k);
		std::memcpy(dest + n + 9 - k, tranche, k);
		n += 9;
	}
	return n;
}

// Un texte court, sans son zéro final ; rend sa longueur.
static std::size_t texte(char *dest, const char *t)
{
	std::size_t n = 0;
	for (; t[n] != '\0'; n++)
		dest[n] = t[n];
	return n;
}

std::size_t formaterEntier(char *dest, std::int32_t valeur)
{
	std::size_t n = 0;
	auto u = static_cast<std::uint32_t>(valeur);
	if (valeur < 0) {
		dest[n++] = '-';
		u = 0U - u;
	}
	return n + chiffres(dest + n, u);
}

std::size_t formaterReel(char *dest, float valeur)
{
	const auto bits = std::bit_cast<std::uint32_t>(valeur);
	const std::uint32_t champExposant = (bits >> 23) & 0xffU;
	const std::uint32_t fraction = bits & 0x7fffffU;
	std::size_t n = 0;
	if (bits >> 31 != 0)
		dest[n++] = '-'; // -0.00 et -nan compris, comme printf
	if (champExposant == 0xffU) {
		return n + texte(dest + n, fraction != 0 ? "nan" : "inf");
	}
	// valeur = m × 2^e exactement
	const std::uint32_t m =
		champExposant != 0 ? (fraction | 0x800000U) : fraction;
	const int e = champExposant != 0 ? static_cast<int>(champExposant) - 150
	                                 : -149;
	if (e >= 0) { // entier : aucun centième
		std::uint32_t mots[4] = {0, 0, 0, 0};
		const int mot = e / 32, decalage = e % 32;
		mots[mot] = m << decalage;
		if (decalage > 8)
			mots[mot + 1] = m >> (32 - decalage);
		n += grandEntier(dest + n, mots);
		return n + texte(dest + n, ".00");
	}
	// Centièmes : m × 100 / 2^k arrondi, à égalité vers le pair. Pour
	// k >= 32, m × 100 < 2^31 est sous la moitié de 2^k : zéro centième.
	const int k = -e;
	std::uint32_t centiemes = 0;
	if (k < 32) {
		const std::uint64_t produit = std::uint64_t{m} * 100;
		const std::uint64_t masque = (std::uint64_t{1} << k) - 1;
		const std::uint64_t moitie = std::uint64_t{1} << (k - 1);
		const std::uint64_t reste = produit & masque;
		centiemes = static_cast<std::uint32_t>(produit >> k);
		if (reste > moitie ||
		    (reste == moitie && (centiemes & 1U) != 0))
			centiemes++;
	}
	n += chiffres(dest + n, centiemes / 100);
	dest[n++] = '.';
	dest[n++] = static_cast<char>('0' + centiemes / 10 % 10);
	dest[n++] = static_cast<char>('0' + centiemes % 10);
	return n;
}

// La place pour besoin octets : ce qui est déjà dans la ligne part d'abord
// s'il le faut, une ligne n'est jamais coupée ailleurs.
static inline void reserver(Ligne *ligne, std::size_t besoin)
{
	if (ligne->n + besoin <= sizeof ligne->texte) [[likely]]
		return;
	ecrireOctets(ligne->texte, ligne->n);
	ligne->n = 0;
}

// Le texte du modèle jusqu'au prochain champ, ou jusqu'à la fin, puis
// saute le champ ("%d" ou "%.2f", longueur donnée).
static void copierJusquAuChamp(Ligne *ligne, std::size_t longueurChamp)
{
	const char *fin = std::strchr(ligne->modele, '%');
	if (fin == nullptr)
		fin = ligne->modele + std::strlen(ligne->modele);
	auto longueur = static_cast<std::size_t>(fin - ligne->modele);
	while (longueur > 0) {
		reserver(ligne, 1);
		std::size_t place = sizeof ligne->texte - ligne->n;
		std::size_t k = longueur < place ? longueur : place;
		std::memcpy(ligne->texte + ligne->n, ligne->modele, k);
		ligne->n += k;
		ligne->modele += k;
		longueur -= k;
	}
	if (*fin == '%')
		ligne->modele = fin + longueurChamp;
}

void ajouterChamp(Ligne *ligne, std::int32_t valeur)
{
	copierJusquAuChamp(ligne, 2);
	reserver(ligne, NOMBRE_MAX);
	ligne->n += formaterEntier(ligne->texte + ligne->n, valeur);
}

void ajouterChamp(Ligne *ligne, float valeur)
{
	copierJusquAuChamp(ligne, 4);
	reserver(ligne, NOMBRE_MAX);
	ligne->n += formaterReel(ligne->texte + ligne->n, valeur);
}

void finirLigne(Ligne *ligne)
{
	copierJusquAuChamp(ligne, 0);
	ecrireOctets(ligne->texte, ligne->n);
}
