// Sous Windows, la fenêtre qu'un double clic ouvre pour le programme seul :
// elle attend Entrée avant de se fermer, mais jamais quand une invite de
// commande partage la console, ni quand l'entrée ou la sortie est redirigée.
// Le nombre de processus sur la console est donné par une doublure.
#include <gtest/gtest.h>

#include "systeme/fenetre.h"

namespace {

unsigned long seul()
{
	return 1;
}

unsigned long avecUneInvite()
{
	return 2;
}

unsigned long nonCompte()
{
	return 0; // GetConsoleProcessList a échoué
}

} // namespace

TEST(Fenetre, GardeeQuandLeProgrammeEstSeulSurSaConsole)
{
	EXPECT_TRUE(fenetreAGarder(true, true, seul));
	EXPECT_FALSE(fenetreAGarder(true, true, avecUneInvite));
	EXPECT_FALSE(fenetreAGarder(true, true, nonCompte));
}

TEST(Fenetre, JamaisQuandLEntreeOuLaSortieEstRedirigee)
{
	EXPECT_FALSE(fenetreAGarder(false, true, seul));
	EXPECT_FALSE(fenetreAGarder(true, false, seul));
	EXPECT_FALSE(fenetreAGarder(false, false, seul));
}
