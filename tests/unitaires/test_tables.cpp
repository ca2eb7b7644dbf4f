// Recherche dans une colonne.
#include <gtest/gtest.h>

#include "donnees/tables.h"

// Pins down a linear lookup's contract: first matching index, else -1, even for zero or negative
// counts.
TEST(Chercher, PremiereEntreeParmiLesN)
{
	// The repeated 4 distinguishes first match (0) from last (2).
	const std::int32_t colonne[] = {4, 7, 4, 9};
	EXPECT_EQ(chercher(colonne, 4, 4), 0);
	EXPECT_EQ(chercher(colonne, 4, 9), 3);
	EXPECT_EQ(chercher(colonne, 3, 9), -1);
	EXPECT_EQ(chercher(colonne, 0, 4), -1);
	EXPECT_EQ(chercher(colonne, -1, 4), -1);
}
