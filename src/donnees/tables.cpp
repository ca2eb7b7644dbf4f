// Recherche de la première entrée d'une table qui porte une valeur.
#include "tables.h"

std::int32_t chercher(const std::int32_t *colonne, std::int32_t n,
                      std::int32_t valeur)
{
	for (std::int32_t i = 0; i < n; i++)
		if (colonne[i] == valeur)
			return i;
	return -1;
}
