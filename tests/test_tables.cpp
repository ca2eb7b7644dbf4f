// Bornes des entiers et recherche dans une colonne.
#include <gtest/gtest.h>

#include "donnees/donnees.h"

TEST(Saturer, RameneAuxBornes)
{
	EXPECT_EQ(saturer(0), 0);
	EXPECT_EQ(saturer(-7), -7);
	EXPECT_EQ(saturer(2147483647LL), 2147483647);
	EXPECT_EQ(saturer(2147483648LL), 2147483647);
	// 2^32 + 1 truncated to 32 bits would give 1, so this separates clamping from wrapping.
	EXPECT_EQ(saturer(4294967297LL), 2147483647);
	EXPECT_EQ(saturer(-2147483648LL), ENTIER_MIN);
	EXPECT_EQ(saturer(-2147483649LL), ENTIER_MIN);
}

TEST(Chercher, PremiereEntreeParmiLesN)
{
	const std::int32_t colonne[] = {4, 7, 4, 9};
	// 4 is also at index 2; the lowest index wins.
	EXPECT_EQ(chercher(colonne, 4, 4), 0);
	EXPECT_EQ(chercher(colonne, 4, 9), 3);
	// The 9 at index 3 lies just past a count of 3.
	EXPECT_EQ(chercher(colonne, 3, 9), -1);
	EXPECT_EQ(chercher(colonne, 0, 4), -1);
	// A negative count finds nothing, like zero.
	EXPECT_EQ(chercher(colonne, -1, 4), -1);
}
