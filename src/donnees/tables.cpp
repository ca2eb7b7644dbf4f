// Outils communs sur les tables : bornes des entiers et recherche de la
// première entrée qui porte une valeur.
#include "donnees.h"

std::int32_t saturer(long long valeur)
{
	if (valeur < ENTIER_MIN)
		return ENTIER_MIN;
	if (valeur > ENTIER_MAX)
		return ENTIER_MAX;
	return static_cast<std::int32_t>(valeur);
}

std::int32_t chercher(const std::int32_t *colonne, std::int32_t n,
                      std::int32_t valeur)
{
	for (std::int32_t i = 0; i < n; i++)
		if (colonne[i] == valeur)
			return i;
	return -1;
}
