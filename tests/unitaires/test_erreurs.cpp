// Les textes des erreurs du système : ceux de strerror dans la bibliothèque
// C de GNU, pour tout numéro, connu ou non, quelle que soit la bibliothèque
// en place.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "systeme/erreurs.h"

namespace {

std::string texte(int erreur)
{
	char t[TEXTE_ERREUR_MAX];
	return {t, texteErreur(t, erreur)};
}

TEST(Erreurs, TextesFixes)
{
	EXPECT_EQ(texte(ENOENT), "No such file or directory");
	EXPECT_EQ(texte(EACCES), "Permission denied");
	EXPECT_EQ(texte(EILSEQ),
	          "Invalid or incomplete multibyte or wide character");
	EXPECT_EQ(texte(99999), "Unknown error 99999");
	EXPECT_EQ(texte(-1), "Unknown error -1");
	EXPECT_EQ(texte(INT_MIN), "Unknown error -2147483648");
}

#ifdef __GLIBC__
// Chaque numéro que le noyau peut rendre, et ceux d'autour.
TEST(Erreurs, CommeStrerror)
{
	for (int e = -5; e <= 1200; e++) {
		SCOPED_TRACE(e);
		EXPECT_EQ(texte(e), std::strerror(e));
	}
}
#endif

} // namespace
