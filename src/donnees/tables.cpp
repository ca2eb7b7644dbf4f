// Recherche de la première entrée d'une table qui porte une valeur.
#include <cstring>

#include "tables.h"

// Quatre entrées comparées d'un coup : un vecteur de GCC et de Clang, fait
// d'instructions vectorielles là où le processeur en a, de scalaires sinon.
typedef std::int32_t Quatre __attribute__((vector_size(16)));

static Quatre quatre(const std::int32_t *entrees)
{
	Quatre q;
	std::memcpy(&q, entrees, sizeof q);
	return q;
}

// Un paquet de 16 entrées porte-t-il la valeur ? Sans sortie au milieu, les
// comparaisons se font ensemble.
static bool dansLePaquet(const std::int32_t *paquet, Quatre valeurs)
{
	const Quatre egaux = (quatre(paquet) == valeurs) |
	                     (quatre(paquet + 4) == valeurs) |
	                     (quatre(paquet + 8) == valeurs) |
	                     (quatre(paquet + 12) == valeurs);
	std::uint64_t moities[2];
	std::memcpy(moities, &egaux, sizeof moities);
	return (moities[0] | moities[1]) != 0;
}

std::int32_t chercher(const std::int32_t *colonne, std::int32_t n,
                      std::int32_t valeur)
{
	const Quatre valeurs = {valeur, valeur, valeur, valeur};
	std::int32_t i = 0;
	while (i + 16 <= n && !dansLePaquet(colonne + i, valeurs))
		i += 16;
	for (; i < n; i++)
		if (colonne[i] == valeur)
			return i;
	return -1;
}
